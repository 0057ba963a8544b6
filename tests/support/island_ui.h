#pragma once
// The shipped island entered from start-up, with the pointer driven as fractions of a
// 720 x 1280 screen and the panels' shown set read back by type name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/panel_manager.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "tests/support/find_component.h"
#include "tests/support/game_fixture.h"

namespace test {

class IslandUi : public GameFixture {
protected:
    using Names = std::vector<std::string>;

    void SetUp() override {
        GameFixture::SetUp();
        eng::Input::Reset();
        eng::Input::SetScreenSize(720, 1280);
    }
    void TearDown() override {
        eng::Input::Reset();
        GameFixture::TearDown();
    }
    // The shipped content with the settings' build type set to development.
    void UseDevelopmentSettings() {
        contentDir = MakeTempDir("content");
        std::filesystem::copy(REELPORT_CONTENT_DIR_FOR_TESTS, contentDir, std::filesystem::copy_options::recursive);
        const std::filesystem::path path = contentDir / "resources/SettingsData.json";
        std::string settings = ReadFile(path);
        const std::string release = R"("buildType": "release")";
        const auto at = settings.find(release);
        ASSERT_NE(at, std::string::npos);
        settings.replace(at, release.size(), R"("buildType": "development")");
        WriteFile(path, settings);
        eng::Resources::SetContentRoot(contentDir.string());
    }
    void EnterIsland() {
        NewWorld();
        ASSERT_TRUE(world->LoadSceneFile("startup.json", 0));
        for (int frame = 0; frame < 240 && world->activeSceneBuildIndex() != 1; ++frame) Step();
        ASSERT_EQ(world->activeSceneBuildIndex(), 1);
        Step(30);  // the fade in from black catches every touch while it runs
        ASSERT_TRUE(world->contentErrors().empty()) << world->contentErrors()[0];
        ASSERT_NE(StandardAssets::PanelManager::manager, nullptr);
    }
    Names Shown() const {
        Names shown;
        for (const auto* p : StandardAssets::PanelManager::manager->panels())
            if (p->gameObject().activeSelf()) shown.push_back(StandardAssets::PanelTypeName(p->panelType));
        return shown;
    }
    bool IsShown(const std::string& type) const {
        for (const std::string& name : Shown())
            if (name == type) return true;
        return false;
    }
    // A press and release at a point given as fractions of the screen.
    void Tap(float x, float y) {
        eng::Input::SetPointer(true, {x * 720, y * 1280});
        Step();
        eng::Input::SetPointer(false, {x * 720, y * 1280});
        Step();
    }
    // Where a control's centre is, as fractions of the screen.
    eng::Vec2 CentreOf(const std::string& path) const {
        auto* rect = FindComponent<eng::RectTransform>(*world, path);
        EXPECT_NE(rect, nullptr) << path;
        if (!rect) return {0.5f, 0.5f};
        eng::Vec2 c = rect->ScreenRect().center();
        return {c.x / 720, c.y / 1280};
    }
    void TapOn(const std::string& path) {
        eng::Vec2 c = CentreOf(path);
        Tap(c.x, c.y);
    }
    bool ActiveInScene(const std::string& path) const {
        eng::GameObject* object = world->Find(path);
        EXPECT_NE(object, nullptr) << path;
        return object && object->activeInHierarchy();
    }
};

}  // namespace test
