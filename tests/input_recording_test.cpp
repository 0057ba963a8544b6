// Recording what reached the input layer, and playing the recording back: the replayed
// input must be what the game saw, frame for frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/input_recorder.h"
#include "engine/input_script.h"
#include "engine/input_script_player.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "tests/support/game_fixture.h"

namespace {

TEST(FrameStamp, IsTheShortestTimeAfterThePreviousFrameAndNoLaterThanThisOne) {
    struct Case {
        double after, time;
        const char* want;
    };
    const float sixtieth = 1.0f / 60;
    const Case cases[] = {
        {-1, 0, "0"},
        {0, sixtieth, "0.01"},
        {12.466666, 12.483333, "12.48"},
        {0.999, 1.0000001, "1"},
        {5.0, 5.0000001, "5.0000001"},
        {1.5, 2.0, "2"},
    };
    for (const Case& c : cases) {
        char out[40];
        eng::WriteFrameStamp(c.after, c.time, out);
        EXPECT_STREQ(out, c.want) << c.after << " .. " << c.time;
    }
    // Whatever the times, the text read back lies in (after, time].
    double time = 0;
    for (int frame = 1; frame < 2000; ++frame) {
        const double after = time;
        time += static_cast<float>(0.001 + 0.05 * ((frame * 7919) % 97) / 97.0);
        char out[40];
        eng::WriteFrameStamp(after, time, out);
        const double back = std::strtod(out, nullptr);
        ASSERT_GT(back, after) << out;
        ASSERT_LE(back, time) << out;
    }
}

// What the game reads of the input layer in one frame.
struct Seen {
    bool held, down, up;
    eng::Vec2 pointer, axis, screen;
    bool operator==(const Seen&) const = default;
};

Seen Look() {
    return {eng::Input::GetMouseButton(0), eng::Input::GetMouseButtonDown(0), eng::Input::GetMouseButtonUp(0),
            eng::Input::mousePosition(), eng::Input::keyAxis(), eng::Input::screenSize()};
}

std::string Show(const Seen& s) {
    char text[200];
    std::snprintf(text, sizeof text, "held %d down %d up %d at %.9g,%.9g axis %.9g,%.9g screen %gx%g", s.held, s.down,
                  s.up, s.pointer.x, s.pointer.y, s.axis.x, s.axis.y, s.screen.x, s.screen.y);
    return text;
}

// One frame of made-up play: what the front end feeds before the step, and the step.
struct FedFrame {
    float dt;
    void (*feed)();
};

class InputRecordingTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::Input::Reset();
        dir = test::MakeTempDir("recording");
    }
    void TearDown() override {
        eng::Input::Reset();
        std::filesystem::remove_all(dir);
        GameFixture::TearDown();
    }

    // Feeds the frames into the input layer, recording them; returns what the game saw.
    std::vector<Seen> Record(const std::vector<FedFrame>& frames) {
        eng::InputRecorder recorder;
        std::string error;
        EXPECT_TRUE(recorder.Open(file().string(), "test recording\nsecond line", error)) << error;
        std::vector<Seen> seen;
        double time = 0;
        for (const FedFrame& f : frames) {
            f.feed();
            recorder.Frame(time, f.dt);
            seen.push_back(Look());
            eng::Input::EndFrame();
            time += f.dt;
        }
        EXPECT_TRUE(recorder.Finish(time));
        return seen;
    }

    // Plays the recording back into a fresh input layer; returns what the game sees and
    // the frame times it steps by.
    std::vector<Seen> Replay(std::vector<float>& steps) {
        eng::Input::Reset();
        std::string error;
        EXPECT_TRUE(eng::LoadInputScript(file().string(), script, error)) << error;
        EXPECT_TRUE(script.hasFrameTimes);
        eng::InputScriptPlayer player(script);
        std::vector<Seen> seen;
        double time = 0;
        while (time < script.endTime) {
            player.Feed(time);
            const float dt = player.frameTime(1.0f / 60);
            seen.push_back(Look());
            steps.push_back(dt);
            eng::Input::EndFrame();
            time += dt;
        }
        return seen;
    }

    std::filesystem::path file() const { return dir / "play.input"; }

    std::filesystem::path dir;
    eng::InputScript script;
};

TEST_F(InputRecordingTest, ARecordingReplaysWhatTheGameSawFrameByFrameAtItsFrameTimes) {
    using eng::Input::SetKeyAxis;
    using eng::Input::SetPointer;
    using eng::Vec2;
    // Uneven frames, keyboard diagonals, drags, a tap inside one frame, a release and a new
    // press inside one frame, a pointer dragged off the window, and a resize.
    const std::vector<FedFrame> frames = {
        {0.016f, [] { eng::Input::SetScreenSize(540, 960); }},
        {0.031f, [] { SetKeyAxis(Vec2(1, 1)); }},
        {0.007f, [] { SetKeyAxis(Vec2(-1, 1)); }},
        {0.05f, [] { SetKeyAxis(Vec2(0, -1)); }},
        {0.0123f, [] { SetKeyAxis(Vec2(0, 0)); }},
        {0.0166f, [] { SetPointer(true, Vec2(131, 977 - 333.0f)); }},
        {0.0171f, [] { SetPointer(true, Vec2(140.5f, 700)); }},
        {0.0171f, [] {}},
        {0.0164f, [] { SetPointer(true, Vec2(539, 1)); }},
        {0.02f, [] { SetPointer(false, Vec2(539, 1)); }},
        {0.02f, [] {
             SetPointer(true, Vec2(17, 23));
             SetPointer(false, Vec2(17, 23));
         }},
        {0.033f, [] { SetPointer(true, Vec2(400, 500)); }},
        {0.033f, [] {
             SetPointer(false, Vec2(410, 510));
             SetPointer(true, Vec2(90, 80));
         }},
        {0.001f, [] { SetPointer(true, Vec2(-30, 1200)); }},
        {0.1f, [] { SetPointer(false, Vec2(-30, 1200)); }},
        {0.016f, [] { eng::Input::SetScreenSize(720, 1280); }},
        {0.016f, [] { SetPointer(false, Vec2(719, 0)); }},
        {0.016f, [] {}},
    };
    std::vector<Seen> recorded = Record(frames);
    std::vector<float> steps;
    std::vector<Seen> replayed = Replay(steps);
    ASSERT_EQ(replayed.size(), recorded.size()) << test::ReadFile(file());
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        EXPECT_EQ(steps[i], frames[i].dt) << "frame " << i;
        Seen want = recorded[i];
        // A keyboard diagonal is written as the joystick takes it, at most 1 long (the
        // next test shows the joystick's direction is the same).
        if (const float length = glm::length(want.axis); length > 1) want.axis /= length;
        // The game saw the pointer off the window; on a phone it never is.
        if (i >= 13 && i <= 15) want.pointer = Vec2(0, 960);
        EXPECT_EQ(replayed[i], want) << "frame " << i << "\n want " << Show(want) << "\n  got " << Show(replayed[i])
                                     << "\n" << test::ReadFile(file());
    }
    const std::string text = test::ReadFile(file());
    EXPECT_EQ(text.rfind("# test recording\n# second line\n", 0), 0u) << text;
}

TEST_F(InputRecordingTest, AnySteeringReplaysAsTheSameJoystickDirection) {
    eng::GameObject& canvas = NewWorld().CreateObject("Canvas");
    canvas.AddComponent<eng::Canvas>();
    canvas.AddComponent<eng::RectTransform>();
    eng::GameObject& stick = world->CreateObject("Joystick", &canvas.transform());
    stick.AddComponent<eng::RectTransform>();
    auto& joystick = stick.AddComponent<eng::Joystick>();
    // The keys' nine directions (diagonals are 1.41 long), and pushes all round at lengths
    // from part way to a hair over full (as a driver that normalises in floats gives).
    std::vector<eng::Vec2> axes;
    for (float x : {-1.0f, 0.0f, 1.0f})
        for (float y : {-1.0f, 0.0f, 1.0f}) axes.emplace_back(x, y);
    for (int degrees = 0; degrees < 360; degrees += 7)
        for (float length : {0.35f, 0.999f, 1.0f, 1.0000001f, 1.0004f}) {
            const float angle = glm::radians(static_cast<float>(degrees));
            axes.push_back(glm::normalize(eng::Vec2(std::cos(angle), std::sin(angle))) * length);
        }
    for (const eng::Vec2 axis : axes) {
        eng::Input::SetKeyAxis(axis);
        const eng::Vec2 want = joystick.Direction();
        Record({{0.02f, [] {}}});
        std::vector<float> steps;
        Replay(steps);
        ASSERT_EQ(joystick.Direction(), want) << Show(Seen{false, false, false, {0, 0}, axis, {0, 0}}) << "\n"
                                              << test::ReadFile(file());
    }
}

// Counts the application pauses it is sent.
class PauseCounter : public eng::Component {
public:
    void OnApplicationPause(bool paused) override { (paused ? pauses : resumes) += 1; }
    int pauses = 0, resumes = 0;
};

TEST_F(InputRecordingTest, PausesAreRecordedBetweenFramesAndReachTheWorldOnReplay) {
    {
        eng::InputRecorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.Open(file().string(), "", error)) << error;
        recorder.Frame(0, 0.5f);
        recorder.Pause(true, 0.5);
        recorder.Pause(false, 0.5);
        recorder.Frame(0.5, 0.5f);
        recorder.Pause(true, 1.0);
        ASSERT_TRUE(recorder.Finish(1.0));
    }
    EXPECT_EQ(test::ReadFile(file()), "0 screen 720 1280\n0 dt 0.5\n0.5 pause\n0.5 resume\n1 pause\n1 end\n");
    eng::InputScript played;
    std::string error;
    ASSERT_TRUE(eng::LoadInputScript(file().string(), played, error)) << error;
    eng::Registry::Get().AddComponent<PauseCounter>("RecordingPauseCounter");
    NewWorld();
    auto& counter = world->CreateObject("Counter").AddComponent<PauseCounter>();
    eng::InputScriptPlayer player(played);
    player.Feed(0, world.get());
    EXPECT_EQ(counter.pauses, 0);
    player.Feed(0.5, world.get());
    EXPECT_EQ(counter.pauses, 1);
    EXPECT_EQ(counter.resumes, 1);
    player.Feed(0.75, world.get());  // between frames nothing is due
    player.Feed(1.0, world.get());
    EXPECT_EQ(counter.pauses, 2);
    EXPECT_EQ(counter.resumes, 1);
}

TEST_F(InputRecordingTest, AFileThatCannotBeMadeIsReportedBeforeAnythingIsRecorded) {
    eng::InputRecorder recorder;
    std::string error;
    EXPECT_FALSE(recorder.Open((dir / "no-such-folder" / "play.input").string(), "", error));
    EXPECT_NE(error.find("no-such-folder/play.input: cannot be written"), std::string::npos) << error;
    EXPECT_FALSE(recorder.open());
    recorder.Frame(0, 0.1f);  // nothing to write to: no crash
    EXPECT_FALSE(recorder.Finish(0.1));
}

TEST(InputScriptParse, AFileWithoutFrameTimesStepsAtTheRunnersFrameTime) {
    eng::InputScript script;
    std::string error;
    ASSERT_TRUE(eng::ParseInputScript("0 stick 0 1\n2 end\n", script, error)) << error;
    EXPECT_FALSE(script.hasFrameTimes);
    eng::InputScriptPlayer player(script);
    player.Feed(1);
    EXPECT_EQ(player.frameTime(0.25f), 0.25f);
    ASSERT_TRUE(eng::ParseInputScript("0 dt 0.02\n1 dt 0.03\n2 end\n", script, error)) << error;
    EXPECT_TRUE(script.hasFrameTimes);
    eng::InputScriptPlayer timed(script);
    timed.Feed(0);
    EXPECT_EQ(timed.frameTime(0.25f), 0.02f);
    timed.Feed(1);
    EXPECT_EQ(timed.frameTime(0.25f), 0.03f);
}

}  // namespace
