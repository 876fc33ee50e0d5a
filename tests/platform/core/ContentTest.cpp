/*
 * Checks the path from JSON files to live objects: scenes, prefabs and data assets are loaded into
 * a ContentDatabase, checked for mistakes, and built into a scene with their references resolved.
 * Two small types registered with the DUNMERE macros give the loader fields to fill. The fixture
 * writes one palette and one prefab to a temporary folder, and tests add their own files before
 * calling Load. The last test uses no files and clones objects made in code, which relies on the
 * same registered fields.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/ContentDatabase.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/Prefab.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"

using namespace platform;
namespace fs = std::filesystem;

namespace contenttest {

class Palette : public DataAsset {
public:
    std::vector<Color> colors;
    int price = 0;
};

// Covers the kinds of field the loader has to fill: text, a number, a list, and references to an
// object, a component and an asset.
class Sign : public Behaviour {
public:
    std::string text = "default";
    float height = 1.5f;
    Ref<GameObject> target;
    Ref<Sign> partner;
    Ref<Palette> palette;
    std::vector<int> levels;
    // Left out of the DUNMERE_COMPONENT list below, so neither JSON nor cloning fills it. It keeps
    // what target pointed at when Awake ran, which shows whether references were resolved by then.
    std::string textAtAwake;

protected:
    void Awake() override { textAtAwake = target ? target->name() : "(none)"; }
};

}  // namespace contenttest

// Content files refer to these types without their namespace, as in "type": "Palette".
DUNMERE_ASSET(contenttest::Palette, FIELD(colors), FIELD(price));
DUNMERE_COMPONENT(contenttest::Sign, FIELD(text), FIELD(height), FIELD(target), FIELD(partner), FIELD(palette),
                  FIELD(levels));

namespace {

using contenttest::Palette;
using contenttest::Sign;

class ContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetPrintToStderr(false);
        // The process id and the test name keep tests that run side by side in separate folders;
        // remove_all then clears what an earlier run with the same id may have left.
        root = fs::temp_directory_path() / ("dunmere-content-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "scenes");
        fs::create_directories(root / "prefabs");
        fs::create_directories(root / "data");
        // The two colours use the two accepted notations, a hex string and an array of channel
        // values.
        Write("data/palettes.json", R"({"assets": [
            {"type": "Palette", "name": "Warm", "colors": ["#ff8800", [0.5, 0.25, 0]], "price": 10}]})");
        Write("prefabs/Post.json", R"({"name": "Post", "children": [{"name": "Board",
            "components": [{"type": "Sign", "text": "board", "target": "."}]}]})");
    }
    void TearDown() override {
        fs::remove_all(root);
        Debug::SetPrintToStderr(true);
    }
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before Load reads it. The folder in rel must already exist.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
    EngineContext ctx;
    fs::path root;
};

TEST_F(ContentTest, SceneBuildsWithReferencesAssetsAndPrefabsResolvedBeforeAwake) {
    Write("scenes/Town.json", R"({
        // comments are allowed
        "objects": [
          {"name": "Town", "children": [
             {"name": "Store", "position": [1, 2, 3],
              "components": [{"type": "Sign", "text": "store", "target": "Town/Gate", "partner": "#gate",
                              "palette": "Warm", "levels": [1, 2, 3]}]},
             {"name": "Gate", "id": "gate", "components": [{"type": "Sign"}]}]},
          {"prefab": "Post", "name": "Post1", "position": [5, 0, 0]}
        ]})");
    // LoadNow below gets just a scene name, so the database has to be in the context for the scene
    // to be found.
    auto& db = ctx.Set(std::make_unique<ContentDatabase>());
    ASSERT_TRUE(db.Load(root)) << (db.errors().empty() ? "" : db.errors()[0]);
    ctx.scene().LoadNow("Town");
    GameObject* store = GameObject::Find("Town/Store");
    ASSERT_NE(store, nullptr);
    auto* sign = store->GetComponent<Sign>();
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->text, "store");
    EXPECT_FLOAT_EQ(sign->height, 1.5f);  // missing fields keep the constructor's default
    // Gate is listed after Store, so this is a forward reference. Had Awake run as soon as the
    // component was made, the text would be "(none)".
    EXPECT_EQ(sign->textAtAwake, "Gate");
    // "#gate" selects the object by its id, not its name, and because the field is a Ref to Sign
    // the result is that object's component.
    EXPECT_EQ(sign->partner.get(), GameObject::Find("Gate")->GetComponent<Sign>());
    ASSERT_TRUE(sign->palette);
    EXPECT_EQ(sign->palette->price, 10);
    // Index 1 is the array notation, [0.5, 0.25, 0], whose second channel is green.
    EXPECT_FLOAT_EQ(sign->palette->colors[1].g, 0.25f);
    EXPECT_EQ(sign->levels, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(store->transform().position(), Vector3(1, 2, 3));
    GameObject* board = GameObject::Find("Post1/Board");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->GetComponent<Sign>()->target.get(), GameObject::Find("Post1"));  // "." is the prefab's root
}

TEST_F(ContentTest, EveryProblemNamesFileAndPath) {
    Write("scenes/Broken.json", R"({"objects": [
        {"name": "A", "components": [{"type": "Sign", "height": "tall", "target": "Nowhere", "colour": 3}]},
        {"name": "B", "components": [{"type": "NoSuchThing"}]},
        {"name": "C", "prefab": "Missing"}]})");
    Write("data/bad.json", R"({"type": "Palette", "price": 1.5, "colors": ["#12"]})");
    // The message is expected against palettes.json although that file belongs to the fixture:
    // dupe.json comes first by name, so its Warm is registered first and the other becomes the
    // duplicate. This holds as long as files load in name order.
    Write("data/dupe.json", R"({"assets": [{"type": "Palette", "name": "Warm"}]})");
    Write("data/syntax.json", R"({"type": )");
    ContentDatabase db;
    // A failed Load does not stop at the first mistake; Check can still list the problems of the
    // four broken files together.
    EXPECT_FALSE(db.Load(root));
    auto problems = db.Check();
    auto has = [&](const std::string& fragment) {
        for (auto& p : problems)
            if (p.find(fragment) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("scenes/Broken.json: objects[0](A).components[0](Sign).height: expected a number"));
    EXPECT_TRUE(has("scenes/Broken.json: objects[0](A).components[0](Sign).target: dangling reference 'Nowhere'"));
    EXPECT_TRUE(has("scenes/Broken.json: objects[0](A).components[0](Sign).colour: unknown field of Sign"));
    EXPECT_TRUE(has("objects[1](B).components[0](NoSuchThing): unknown component type 'NoSuchThing'"));
    EXPECT_TRUE(has("objects[2](C).prefab: no prefab named \"Missing\""));
    // This file holds a single asset at its top level, so the path starts at the field, without
    // the "assets[0]" seen for palettes.json.
    EXPECT_TRUE(has("data/bad.json: price: expected a whole number"));
    EXPECT_TRUE(has("data/bad.json: colors[0]: expected a colour"));
    EXPECT_TRUE(has("data/palettes.json: assets[0]: a Palette named 'Warm' already exists"));
    EXPECT_TRUE(has("data/syntax.json: is not valid JSON"));
}

TEST_F(ContentTest, EditsChangeThePrefabInstancesOwnObjectsByPath) {
    Write("scenes/Edited.json", R"({"objects": [
        {"prefab": "Post", "name": "Post1", "edits": [
           {"path": "Board", "active": false, "components": [{"type": "Sign", "text": "sold", "target": "Post2"}],
            "children": [{"name": "Tag", "components": [{"type": "Sign", "text": "tag"}]}]}]},
        {"prefab": "Post", "name": "Post2"},
        {"prefab": "Post", "name": "Post3", "edits": [{"path": "Nowhere"}, {"active": false}]},
        {"name": "Plain", "edits": []}]})");
    ContentDatabase db;
    // The result is ignored because the scene contains mistakes on purpose; the problems are read
    // through Check.
    db.Load(root);
    auto problems = db.Check();
    auto has = [&](const std::string& fragment) {
        for (auto& p : problems)
            if (p.find(fragment) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("objects[2](Post3).edits[0]: the instance has no object at \"Nowhere\""));
    EXPECT_TRUE(has("objects[2](Post3).edits[1]: an edit needs a \"path\""));
    EXPECT_TRUE(has("objects[3](Plain).edits: edits change the objects of a prefab instance"));
    // The exact count shows that the valid edits of Post1 raise nothing, even though their target,
    // Post2, is listed later in the scene.
    EXPECT_EQ(problems.size(), 3u);

    ctx.Set(std::make_unique<ContentDatabase>()).Load(root);
    ctx.scene().LoadNow("Edited");
    // Board has been made inactive and GameObject::Find skips inactive objects, so the lookup goes
    // through the parent's transform.
    Transform* boardAt = GameObject::Find("Post1")->transform().Find("Board");
    ASSERT_NE(boardAt, nullptr);
    GameObject* board = &boardAt->gameObject();
    EXPECT_FALSE(board->activeSelf());
    // The listed component is the prefab's own, overridden (one Sign, with the scene's values and references).
    std::vector<Sign*> signs;
    board->GetComponents<Sign>(signs);
    ASSERT_EQ(signs.size(), 1u);
    EXPECT_EQ(signs[0]->text, "sold");
    EXPECT_EQ(signs[0]->target.get(), GameObject::Find("Post2"));
    ASSERT_NE(board->transform().Find("Tag"), nullptr);
    // The other instance of the prefab is untouched.
    EXPECT_TRUE(GameObject::Find("Post2/Board")->activeSelf());
    EXPECT_EQ(GameObject::Find("Post2/Board")->GetComponent<Sign>()->text, "board");
}

TEST_F(ContentTest, InstantiateClonesFieldsAndPointsInternalReferencesAtTheCopy) {
    auto& original = GameObject::Create("Original");
    auto& inner = GameObject::Create("Inner", &original.transform());
    auto& outside = GameObject::Create("Outside");
    // Inner is active, so Awake runs inside this call, while target is still empty, and leaves
    // "(none)" in the original's textAtAwake.
    auto& sign = inner.AddComponent<Sign>();
    sign.text = "cloned";
    sign.SetEnabled(false);
    sign.target = Ref<GameObject>(original);
    sign.partner = Ref<Sign>(outside.AddComponent<Sign>());
    // The test owns this asset and puts it in no database, so the clone has to carry over the
    // reference itself and not look the asset up by name.
    auto palette = std::make_unique<Palette>();
    sign.palette = Ref<Palette>(palette.get());
    // Deactivated before cloning so that the copy starts inactive and its Awake waits for
    // SetActive below.
    original.SetActive(false);

    GameObject& copy = Instantiate(original);
    EXPECT_EQ(copy.name(), "Original(Clone)");
    EXPECT_FALSE(copy.activeSelf());
    auto* copiedSign = copy.transform().GetChild(0)->gameObject().GetComponent<Sign>();
    ASSERT_NE(copiedSign, nullptr);
    EXPECT_EQ(copiedSign->text, "cloned");
    EXPECT_FALSE(copiedSign->enabled());
    EXPECT_EQ(copiedSign->target.get(), &copy);                          // inside the tree: the copy
    EXPECT_EQ(copiedSign->partner.get(), outside.GetComponent<Sign>());  // outside: unchanged
    EXPECT_EQ(copiedSign->palette.get(), palette.get());                 // assets made in code too
    // An empty string also shows that the field was not cloned, since the original holds "(none)".
    EXPECT_EQ(copiedSign->textAtAwake, "");                              // inactive copy has not woken yet
    copy.SetActive(true);
    // Awake runs on activation although the component is disabled, and it sees the remapped
    // target, which is the copy.
    EXPECT_EQ(copiedSign->textAtAwake, "Original(Clone)");
}

}  // namespace
