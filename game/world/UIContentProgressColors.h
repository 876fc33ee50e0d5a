#pragma once
// The colours of a town screen's progress bar, one per page of four levels; the bar cycles through them.
#include <vector>

#include "platform/core/DataAsset.h"
#include "platform/math/Vector.h"

namespace dunmere {

class UIContentProgressColors : public platform::DataAsset {
public:
    std::vector<platform::Color> ProgressColorPerPage;  // at least one
};

}  // namespace dunmere
