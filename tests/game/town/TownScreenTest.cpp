// The town's screens and buildings on small hand-built fixtures: the screen owner opening and closing screens by
// type, a screen making its rows once and handing its tutorial buttons, a building opening its screen, the
// souvenir draw and shop stand, and the town following the map level.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/foundation/DataManager.h"
#include "game/foundation/GamePlayManager.h"
#include "game/foundation/MapInfo.h"
#include "game/foundation/UpgradeContentScriptable.h"
#include "game/foundation/UpgradeManager.h"
#include "game/npc/WayPoint.h"
#include "game/town/SouveinerInteract.h"
#include "game/town/SouveinerManager.h"
#include "game/town/TownControl.h"
#include "game/town/UISouveiner.h"
#include "game/town/UITown.h"
#include "game/town/UIUpgrade.h"
#include "game/town/UpgradeInteract.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/ui/RectTransform.h"

using namespace dunmere;
using platform::GameObject;

namespace {

// The single colour of the souvenir bar, so a row showing it must have used the souvenir colours.
const platform::Color kTownScreenGold{0.9f, 0.7f, 0.1f, 1};

// The smallest row: a rectangle, a name and a buy button.
void FillTownScreenRowTemplate(platform::Prefab& row) {
    // The component names its children as strings, and they must match the child names below. Just
    // the name, buy button and bar are bound, so the row has to work without its other texts and
    // images. At 230 high, rows spaced by 260 leave a gap of 30.
    row.description = nlohmann::json::parse(R"({
      "name": "Row",
      "components": [
        {"type": "RectTransform", "anchoredPosition": [0, 0], "sizeDelta": [900, 230]},
        {"type": "UITownContent", "nameText": "Name", "upgradeButton": "Buy", "barFill": "Bar"}
      ],
      "children": [
        {"name": "Name", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
        {"name": "Buy", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
        {"name": "Bar", "components": [{"type": "RectTransform"}, {"type": "Image"}]}
      ]
    })");
}

// Builds managers and contents directly, without loading a scene. Each test adds the screens or
// buildings it needs, and the fixture records which buttons a screen hands over, for which type
// and how often.
class TownScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Debug::SetPrintToStderr(false);
        FillTownScreenRowTemplate(rowTemplate);
        // Both contents get equal numbers, so their rows differ by name alone.
        for (auto [content, name] : {std::pair{&income, "Income"}, std::pair{&range, "Range"}}) {
            content->ContentName = name;
            content->DefaultValue = 3;
            content->DefaultUpgradeAmount = 100;
        }
        postcard.ContentName = "Postcard";
        globe.ContentName = "Globe";
        gold.ProgressColorPerPage = {kTownScreenGold};
        // The order of this list is the order in which the rows are expected, Income first.
        GameObject::Create("UpgradeManager").AddComponent<UpgradeManager>().UpgradeContentScriptableList = {&income,
                                                                                                            &range};
        auto& souvenirs = GameObject::Create("SouveinerManager").AddComponent<SouveinerManager>();
        souvenirs.SouveinerItemScriptables = {&postcard, &globe};
        souvenirs.UISouveinerBarColors = &gold;
    }

    // The two screens keep the parent of their rows in differently named members, ContentsParent
    // and ButtonsParent, so the caller passes a pointer to the member and the rest of the setup is
    // shared.
    template <class Screen>
    Screen& MakeScreen(const char* name, platform::Ref<platform::Transform> Screen::*parent) {
        GameObject& go = GameObject::Create(name);
        go.SetActive(false);  // screens are authored closed
        auto& screen = go.AddComponent<Screen>();
        screen.uITownContentTemplate = &rowTemplate;
        GameObject& rows = GameObject::Create("Rows", &go.transform());
        rows.AddComponent<platform::RectTransform>();
        screen.*parent = &rows.transform();
        screen.exitButton = &GameObject::Create("Exit", &go.transform()).AddComponent<platform::Button>();
        screen.rowSpacing = 260;
        // The listener writes to the fixture and its subscription is kept in a single member. A
        // second call replaces that handle, so a test that counts hand-overs should make one
        // screen.
        handed = screen.OnSendTutorialButtons.Add([this](const UITownBase::ButtonList& buttons, TownType type) {
            handedButtons = buttons;
            handedType = type;
            ++handCount;
        });
        return screen;
    }

    platform::EngineContext ctx;
    platform::Prefab rowTemplate;
    UpgradeContentScriptable income, range;
    SouveinerItemScriptable postcard, globe;
    UIContentProgressColors gold;
    platform::Subscription handed;
    UITownBase::ButtonList handedButtons;
    // Starts as a type that neither screen has, so reading Upgrade or Souveiner later proves that
    // a hand-over took place.
    TownType handedType = TownType::Hire;
    int handCount = 0;
};

TEST_F(TownScreenTest, BuildingOpensItsScreenWhichMakesItsRowsOnceAndClosesThroughTheTown) {
    UIUpgrade& screen = MakeScreen<UIUpgrade>("UpgradeCanvas", &UIUpgrade::ContentsParent);
    GameObject& townObject = GameObject::Create("Town");
    // The object stays inactive until its list of screens is filled, so the town does not start up
    // with an empty list.
    townObject.SetActive(false);
    auto& town = townObject.AddComponent<UITown>();
    town.UITowns = {&screen};
    townObject.SetActive(true);
    ctx.RunFrame();
    EXPECT_FALSE(screen.gameObject().activeSelf());
    EXPECT_TRUE(screen.uITownContents.empty());  // rows wait for the first opening

    auto& entry = GameObject::Create("Entry").AddComponent<UpgradeInteract>();
    // Called directly in place of a player walking onto the entry.
    entry.PlayerInTown(true);
    ctx.RunFrame();
    ASSERT_TRUE(screen.gameObject().activeSelf());
    ASSERT_EQ(screen.uITownContents.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        UITownContent& row = *screen.uITownContents[i];
        EXPECT_EQ(row.transform().parent(), screen.ContentsParent.get());
        EXPECT_EQ(row.nameText->text(), i == 0 ? "Income" : "Range");
        EXPECT_EQ(row.townType, TownType::Upgrade);
        // Rows are stacked downwards by rowSpacing: the first at 0, the second at -260.
        EXPECT_FLOAT_EQ(row.GetComponent<platform::RectTransform>()->anchoredPosition().y, -260.0f * i);
    }
    EXPECT_EQ(handCount, 1);
    EXPECT_EQ(handedType, TownType::Upgrade);
    // Two buttons, but not one per row: the first row's buy button followed by the exit button.
    // The second row's button is not handed over.
    ASSERT_EQ(handedButtons.size(), 2u);
    EXPECT_EQ(handedButtons[0].get(), screen.uITownContents[0]->upgradeButton.get());
    EXPECT_EQ(handedButtons[1].get(), screen.exitButton.get());

    ASSERT_TRUE(screen.exitButton->Click());
    EXPECT_FALSE(screen.gameObject().activeSelf());
    // The second opening goes through the town instead of the building and must find the rows
    // already made, with no second hand-over.
    town.OpenUITown(TownType::Upgrade);
    ctx.RunFrame();
    EXPECT_EQ(screen.uITownContents.size(), 2u);  // the rows live as long as the screen
    EXPECT_EQ(handCount, 1);
    // Closes the screen by its type, without a click on its exit button.
    town.OnExitTownUIClick(TownType::Upgrade);
    EXPECT_FALSE(screen.gameObject().activeSelf());

    // A building whose screen is not listed neither opens anything nor parks the player.
    platform::LogCapture log;
    // The town lists just the upgrade screen, so this type has no match: a warning is logged and
    // the listed screen stays closed.
    town.OpenUITown(TownType::Hire);
    EXPECT_TRUE(log.Contains(platform::LogType::Warning, "no screen"));
    EXPECT_FALSE(screen.gameObject().activeSelf());
}

TEST_F(TownScreenTest, SouvenirScreenRowsUseTheSouvenirBarColours) {
    UISouveiner& screen = MakeScreen<UISouveiner>("SouvenirCanvas", &UISouveiner::ButtonsParent);
    // Level 6 is two steps into the second page of four, so the bar should be half full. With a
    // single colour in the list, the second page wraps round to gold again.
    postcard.SetLevel(6);
    screen.gameObject().SetActive(true);
    // Long enough for the bar's 0.25 second fill to finish before its amount is read.
    ctx.RunSeconds(0.3f);
    ASSERT_EQ(screen.uITownContents.size(), 2u);
    UITownContent& row = *screen.uITownContents[0];
    EXPECT_EQ(row.townType, TownType::Souveiner);
    EXPECT_EQ(row.nameText->text(), "Postcard");
    EXPECT_EQ(row.barFill->color(), kTownScreenGold);
    EXPECT_NEAR(row.barFill->fillAmount(), 0.5f, 1e-4f);
    EXPECT_EQ(handedType, TownType::Souveiner);
    // Closing a screen no town lists still closes it.
    ASSERT_TRUE(screen.exitButton->Click());
    EXPECT_FALSE(screen.gameObject().activeSelf());
}

TEST_F(TownScreenTest, SouvenirSalesDrawEverySouvenirAndTheShopStandStartsFree) {
    SouveinerManager& manager = *SouveinerManager::Instance();
    std::set<std::string> drawn;
    // The draw is random. With two souvenirs and anything like even odds, missing one of them in
    // 200 draws is practically impossible.
    for (int i = 0; i < 200; ++i) drawn.insert(manager.SellSouveinerItem()->ContentName);
    EXPECT_EQ(drawn, (std::set<std::string>{"Postcard", "Globe"}));

    GameObject& second = GameObject::Create("SecondSouveinerManager");
    second.AddComponent<SouveinerManager>();
    ctx.RunFrame();
    // Looked up by name because the reference to the second object no longer refers to a live
    // object after the frame.
    EXPECT_EQ(GameObject::Find("SecondSouveinerManager"), nullptr);  // a second instance removes its object
    EXPECT_EQ(SouveinerManager::Instance(), &manager);

    // With nothing to sell the draw returns null, so a caller has to check the result before using
    // it.
    manager.SouveinerItemScriptables.clear();
    EXPECT_EQ(manager.SellSouveinerItem(), nullptr);

    auto& stand = GameObject::Create("Stand").AddComponent<WayPoint>();
    // Marked as taken beforehand, so that the shop's start visibly has to free it.
    stand.isSelected = true;
    GameObject& shop = GameObject::Create("SouvenirEntry");
    // Inactive while the stay point is assigned; the component needs it when it starts.
    shop.SetActive(false);
    shop.AddComponent<SouveinerInteract>().TouristStayPoint = &stand;
    shop.SetActive(true);
    ctx.RunFrame();
    EXPECT_FALSE(stand.isSelected);
}

TEST_F(TownScreenTest, TownStandsAtTheMapLevelsTownPointAndPopsInAtTheNext) {
    GameObject& flowObject = GameObject::Create("GamePlayManager");
    // Kept inactive until all three maps are listed, so the manager starts with the complete list.
    flowObject.SetActive(false);
    auto& flow = flowObject.AddComponent<GamePlayManager>();
    for (int i = 0; i < 3; ++i) {
        GameObject& map = GameObject::Create("Map" + std::to_string(i));
        auto& info = map.AddComponent<MapInfo>();
        GameObject& point = GameObject::Create("TownPoint", &map.transform());
        // Puts the town points at x = 0, 100 and 200, so the town's x tells which map it stands
        // on.
        point.transform().SetPosition({100.0f * i, 0, -26});
        info.TownPoint = &point.transform();
        flow.MapList.emplace_back(&info);
    }
    flowObject.SetActive(true);
    // Set before the town is created, since the town reads the level to place itself when it
    // starts.
    DataManager::SetMapLevel(1);
    auto& town = GameObject::Create("Town").AddComponent<TownControl>();
    ctx.RunFrame();
    ASSERT_EQ(town.TownPosList.size(), 3u);
    EXPECT_EQ(town.transform().position(), (platform::Vector3{100, 0, -26}));

    DataManager::SetMapLevel(2);
    // The move happens within the call and the town is at scale zero straight after it; only the
    // growth takes time.
    town.SetTransitionNextMap();
    EXPECT_EQ(town.transform().position(), (platform::Vector3{200, 0, -26}));
    EXPECT_EQ(town.transform().localScale(), platform::Vector3::zero());
    // Samples the growth midway; the further 0.2 seconds below bring it to 0.35, by which time it
    // has ended at full size.
    ctx.RunSeconds(0.15f);
    EXPECT_GT(town.transform().localScale().x, 0.0f);
    EXPECT_LT(town.transform().localScale().x, 1.0f);
    ctx.RunSeconds(0.2f);
    EXPECT_NEAR(town.transform().localScale().x, 1.0f, 1e-5f);

    // A level beyond the maps leaves the town where it is.
    platform::LogCapture log;
    // There are three maps, so index 7 has no town point. The town must keep its place and log the
    // level it could not use.
    DataManager::SetMapLevel(7);
    town.SetTownPosition();
    EXPECT_EQ(town.transform().position(), (platform::Vector3{200, 0, -26}));
    EXPECT_TRUE(log.Contains(platform::LogType::Warning, "map level 7"));
}

}  // namespace
