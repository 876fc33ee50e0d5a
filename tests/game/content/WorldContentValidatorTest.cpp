/*
 * Proves the content check's rules by breaking a copy of the shipped content one rule at a time
 * and looking for a message that names the problem. The copy is first shown to be free of errors,
 * so an error seen later comes from the edit. For each case the folder is copied afresh, a
 * function rewrites one or more JSON files in it, a new database loads the folder, and the
 * messages are searched for the case's fragments. The cases rely on names and list positions in
 * the shipped files, so a change to that content may need a change here.
 */
#include <gtest/gtest.h>

#include <unistd.h>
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

// A copy of the shipped content in a temporary folder, to break one thing at a time. Public, for the table of
// breakages below.
class WorldContentValidatorTest : public ::testing::Test {
public:
    void SetUp() override {
        platform::Debug::SetPrintToStderr(false);
        // The process id and the test name keep tests that run at the same time in separate
        // processes out of each other's folder.
        dir = fs::temp_directory_path() / ("dunmere_content_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left under the same name. Without this the copy
        // would fail on files that already exist; a missing folder is no error here.
        fs::remove_all(dir);
        fs::copy(DUNMERE_CONTENT_DIR, dir, fs::copy_options::recursive);
    }
    // Also runs when an ASSERT has ended the test body early, so the copy does not stay behind.
    void TearDown() override { fs::remove_all(dir); }

    // Rewrites one content file (comments are dropped).
    void Edit(const std::string& file, const std::function<void(json&)>& change) {
        // The ASSERT below leaves only this function, not the test that called it: the caller goes
        // on with the file unchanged and then fails on the missing message.
        std::string error;
        auto doc = platform::ContentDatabase::ParseFile(dir / file, error);
        ASSERT_TRUE(doc.has_value()) << file << ": " << error;
        // Runs before the file is opened for writing, so a change that throws, for instance on a
        // wrong object name, leaves the file as it was.
        change(*doc);
        std::ofstream(dir / file) << doc->dump(1);
    }
    // A new context and database for each call, so nothing loaded for one case reaches the next.
    std::vector<std::string> Check() {
        platform::EngineContext ctx;
        platform::ContentDatabase db;
        db.Load(dir);
        return db.Check();
    }
    // All fragments must occur in the same message. For "'Map2Data'" and "last map", one message
    // with the first and another with the second do not count. Matching pieces instead of whole
    // texts leaves the wording between them free to change.
    static bool Has(const std::vector<std::string>& errors, const std::vector<std::string>& fragments) {
        for (const auto& e : errors) {
            bool all = true;
            for (const auto& f : fragments) all = all && e.find(f) != std::string::npos;
            if (all) return true;
        }
        return false;
    }
    static std::string Join(const std::vector<std::string>& lines) {
        std::string s;
        for (auto& l : lines) s += "  " + l + "\n";
        return s;
    }
    // Follows a path of names from the scene's top list down through "children". It sees only what
    // is written in the scene file itself; parts that a prefab brings in are reached through the
    // object's "edits". The reference points into the document passed in, so it must not be kept
    // after the list around it is changed.
    static json& SceneObject(json& scene, const std::vector<std::string>& path) {
        json* list = &scene["objects"];
        json* found = nullptr;
        for (const auto& name : path) {
            // From the second name on the search moves to the children of the object just found;
            // an object without "children" makes at() throw.
            if (found) list = &found->at("children");
            found = nullptr;
            // Does not stop at a match, so among siblings of the same name the last one is taken.
            for (auto& o : *list)
                if (o.value("name", "") == name) found = &o;
            // Throws instead of returning null, so a renamed scene object fails the test with its
            // name.
            if (!found) throw std::runtime_error("no scene object " + name);
        }
        return *found;
    }

    fs::path dir;
};

TEST_F(WorldContentValidatorTest, TheCopyIsSoundBeforeItIsBroken) {
    auto errors = Check();
    EXPECT_TRUE(errors.empty()) << Join(errors);
}

TEST_F(WorldContentValidatorTest, EachBrokenRuleIsReportedClearly) {
    struct Case {
        const char* what;
        // Gets the fixture as an argument because the functions capture nothing; this is also why
        // the fixture's members are public.
        std::function<void(WorldContentValidatorTest&)> breakIt;
        std::vector<std::string> expected;  // fragments of one message
    };
    const std::vector<Case> cases = {
        {"duplicate holder index",
         [](WorldContentValidatorTest& t) {
             // Gives the second site the Index of the first, and the message must name both
             // records.
             t.Edit("data/unlocks/sites_map0.json", [](json& d) { d["assets"][1]["Index"] = 0; });
         },
         {"UnlockBuildingScriptable 'Site_0_1'", "also used by 'Site_0_0'"}},
        {"duplicate content name",
         [](WorldContentValidatorTest& t) {
             t.Edit("data/souvenirs.json", [](json& d) { d["assets"][2]["ContentName"] = "Postcard"; });
         },
         {"SouveinerItemScriptable", "ContentName", "Souvenir_Postcard"}},
        {"content name shared across kinds",
         [](WorldContentValidatorTest& t) {
             // The clash here is between an upgrade and a souvenir: content names must be unique
             // across kinds, not only within one file.
             t.Edit("data/upgrades.json", [](json& d) { d["assets"][0]["ContentName"] = "Snow Globe"; });
         },
         {"ContentName is also used by"}},
        {"bedrock list too short",
         [](WorldContentValidatorTest& t) {
             // Leaves 3 of the 4 bedrock materials, one for each level of the grid. The message
             // must also name a site that uses the map.
             t.Edit("data/maps.json", [](json& d) { d["assets"][1]["DCBedRockMatList"].erase(3); });
         },
         {"Map1/Sites/Site", "'Map1Data' has 3 bedrock materials", "needs 4"}},
        {"ground list too short",
         [](WorldContentValidatorTest& t) {
             t.Edit("data/maps.json", [](json& d) { d["assets"][2]["DCGroundMatList"].erase(4); });
         },
         {"'Map2Data' has 4 ground materials", "needs 5"}},
        {"too few artifact templates",
         [](WorldContentValidatorTest& t) {
             // Removes the third template, which leaves fewer than the 3 required.
             t.Edit("data/maps.json", [](json& d) { d["assets"][0]["ArtifactList"].erase(2); });
         },
         {"MapDataScriptable 'Map0Data'", "at least 3 artifact templates"}},
        {"bridge on the last map",
         [](WorldContentValidatorTest& t) {
             // Index 2 is the last of the three maps, so there is no further map for a bridge to
             // lead to.
             t.Edit("data/maps.json", [](json& d) { d["assets"][2]["BridgeTemplate"] = "StoneBridge"; });
         },
         {"'Map2Data'", "last map"}},
        {"missing bridge",
         [](WorldContentValidatorTest& t) {
             t.Edit("data/maps.json", [](json& d) { d["assets"][1].erase("BridgeTemplate"); });
         },
         {"'Map1Data'", "BridgeTemplate is missing"}},
        {"gate naming no step",
         [](WorldContentValidatorTest& t) {
             t.Edit("scenes/GameScene.json", [](json& d) {
                 SceneObject(d, {"World", "Map0", "Sites",
                                 "Site2"})["edits"][0]["children"][0]["components"][0]["TutorialType"] = "None";
             });
         },
         {"Sites/Site2/LockedPlot/Gate: DigAreaUnlockableComtrol", "waits for None, which is no step"}},
        {"gate that can never open",
         [](WorldContentValidatorTest& t) {
             // The ungated sites waiting for the step they lead to: nothing on the map can be dug first.
             t.Edit("scenes/GameScene.json", [](json& d) {
                 // Site0 and Site4 get a copy of Site1's gate, and that gate is then made to wait
                 // for the DigArea step.
                 for (const char* name : {"Site0", "Site4"}) {
                     json& site = SceneObject(d, {"World", "Map0", "Sites", name});
                     site["edits"] = SceneObject(d, {"World", "Map0", "Sites", "Site1"})["edits"];
                     // First edit, first child, first component: the same place in which the
                     // previous case finds the gate of Site2.
                     json& gate = site["edits"][0]["children"][0]["components"][0];
                     const std::string path = std::string("World/Map0/Sites/") + name + "/LockedPlot/";
                     gate["TutorialType"] = "DigArea";
                     // The copied references are full scene paths, so they are pointed at the
                     // site's own trigger and sign instead of those of Site1.
                     gate["UnlockAreaObj"] = path + "UnlockTrigger";
                     gate["CanNotAreaObj"] = path + "CanNot";
                 }
             });
         },
         {"Sites/Site1/LockedPlot/Gate", "can never open", "Upgrade step"}},
        {"tutorial steps out of order",
         [](WorldContentValidatorTest& t) {
             t.Edit("scenes/GameScene.json", [](json& d) {
                 auto& steps = SceneObject(d, {"TutorialManager"})["components"][0]["TutorialData"];
                 // The swap puts Upgrade at index 0, which is the entry the message has to name.
                 std::swap(steps[0], steps[1]);
             });
         },
         {"TutorialManager: TutorialData[0] is Upgrade", "in that order"}},
        {"dangling reference",
         [](WorldContentValidatorTest& t) {
             t.Edit("scenes/GameScene.json", [](json& d) {
                 SceneObject(d, {"World", "Map1"})["components"][0]["TownPoint"] = "World/Map1/Nowhere";
             });
         },
         {"scenes/GameScene.json", "dangling reference 'World/Map1/Nowhere'"}},
        {"unknown asset",
         [](WorldContentValidatorTest& t) {
             t.Edit("scenes/GameScene.json", [](json& d) {
                 SceneObject(d, {"World", "Map0", "Sites", "Site3"})["components"][0]["UnlockBuildingScriptable"] =
                     "Site_9_9";
             });
         },
         {"Sites", "Site3", "asset named 'Site_9_9'"}},
        {"two holders share a record",
         [](WorldContentValidatorTest& t) {
             t.Edit("scenes/GameScene.json", [](json& d) {
                 // Site_2_0 already belongs to Site0 of this map, so two holders now share Index
                 // 20.
                 SceneObject(d, {"World", "Map2", "Sites", "Site4"})["components"][0]["UnlockBuildingScriptable"] =
                     "Site_2_0";
             });
         },
         {"World/Map2/Sites/Site4", "has Index 20", "World/Map2/Sites/Site0"}},
        {"maps listed out of order",
         [](WorldContentValidatorTest& t) {
             t.Edit("scenes/GameScene.json", [](json& d) {
                 // Position in the list and Index of the map must agree: position 1 now holds the
                 // map with Index 2.
                 SceneObject(d, {"GamePlayManager"})["components"][0]["MapList"] =
                     json::array({"World/Map0", "World/Map2", "World/Map1"});
             });
         },
         {"MapList[1] is 'World/Map2'", "Index 2"}},
        {"first site too dear",
         [](WorldContentValidatorTest& t) {
             t.Edit("data/unlocks/sites_map0.json", [](json& d) {
                 // Raises the price of every site in the file, because a single one within the
                 // 1000 starting coins would satisfy the rule.
                 for (auto& a : d["assets"]) a["DefaultUnlockAmount"] = 5000;
             });
         },
         {"no dig site of map 0", "1000 starting coins"}},
        {"too few viewing spots",
         [](WorldContentValidatorTest& t) {
             t.Edit("prefabs/DigSite.json", [](json& d) {
                 // Finds the group by name and drops its first three spots; the 5 that remain are
                 // one short of the 6 required.
                 for (auto& child : d["children"])
                     if (child["name"] == "ViewingSpots")
                         child["children"].erase(child["children"].begin(), child["children"].begin() + 3);
             });
         },
         {"the dig site has 5 tourist viewing spots", "at least 6"}},
        {"missing upgrade kind",
         [](WorldContentValidatorTest& t) {
             t.Edit("scenes/GameScene.json", [](json& d) {
                 // Drops the second entry, the PlayerSpeed upgrade; the message must name the kind
                 // that is gone.
                 SceneObject(d, {"UpgradeManager"})["components"][0]["UpgradeContentScriptableList"].erase(1);
             });
         },
         {"UpgradeManager has no upgrade content of type PlayerSpeed"}},
        {"map ground without the Map area",
         [](WorldContentValidatorTest& t) {
             t.Edit("scenes/GameScene.json", [](json& d) {
                 // The ground object stays in place and only its area number changes, so the rule
                 // has to look at the area and not just at whether ground exists.
                 SceneObject(d, {"World", "Map1", "Ground"})["components"][0]["area"] = 0;
             });
         },
         {"World/Map1", "no ground of navigation area \"Map\""}},
        {"cube template off the dig layer",
         [](WorldContentValidatorTest& t) { t.Edit("prefabs/DigCube.json", [](json& d) { d["layer"] = 0; }); },
         {"prefabs/DigCube.json", "not on layer 8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case from an unbroken copy. Otherwise the breakages would pile up, and a
        // message left over from an earlier case could make a later one pass.
        fs::remove_all(dir);
        fs::copy(DUNMERE_CONTENT_DIR, dir, fs::copy_options::recursive);
        c.breakIt(*this);
        auto errors = Check();
        // An EXPECT, so one failing rule does not hide the cases after it; the full list of
        // messages is printed with it.
        EXPECT_TRUE(Has(errors, c.expected)) << Join(errors);
    }
}

}  // namespace
