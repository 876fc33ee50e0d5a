// The artifact content rules against a copy of the shipped content, broken one way at a time.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/ContentDatabase.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Gives each test a throwaway copy of the content: the test breaks files through Edit, then
// collects the rule violations through Check, while DUNMERE_CONTENT_DIR itself is only read.
class ArtifactContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Debug::SetPrintToStderr(false);
        // The process id keeps test processes running side by side apart; tests within one process
        // use the same path in turn.
        dir = fs::temp_directory_path() / ("dunmere_artifact_content_" + std::to_string(::getpid()));
        // A run that ended before TearDown can leave this path behind, and fs::copy without an
        // overwrite option fails on files that already exist.
        fs::remove_all(dir);
        fs::copy(DUNMERE_CONTENT_DIR, dir, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Parses the copied file, lets change alter it in place and writes it back. A failed parse
    // only leaves Edit, so the test goes on with that file untouched. The unnamed stream closes at
    // the end of its statement, so a following Check reads the whole file.
    void Edit(const std::string& file, const std::function<void(json&)>& change) {
        std::string error;
        auto doc = platform::ContentDatabase::ParseFile(dir / file, error);
        ASSERT_TRUE(doc.has_value()) << file << ": " << error;
        change(*doc);
        std::ofstream(dir / file) << doc->dump(1);
    }
    // Reads from disk into a new context and database on each call, so the result reflects all
    // edits made so far.
    std::vector<std::string> Check() {
        platform::EngineContext ctx;
        platform::ContentDatabase db;
        db.Load(dir);
        return db.Check();
    }
    // Both pieces must occur in the same message, which ties a rule to the file or map that broke
    // it.
    static bool Has(const std::vector<std::string>& errors, const std::string& a, const std::string& b) {
        for (const auto& e : errors)
            if (e.find(a) != std::string::npos && e.find(b) != std::string::npos) return true;
        return false;
    }
    // Returns a reference into the document, so what is assigned through it gets saved by Edit.
    // With no match it throws out of the change callback, before Edit writes anything.
    static json& Component(json& object, const std::string& type) {
        for (auto& c : object["components"])
            if (c.value("type", "") == type) return c;
        throw std::runtime_error("no component " + type);
    }

    fs::path dir;
};

TEST_F(ArtifactContentTest, EachBrokenRuleIsReportedWithItsFile) {
    // The unedited copy must pass, or the errors looked for below could not be put down to the
    // edits.
    EXPECT_TRUE(Check().empty());

    Edit("prefabs/Artifact_Skull.json", [](json& p) { p["tag"] = "Artifact"; });
    Edit("prefabs/Artifact_Amphora.json", [](json& p) { Component(p, "SphereCollider")["isTrigger"] = false; });
    Edit("prefabs/Artifact_GoldCoin.json", [](json& p) {
        auto& list = p["components"];
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](const json& c) { return c.value("type", "") == "CollectableArtifact"; }),
                   list.end());
    });
    Edit("prefabs/Player.json", [](json& p) {
        auto& list = p["components"];
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](const json& c) { return c.value("type", "") == "ArtifactCollector"; }),
                   list.end());
    });
    Edit("scenes/GameScene.json", [](json& s) {
        for (auto& o : s["objects"])
            if (o.value("name", "") == "World")
                for (auto& map : o["children"]) {
                    if (map["name"] == "Map1") Component(map, "MapArtifactControl")["SpawnRadius"] = 0;
                    if (map["name"] == "Map2") {
                        auto& list = map["components"];
                        list.erase(
                            std::remove_if(list.begin(), list.end(),
                                           [](const json& c) { return c.value("type", "") == "MapArtifactControl"; }),
                            list.end());
                    }
                }
    });
    // One check after all the edits: a broken rule must not keep the others from being reported.
    const auto errors = Check();
    EXPECT_TRUE(Has(errors, "Artifact_Skull.json", "\"CollectableItem\""));
    EXPECT_TRUE(Has(errors, "Artifact_Amphora.json", "no trigger collider"));
    EXPECT_TRUE(Has(errors, "Artifact_GoldCoin.json", "no CollectableArtifact"));
    EXPECT_TRUE(Has(errors, "Player.json", "no ArtifactCollector"));
    EXPECT_TRUE(Has(errors, "Map1", "SpawnRadius must be above 0"));
    EXPECT_TRUE(Has(errors, "Map2", "no MapArtifactControl"));
}

TEST_F(ArtifactContentTest, ABagWithoutABlendShapeIsReported) {
    Edit("prefabs/Player.json", [](json& p) {
        for (auto& model : p["children"])
            if (model["name"] == "Model")
                for (auto& part : model["children"])
                    if (part["name"] == "Bag") {
                        // The component stays but gets a Cube primitive in place of its mesh, so
                        // only the blend shape is lost, not the renderer.
                        auto& mesh = Component(part, "BlendShapeRenderer");
                        mesh.erase("mesh");
                        mesh["primitive"] = "Cube";
                    }
    });
    EXPECT_TRUE(Has(Check(), "Player.json", "no blend shape"));
}

}  // namespace
