#pragma once
// One tree of a tree patch beside a dig site. Whether it has been cut is stored under "treeSpawningKey" + Index,
// its Index being given by its patch; a cut tree is not shown again.
#include <string>

#include "platform/core/Component.h"

namespace dunmere {

class TemporaryDigAreaProgress;

class Tree : public platform::Behaviour {
public:
    int Index = 0;  // set by its patch when the patch starts
    bool isTriggered = false;
    platform::Ref<TemporaryDigAreaProgress> temporaryDigAreaProgress;  // its patch, found when it starts
    std::string treeSpawningKey = "treeSpawningKey";

    bool IsTreeCut() const;
    void SetIsTreeCut(bool cut);

protected:
    void Start() override;
};

}  // namespace dunmere
