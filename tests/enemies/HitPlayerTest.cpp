/*
 * Checks what a bur does to a player who touches it: the hit it deals, its swelling and shrinking,
 * and the pause before it can hurt again. BurWorld builds the template while the scene opens,
 * Place makes a copy at the origin, and Touch brings the player in for one physics step. The tests
 * then read PlayerSpy's calls and the bur's scale and flag.
 */
#include <gtest/gtest.h>

#include "EnemyWorld.h"
#include "enemies/EnemyTemplates.h"
#include "enemies/HitPlayer.h"

using namespace mt;
using namespace mt::test;

namespace {

struct BurWorld : EnemyWorld {
    GameObject* burTemplate = nullptr;
    BurWorld() {
        Open([this](Scene& s) { burTemplate = &BuildBurTemplate(s); });
    }
    // Sets the bur up before its first frame, because initialScale and targetScale are taken from
    // these values then.
    HitPlayer& Place(float scaleUp, int hitPoints) {
        GameObject& o = Instantiate(*burTemplate, {0, 0, 0}, glm::quat(1, 0, 0, 0));
        o.transform().SetLocalScale(glm::vec3(0.8f));
        HitPlayer& hit = *o.GetComponent<HitPlayer>();
        hit.scaleUp = scaleUp;
        hit.hitPoints = hitPoints;
        Step();
        return hit;
    }
    // Moves the player off without a further step, so the bur can be read right after the contact.
    void Touch() {
        MovePlayer({0, 0.5f, 0.4f});
        world.StepPhysics(1);
        MovePlayer(kAway);
    }
};

struct BurCase {
    float scaleUp;
    int hitPoints;
};

class BurHit : public ::testing::TestWithParam<BurCase> {};

}  // namespace

TEST_P(BurHit, HurtsOnceAndSwellsForATenthOfASecond) {
    const BurCase c = GetParam();
    BurWorld w;
    HitPlayer& bur = w.Place(c.scaleUp, c.hitPoints);
    EXPECT_EQ(bur.initialScale, glm::vec3(0.8f)) << "its scale on the first frame";
    const glm::vec3 swollen = glm::vec3(0.8f) * c.scaleUp;
    EXPECT_EQ(bur.targetScale, swollen);

    w.Touch();
    ASSERT_EQ(PlayerSpy::calls().size(), 1u);
    const PlayerCall& hit = PlayerSpy::calls()[0];
    EXPECT_EQ(hit.op, "TakeDamage");
    EXPECT_FLOAT_EQ(hit.amount, bur.damage);
    EXPECT_EQ(hit.health, float(c.hitPoints)) << "the same whole number";
    EXPECT_EQ(bur.transform().localScale(), swollen) << "at once with speed 50 and a 0.02 s step";
    EXPECT_TRUE(bur.triggered);

    w.Step();
    w.Touch();   // 0.04 s later
    EXPECT_EQ(PlayerSpy::calls().size(), 1u) << "twice within 0.1 s hurts once";

    // 0.04 s and 0.08 s make 0.12 s, past the tenth of a second.
    w.StepSeconds(0.08f);
    EXPECT_FALSE(bur.triggered);
    EXPECT_EQ(bur.transform().localScale(), glm::vec3(0.8f));
    w.Touch();
    EXPECT_EQ(PlayerSpy::calls().size(), 2u) << "ready again";
}

// The swollen scales are 1.0, 0.8 and 1.6, so the middle bur hurts without changing size.
INSTANTIATE_TEST_SUITE_P(Burs, BurHit, ::testing::Values(BurCase{1.25f, 10}, BurCase{1.0f, 7}, BurCase{2.0f, 33}));

TEST(HitPlayer, OtherBodiesNeitherHurtNorSwell) {
    BurWorld w;
    HitPlayer& bur = w.Place(1.5f, 10);
    w.AddBall("Stone", {0, 0.5f, 0.4f});
    w.Step(3);
    EXPECT_TRUE(PlayerSpy::calls().empty());
    EXPECT_FALSE(bur.triggered);
    EXPECT_EQ(bur.transform().localScale(), glm::vec3(0.8f));
}

TEST(HitPlayer, AtShortFramesTheSingleShrinkStepLeavesItSlightlySwollen) {
    BurWorld w;
    HitPlayer& bur = w.Place(1.5f, 10);
    // Shortened only after Place; the contact still swells it fully, 0.8 x 1.5 = 1.2.
    w.world.SetFrameSeconds(0.01f);
    w.Touch();
    ASSERT_EQ(bur.transform().localScale(), glm::vec3(1.2f));
    ASSERT_TRUE(w.world.StepUntil([&] { return !bur.triggered; }, 100));
    // One step of 50 x 0.01 = half the way back.
    EXPECT_NEAR(bur.transform().localScale().x, 1.0f, 1e-5f);
}
