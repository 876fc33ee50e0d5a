/*
 * Checks the text form of scripted input from both ends. The first two tests parse text into timed
 * stick and press events and pin the message that a bad line produces. The fixture then makes a
 * full round trip: a driver steers a small scene while a recorder listens, the recorder's text is
 * parsed, and a player feeds the result to the same scene in a second engine context. The
 * directions read in the first run are the reference for the second, so both runs must set input
 * and step frames in the same order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <unistd.h>

#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/input/DirectInputDriver.h"
#include "platform/input/Input.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/InputTimeline.h"
#include "platform/input/InputTimelinePlayer.h"
#include "platform/input/Joystick.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using namespace platform;

namespace {

TEST(InputTimelineTest, ReadsEventsCommentsAndNamesWithSpaces) {
    InputTimeline t;
    std::string error;
    // The input mixes a comment, a blank line, a CRLF ending, extra spaces, an explicit plus sign
    // and a last line without a newline, and all of it must be accepted.
    ASSERT_TRUE(
        InputTimeline::Parse("# start\n\n1.25 stick 0.0 1.0\r\n  2.50   press  Play Button  \n"
                             "3 stick -0.5 +0.25\n3 press UITown/Hire/ExitButton",
                             t, error))
        << error;
    ASSERT_EQ(t.events.size(), 4u);
    EXPECT_EQ(t.events[0].kind, InputEvent::Kind::Stick);
    EXPECT_DOUBLE_EQ(t.events[0].time, 1.25);
    EXPECT_EQ(t.events[0].stick, Vector2(0, 1));
    EXPECT_EQ(t.events[0].line, 3);
    EXPECT_EQ(t.events[1].button, "Play Button");
    EXPECT_EQ(t.events[2].stick, Vector2(-0.5f, 0.25f));
    EXPECT_EQ(t.events[3].button, "UITown/Hire/ExitButton");
}

TEST(InputTimelineTest, ABadLineIsAnErrorNamingItsNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"1 stick 0 1\nsoon press Play\n", "timeline.txt:2: 'soon' is not a time"},
        {"# x\n1 stick 0\n", "timeline.txt:2: expected 'stick <x> <y>'"},
        {"1 stick 0 1 2\n", "timeline.txt:1: unexpected '2'"},
        {"1 stick 1.5 0\n", "timeline.txt:1: stick direction 1.5 0 is outside -1..1"},
        {"1 press\n", "timeline.txt:1: expected 'press <button name>'"},
        {"\n\n\n1 jump\n", "timeline.txt:4: expected 'stick <x> <y>' or 'press <button name>'"},
        {"2 press A\n1 press B\n", "timeline.txt:2: time 1 is before the previous event's 2"},
        {"-1 press A\n", "timeline.txt:1: time -1 is negative"},
        {"nan stick 0 0\n", "timeline.txt:1: 'nan' is not a time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        InputTimeline t;
        // One event is there beforehand so that the size check below can tell. In the first case,
        // adding the good first line before failing on the second would give 2; in a one-line
        // case, clearing the target would give 0.
        t.AddPress(0, "kept");
        std::string error;
        EXPECT_FALSE(InputTimeline::Parse(c.text, t, error, "timeline.txt"));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        ASSERT_EQ(t.events.size(), 1u);  // a failed parse leaves the target as it was
    }
}

// A stick script and one button press, recorded by the recorder while a driver plays them, then replayed from
// the written text in a fresh engine: the joystick reads the same direction on every frame.
class RecordReplayTest : public ::testing::Test {
protected:
    // What one run observes. The click handler holds a reference to this object, so it must not be
    // moved or copied elsewhere after Build.
    struct World {
        Joystick* stick = nullptr;
        int clicks = 0;
        Subscription sub;
    };
    static void Build(World& w) {
        GameObject& canvas = GameObject::Create("Canvas");
        canvas.AddComponent<RectTransform>();
        canvas.AddComponent<Canvas>();
        GameObject& stickObject = GameObject::Create("Joystick", &canvas.transform());
        w.stick = &stickObject.AddComponent<Joystick>();
        // Larger than the 0.05 nudge at frame 40, which therefore has to read as no direction in
        // both runs.
        w.stick->deadZone = 0.1f;
        GameObject& play = GameObject::Create("PlayButton", &canvas.transform());
        play.AddComponent<RectTransform>().SetSizeDelta({300, 120});
        play.AddComponent<Image>();
        w.sub = play.AddComponent<Button>().onClick.Add([&w] { ++w.clicks; });
    }
};

TEST_F(RecordReplayTest, RecordThenReplayGivesTheSameDirections) {
    Debug::SetPrintToStderr(false);
    const int frames = 120;
    std::vector<Vector2> recorded;
    std::string text;
    {
        // The scope ends the first engine before the second is created; only the directions and
        // the text outlive it.
        EngineContext ctx;
        World w;
        Build(w);
        auto driver = std::make_shared<DirectInputDriver>();
        Input::SetDriver(driver);
        InputRecorder recorder;
        // The process id keeps test processes running at the same time from writing to one file.
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / ("dunmere-record-" + std::to_string(::getpid()) + ".txt");
        std::string openError;
        ASSERT_TRUE(recorder.OpenFile(file, openError)) << openError;
        for (int f = 0; f < frames; ++f) {
            // Sweeps, pauses, a nudge inside the dead zone and directions that need every digit.
            if (f == 5) driver->stick = Vector2{0, 1};
            if (f == 20) driver->stick = Vector2{0.70710677f, -0.70710677f};
            if (f == 40) driver->stick = Vector2{0.05f, 0};
            if (f == 41) driver->Press("PlayButton");
            // About a third, written with the nine significant digits a float needs to survive the
            // trip through text. The vector's length is about 0.96, so clamping does not alter it.
            if (f == 50) driver->stick = Vector2{-0.333333343f, 0.9f};
            if (f == 90) driver->stick = Vector2{0, 0};
            ctx.RunFrame();
            recorded.push_back(w.stick->Direction());
        }
        EXPECT_EQ(w.clicks, 1);
        text = recorder.timeline().ToText();
        // The file was written as the run went, and holds the same.
        std::ifstream in(file, std::ios::binary);
        // The extra parentheses around the first iterator stop this from being parsed as a
        // function declaration.
        std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(written, text);
        std::filesystem::remove(file);
    }
    InputTimeline timeline;
    std::string error;
    ASSERT_TRUE(InputTimeline::Parse(text, timeline, error)) << error << "\n" << text;
    EXPECT_NE(text.find(" press PlayButton\n"), std::string::npos) << text;

    EngineContext ctx;
    World w;
    Build(w);
    auto player = std::make_shared<InputTimelinePlayer>(timeline);
    Input::SetDriver(player);
    for (int f = 0; f < frames; ++f) {
        ctx.RunFrame();
        Vector2 d = w.stick->Direction();
        // Compared exactly, with no tolerance, so a digit lost in the text fails at the first
        // frame that shows it.
        ASSERT_TRUE(d.x == recorded[f].x && d.y == recorded[f].y)
            << "frame " << f << ": " << d.x << ", " << d.y << " instead of " << recorded[f].x << ", " << recorded[f].y;
    }
    EXPECT_EQ(w.clicks, 1);
    EXPECT_TRUE(player->finished());
    Debug::SetPrintToStderr(true);
}

}  // namespace
