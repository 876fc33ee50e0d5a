/*
 * Exercises the UI tree from screen size to pointer press. A Canvas scales its units to the
 * screen, RectTransforms place children inside it in those units, EventSystem finds the topmost
 * element under a pixel position, and UIState collects what is to be drawn. The tests build scenes
 * with the uitest helpers and expect to start on a 1080 x 1920 screen, so that screen pixels and
 * canvas units coincide until a test changes the resolution.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/Prefab.h"
#include "platform/render/Screen.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UIState.h"
#include "platform/ui/UiTestScene.h"

using namespace platform;
using namespace uitest;

namespace {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetPrintToStderr(false); }
    void TearDown() override { Debug::SetPrintToStderr(true); }
    EngineContext ctx;
};

TEST_F(UiTest, CanvasScalesTheReferenceResolutionToTheScreen) {
    GameObject& go = MakeCanvas();
    auto& canvas = *go.GetComponent<Canvas>();
    struct Case {
        int w, h;
        float match;
        float scale;
    };
    // With a reference of 1080 x 1920 the scale is (w / 1080)^(1 - match) * (h / 1920)^match. For
    // 1080 x 2340 at 0.5 that is sqrt(1.21875), about 1.104.
    const Case cases[] = {
        {1080, 1920, 0.5f, 1.0f},
        {540, 960, 0.5f, 0.5f},
        {1080, 2340, 0.0f, 1.0f},                                            // matching the width
        {1080, 2340, 1.0f, 2340.0f / 1920.0f},                               // matching the height
        {1080, 2340, 0.5f, std::sqrt(2340.0f / 1920.0f)},                    // halfway on a log scale
        {1920, 1080, 0.5f, std::sqrt((1920.0f / 1080) * (1080.0f / 1920))},  // landscape: both halves cancel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(c.match));
        Screen::SetResolution(c.w, c.h);
        canvas.SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4f);
        // The canvas size is in its own units: at 540 x 960 it stays 1080 wide with scale 0.5, and
        // the product gives back the pixels.
        EXPECT_NEAR(canvas.size().x * c.scale, c.w, 1e-2f);
        EXPECT_NEAR(go.transform().position().x, c.w / 2.0f, 1e-3f);
        EXPECT_NEAR(go.transform().localScale().x, c.scale, 1e-5f);
    }
}

TEST_F(UiTest, AnchoredPositionsFollowTheTransformAndSurviveParentResizes) {
    GameObject& canvas = MakeCanvas();
    // A 100 x 100 badge in the top-right corner, 20 units in from both edges.
    GameObject& badge = MakeRect("Badge", canvas.transform(), {0, 0}, {100, 100});
    auto& rt = *badge.GetComponent<RectTransform>();
    rt.SetAnchorMin({1, 1});
    rt.SetAnchorMax({1, 1});
    // Pivot and anchors both at the top-right corner make anchoredPosition the offset between
    // those corners, so the badge's corner lands at (1080 - 20, 1920 - 20).
    rt.SetPivot({1, 1});
    rt.SetAnchoredPosition({-20, -20});
    Rect r = RectTransform::ScreenRectOf(badge.transform());
    EXPECT_NEAR(r.xMax(), 1060, 1e-3f);
    EXPECT_NEAR(r.yMax(), 1900, 1e-3f);
    EXPECT_NEAR(r.width, 100, 1e-3f);

    // Half the pixels: the badge keeps its corner and its canvas units, and shrinks on screen.
    Screen::SetResolution(540, 960);
    r = RectTransform::ScreenRectOf(badge.transform());
    EXPECT_NEAR(r.xMax(), 530, 1e-3f);
    EXPECT_NEAR(r.yMax(), 950, 1e-3f);
    EXPECT_NEAR(r.width, 50, 1e-3f);
    EXPECT_NEAR(rt.anchoredPosition().x, -20, 1e-3f);

    // Moving the transform (a tween does) moves the anchored position with it: world positions are pixels.
    Vector3 p = badge.transform().position();
    // 50 pixels at scale 0.5 are 100 canvas units, so the anchored x goes from -20 to -120.
    badge.transform().SetPosition({p.x - 50, p.y, p.z});
    EXPECT_NEAR(rt.anchoredPosition().x, -120, 1e-3f);

    // A child stretched over its parent follows the parent's size, keeping its margins.
    GameObject& fill = MakeRect("Fill", badge.transform(), {0, 0}, {-10, -10});
    auto& frt = *fill.GetComponent<RectTransform>();
    frt.SetAnchorMin({0, 0});
    frt.SetAnchorMax({1, 1});
    frt.SetAnchoredPosition({0, 0});
    // With stretched anchors the size delta is added to the parent's size: 100 - 10 = 90 now, and
    // 300 - 10 = 290 once the badge grows.
    EXPECT_NEAR(frt.rect().width, 90, 1e-3f);
    // The pivot at the right edge holds that edge in place, so the extra width goes to the left.
    rt.SetSizeDelta({300, 100});
    EXPECT_NEAR(frt.rect().width, 290, 1e-3f);
    Rect outer = RectTransform::ScreenRectOf(badge.transform()), inner = RectTransform::ScreenRectOf(fill.transform());
    EXPECT_NEAR(inner.xMin() - outer.xMin(), 2.5f, 1e-3f);  // 5 canvas units at scale 0.5
    EXPECT_NEAR(rt.anchoredPosition().x, -120, 1e-3f);      // the badge did not move
}

TEST_F(UiTest, ClonedAndAuthoredAnchoredPositionsAreApplied) {
    GameObject& canvas = MakeCanvas();
    GameObject& icon = MakeRect("Icon", canvas.transform(), {100, -40}, {50, 50});
    icon.GetComponent<RectTransform>()->SetAnchorMin({0, 1});
    icon.GetComponent<RectTransform>()->SetAnchorMax({0, 1});
    // Set after the anchors so that the offset counts from the top-left corner; the clone's centre
    // must then be at y = 1920 - 40 = 1880.
    icon.GetComponent<RectTransform>()->SetAnchoredPosition({100, -40});
    GameObject& copy = Instantiate(icon, &canvas.transform());
    auto* crt = copy.GetComponent<RectTransform>();
    ASSERT_NE(crt, nullptr);
    EXPECT_NEAR(crt->anchoredPosition().x, 100, 1e-3f);
    EXPECT_NEAR(crt->anchoredPosition().y, -40, 1e-3f);
    Rect r = RectTransform::ScreenRectOf(copy.transform());
    EXPECT_NEAR(r.center().x, 100, 1e-3f);
    EXPECT_NEAR(r.center().y, 1880, 1e-3f);
}

TEST_F(UiTest, PressesReachTheTopmostButtonThatCanBePressed) {
    GameObject& canvas = MakeCanvas();
    Button& below = MakeButton("Below", canvas.transform(), {0, 0});
    Button& above = MakeButton("Above", canvas.transform(), {0, 0});  // later sibling: drawn on top
    int belowClicks = 0, aboveClicks = 0;
    Subscription s1 = below.onClick.Add([&] { ++belowClicks; });
    Subscription s2 = above.onClick.Add([&] { ++aboveClicks; });
    const Vector2 centre{540, 960};
    auto press = [&] {
        belowClicks = aboveClicks = 0;
        return EventSystem::Press(centre);
    };

    EXPECT_EQ(press(), &above);
    EXPECT_EQ(aboveClicks, 1);
    EXPECT_EQ(belowClicks, 0);

    // A button that cannot be pressed lets the press through to the one below instead of
    // swallowing it.
    above.SetInteractable(false);
    EXPECT_EQ(press(), &below);
    EXPECT_EQ(aboveClicks, 0);
    EXPECT_EQ(belowClicks, 1);
    above.SetInteractable(true);

    above.gameObject().SetActive(false);
    EXPECT_EQ(press(), &below);
    above.gameObject().SetActive(true);

    above.SetEnabled(false);  // a disabled button component takes no press either
    EXPECT_EQ(press(), &below);
    above.SetEnabled(true);

    // The group blocks the press although the button's own flag is still true. It is switched back
    // on afterwards because the component stays on the object.
    above.gameObject().AddComponent<CanvasGroup>().SetInteractable(false);
    EXPECT_EQ(press(), &below);
    above.gameObject().GetComponent<CanvasGroup>()->SetInteractable(true);

    // Outside both, nothing is pressed.
    EXPECT_EQ(EventSystem::Press({10, 10}), nullptr);

    // A panel over both swallows the press; once it stops taking presses they pass through it.
    GameObject& panel = MakeRect("Panel", canvas.transform(), {0, 0}, {1080, 1920});
    auto& panelImage = panel.AddComponent<Image>();
    // Press gives null because the topmost hit, the panel, has no button, though Raycast still
    // reports it.
    EXPECT_EQ(press(), nullptr);
    EXPECT_EQ(EventSystem::Raycast(centre).object, &panel);
    panelImage.SetRaycastTarget(false);
    EXPECT_EQ(press(), &above);

    // A canvas with a higher sorting order is above, whatever the hierarchy says.
    GameObject& popup = MakeCanvas("Popup", 5);
    Button& ok = MakeButton("Ok", popup.transform(), {0, 0});
    // Making the first canvas the last sibling would put it on top if hierarchy decided, so the
    // popup's win comes from its sorting order of 5.
    canvas.transform().SetAsLastSibling();
    EXPECT_EQ(press(), &ok);
}

TEST_F(UiTest, PressButtonByNamePressesAtTheButtonAsAFingerWould) {
    GameObject& canvas = MakeCanvas();
    // The two full-screen rects have no Image, so they do not block presses on the buttons of the
    // other screen.
    GameObject& screenA = MakeRect("ScreenA", canvas.transform(), {0, 0}, {1080, 1920});
    GameObject& screenB = MakeRect("ScreenB", canvas.transform(), {0, 0}, {1080, 1920});
    Button& exitA = MakeButton("ExitButton", screenA.transform(), {-300, 0});
    Button& exitB = MakeButton("ExitButton", screenB.transform(), {300, 0});
    int a = 0, b = 0;
    Subscription sa = exitA.onClick.Add([&] { ++a; });
    Subscription sb = exitB.onClick.Add([&] { ++b; });

    EXPECT_TRUE(EventSystem::PressButton("ExitButton"));  // the topmost of the two
    EXPECT_EQ(b, 1);
    EXPECT_TRUE(EventSystem::PressButton("ScreenA/ExitButton"));
    EXPECT_EQ(a, 1);
    // Inactive objects are skipped in the name search, so the plain name now finds the button on
    // ScreenA.
    screenB.SetActive(false);
    EXPECT_TRUE(EventSystem::PressButton("ExitButton"));
    EXPECT_EQ(a, 2);

    LogCapture log;
    exitA.SetInteractable(false);
    EXPECT_FALSE(EventSystem::PressButton("ExitButton"));
    EXPECT_TRUE(log.Contains(LogType::Warning, "not interactable"));
    exitA.SetInteractable(true);
    EXPECT_FALSE(EventSystem::PressButton("NoSuchButton"));
    // Covered by a popup's backdrop: not pressed.
    GameObject& backdrop = MakeRect("Backdrop", canvas.transform(), {0, 0}, {1080, 1920});
    // Backdrop is the last sibling and carries an Image, so it is hit before the button, and the
    // press by name fails rather than reaching through.
    backdrop.AddComponent<Image>();
    EXPECT_FALSE(EventSystem::PressButton("ExitButton"));
    EXPECT_TRUE(log.Contains(LogType::Warning, "covered by 'Backdrop'"));
    EXPECT_EQ(a, 2);
}

TEST_F(UiTest, AnIndexPicksOneOfSeveralSameNamedButtonsInDrawingOrder) {
    GameObject& canvas = MakeCanvas();
    GameObject& list = MakeRect("List", canvas.transform(), {0, 0}, {1080, 1920});
    int clicks[3] = {0, 0, 0};
    std::vector<Subscription> subs;
    for (int i = 0; i < 3; ++i) {
        Button& buy = MakeButton("BuyButton", list.transform(), {0, 400.0f - 400.0f * static_cast<float>(i)});
        // i is captured by value because the loop variable changes and is gone before the presses;
        // clicks is still alive when they run.
        subs.push_back(buy.onClick.Add([&clicks, i] { ++clicks[i]; }));
    }
    EXPECT_TRUE(EventSystem::PressButton("BuyButton[0]"));
    EXPECT_TRUE(EventSystem::PressButton("List/BuyButton[2]"));
    EXPECT_TRUE(EventSystem::PressButton("BuyButton[1]"));
    EXPECT_TRUE(EventSystem::PressButton("BuyButton[1]"));
    EXPECT_EQ(clicks[0], 1);
    EXPECT_EQ(clicks[1], 2);
    EXPECT_EQ(clicks[2], 1);
    EXPECT_FALSE(EventSystem::PressButton("BuyButton[3]"));  // only three
    EXPECT_FALSE(EventSystem::PressButton("BuyButton[x]"));  // not an index: a name no button has
}

TEST_F(UiTest, DrawListFollowsHierarchyAndGroupAlpha) {
    GameObject& canvas = MakeCanvas();
    GameObject& panel = MakeRect("Panel", canvas.transform(), {0, 0}, {500, 500});
    panel.AddComponent<Image>();
    panel.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    GameObject& inner = MakeRect("Inner", panel.transform(), {0, 0}, {100, 100});
    auto& innerImage = inner.AddComponent<Image>();
    innerImage.SetColor({1, 1, 1, 0.5f});
    GameObject& hidden = MakeRect("Hidden", canvas.transform(), {0, 0}, {100, 100});
    hidden.AddComponent<Image>();
    hidden.SetActive(false);
    std::vector<UIElement> list;
    // Collect lists parents before their children and leaves out inactive objects, so Hidden is
    // missing although it carries an Image.
    UIState::Current().Collect(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].transform, &panel.transform());
    EXPECT_EQ(list[1].transform, &inner.transform());
    // The element's alpha holds the group's 0.5 without the image's colour; EffectiveAlpha
    // multiplies both, 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(list[1].alpha, 0.5f);
    EXPECT_FLOAT_EQ(innerImage.EffectiveAlpha(), 0.25f);
}

}  // namespace
