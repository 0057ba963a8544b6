// Panels: found once when the scene starts, switched by type, by a game's start and end and
// by their controls; the level line they show.
#include <gtest/gtest.h>

#include "core/ad_script.h"
#include "core/fade_script.h"
#include "core/game_manager.h"
#include "core/get_current_level.h"
#include "core/panel_manager.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "tests/support/game_fixture.h"

using StandardAssets::AdScript;
using StandardAssets::GetCurrentLevel;
using StandardAssets::PanelManager;
using StandardAssets::PanelType;
using StandardAssets::PanelTypeHolder;
using StandardAssets::SA;

namespace {

// Builds a bare scene around one canvas and compares the panels that are active after a switch
// with the expected set. A test adds its panels after SetUp and then calls Step, because the
// manager looks for them when the scene starts and not when its component is added. From there the
// switches act at once, while delayed results, scene loads and level lines need further steps. The
// advert flag and the running game are static state that outlives a world, so the tests set or
// check them explicitly.
class PanelsTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        NewWorld();
        SA::Hide::Load();
        // Static, so a true left over from earlier would turn ReloadScene into a call that does
        // nothing.
        AdScript::adsActive = false;
        sa = &world->CreateObject("Services").AddComponent<SA>();
        world->CreateObject("Game").AddComponent<GameManager>();
        canvas = &world->CreateObject("Canvas");
        canvas->AddComponent<eng::Canvas>();
        // Adding the component already sets PanelManager::manager; the list of panels is filled in
        // the first Step.
        manager = &canvas->AddComponent<PanelManager>();
    }
    void TearDown() override {
        // TearDown also runs after a failed assertion, so the flag cannot leak into a later test.
        AdScript::adsActive = false;
        GameFixture::TearDown();
    }
    // A panel of `type` under the canvas (or under `parent`), shown as authored.
    eng::GameObject& AddPanel(const std::string& name, PanelType type, eng::GameObject* parent = nullptr) {
        // The arrow binds before the ampersand, so this is the address of the chosen object's
        // transform.
        eng::GameObject& o = world->CreateObject(name, &(parent ? parent : canvas)->transform());
        o.AddComponent<PanelTypeHolder>().panelType = type;
        return o;
    }
    // Files each panel under its enum value. The values must stay within 0 to 8, the range of the
    // array and of the loop in Shown.
    void AddEveryPanel() {
        for (PanelType t : {PanelType::menu, PanelType::game, PanelType::win, PanelType::lose, PanelType::level,
                            PanelType::coins, PanelType::settings, PanelType::dev, PanelType::tutorial})
            panel[static_cast<int>(t)] = &AddPanel(StandardAssets::PanelTypeName(t), t);
    }
    // Which of the nine panels show, by type name.
    std::vector<std::string> Shown() const {
        // Names come out in enum order whatever the order of switching, so expected lists must
        // follow it. The flag read is the object's own; a hidden parent makes no difference.
        std::vector<std::string> shown;
        for (int t = 0; t < 9; ++t)
            if (panel[t] && panel[t]->activeSelf()) shown.push_back(StandardAssets::PanelTypeName(PanelType(t)));
        return shown;
    }
    using Names = std::vector<std::string>;

    SA* sa = nullptr;
    eng::GameObject* canvas = nullptr;
    PanelManager* manager = nullptr;
    // Filled by AddEveryPanel alone. In tests that call AddPanel directly the entries stay null
    // and Shown returns an empty list.
    eng::GameObject* panel[9] = {};
};

TEST_F(PanelsTest, TheSceneStartsWithTheMenuLevelAndCoinsShown) {
    AddEveryPanel();
    EXPECT_EQ(PanelManager::manager, manager);
    Step();
    // All nine were created active, so three names left below means the start has hidden the other
    // six.
    EXPECT_EQ(manager->panels().size(), 9u);
    EXPECT_EQ(Shown(), (Names{"menu", "level", "coins"}));
}

TEST_F(PanelsTest, PanelsAuthoredHiddenAndDeepInTheHierarchyAreFoundButOthersRootsAreNot) {
    eng::GameObject& group = world->CreateObject("Group", &canvas->transform());
    // The search has to pass through an inactive object to reach the menu panel below it.
    group.SetActive(false);
    AddPanel("DeepMenu", PanelType::menu, &group);
    eng::GameObject& elsewhere = world->CreateObject("OtherCanvas");
    eng::GameObject& foreign = AddPanel("ForeignGame", PanelType::game, &elsewhere);
    Step();
    ASSERT_EQ(manager->panels().size(), 1u);
    EXPECT_EQ(manager->panels()[0]->gameObject().name, "DeepMenu");
    // Only the panel's own flag is set; the group above it stays hidden.
    EXPECT_TRUE(manager->panels()[0]->gameObject().activeSelf());
    manager->GamePanel();
    EXPECT_TRUE(foreign.activeSelf()) << "a panel under another root is not managed";
    EXPECT_TRUE(eng::Log::Contains("SA: Panel not found: game"));
}

// Both are created active, so the second one being off after Step means the start hides it as
// well. From then on a switch by type stops at the first match.
TEST_F(PanelsTest, OfTwoPanelsOfOneTypeOnlyTheFirstIsEverShownOrHidden) {
    eng::GameObject& first = AddPanel("FirstMenu", PanelType::menu);
    eng::GameObject& second = AddPanel("SecondMenu", PanelType::menu);
    Step();
    EXPECT_TRUE(first.activeSelf());
    EXPECT_FALSE(second.activeSelf());
    manager->Activate(PanelType::menu, false);
    EXPECT_FALSE(first.activeSelf());
    EXPECT_FALSE(second.activeSelf());
    manager->MenuPanel();
    EXPECT_TRUE(first.activeSelf());
    EXPECT_FALSE(second.activeSelf());
}

TEST_F(PanelsTest, EachSwitchShowsAndHidesItsPanels) {
    AddEveryPanel();
    Step();
    struct Case {
        const char* name;
        void (PanelManager::*op)();
        // Compared in order, so the names must be listed by enum value.
        Names shown;
    };
    // Each switch from the menu set.
    const Case cases[] = {
        {"game", &PanelManager::GamePanel, {"game", "level", "coins"}},
        {"win", &PanelManager::WinPanel, {"menu", "win", "coins"}},
        {"lose", &PanelManager::LosePanel, {"menu", "lose", "coins"}},
        {"tutorial", &PanelManager::TutorialPanel, {"menu", "level", "coins", "tutorial"}},
        {"settings", &PanelManager::SettingsPanel, {"settings"}},
        {"dev", &PanelManager::DevPanel, {"dev"}},
        {"disable all", &PanelManager::DisableAll, {}},
        {"menu", &PanelManager::MenuPanel, {"menu", "level", "coins"}},
    };
    for (const Case& c : cases) {
        // Puts back the starting set, since the cases before may have hidden everything. WinPanel,
        // for one, hides the level panel but leaves the menu alone, which is why its row still
        // holds "menu".
        manager->MenuPanel();
        (manager->*c.op)();
        EXPECT_EQ(Shown(), c.shown) << c.name;
    }
}

TEST_F(PanelsTest, AMissingPanelIsAWarningAndChangesNothingElse) {
    AddPanel("Menu", PanelType::menu);
    eng::GameObject& win = AddPanel("Win", PanelType::win);
    Step();
    // Drops what the start logged about missing panels, so the messages checked below come from
    // the switches.
    eng::Log::Clear();
    manager->WinPanel();  // no game, no level panel
    EXPECT_TRUE(win.activeSelf());
    EXPECT_TRUE(eng::Log::Contains("SA: Panel not found: game"));
    EXPECT_TRUE(eng::Log::Contains("SA: Panel not found: level"));
    manager->DevPanel();
    EXPECT_TRUE(eng::Log::Contains("SA: Panel not found: dev"));
    // The win panel is hidden although there is no dev panel to take its place.
    EXPECT_FALSE(win.activeSelf());
}

TEST_F(PanelsTest, AGamesStartAndEndReachThePanels) {
    AddEveryPanel();
    Step();
    manager->StartGame();
    EXPECT_TRUE(SA::IsGame());
    EXPECT_EQ(Shown(), (Names{"game", "level", "coins"}));
    // With a delay of 0 the win panel shows inside this call, with no Step between. The menu is
    // absent because starting the game had already hidden it.
    SA::EndGame(true, 0, false, true);
    EXPECT_EQ(Shown(), (Names{"win", "coins"}));

    manager->MenuPanel();
    manager->StartGame();
    SA::EndGame(false, 0.5f, false, true);
    EXPECT_EQ(Shown(), (Names{"game", "level", "coins"})) << "the lose panel waits half a second of real time";
    // Thirty steps must cover the 0.5 s delay, so one step has to count for at least 0.5 / 30 =
    // 1/60 s.
    Step(30);
    EXPECT_EQ(Shown(), (Names{"lose", "coins"}));
}

TEST_F(PanelsTest, AReloadEndsTheGameAndFadesIntoTheGameSceneButNotDuringAnAdvert) {
    AddEveryPanel();
    Step();
    int extra = 0;
    // Holds a reference to the local counter, which is alive for both calls below.
    manager->actionReloadScene.push_back([&] { ++extra; });
    SA::StartGame(true);

    AdScript::adsActive = true;
    manager->ReloadScene("retry");
    EXPECT_TRUE(SA::IsGame());
    EXPECT_EQ(extra, 0);
    // Enough frames for a postponed load to show up; the blocked call must be dropped, not queued.
    Step(60);
    EXPECT_EQ(world->activeSceneBuildIndex(), -1) << "no scene switch while the advert shows";

    AdScript::adsActive = false;
    manager->ReloadScene("retry");
    EXPECT_FALSE(SA::IsGame());
    // The callback has run before a frame passes, and once in total, so the blocked call added
    // nothing.
    EXPECT_EQ(extra, 1);
    Step();  // no overlay to fade through here: the game scene loads at the frame's end
    EXPECT_EQ(world->activeSceneBuildIndex(), 1);
}

TEST_F(PanelsTest, PanelControlsReachTheManagerByName) {
    AddEveryPanel();
    eng::GameObject& button = world->CreateObject("Play", &panel[0]->transform());
    eng::UiBinding binding;
    // Object, component and operation are looked up by these strings, so renaming one of them
    // breaks the control.
    binding.target = "Canvas";
    binding.component = "PanelManager";
    binding.operation = "StartGame";
    Step();
    ASSERT_TRUE(eng::InvokeBinding(binding, button));
    EXPECT_TRUE(SA::IsGame());
    EXPECT_EQ(Shown(), (Names{"game", "level", "coins"}));
    binding.operation = "ReloadScene";
    // The kind selects which field of the argument is read, so it is set together with the string.
    binding.argument.kind = eng::OpArg::Kind::String;
    binding.argument.s = "lose";
    ASSERT_TRUE(eng::InvokeBinding(binding, button));
    EXPECT_FALSE(SA::IsGame());
}

// ---------------------------------------------------------------- the level line

class LevelLineTest : public PanelsTest {
protected:
    eng::Text& AddLine(const std::string& name, GetCurrentLevel::TextType type, eng::GameObject& parent) {
        eng::GameObject& o = world->CreateObject(name, &parent.transform());
        eng::Text& text = o.AddComponent<eng::Text>();
        // A marker that tells a line never written from one written empty.
        text.text = "unset";
        o.AddComponent<GetCurrentLevel>().textType = type;
        return text;
    }
};

TEST_F(LevelLineTest, TheThirdLevelReadsLevel3AndItsResultLinesNameTheLevelJustPlayed) {
    using T = GetCurrentLevel::TextType;
    struct Case {
        T type;
        // The saved level counts from 0, so the level and failed lines add 1: 2 reads as 3. A win
        // has already raised it, so the completed line takes 3 as it stands.
        int savedLevel;
        const char* line;
    };
    const Case cases[] = {
        {T::level, 2, "LEVEL 3"},
        {T::levelCompleted, 3, "LEVEL 3 COMPLETED!"},  // the win has raised the saved level
        {T::levelFailed, 2, "LEVEL 3 FAILED!"},
        {T::level, 0, "LEVEL 1"},
        {T::level, 123456, "LEVEL 123457"},
    };
    for (const Case& c : cases) EXPECT_EQ(GetCurrentLevel::LevelLine(c.type, c.savedLevel), c.line);
}

TEST_F(LevelLineTest, TheLineIsWrittenWhenItsPanelFirstShowsAndKeptAfterwards) {
    AddEveryPanel();
    SA::SaveData->level = 2;
    eng::Text& level = AddLine("Line", GetCurrentLevel::TextType::level, *panel[int(PanelType::level)]);
    eng::Text& completed = AddLine("Line", GetCurrentLevel::TextType::levelCompleted, *panel[int(PanelType::win)]);
    Step();
    EXPECT_EQ(level.text, "LEVEL 3");
    EXPECT_EQ(completed.text, "unset") << "the win panel has not shown yet";
    manager->StartGame();
    SA::EndGame(true, 0, false, true);
    // The win panel is active since EndGame, but its line is written in the next frame.
    Step();
    EXPECT_EQ(completed.text, "LEVEL 3 COMPLETED!");
    EXPECT_EQ(level.text, "LEVEL 3") << "written once, not when the level rises";
    manager->MenuPanel();
    Step();
    // The saved level is now 3, so writing the line again would give "LEVEL 4".
    EXPECT_EQ(level.text, "LEVEL 3");
}

TEST_F(LevelLineTest, TheSettingsTextsMakeTheLineAndALineWithoutATextWritesNothing) {
    SA::Settings->uiSettings.levelText = "STAGE";
    SA::Settings->uiSettings.levelFailedText = "LOST";
    SA::SaveData->level = 6;
    eng::Text& failed = AddLine("Failed", GetCurrentLevel::TextType::levelFailed, *canvas);
    // Has no Text beside it; the step must get past it without a target to write to.
    world->CreateObject("Bare", &canvas->transform()).AddComponent<GetCurrentLevel>();
    Step();
    EXPECT_EQ(failed.text, "STAGE 7 LOST");
}

}  // namespace
