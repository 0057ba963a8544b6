// The hook and the net: flight times and the arrival radius, the landing splash, resting
// points, and what each of them takes out of the water.
#include <map>

#include "tests/player_test_world.h"

namespace avatar_test {
namespace {

class HookTest : public AvatarWorld {
protected:
    void Aboard(int boatLevel) {
        BuildHub();
        SpawnAvatar();
        Step();
        Board(MakeBoat(boatLevel));
        Step(2);
    }
    // Frames until the current flight has arrived, with the hook's distance to the flight's
    // end on the frame before arrival and on the arrival frame.
    struct Flight {
        int frames = 0;
        float sqrBefore = 0, sqrAtArrival = 0;
    };
    Flight Fly(bool back) {
        Flight f;
        float last = 0;
        for (int i = 0; i < 300; ++i) {
            const eng::Vec3 endPoint = back ? hook->startPos->position() : hook->end;
            Step();
            ++f.frames;
            const float sqr = eng::SqrMagnitude(endPoint - hook->transform().position());
            if (!hook->push && !hook->pull) {
                f.sqrBefore = last;
                f.sqrAtArrival = sqr;
                return f;
            }
            last = sqr;
        }
        ADD_FAILURE() << "the flight never arrived";
        return f;
    }
};

// The floats a component shows through one of its field lists, by name.
class FloatsShown : public eng::Fields {
public:
    std::map<std::string, float> floats;

    void Float(const char* name, float& v) override { floats[name] = v; }
    void Bool(const char*, bool&) override {}
    void Int(const char*, int&) override {}
    void String(const char*, std::string&) override {}
    void Vector(const char*, eng::Vec3&) override {}
    void Colour(const char*, eng::Color&) override {}
    void CurveField(const char*, eng::Curve&) override {}
    void Enum(const char*, int&, std::span<const char* const>) override {}
    void Object(const char*, eng::GameObject*&) override {}
    void TransformRef(const char*, eng::Transform*&) override {}
    void ComponentRef(const char*, const eng::ComponentSlot&) override {}
    void TemplateRef(const char*, eng::Template*&) override {}
    void RecordRef(const char*, const eng::RecordSlot&) override {}
    void List(const char*, const eng::ListSlot&) override {}
    void Struct(const char*, const std::function<void(eng::Fields&)>&) override {}
};

// Every flight frame sets the speed from the fishing level, so it is shown as the hook's
// state, and content that sets it (and would see no effect) is told so.
TEST_F(HookTest, TheFlightSpeedIsStateTheGameSetsNotADesignerField) {
    Aboard(0);
    fisher->fisher_Level = 2;
    FishScript& fish = MakeFish("Fish", fisher->transform().position() + eng::Vec3(1, -1, 9));
    fisher->targetFish = &fish;
    fisher->FindFish();
    Step(3);
    ASSERT_TRUE(hook->push);
    FloatsShown designer, state;
    hook->Fields(designer);
    hook->State(state);
    EXPECT_EQ(designer.floats.count("speed"), 0u);
    EXPECT_EQ(designer.floats.count("Timer"), 0u);
    EXPECT_FLOAT_EQ(state.floats["speed"], 3.0f);
    EXPECT_NEAR(state.floats["Timer"], 3 * kDt, 1e-5f);

    UseAvatarScenes();
    test::WriteFile(contentDir / "scenes/authored_speed.json", R"({"objects": [
      {"template": "Player/Avatar", "name": "Player",
       "set": {"Rig/ArmR/Hand/Rods/Rod 0/Hook": {"HookScript": {"speed": 9}}}}]})");
    EXPECT_FALSE(LoadScene("authored_speed.json"));
    EXPECT_NE(ContentErrors().find("HookScript.speed: unknown field"), std::string::npos) << ContentErrors();
}

TEST_F(HookTest, FlightsTakeTheTimeTheLevelGivesAndArriveWithinTheRadius) {
    // Out at 2 + 0.5 x level curve lengths a second, back at 4 + 0.5 x level. The first
    // frame of a flight sits at the curve's start, and one frame short of its end the hook
    // is still outside the arrival radius, so it lands on the frame the curve is done:
    // 1 + 60 / speed frames at 60 frames a second.
    struct Case {
        int level;
        int outFrames, backFrames;
    };
    const Case cases[] = {
        {0, 31, 16},  // 0.5 s out, 0.25 s back
        {2, 21, 13},  // 1/3 s out, 0.2 s back
        {4, 16, 11},  // 0.25 s out, 1/6 s back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("fishing level " + std::to_string(c.level));
        Aboard(0);
        fisher->fisher_Level = c.level;
        FishScript& fish = MakeFish("Fish", fisher->transform().position() + eng::Vec3(1, -1, 9));
        fisher->targetFish = &fish;
        fisher->FindFish();
        EXPECT_TRUE(fish.is_Catched) << "the target stops swimming";
        EXPECT_EQ(hook->transform().parent(), &fisher->transform());

        const Flight out = Fly(false);
        EXPECT_EQ(out.frames, c.outFrames);
        EXPECT_LT(out.sqrAtArrival, HookScript::kArriveSqrDistance);
        EXPECT_GE(out.sqrBefore, HookScript::kArriveSqrDistance) << "arrives on the first frame inside the radius";
        EXPECT_TRUE(hook->splashParticle->isPlaying());
        EXPECT_TRUE(fisher->catch_idle);

        Step();  // the bite: the fish lies within the hook's reach
        ASSERT_EQ(hook->myFish, &fish);
        const eng::Vec3 inTheWater = hook->transform().position();
        Step(3);
        ExpectNear(hook->transform().position(), inTheWater, 1e-5f, "a hook with a fish stays where it landed");

        fisher->GetHook();
        const Flight back = Fly(true);
        EXPECT_EQ(back.frames, c.backFrames);
        EXPECT_LT(back.sqrAtArrival, HookScript::kArriveSqrDistance);
        EXPECT_GE(back.sqrBefore, HookScript::kArriveSqrDistance);
        EXPECT_FALSE(fisher->catch_idle);
        EXPECT_EQ(hook->transform().parent(), &rod->transform());
        EXPECT_EQ(boat->CatchStorage()->fishCount, 1) << "delivered on arrival";
    }
}

TEST_F(HookTest, PullingAFishQuietsTheHookAndTheFishEveryStep) {
    Aboard(0);
    FishScript& fish = MakeFish("Fish", fisher->transform().position() + eng::Vec3(0, -1, 9));
    fisher->targetFish = &fish;
    fisher->FindFish();
    Fly(false);
    Step();
    ASSERT_EQ(hook->myFish, &fish);
    EXPECT_TRUE(hook->myAnim->GetBool("catched"));
    EXPECT_TRUE(fish.catched_Particle->isPlaying());
    fisher->GetHook();
    Step();
    EXPECT_TRUE(hook->pull);
    EXPECT_FALSE(hook->myAnim->GetBool("catched"));
    EXPECT_FALSE(hook->myAnim->GetBool("netActive"));
    EXPECT_FALSE(fish.catched_Particle->isEmitting());
}

TEST_F(HookTest, LandingSplashesByTypeAndAnEmptyHookReturnsToRest) {
    for (int boatLevel : {0, 2}) {
        SCOPED_TRACE(boatLevel < 2 ? "hook" : "net");
        Aboard(boatLevel);
        FishScript& fish = MakeFish("Fish", fisher->transform().position() + eng::Vec3(0, -1, 9));
        fisher->targetFish = &fish;
        fisher->FindFish();
        fish.transform().SetPosition(eng::Vec3(40, -1, 40));  // it got away
        Fly(false);
        const bool net = boatLevel >= 2;
        if (net) {
            EXPECT_TRUE(hook->myAnim->GetBool("netActive")) << "spread while it flew out";
        }
        EXPECT_EQ(hook->splashParticle->isPlaying(), !net);
        EXPECT_EQ(hook->splashParticleNet->isPlaying(), net);
        EXPECT_EQ(hook->myFish, nullptr);
        Step();
        const eng::Vec3 rest = net ? fisher->spline_start_point + eng::Vec3(0, 0, 0.5f)
                                   : fisher->spline_start_point - eng::Vec3(0, 0.2f, 0);
        ExpectNear(hook->transform().position(), rest, 1e-4f, "back at its resting point the next frame");
        EXPECT_FALSE(hook->myAnim->GetBool("netActive")) << "an empty net folds on its way back";
        if (!net) {
            ExpectNear(hook->startPosition(), rest, 1e-4f);
            // Taken in Update, before this frame's animation moved the arm a little.
            ExpectNear(fisher->spline_start_point, rod->bonePos->position(), 0.02f, "hangs below the rod tip");
        } else {
            ExpectNear(fisher->spline_start_point, fisher->handPos->position(), 0.02f, "the net rests by the hand");
        }
    }
}

TEST_F(HookTest, AHookTakesOneFishAndOnlyWhileWaitingForTheBite) {
    Aboard(0);
    const eng::Vec3 at = hook->transform().position();
    FishScript& first = MakeFish("First", at);
    eng::GameObject& weed = world->CreateObject("Weed");  // touches the hook but is no fish
    weed.transform().SetPosition(at);
    weed.AddComponent<eng::SphereCollider>().isTrigger = true;
    Step(3);
    EXPECT_EQ(hook->myFish, nullptr) << "not while the line is in hand";
    EXPECT_FALSE(first.is_Catched);

    fisher->catch_idle = true;  // the hook has landed
    Step();
    ASSERT_EQ(hook->myFish, &first);
    EXPECT_TRUE(hook->fish_catched);
    EXPECT_TRUE(first.is_Catched);
    EXPECT_EQ(first.transform().parent(), &hook->transform()) << "carried along";
    EXPECT_TRUE(anim->GetBool("catch"));
    EXPECT_TRUE(hook->myAnim->GetBool("catched"));

    FishScript& second = MakeFish("Second", hook->transform().position());
    Step(3);
    EXPECT_EQ(hook->myFish, &first) << "a hook holds one fish";
    EXPECT_FALSE(second.is_Catched);
    EXPECT_TRUE(hook->catchedFishList.empty()) << "the list is the net's";
}

TEST_F(HookTest, ANetTakesFishUpToTheRoomLeftInTheAvatarsStorage) {
    struct Case {
        int capacity, carried, fishInReach, taken;
    } cases[] = {{4, 2, 3, 2}, {4, 4, 2, 0}, {10, 0, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.carried) + " of " + std::to_string(c.capacity) + " carried");
        Aboard(2);
        player->myStorage->storageCapacity = c.capacity;
        player->myStorage->fishCount = c.carried;
        const eng::Vec3 at = hook->transform().position();
        std::vector<FishScript*> fish;
        for (int i = 0; i < c.fishInReach; ++i)
            fish.push_back(&MakeFish("Fish" + std::to_string(i), at + eng::Vec3(0.1f * i, 0, 0)));
        Step(5);  // every fish keeps touching the net, the held ones too
        ASSERT_EQ(static_cast<int>(hook->catchedFishList.size()), c.taken);
        for (int i = 0; i < c.taken; ++i) {
            EXPECT_EQ(hook->catchedFishList[static_cast<std::size_t>(i)], fish[static_cast<std::size_t>(i)]) << "in order";
            EXPECT_TRUE(fish[static_cast<std::size_t>(i)]->is_Catched);
        }
        for (int i = c.taken; i < c.fishInReach; ++i) EXPECT_FALSE(fish[static_cast<std::size_t>(i)]->is_Catched);
        EXPECT_EQ(hook->fish_catched, c.taken > 0);
        EXPECT_EQ(hook->myFish, c.taken > 0 ? fish[static_cast<std::size_t>(c.taken - 1)] : nullptr) << "the last taken";
        EXPECT_EQ(anim->GetBool("catch"), c.taken > 0);
    }
}

}  // namespace
}  // namespace avatar_test
