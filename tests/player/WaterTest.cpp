#include <gtest/gtest.h>

#include "PlacesWorld.h"
#include "core/Constants.h"
#include "platform/engine/SceneManager.h"
#include "player/RiverCollision.h"
#include "player/ShoreCollider.h"
#include "player/SwampCollision.h"

using namespace mt;
using namespace mt::test;

namespace {

// A volume of water (or a bank) as the templates make it: a box trigger, a splash source and the
// behaviour.
template <class Water>
Water& MakeWater(const char* name, const glm::vec3& at, const glm::vec3& size) {
    GameObject& o = GameObject::Create(name);
    o.transform().SetPosition(at);
    BoxCollider& box = o.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = size;
    o.AddComponent<AudioSource>().playOnAwake = false;
    Water& w = o.AddComponent<Water>();
    w.drop = Tone("splash", 0.9f);
    return w;
}

ShoreCollider& MakeShore(const glm::vec3& at, const glm::vec3& size, bool leftOrRight) {
    GameObject& o = GameObject::Create(leftOrRight ? "shore1" : "shore2");
    o.transform().SetPosition(at);
    BoxCollider& box = o.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = size;
    ShoreCollider& shore = o.AddComponent<ShoreCollider>();
    shore.leftOrRight = leftOrRight;
    return shore;
}

float Heading(const PlayerController& pc) { return pc.transform().eulerAngles().y; }

struct WaterWorld : PlacesWorld {
    WaterWorld() {
        SceneManager::Register(Constants::SCENE_OVER, [](SceneBuild&) {});
    }
    bool InGameOver() { return SceneManager::activeSceneName() == Constants::SCENE_OVER; }
};

}  // namespace

// Unprotected: the character stops, paddles round, sinks after a second and drowns; the game-over
// scene follows five seconds after the splash.
TEST(Water, UnprotectedSwampEntrySwimsSinksAndDrowns) {
    WaterWorld w;
    SwampCollision* swamp = nullptr;
    w.Build(glm::vec3(0, 0.5f, -10), [&](Scene&) { swamp = &MakeWater<SwampCollision>("swamp", {0, 0, 0}, {4, 1, 4}); });
    w.body->SetVelocity(glm::vec3(0, 0, 3));
    ASSERT_TRUE(w.StepUntil([&] { return w.pc->swimmingInSwamp; }, 400));
    const float entered = Time::time();

    EXPECT_TRUE(swamp->drowned);
    EXPECT_TRUE(swamp->audio->isPlaying());
    EXPECT_TRUE(w.pc->waterEffect->activeSelf());
    EXPECT_TRUE(w.pc->anim->GetBool("Swimming"));
    EXPECT_LT(glm::length(w.body->velocity()), 1e-4f);
    EXPECT_TRUE(w.body->freezeRotation());
    EXPECT_FALSE(w.pc->swimmingInRiver);

    // Paddling: 50 degrees a second about its own vertical axis, controls locked.
    const float heading = Heading(*w.pc);
    w.StepSeconds(0.5f);
    EXPECT_NEAR(std::fmod(Heading(*w.pc) - heading + 360.0f, 360.0f), 25.0f, 1.5f);
    EXPECT_FALSE(w.body->isKinematic());

    w.StepUntil([&] { return w.body->isKinematic(); }, 100);
    EXPECT_NEAR(Time::time() - entered, PlayerController::sinkDelay, 0.03f);
    EXPECT_FLOAT_EQ(w.pc->transform().position().y, PlayerController::sinkDepth);
    EXPECT_EQ(w.pc->audio->clip, w.pc->water);
    EXPECT_TRUE(w.pc->audio->isPlaying());
    EXPECT_TRUE(w.pc->waterEffect->activeSelf());   // the splash stays while it sinks
    EXPECT_FALSE(w.health->isDead);

    w.StepUntil([&] { return w.health->isDead; }, 100);
    EXPECT_NEAR(Time::time() - entered, 1.5f, 0.03f);

    ASSERT_TRUE(w.StepUntil([&] { return w.InGameOver(); }, 400));
    EXPECT_NEAR(Time::time() - entered, 5.0f, 0.05f);
}

// Protection 4 covers two entries; the entry that uses up the last of it still bounces, the next
// one sinks. Each entry costs 2, also in and out of the same swamp.
TEST(Water, ProtectedEntriesBounceOutUntilTheProtectionRunsOut) {
    WaterWorld w;
    SwampCollision* swamp = nullptr;
    w.Build(glm::vec3(0, 0.5f, -10), [&](Scene&) { swamp = &MakeWater<SwampCollision>("swamp", {0, 0, 0}, {4, 1, 4}); });
    w.GM->waterActive = true;
    w.health->currentWater = 4.0f;
    w.waterIcon->SetActive(true);

    for (float left : {2.0f, 0.0f}) {
        w.MoveCharacter(glm::vec3(0, 0.5f, 0));
        w.StepPhysics(1);
        ASSERT_TRUE(swamp->drowned);
        EXPECT_FLOAT_EQ(w.health->currentWater, left);
        EXPECT_FLOAT_EQ(w.waterSlider->value(), left);
        EXPECT_FALSE(w.pc->swimmingInSwamp);   // the controls stay free
        EXPECT_TRUE(w.pc->waterEffect->activeSelf());
        // Thrown up and along its forward axis (+z) by 400 over one step of 0.02 s.
        w.StepPhysics(1);
        EXPECT_GT(w.body->velocity().y, 7.0f);
        EXPECT_GT(w.body->velocity().z, 7.0f);
        const float shown = Time::time() - kPlacesStep;
        w.StepUntil([&] { return !w.pc->waterEffect->activeSelf(); }, 100);
        EXPECT_NEAR(Time::time() - shown, 0.5f, 0.03f);

        w.MoveCharacter(glm::vec3(20, 0.5f, 0));
        w.StepPhysics(2);
        EXPECT_FALSE(swamp->drowned);
    }
    EXPECT_FALSE(w.GM->waterActive);
    EXPECT_FALSE(w.waterIcon->activeSelf());

    w.MoveCharacter(glm::vec3(0, 0.5f, 0));
    w.StepPhysics(1);
    EXPECT_TRUE(w.pc->swimmingInSwamp);
    EXPECT_FLOAT_EQ(w.health->currentWater, 0.0f);   // nothing taken once it has ended
}

struct ShoreCase {
    bool leftOrRight;
    float xDirection;
};

class WaterShores : public ::testing::TestWithParam<ShoreCase> {};

// A river carries the character toward -z at 1 unit a second; a bank it touches while swimming
// pushes it sideways at 0.5 a second until it leaves that bank.
TEST_P(WaterShores, RiverDriftsDownstreamAndBanksPushAway) {
    const ShoreCase c = GetParam();
    WaterWorld w;
    ShoreCollider* lower = nullptr;
    w.Build(glm::vec3(0, 0.5f, 1.0f), [&](Scene&) {
        MakeWater<RiverCollision>("river", {0, 0, 0}, {20, 1, 40});
        // Reached from z = -1.5 to z = -3.0 of the character's centre.
        lower = &MakeShore({0, 0, -2.25f}, {6, 1, 0.5f}, c.leftOrRight);
    });
    w.StepPhysics(1);
    ASSERT_TRUE(w.pc->swimmingInRiver);
    const float start = Time::time();
    const glm::vec3 from = w.pc->transform().position();

    w.StepSeconds(2.0f);
    glm::vec3 p = w.pc->transform().position();
    EXPECT_NEAR(p.z - from.z, -(Time::time() - start), 0.03f);
    EXPECT_NEAR(p.x, from.x, 1e-4f);

    w.StepUntil([&] { return lower->triggered; }, 200);
    EXPECT_NEAR(w.pc->transform().position().z, -1.5f, 0.05f);
    EXPECT_EQ(w.pc->touchingLeftShore, c.leftOrRight);
    EXPECT_EQ(w.pc->touchingRightShore, !c.leftOrRight);

    w.StepUntil([&] { return !lower->triggered; }, 200);
    EXPECT_NEAR(w.pc->transform().position().z, -3.0f, 0.05f);
    EXPECT_FALSE(w.pc->touchingLeftShore || w.pc->touchingRightShore);
    const float pushed = w.pc->transform().position().x - from.x;
    EXPECT_NEAR(pushed, c.xDirection * 0.5f * 1.5f, 0.05f);

    w.StepSeconds(0.4f);
    EXPECT_NEAR(w.pc->transform().position().x - from.x, pushed, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Banks, WaterShores,
                         ::testing::Values(ShoreCase{true, 1.0f}, ShoreCase{false, -1.0f}),
                         [](const auto& info) { return info.param.leftOrRight ? "Left" : "Right"; });

// Drifting on from one river segment into the next is no second fall into the water: the sinking
// (and its sound) started by the first splash runs on undisturbed.
TEST(Water, DriftingIntoTheNextRiverSegmentDoesNotSinkTwice) {
    WaterWorld w;
    RiverCollision* next = nullptr;
    w.Build(glm::vec3(0, 0.5f, 0.8f), [&](Scene&) {
        MakeWater<RiverCollision>("river", {0, 0, 4}, {4, 1, 8});
        next = &MakeWater<RiverCollision>("river", {0, 0, -4}, {4, 1, 8});
    });
    w.StepPhysics(1);
    ASSERT_TRUE(w.pc->swimmingInRiver);
    const float start = Time::time();
    w.StepUntil([&] { return next->drowned; }, 200);
    EXPECT_LT(Time::time() - start, 1.0f);   // before the sinking starts
    w.StepUntil([&] { return Time::time() - start >= 2.4f; }, 200);
    ASSERT_TRUE(w.pc->audio->isPlaying());
    EXPECT_NEAR(w.pc->audio->time(), 1.4f, 0.1f);   // the sinking sound, started once at 1 s
}
