/*
 * Tests the wolf's two separate parts: WolfAttack, which starts a bite when a living player enters
 * its reach, and WolfBite on the jaw, which hurts the player on contact. WolfWorld builds the
 * template and Place returns a copy with its components at hand. Attacks are counted from the log
 * and hits from PlayerSpy, so a test can see a bite start without a hit, or a hit without an
 * attack. The last test lets both work together.
 */
#include <gtest/gtest.h>

#include "EnemyWorld.h"
#include "enemies/EnemyTemplates.h"
#include "enemies/WolfAttack.h"
#include "enemies/WolfBite.h"
#include "platform/audio/AudioSource.h"

using namespace mt;
using namespace mt::test;

namespace {

// In the wolf's reach, clear of the jaw at rest.
const glm::vec3 kInReach(0.0f, 0.5f, 1.5f);
// Path from the wolf's root to the jaw bone, bone by bone; a renamed bone makes the lookup fail.
const char* kJaw = "CTRL_wolf_root/Bn_wolf_root/Bn_wolf_spine/Bn_wolf_chest/Bn_wolf_neck/Bn_wolf_head/Bn_wolf_jaw";

struct Wolf {
    GameObject* object = nullptr;
    WolfAttack* attack = nullptr;
    WolfBite* jaw = nullptr;
    Animator* anim = nullptr;
    NavAgent* nav = nullptr;
};

struct WolfWorld : EnemyWorld {
    GameObject* wolfTemplate = nullptr;
    WolfWorld() {
        Open([this](Scene& s) { wolfTemplate = &BuildWolfTemplate(s); });
    }
    Wolf Place(const glm::vec3& at, float yaw = 0.0f) {
        GameObject& o = Instantiate(*wolfTemplate, at, EulerToQuat({0, yaw, 0}));
        Transform* jaw = o.transform().Find(kJaw);
        // A missing jaw gives null here, so a test that uses the jaw directly asserts it first.
        Wolf wolf{&o, o.GetComponent<WolfAttack>(), jaw ? jaw->gameObject().GetComponent<WolfBite>() : nullptr,
                  o.GetComponent<Animator>(), o.GetComponent<NavAgent>()};
        Step();
        return wolf;
    }
    // The cast is needed only because log() cannot be called on a const world.
    int attacks() const { return const_cast<WolfWorld*>(this)->world.log().Count("Wolf attack: \"wolf\""); }
};

}  // namespace

TEST(WolfAttack, AWalkingWolfStopsForOneBiteAndWalksOnAfterIt) {
    WolfWorld w;
    Wolf wolf = w.Place({0, 0, 0});
    auto* audio = wolf.object->GetComponent<AudioSource>();
    w.MovePlayer(wolf.object->transform().TransformPoint(kInReach));
    w.Step();
    // Taken right after the entry frame, as the zero point for the clip timing below.
    const float bitten = Seconds();
    w.MovePlayer(EnemyWorld::kAway);
    EXPECT_EQ(w.attacks(), 1);
    EXPECT_TRUE(wolf.attack->triggered);
    EXPECT_TRUE(wolf.nav->isStopped());
    w.StepSeconds(0.1f);   // past the cross-fade
    EXPECT_EQ(wolf.anim->currentStateName(), "Bite");
    EXPECT_TRUE(audio->isPlaying() && (audio->clip == wolf.attack->attack1 || audio->clip == wolf.attack->attack2));

    Poke(w, *wolf.object, kInReach);
    EXPECT_EQ(w.attacks(), 1) << "a new entry while biting is ignored";

    // The bite clip is 0.8 s long.
    w.StepSeconds(0.8f - 0.04f - (Seconds() - bitten));
    // Now 0.76 s after the bite began, two frames before the clip ends: 0.14 s had passed, so the
    // step above was 0.62 s.
    EXPECT_TRUE(wolf.nav->isStopped());
    // Goes on to 0.86 s, just past the end of the clip.
    w.StepSeconds(0.1f);
    EXPECT_FALSE(wolf.nav->isStopped());
    EXPECT_FALSE(wolf.attack->triggered);
    w.StepSeconds(0.3f);
    EXPECT_EQ(wolf.anim->currentStateName(), "Walking") << "back by its own transition";
    Poke(w, *wolf.object, kInReach);
    EXPECT_EQ(w.attacks(), 2);
}

TEST(WolfAttack, NoBiteUnlessWalkingOrForADeadPlayerAndOtherBodiesChangeNothing) {
    WolfWorld w;
    Wolf wolf = w.Place({0, 0, 0});

    PlayerSpy::dead() = true;
    Poke(w, *wolf.object, kInReach);
    EXPECT_EQ(w.attacks(), 0);
    // Alive again, so the checks below cannot pass merely because the player is dead.
    PlayerSpy::dead() = false;

    w.AddBall("Stone", wolf.object->transform().TransformPoint(kInReach));
    w.Step(2);
    EXPECT_EQ(w.attacks(), 0);
    EXPECT_FALSE(wolf.nav->isStopped());

    // Puts the animator in the bite state without an attack, so triggered stays false and the
    // agent keeps walking.
    wolf.anim->Play("Bite");
    w.Step();
    Poke(w, *wolf.object, kInReach);
    EXPECT_EQ(w.attacks(), 0);
    EXPECT_FALSE(wolf.attack->triggered);
    EXPECT_FALSE(wolf.nav->isStopped());
}

TEST(WolfBite, TheJawBitesOncePerEntryDeadOrAliveTowardsASideOfTheWolf) {
    WolfWorld w;
    Wolf wolf = w.Place({0, 0, 0}, 30.0f);
    ASSERT_TRUE(wolf.jaw);
    EXPECT_EQ(wolf.jaw->wolf, &wolf.object->transform());
    // Switched off before jawAt is read, so that position stays right for all the entries below.
    wolf.anim->SetEnabled(false);   // the jaw holds still
    wolf.object->GetComponent<SphereCollider>()->SetEnabled(false);   // no reach: the jaw alone
    const glm::vec3 jawAt = wolf.jaw->transform().position();
    const glm::vec3 right = wolf.object->transform().right();

    PlayerSpy::dead() = true;   // the jaw does not ask
    w.MovePlayer(jawAt);
    // Ten frames inside are still one entry.
    w.Step(10);
    ASSERT_EQ(PlayerSpy::calls().size(), 1u) << "staying inside does not bite again";
    w.MovePlayer(EnemyWorld::kAway);
    w.Step();
    EXPECT_FALSE(wolf.jaw->triggered) << "leaving re-arms it";
    // Eleven more entries, each with a frame away to re-arm the jaw, bring the total to twelve.
    for (int i = 0; i < 11; ++i) {
        w.MovePlayer(jawAt);
        w.Step();
        w.MovePlayer(EnemyWorld::kAway);
        w.Step();
    }
    ASSERT_EQ(PlayerSpy::calls().size(), 12u);
    int towardsRight = 0;
    for (const PlayerCall& bite : PlayerSpy::calls()) {
        EXPECT_EQ(bite.op, "BiteByWolf");
        EXPECT_FLOAT_EQ(bite.amount, 500.0f);
        EXPECT_FLOAT_EQ(bite.health, 25.0f);
        // The dot product with the wolf's right: 1 is fully right, -1 fully left, and anything
        // between would be off the axis.
        const float side = bite.dirX * right.x + bite.dirZ * right.z;
        EXPECT_NEAR(std::abs(side), 1.0f, 1e-5f) << "along the wolf's right-hand axis";
        // The comparison adds 1 for a bite to the right and 0 for one to the left.
        towardsRight += side > 0;
    }
    EXPECT_GT(towardsRight, 0);
    EXPECT_LT(towardsRight, 12) << "either side, by the draw";

    EXPECT_EQ(WolfBite::SideFor(50.0f), -1.0f) << "a draw of exactly 50 goes left";
    EXPECT_EQ(WolfBite::SideFor(50.01f), 1.0f);
    EXPECT_EQ(WolfBite::SideFor(0.0f), -1.0f);
    EXPECT_EQ(WolfBite::SideFor(100.0f), 1.0f);
}

TEST(WolfBite, TheRealLungeReachesAPlayerStandingInFront) {
    WolfWorld w;
    Wolf wolf = w.Place({0, 0, 0});
    w.MovePlayer(wolf.object->transform().TransformPoint(kInReach));
    // Longer than the 0.8 s clip, yet a player who stays in reach makes only one entry and so one
    // attack.
    w.StepSeconds(1.0f);
    EXPECT_EQ(w.attacks(), 1);
    ASSERT_EQ(PlayerSpy::calls().size(), 1u);
    EXPECT_EQ(PlayerSpy::calls()[0].op, "BiteByWolf");
}
