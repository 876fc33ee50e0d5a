#pragma once
// The sites in which the free dynamite has been used (their holder Index, in order of use), stored as JSON under
// "digAreaListKey".
#include <vector>

#include "platform/storage/JsonRecord.h"

namespace dunmere {

struct UsedDynamiteAreaIndexes {
    std::vector<int> usedDynamiteAreaIndexList;
};
DUNMERE_JSON_RECORD(UsedDynamiteAreaIndexes, usedDynamiteAreaIndexList)

}  // namespace dunmere
