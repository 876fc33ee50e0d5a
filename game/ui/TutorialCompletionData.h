#pragma once
// Which tutorial steps are done: parallel lists of step numbers and flags, stored as JSON under
// "isTutoCompletionKey", e.g. {"TypeList":[1,2,3,4,5],"IsCompletedList":[true,false,false,false,false]}.
#include <vector>

#include "game/ui/TutorialType.h"
#include "platform/storage/JsonRecord.h"

namespace dunmere {

struct TutorialCompletionData {
    std::vector<TutorialType> TypeList;
    std::vector<bool> IsCompletedList;
};
DUNMERE_JSON_RECORD(TutorialCompletionData, TypeList, IsCompletedList)

}  // namespace dunmere
