#pragma once
// The stored progress of a dig site (under "DigArea" + site index): the layer being dug and, for each cube of that
// layer in creation order, whether it was dug. After the last layer, currentLevel is the number of layers and the
// list is empty.
#include <string>
#include <vector>

#include "platform/storage/JsonRecord.h"

namespace dunmere {

struct DigData {
    int currentLevel = 0;
    std::vector<bool> DiggedCubeIndexes;
};
DUNMERE_JSON_RECORD(DigData, currentLevel, DiggedCubeIndexes)

// The record's compact JSON, written directly: it is rewritten after every dug cube, and this is the same text
// as the generic writer's at a fraction of its cost.
std::string RecordText(const DigData& data);

}  // namespace dunmere
