// Scenes and templates from JSON: references, overrides, and every authoring error at once.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/world.h"
#include "tests/support/find_component.h"

namespace {

// Covers the shapes a reference can take in a component: a single pointer, a list of pointers, and
// a pointer inside a list of structs. The content files know this class as LoaderProbe, the name
// it is registered under.
class Tagged : public eng::Component {
public:
    struct Link {
        Tagged* to = nullptr;
        int weight = 0;
        void Fields(eng::Fields& f) {
            f("to", to);
            f("weight", weight);
        }
    };
    std::string label;
    int value = 0;
    Tagged* other = nullptr;
    std::vector<Tagged*> friends;
    std::vector<Link> links;
    void Fields(eng::Fields& f) override {
        f("label", label);
        f("value", value);
        f("other", other);
        f("friends", friends);
        f("links", links);
    }
};

class ContentLoaderTest : public ::testing::Test {
protected:
    // The type must be registered before a test loads a scene. These tests read fixed data files,
    // unlike those that write their own content, and the root is shared by the process, so
    // TearDown puts it back.
    void SetUp() override {
        eng::Registry::Get().AddComponent<Tagged>("LoaderProbe");
        eng::Resources::SetContentRoot(REELPORT_TEST_DIR "/data/content");
    }
    void TearDown() override { eng::Resources::SetContentRoot(REELPORT_CONTENT_DIR_FOR_TESTS); }
    eng::World world;
};

// Looks for a fragment in any of the messages, so a test does not depend on the order in which the
// errors are reported.
bool HasErrorContaining(const std::vector<std::string>& errors, const std::string& text) {
    return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(text) != std::string::npos; });
}

TEST_F(ContentLoaderTest, TemplateInstancesResolveTheirOwnReferencesAndTakeOverrides) {
    ASSERT_TRUE(world.LoadSceneFile("good.json")) << (world.contentErrors().empty() ? "" : world.contentErrors()[0]);
    eng::GameObject* left = world.Find("Left");
    eng::GameObject* right = world.Find("Right");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_FLOAT_EQ(left->transform().position().x, 5);
    auto* leftPair = left->GetComponent<Tagged>();
    auto* rightPair = right->GetComponent<Tagged>();
    // The path picks out the child of one instance. Both instances have an Inner, so the bare name
    // would not tell them apart.
    auto* leftInner = test::FindComponent<Tagged>(world, "Left/Inner");
    auto* rightInner = test::FindComponent<Tagged>(world, "Right/Inner");
    auto* target = test::FindComponent<Tagged>(world, "Target");
    ASSERT_TRUE(leftPair && rightPair && leftInner && rightInner && target);
    // Each instance's internal reference points into that instance.
    EXPECT_EQ(leftPair->other, leftInner);
    EXPECT_EQ(rightPair->other, rightInner);
    // The override changed one instance only, and its reference is scene-relative.
    EXPECT_EQ(leftInner->value, 7);
    // 3 is the value an instance has without an override. Had the override of 7 been written into
    // the shared template, it would show up here as well.
    EXPECT_EQ(rightInner->value, 3);
    EXPECT_EQ(leftInner->other, target);
}

// The template's lists hold one element and the overrides hold more, so the vectors must grow
// while the scene loads. Growing a vector moves its elements, so a loader that remembered the
// address of an element to fill in later would write to freed memory.
TEST_F(ContentLoaderTest, OverridesMayReplaceReferenceListsWithLongerOnes) {
    ASSERT_TRUE(world.LoadSceneFile("lists.json")) << (world.contentErrors().empty() ? "" : world.contentErrors()[0]);
    auto* target = test::FindComponent<Tagged>(world, "Target");
    auto* longer = test::FindComponent<Tagged>(world, "Longer");
    auto* plain = test::FindComponent<Tagged>(world, "Plain");
    auto* plainInner = test::FindComponent<Tagged>(world, "Plain/Inner");
    ASSERT_TRUE(target && longer && plain && plainInner);
    // The template's own one-element lists.
    ASSERT_EQ(plain->friends.size(), 1u);
    EXPECT_EQ(plain->friends[0], plainInner);
    ASSERT_EQ(plain->links.size(), 1u);
    EXPECT_EQ(plain->links[0].to, plainInner);
    // The override's longer lists win, element by element.
    ASSERT_EQ(longer->friends.size(), 3u);
    EXPECT_EQ(longer->friends[0], target);
    EXPECT_EQ(longer->friends[1], plain);
    // Target appears twice on purpose: a list keeps duplicates and the authored order.
    EXPECT_EQ(longer->friends[2], target);
    ASSERT_EQ(longer->links.size(), 2u);
    EXPECT_EQ(longer->links[0].to, plain);
    EXPECT_EQ(longer->links[1].to, target);
    // The plain number beside a reference must arrive with it, not just the resolved pointer.
    EXPECT_EQ(longer->links[1].weight, 2);
}

// One load must gather all the mistakes instead of stopping at the first: a wrong type, unknown
// names, missing targets and a layer out of range.
TEST_F(ContentLoaderTest, EveryAuthoringErrorIsReportedWithFileAndField) {
    EXPECT_FALSE(world.LoadSceneFile("bad.json"));
    const auto& errors = world.contentErrors();
    EXPECT_TRUE(HasErrorContaining(errors, "bad.json: A LoaderProbe.value: expected a whole number"));
    EXPECT_TRUE(HasErrorContaining(errors, "bad.json: A LoaderProbe.colour: unknown field"));
    EXPECT_TRUE(HasErrorContaining(errors, "bad.json: A LoaderProbe.other: no object \"Nowhere\""));
    EXPECT_TRUE(HasErrorContaining(errors, "unknown component type \"NoSuchComponent\""));
    EXPECT_TRUE(HasErrorContaining(errors, "no object template \"Probes/Missing\""));
    EXPECT_TRUE(HasErrorContaining(errors, "bad.json: B: layer must be 0..31"));
    EXPECT_TRUE(HasErrorContaining(errors, "bad.json: B: unknown key \"wings\""));
    // Seven fragments are looked for above, so an exact count of seven also rules out repeated
    // messages and follow-on errors.
    EXPECT_EQ(errors.size(), 7u);
}

TEST_F(ContentLoaderTest, MissingSceneFileIsAnErrorNotACrash) {
    EXPECT_FALSE(world.LoadSceneFile("nope.json"));
    ASSERT_EQ(world.contentErrors().size(), 1u);
    EXPECT_NE(world.contentErrors()[0].find("cannot be read"), std::string::npos);
}

TEST_F(ContentLoaderTest, ResourcePathsCannotLeaveTheContentFolder) {
    // This climbs from the resources to a scene file that does exist, so a missing file cannot
    // explain the null.
    EXPECT_EQ(eng::Resources::LoadTemplate("../scenes/good"), nullptr);
    EXPECT_EQ(eng::Resources::LoadTemplate("/etc/passwd"), nullptr);
    // The counterpart to the refusals: an ordinary path still loads, so the nulls above do not
    // come from a wrong content root.
    EXPECT_NE(eng::Resources::LoadTemplate("Probes/Pair"), nullptr);
}

TEST_F(ContentLoaderTest, InstantiatedTemplateWakesAndIsCachedOnce) {
    eng::Template* t = eng::Resources::LoadTemplate("Probes/Pair");
    ASSERT_NE(t, nullptr);
    // The same pointer must come back, so a template is parsed once and shared by its users.
    EXPECT_EQ(eng::Resources::LoadTemplate("Probes/Pair"), t);
    eng::GameObject* a = world.Instantiate(*t);
    // The second instance is the one examined below. A reference still pointing into the template
    // or into the first instance would go unnoticed if there were just one.
    eng::GameObject* b = world.Instantiate(*t, {1, 2, 3}, eng::kIdentity);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->transform().position().y, 2);
    auto* pair = b->GetComponent<Tagged>();
    // The search starts at this instance, so it cannot return the Inner of the other one.
    eng::Transform* inner = b->transform().Find("Inner");
    ASSERT_TRUE(pair && inner);
    EXPECT_EQ(pair->other, inner->gameObject().GetComponent<Tagged>());
}

}  // namespace
