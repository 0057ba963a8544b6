// Loading a scene wakes nothing before every object exists and every reference is resolved,
// even when an instance's overrides switch on an object or a component the template left off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings_data.h"
#include "platform/registry.h"
#include "tests/support/game_fixture.h"

namespace {

// Records, at the moment it wakes, whether its reference was already filled in. Checking after the
// load would be too late, because by then an early wake and a proper one look the same.
class WakeWitness : public eng::Component {
public:
    // Shared by all instances and kept between tests, so it has to be cleared before each load.
    // The order of the entries is the order of waking.
    static inline std::vector<std::string> awakes;  // "label:other set" or "label:other missing"
    std::string label;
    WakeWitness* other = nullptr;
    void Awake() override { awakes.push_back(label + (other ? ":other set" : ":other missing")); }
    void Fields(eng::Fields& f) override {
        f("label", label);
        f("other", other);
    }
};

// References are looked up from the template's root, not from the object that holds them: Inner
// has no child of that name, so its "Inner" means itself.
const char* kHiddenTemplate = R"({"template": {"name": "Hidden", "active": false,
  "components": [{"type": "WakeWitness", "label": "hidden", "other": "Inner"}],
  "children": [{"name": "Inner", "components": [{"type": "WakeWitness", "label": "inner", "other": "Inner"}]}]}})";

// Here the object is active and the component alone is off, the other way something can be
// switched on by an override.
const char* kSwitchedOffTemplate = R"({"template": {"name": "Off",
  "components": [{"type": "WakeWitness", "label": "off", "enabled": false}]}})";

// The awakes are compared in order, after the load and one step.
struct LoadCase {
    const char* name;
    const char* scene;
    bool loads;
    std::vector<std::string> awakes;
};

class CoreReviewLoaderTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::Registry::Get().AddComponent<WakeWitness>("WakeWitness");
        WakeWitness::awakes.clear();
    }
};

TEST_F(CoreReviewLoaderTest, OverridesThatSwitchThingsOnWakeThemOnlyAfterTheLoad) {
    // In the second case the target has no reference of its own, so "other missing" is right for
    // it and does not mean it woke too early. In the third, the first instance has nothing wrong
    // with it, yet it must stay asleep because the unresolved "Nowhere" fails the whole load.
    const LoadCase cases[] = {
        {"instance shows an inactive template root",
         R"({"objects": [{"template": "Review/Hidden", "active": true}]})",
         true,
         {"hidden:other set", "inner:other set"}},
        {"set enables a component the template switched off",
         R"({"objects": [{"name": "Target", "components": [{"type": "WakeWitness", "label": "target"}]},
            {"template": "Review/Off", "set": {"": {"WakeWitness": {"enabled": true, "other": "Target"}}}}]})",
         true,
         {"target:other missing", "off:other set"}},
        {"a failed load wakes nothing, shown or not",
         R"({"objects": [{"template": "Review/Hidden", "active": true},
            {"template": "Review/Off", "set": {"": {"WakeWitness": {"enabled": true, "other": "Nowhere"}}}}]})",
         false,
         {}},
    };
    for (const LoadCase& c : cases) {
        UseContent({{"resources/Review/Hidden.json", kHiddenTemplate},
                    {"resources/Review/Off.json", kSwitchedOffTemplate},
                    {"scenes/case.json", c.scene}});
        // Cleared before the new world is made, so that the list holds this case's wakes and no
        // others.
        WakeWitness::awakes.clear();
        NewWorld();
        EXPECT_EQ(world->LoadSceneFile("case.json"), c.loads)
            << c.name << (world->contentErrors().empty() ? "" : ": " + world->contentErrors()[0]);
        // The step gives a postponed wake the chance to happen before the comparison. Without it,
        // a failed load that wakes its objects one frame later would pass.
        Step();
        EXPECT_EQ(WakeWitness::awakes, c.awakes) << c.name;
    }
}

struct EnumCase {
    const char* value;  // as authored
    bool accepted;
    LoadingType read;
};

// A number outside an enumeration is an authoring error, not a value no code expects
// (with the loading screen, a loading type of 2 would leave the fill bar waiting for ever).
TEST_F(CoreReviewLoaderTest, EnumerationNumbersMustNameAValue) {
    // A number and a name are both accepted. A refused value leaves the field at directly, so the
    // error is what tells -1 and 2 apart from an authored 0.
    const EnumCase cases[] = {
        {"1", true, LoadingType::async},
        {"\"async\"", true, LoadingType::async},
        {"0", true, LoadingType::directly},
        {"2", false, LoadingType::directly},
        {"-1", false, LoadingType::directly},
    };
    for (const EnumCase& c : cases) {
        // The value goes in unquoted, which is why the name carries its own quotes. Each case must
        // really read the new file: a record kept from "async" would fail the case of 0.
        UseContent({{"resources/SettingsData.json",
                     std::string(R"({"record": "SettingsData", "fields": {"loadSettings": {"loadingType": )") + c.value +
                         "}}}"}});
        // Without this, the error from 2 would still be in the log and could hide a missing one
        // for -1.
        eng::Log::Clear();
        auto* settings = eng::Resources::Load<SettingsData>("SettingsData");
        // A bad field does not refuse the whole record: it is still returned, with the error in
        // the log.
        ASSERT_NE(settings, nullptr) << c.value;
        bool error = false;
        // Counts errors that name the field, so an unrelated entry in the log cannot stand in for
        // the expected one.
        for (const auto& e : eng::Log::Entries())
            error |= e.level == eng::Log::Level::Error && e.text.find("loadingType") != std::string::npos;
        EXPECT_EQ(error, !c.accepted) << c.value;
        EXPECT_EQ(settings->loadSettings.loadingType, c.read) << c.value;
    }
}

}  // namespace
