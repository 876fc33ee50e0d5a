#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/ContentDatabase.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"

namespace {

std::string Join(const std::vector<std::string>& lines) {
    std::string all;
    for (auto& l : lines) all += l + "\n";
    return all;
}

TEST(ContentCheckTest, ShippedContentIsSound) {
    platform::Debug::SetPrintToStderr(false);
    platform::EngineContext ctx;
    platform::ContentDatabase db;
    EXPECT_TRUE(db.Load(DUNMERE_CONTENT_DIR)) << Join(db.errors());
    auto errors = db.Check();
    EXPECT_TRUE(errors.empty()) << Join(errors);
}

}  // namespace
