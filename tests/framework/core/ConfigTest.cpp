/*
 * Checks the path from a JSON document to typed configuration nodes. PropertyTree holds the parsed
 * document, ConfigTools loads it and merges a stored patch into it, and the config object turns a
 * subtree into a node whose fields are declared with DUNMERE_RECORD. Loaded configs are cached, so
 * tests that change the document or patch afterwards call LoadConfig(true) to read again. Nodes
 * are shared as long as somebody holds them, which is why several tests keep or release a node on
 * purpose.
 */
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "framework/core/ConfigHash.h"
#include "framework/core/ConfigTools.h"
#include "framework/core/CryptographyUtility.h"
#include "framework/core/DiagnosticsConfig.h"
#include "framework/core/LoggerConfiguratorConfigNode.h"
#include "framework/core/PluginsRemoteHandlerConfig.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/ServicesFacadeConfigNode.h"
#include "platform/core/TypeRegistry.h"
#include "platform/storage/Prefs.h"

namespace Tests::Config {

// A node with one field of each kind the configuration uses, and a version step.
struct Inner {
    int level = 1;
    std::string label = "inner";
};
class SampleNode : public Tessaril::ConfigNode, public Tessaril::IVersionedConfigNode {
public:
    std::string_view Key() const override { return "sample"; }
    // Only counts, so a test can tell whether the upgrade step ran for a node.
    void UpgradeVersion() override { ++upgrades; }

    bool enabled = true;
    float ratio = 0.5f;
    std::string name = "default";
    std::vector<std::string> tags{"a"};
    Inner inner;
    int upgrades = 0;
};
// Has the same key as SampleNode but another type, which lets a test ask for one cached entry as
// two types.
class OtherNode : public Tessaril::ConfigNode {
public:
    std::string_view Key() const override { return "sample"; }
    int value = 3;
};

}  // namespace Tests::Config

DUNMERE_RECORD(Tests::Config::Inner, FIELD(level), FIELD(label));
// upgrades is left out, so a document cannot set it and reading a node does not touch it.
DUNMERE_RECORD(Tests::Config::SampleNode, FIELD(enabled), FIELD(ratio), FIELD(name), FIELD(tags), FIELD(inner));
DUNMERE_RECORD(Tests::Config::OtherNode, FIELD(value));

namespace {

using Tessaril::ConfigTools;
using Tessaril::PropertyTree;
using Tests::Config::OtherNode;
using Tests::Config::SampleNode;

std::unique_ptr<PropertyTree> Tree(const char* json) { return PropertyTree::FromJson(nlohmann::json::parse(json)); }

TEST(PropertyTreeTest, ReadsJsonIntoPropertiesAndTreesAndBack) {
    auto tree = Tree(R"({"a": 1, "b": {"c": "x", "list": [1, {"d": true}, "e"]}, "url/with/slash": 2})");
    EXPECT_TRUE(tree->ContainsPropertyKey("a"));
    EXPECT_TRUE(tree->ContainsPropertyTreeKey("b"));
    EXPECT_FALSE(tree->ContainsPropertyTreeKey("a"));
    // A slash steps into a subtree, so "b/c" is the property c of the tree b.
    EXPECT_EQ(tree->GetProperty("b/c", ""), "x");
    EXPECT_TRUE(tree->GetPropertyTree("b/list")->HasSequentialLayout());
    // List elements are addressed by index from 0: element 1 of the list is the object {"d":
    // true}.
    EXPECT_EQ(tree->GetProperty<bool>("b/list/1/d", false), true);
    EXPECT_EQ(tree->GetProperty<int>("url/with/slash", 0), 2) << "a whole key is found before a path";
    EXPECT_EQ(tree->GetProperty<int>("b/c", -1), -1) << "another type reads as the default";
    EXPECT_EQ(tree->GetProperty<int>("b/missing", -1), -1);
    EXPECT_EQ(tree->ToJson(), nlohmann::json::parse(R"({"a": 1, "b": {"c": "x", "list": [1, {"d": true}, "e"]},
                                                       "url/with/slash": 2})"));
}

TEST(PropertyTreeTest, EditingOperations) {
    auto tree = Tree(R"({"a": 1, "b": {}})");
    int changes = 0;
    auto sub = tree->ObjectChanged.Add([&] { ++changes; });

    EXPECT_FALSE(tree->AddProperty("a", 2)) << "taken";
    // AddProperty needs an existing parent, as with "b/d" below. AddOrUpdateProperty creates the
    // missing levels, as with "new/deep/key".
    EXPECT_FALSE(tree->AddProperty("missing/x", 2)) << "no parent";
    EXPECT_TRUE(tree->AddProperty("c", 3));
    EXPECT_TRUE(tree->AddProperty("b/d", 4));
    tree->AddOrUpdateProperty("a", 5);
    tree->AddOrUpdateProperty("new/deep/key", "v");
    EXPECT_EQ(tree->GetProperty("new/deep/key", ""), "v");
    EXPECT_NE(tree->AddPropertyTree("t"), nullptr);
    // Property trees and containers share one set of keys: "t" is taken, so the result is null.
    // Once the tree is removed, RemoveContainer finds nothing under that key either.
    EXPECT_EQ(tree->AddContainer("t"), nullptr);
    EXPECT_TRUE(tree->RemovePropertyTree("t"));
    EXPECT_FALSE(tree->RemoveContainer("t"));
    EXPECT_TRUE(tree->RemoveProperty("c"));
    EXPECT_FALSE(tree->RemoveProperty("b")) << "a tree is not a property";
    EXPECT_EQ(tree->ToJson(), nlohmann::json::parse(R"({"a": 5, "b": {"d": 4}, "new": {"deep": {"key": "v"}}})"));
    // Refused calls raise nothing, and the edits at b/d and new/deep/key are not part of the
    // count.
    EXPECT_EQ(changes, 5)
        << "each change of the root itself (c, a, t added, t removed, c removed); subtrees raise their own";
}

TEST(PropertyTreeTest, UpdateMergesKeyedTreesAndReplacesLists) {
    auto tree = Tree(R"({"keep": 1, "drop": 2, "node": {"x": 1, "y": {"z": 1}}, "list": [1, 2, 3], "v": {"w": 1}})");
    // A null removes the key, a keyed tree is merged, and a list or a change of kind replaces the
    // old value. So node keeps x = 1 while y.z goes from 1 to 2, [1, 2, 3] becomes [9] and not [9,
    // 2, 3], and the tree v becomes the number 7.
    auto patch = Tree(R"({"drop": null, "node": {"y": {"z": 2, "n": 3}}, "list": [9], "v": 7, "added": {"q": 1}})");
    int changes = 0;
    auto sub = tree->ObjectChanged.Add([&] { ++changes; });
    tree->Update(*patch);
    EXPECT_EQ(tree->ToJson(), nlohmann::json::parse(
                                  R"({"keep": 1, "node": {"x": 1, "y": {"z": 2, "n": 3}}, "list": [9], "v": 7,
                                      "added": {"q": 1}})"));
    // The patch touches several keys, but the root reports them as a single change.
    EXPECT_EQ(changes, 1);
}

class ConfigTest : public Tessaril::test::CoreTest {};

TEST_F(ConfigTest, NodeReadsItsFieldsAndKeepsDefaultsForWhatIsMissingOrWrong) {
    WriteConfig(R"({"sample": {"enabled": false, "name": "set", "tags": ["x", "y"], "inner": {"level": 4},
                               "ratio": "not a number"}})");
    // The capture has to start before the load and the read, or the warning about ratio would be
    // missed.
    platform::LogCapture capture;
    auto node = ConfigTools::LoadConfig()->GetDeserializedPropertyTree<SampleNode>("sample");
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->enabled);
    EXPECT_EQ(node->name, "set");
    EXPECT_EQ(node->tags, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(node->inner.level, 4);
    // A nested record is filled field by field too: the document sets only level, and label keeps
    // its default.
    EXPECT_EQ(node->inner.label, "inner");
    // A value of the wrong kind costs only its own field; it keeps 0.5 and the other fields are
    // still read.
    EXPECT_FLOAT_EQ(node->ratio, 0.5f);
    EXPECT_EQ(node->upgrades, 1);
    EXPECT_TRUE(capture.Contains(platform::LogType::Warning, "Config node 'sample': ratio: expected a number"));
}

TEST_F(ConfigTest, MissingNodeGetsDefaultsAndCachedNodesAreShared) {
    WriteConfig("{}");
    auto config = ConfigTools::LoadConfig();
    platform::LogCapture capture;
    auto node = config->GetDeserializedPropertyTree<SampleNode>("sample");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->name, "default");
    // A node made purely of defaults is not upgraded, whereas one read from the document is
    // upgraded once.
    EXPECT_EQ(node->upgrades, 0);
    EXPECT_TRUE(capture.Contains("Could not find property tree data under sample. Defaulting values!"));
    // Returns the same object because node is still held here.
    EXPECT_EQ(config->GetDeserializedPropertyTree<SampleNode>("sample"), node);
}

TEST_F(ConfigTest, CachedNodeOfAnotherTypeIsAnError) {
    WriteConfig(R"({"sample": {"value": 5}})");
    auto config = ConfigTools::LoadConfig();
    auto other = config->GetDeserializedPropertyTree<OtherNode>("sample");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->value, 5);
    platform::LogCapture capture;
    // While other is alive, its type decides: asking for the same key as SampleNode gives null and
    // an error instead of a second node.
    EXPECT_EQ(config->GetDeserializedPropertyTree<SampleNode>("sample"), nullptr);
    EXPECT_TRUE(capture.Contains(
        platform::LogType::Error,
        "Requested property tree as type 'Tests.Config.SampleNode' is incompatible with instance cache (type "
        "'Tests.Config.OtherNode'). This error might be caused because an incorrect type or property tree key was "
        "selected for getting a deserialized property tree from Config."));

    other.reset();  // the cache does not keep nodes alive
    EXPECT_NE(config->GetDeserializedPropertyTree<SampleNode>("sample"), nullptr);
}

TEST_F(ConfigTest, MissingAndMalformedDocuments) {
    platform::LogCapture capture;
    auto missing = ConfigTools::LoadConfig();
    EXPECT_TRUE(capture.Contains(platform::LogType::Warning, "Local config not found"));
    EXPECT_TRUE(missing->Root().properties().empty());
    // A missing document is not a corrupted one. It does not count as unchanged either, and the
    // config is simply empty.
    EXPECT_FALSE(ConfigTools::IsConfigCorrupted());
    EXPECT_FALSE(ConfigTools::IsConfigFileUnchanged());
    EXPECT_EQ(ConfigTools::LoadConfig(), missing) << "cached";

    // The first text is cut off; the second is valid JSON, but its root is a list and not an
    // object. Both count as corrupted.
    for (const char* text : {"{\"servicesFacade\": ", "[1, 2]"}) {
        WriteConfig(text);
        // Cleared in each round so that the error found below belongs to this text.
        capture.Clear();
        auto corrupted = ConfigTools::LoadConfig(true);
        EXPECT_TRUE(capture.Contains(platform::LogType::Error, "Corrupted config file. Check config.json.")) << text;
        EXPECT_TRUE(ConfigTools::IsConfigCorrupted());
        EXPECT_TRUE(corrupted->Root().propertyTrees().empty());
    }

    WriteConfig("// comments are allowed\n{\"a\": {\"b\": 1}}");
    EXPECT_EQ(ConfigTools::LoadConfig(true)->Root().GetProperty<int>("a/b", 0), 1);
    // A good load also clears the corrupted mark left by the round before.
    EXPECT_FALSE(ConfigTools::IsConfigCorrupted());
}

TEST_F(ConfigTest, ShippedDocumentMatchesTheBuildHashAndReadsCleanly) {
    platform::Resources::SetRoot(std::filesystem::path(DUNMERE_CONTENT_DIR) / "Resources");
    platform::LogCapture capture;
    auto config = ConfigTools::LoadConfig();
    EXPECT_TRUE(ConfigTools::IsHashValid());
    EXPECT_TRUE(ConfigTools::IsConfigFileUnchanged());
    // The hash in the build is the MD5 of the document's text, so an edit to the shipped config
    // needs a new build hash or this test fails.
    EXPECT_EQ(ConfigTools::BuildHash(),
              Tessaril::CryptographyUtility::MD5(*platform::Resources::LoadText("Core/config")));

    auto facade = config->GetDeserializedPropertyTree<Tessaril::ServicesFacadeConfigNode>("servicesFacade");
    EXPECT_TRUE(facade->initializeCoreAutomatically);
    EXPECT_EQ(facade->remoteConfigHandlerTypeName, "Tessaril.PluginsRemoteConfigHandler");
    EXPECT_TRUE(config->GetDeserializedPropertyTree<Tessaril::DiagnosticsConfig>("diagnostics")->throwExceptions);
    EXPECT_EQ(config->GetDeserializedPropertyTree<Tessaril::PluginsRemoteHandlerConfig>("PluginsRemoteHandlerConfig")
                  ->coreDiffKey,
              "CORE_CONFIG_DIFF");
    auto logger =
        config->GetDeserializedPropertyTree<Tessaril::FilteredLoggerConfigurator::LoggerConfiguratorConfigNode>(
            "logger");
    // Severities are bit flags, so the filter for release builds is compared as Warning and Error
    // combined.
    EXPECT_EQ(logger->releaseBuildFilterSettings.typeFilter,
              Tessaril::FilteredLogger::Severity::Warning | Tessaril::FilteredLogger::Severity::Error);
    // Stays at the end so that it also covers messages raised while the nodes above were read.
    EXPECT_EQ(capture.Count(platform::LogType::Warning) + capture.Count(platform::LogType::Error), 0)
        << (capture.entries().empty() ? "" : capture.entries()[0].message);
}

class ConfigPatchTest : public Tessaril::test::CoreTest {
protected:
    // The document sets two fields while the patches name only one, so enabled shows whether a
    // patch merges or replaces the node.
    ConfigPatchTest() {
        WriteConfig(R"({"sample": {"name": "built-in", "enabled": true}})");
        data = UseDataFolder();
    }
    // Leaves the state of an earlier session that kept a patch: two files, and two preferences
    // with the hash of the document the patch was made for and the patch's id.
    void StorePatch(std::string_view text, std::string_view hash) {
        WriteFile(data / "lastPatch.json", text);
        WriteFile(data / "lastCounterPatch.json", "{}");
        platform::Prefs::SetString("Core_PatchedConfigHash", hash);
        platform::Prefs::SetString("Core_LastPatchId", "patch-7");
    }
    std::filesystem::path data;
};

TEST_F(ConfigPatchTest, PatchForThisBuildIsApplied) {
    // The patch passes because its hash equals the build's HashValue; it stays stored for the
    // following starts.
    StorePatch(R"({"sample": {"name": "patched"}})", Tessaril::Data::Config::ConfigHash::HashValue);
    auto node = ConfigTools::LoadConfig()->GetDeserializedPropertyTree<SampleNode>("sample");
    EXPECT_EQ(node->name, "patched");
    EXPECT_TRUE(node->enabled);
    EXPECT_TRUE(std::filesystem::exists(data / "lastPatch.json"));
    EXPECT_EQ(platform::Prefs::GetString("Core_LastPatchId"), "patch-7");
}

TEST_F(ConfigPatchTest, PatchForAnOlderDocumentIsDeleted) {
    StorePatch(R"({"sample": {"name": "patched"}})", "0123456789abcdef0123456789abcdef");
    auto node = ConfigTools::LoadConfig()->GetDeserializedPropertyTree<SampleNode>("sample");
    EXPECT_EQ(node->name, "built-in");
    EXPECT_FALSE(std::filesystem::exists(data / "lastPatch.json"));
    EXPECT_FALSE(std::filesystem::exists(data / "lastCounterPatch.json"));
    // With "unset" as the fallback, an empty result shows that the key exists and was emptied, not
    // that it is absent.
    EXPECT_EQ(platform::Prefs::GetString("Core_PatchedConfigHash", "unset"), "");
    EXPECT_EQ(platform::Prefs::GetString("Core_LastPatchId", "unset"), "");
}

TEST_F(ConfigPatchTest, EmptyOrBrokenPatchLeavesTheDocument) {
    for (const char* text : {"", "  \n", "{not json"}) {
        // The hash fits the build, so only the text can be the reason why the patch has no effect.
        StorePatch(text, Tessaril::Data::Config::ConfigHash::HashValue);
        auto config = ConfigTools::LoadConfig(true);
        EXPECT_EQ(config->Root().GetProperty("sample/name", ""), "built-in") << text;
    }
}

TEST_F(ConfigPatchTest, AppliedPatchUpdatesLiveNodesAndIsKeptWhenPermanent) {
    auto node = ConfigTools::LoadConfig()->GetDeserializedPropertyTree<SampleNode>("sample");
    int updates = 0;
    auto sub = node->ExternallyUpdated.Add([&] { ++updates; });

    // Valid JSON whose root is no object is refused, and the node keeps its name.
    EXPECT_FALSE(ConfigTools::ApplyPatch("[1]", true));
    // Without the permanent flag the patch changes the node already held, raises ExternallyUpdated
    // once and writes no patch file.
    EXPECT_TRUE(ConfigTools::ApplyPatch(R"({"sample": {"name": "live"}})", false));
    EXPECT_EQ(node->name, "live");
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(std::filesystem::exists(data / "lastPatch.json"));

    // The permanent patch is recorded with this build's hash, which the next load compares before
    // applying it.
    EXPECT_TRUE(ConfigTools::ApplyPatch(R"({"sample": {"name": "kept"}})", true, "p-9"));
    EXPECT_EQ(platform::Prefs::GetString("Core_PatchedConfigHash"), Tessaril::Data::Config::ConfigHash::HashValue);
    EXPECT_EQ(platform::Prefs::GetString("Core_LastPatchId"), "p-9");

    // The next load (next start) applies the stored patch to the built-in document.
    node.reset();
    // With the old node released, the name must come from the reloaded document and its stored
    // patch, not from a live object changed earlier.
    auto reloaded = ConfigTools::LoadConfig(true)->GetDeserializedPropertyTree<SampleNode>("sample");
    EXPECT_EQ(reloaded->name, "kept");
}

}  // namespace
