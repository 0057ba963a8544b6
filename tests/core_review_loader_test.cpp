// Loading a scene wakes nothing before every object exists and every reference is resolved,
// even when an instance's overrides switch on an object or a component the template left off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/registry.h"
#include "tests/support/game_fixture.h"

namespace {

class WakeWitness : public eng::Component {
public:
    static inline std::vector<std::string> awakes;  // "label:other set" or "label:other missing"
    std::string label;
    WakeWitness* other = nullptr;
    void Awake() override { awakes.push_back(label + (other ? ":other set" : ":other missing")); }
    void Fields(eng::Fields& f) override {
        f("label", label);
        f("other", other);
    }
};

const char* kHiddenTemplate = R"({"template": {"name": "Hidden", "active": false,
  "components": [{"type": "WakeWitness", "label": "hidden", "other": "Inner"}],
  "children": [{"name": "Inner", "components": [{"type": "WakeWitness", "label": "inner", "other": "Inner"}]}]}})";

const char* kSwitchedOffTemplate = R"({"template": {"name": "Off",
  "components": [{"type": "WakeWitness", "label": "off", "enabled": false}]}})";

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
        WakeWitness::awakes.clear();
        NewWorld();
        EXPECT_EQ(world->LoadSceneFile("case.json"), c.loads)
            << c.name << (world->contentErrors().empty() ? "" : ": " + world->contentErrors()[0]);
        Step();
        EXPECT_EQ(WakeWitness::awakes, c.awakes) << c.name;
    }
}

}  // namespace
