// The mute switch and its file beside the save: reading it, refusing what it cannot take,
// the island's switch, and the choice kept across a restart of the game.
#include <gtest/gtest.h>

#include "core/panel_manager.h"

#include "core/sound_settings.h"
#include "core/sound_toggle.h"
#include "platform/ui.h"
#include "tests/support/find_component.h"
#include "tests/support/game_fixture.h"
#include "tests/support/recording_sound_device.h"

using StandardAssets::SA;

namespace {

// The mute choice is tested at three depths: Parse on plain strings, SA::Hide::Load on a file in
// the data directory, and the switch in a game started from its first scene. Restart() throws away
// the world and the process-wide sound and save state but keeps the data directory, so a choice
// that survives it must have come from a file. The recording device notes "loop" and "end" calls,
// which show what a player would hear, while eng::Sound itself tells what is wanted.
TEST(SoundSettingsFile, ReadsTheSwitchAndRefusesWhatItCannotTake) {
    // The binary row passes its length, 13 characters of text and 2 more bytes, because a string
    // built from the literal alone would stop at the zero byte.
    struct Case {
        const char* name;
        std::string text;
        bool ok, muted;
        const char* problem;  // part of the message
    } cases[] = {
        {"written by the game", SoundSettings{true}.Format(), true, true, ""},
        {"sound on", "muted = false\n", true, false, ""},
        {"no spaces, CRLF, no last newline", "# sound\r\n\r\nmuted=true", true, true, ""},
        {"empty", "", true, false, ""},
        {"the later line wins", "muted = true\nmuted = false\n", true, false, ""},
        {"an unknown setting", "muted = true\nvolume = 3\n", false, false, "line 2: unknown setting \"volume\""},
        {"a value that is no switch", "muted = maybe\n", false, false, "line 1: muted must be true or false, not \"maybe\""},
        {"a line without =", "muted true\n", false, false, "line 1: expected \"key = value\""},
        {"binary", std::string("muted = true\n\0\x01", 15), false, false, "not a text file"},
        {"far too long", std::string(5000, '#'), false, false, "longer than 4096 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundSettings read;
        read.muted = !c.muted;
        std::string problem;
        EXPECT_EQ(SoundSettings::Parse(c.text, read, problem), c.ok);
        EXPECT_EQ(read.muted, c.muted) << "a refused file gives the defaults";
        // An empty expected problem is found in any string, so the accepted rows check nothing
        // about the message.
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}

class SoundSwitch : public test::GameFixture {
protected:
    std::string SettingsPath() const { return (dataDir / "sound.cfg").string(); }
    int Warnings() const {
        int n = 0;
        for (const auto& e : eng::Log::Entries()) n += e.level == eng::Log::Level::Warning;
        return n;
    }
    // The whole game from start-up to the island, as a player starts it.
    void StartTheGame() {
        NewWorld();
        ASSERT_TRUE(world->LoadSceneFile("startup.json", 0));
        // Up to 600 frames, ten seconds at 60 a second, are allowed for reaching the scene with
        // build index 1. The check after the loop reports a start that never got there.
        for (int i = 0; i < 600 && world->activeSceneBuildIndex() != 1; ++i) Step();
        ASSERT_EQ(world->activeSceneBuildIndex(), 1);
        Step(40);  // past the game manager's load at 0.5 s
        // The switch belongs to the world, so it is looked up again on each start; the pointer
        // from before a restart is no longer valid.
        toggle = test::FindComponent<SoundToggle>(*world, "Canvas/SettingsPanel/Card/Sound");
        ASSERT_NE(toggle, nullptr);
    }
    // A new process: nothing of the last run is left but its files.
    void Restart() {
        world.reset();
        eng::Sound::ResetRun();
        SA::Hide::ResetRun();
        // The calls are cleared after the old world is gone, so nothing from its teardown is
        // counted for the new run.
        device.calls.clear();
        eng::Sound::SetDevice(&device);
        StartTheGame();
    }
    void TearDown() override {
        // The sound layer holds the address of a member of this fixture, so it must let go before
        // the fixture is destroyed.
        eng::Sound::SetDevice(nullptr);
        GameFixture::TearDown();
    }
    SoundToggle* toggle = nullptr;
    test::RecordingSoundDevice device;
};

TEST_F(SoundSwitch, NoFileMeansSoundOnAndNoWarning) {
    SA::Hide::Load();
    EXPECT_FALSE(eng::Sound::muted());
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(SoundSwitch, AMalformedFileIsNamedInOneWarningAndTheDefaultsPlay) {
    test::WriteFile(SettingsPath(), "muted = yes please\n");
    // Muting first makes the next check mean something: sound can be on afterwards only if Load
    // put the default back.
    eng::Sound::SetMuted(true);
    SA::Hide::Load();
    EXPECT_FALSE(eng::Sound::muted());
    EXPECT_EQ(Warnings(), 1);
    EXPECT_TRUE(eng::Log::Contains("Sound: " + SettingsPath() +
                                   ": line 1: muted must be true or false, not \"yes please\"; using the default sound settings"));
    // The file is left as it was until the player presses the switch.
    EXPECT_EQ(test::ReadFile(SettingsPath()), "muted = yes please\n");
}

TEST_F(SoundSwitch, TheIslandPlaysTheSeaAndItsSwitchMutesIt) {
    eng::Sound::SetDevice(&device);
    StartTheGame();
    EXPECT_TRUE(eng::Sound::Looping(eng::SoundEffect::SeaAmbience));
    EXPECT_EQ(device.Count("loop SeaAmbience"), 1);
    ASSERT_NE(toggle->label, nullptr);
    EXPECT_EQ(toggle->label->text, "SOUND ON");
    eng::Button* button = toggle->GetComponent<eng::Button>();
    ASSERT_NE(button, nullptr);
    StandardAssets::PanelManager::manager->SettingsPanel();  // the switch is on the settings card
    button->Click();
    EXPECT_TRUE(eng::Sound::muted());
    EXPECT_EQ(toggle->label->text, "SOUND OFF");
    EXPECT_EQ(device.Count("end SeaAmbience"), 1);
    // The file is read straight after the click, so the press itself must write it, not the end of
    // the game.
    EXPECT_EQ(test::ReadFile(SettingsPath()), "# Reelport sound settings\nmuted = true\n");
    button->Click();
    EXPECT_FALSE(eng::Sound::muted());
    EXPECT_EQ(toggle->label->text, "SOUND ON");
    // One start came with the island and the second with unmuting.
    EXPECT_EQ(device.Count("loop SeaAmbience"), 2);
}

TEST_F(SoundSwitch, MutingIsKeptAcrossARestartAndTheSaveIsUntouched) {
    eng::Sound::SetDevice(&device);
    StartTheGame();
    toggle->Toggle();
    world->SendApplicationQuit();
    const std::string save = test::ReadFile(SavePath());
    EXPECT_EQ(save.size(), 607u);

    Restart();
    EXPECT_TRUE(eng::Sound::muted());
    EXPECT_EQ(toggle->label->text, "SOUND OFF");
    // Looping() tells that the loop is wanted and the device's count tells whether it was started,
    // so the two differ while muted.
    EXPECT_TRUE(eng::Sound::Looping(eng::SoundEffect::SeaAmbience)) << "the sea waits for the sound to come back";
    EXPECT_EQ(device.Count("loop SeaAmbience"), 0) << "nothing is heard while muted";
    world->SendApplicationQuit();
    EXPECT_EQ(test::ReadFile(SavePath()).size(), 607u);

    // Switched back on, the next start is heard again.
    toggle->Toggle();
    // No quit is sent after this press, so the next start depends on the switch having written its
    // file at once.
    Restart();
    EXPECT_FALSE(eng::Sound::muted());
    EXPECT_EQ(toggle->label->text, "SOUND ON");
    EXPECT_EQ(device.Count("loop SeaAmbience"), 1);
}

}  // namespace
