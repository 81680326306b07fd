/*
 * Runs a bear made from its template through simulated time and checks its attack from start to
 * end. A player entering the reach makes BearAttack stop the walk, roar and choose a paw by the
 * facing; the paw is armed after a delay, and the bear walks on when strike and idle are over.
 * BearStrike, on each paw, reports a hit to PlayerSpy only for an entry while armed. Entering is
 * what counts, not staying, so tests move the player out before expecting anything new.
 */
#include <gtest/gtest.h>

#include "EnemyWorld.h"
#include "enemies/BearAttack.h"
#include "enemies/BearStrike.h"
#include "enemies/EnemyAI.h"
#include "enemies/EnemyTemplates.h"
#include "platform/audio/AudioSource.h"

using namespace mt;
using namespace mt::test;

namespace {

// In the bear's reach, clear of both paws at rest.
const glm::vec3 kInReach(0.0f, 0.7f, 1.45f);

// Plain pointers into one placed bear, owned by the world, so a Bear must not be used after its
// BearWorld is gone.
struct Bear {
    GameObject* object = nullptr;
    BearAttack* attack = nullptr;
    BearStrike* left = nullptr;
    BearStrike* right = nullptr;
    Animator* anim = nullptr;
    NavAgent* nav = nullptr;
    std::string state() const { return anim->currentStateName(); }
    bool armed(const BearStrike* paw) const { return paw->strikePhase; }
};

// Builds the template once as the scene opens; the bears under test are copies made from it.
struct BearWorld : EnemyWorld {
    GameObject* bearTemplate = nullptr;
    BearWorld() {
        Open([this](Scene& s) { bearTemplate = &BuildBearTemplate(s); });
    }
    // Angles are in degrees, with 0 facing along +Z and 90 along +X. The step at the end lets the
    // new bear live through one frame, so its state can be checked right away.
    Bear Place(const glm::vec3& at, const glm::vec3& euler = glm::vec3(0.0f)) {
        GameObject& o = Instantiate(*bearTemplate, at, EulerToQuat(euler));
        Bear b{&o, o.GetComponent<BearAttack>(), nullptr, nullptr, o.GetComponent<Animator>(), o.GetComponent<NavAgent>()};
        b.left = b.attack->leftFistStrike;
        b.right = b.attack->rightFistStrike;
        Step();
        return b;
    }
};

enum class Paw { Left, Right, None };

// Paw::None stands for a bear that roars and idles without striking.
struct FacingCase {
    const char* name;
    glm::vec3 euler;
    Paw paw;
};

class BearFacing : public ::testing::TestWithParam<FacingCase> {};

}  // namespace

// Follows one attack by its time since the entry: no paw armed at 0.25 s, the chosen one armed by
// 0.36 s, still standing at 2.46 s and walking again at 2.52 s.
TEST_P(BearFacing, TheFacingPicksThePawArmedAfterTheDelayAndTheBearWalksOnAfterStrikeAndIdle) {
    const FacingCase c = GetParam();
    BearWorld w;
    Bear bear = w.Place({0, 0, 0}, c.euler);
    bear.nav->updateRotation = false;   // keeps the tilted bear tilted
    ASSERT_TRUE(bear.left && bear.right);
    ASSERT_EQ(bear.state(), "Walking");
    auto* audio = bear.object->GetComponent<AudioSource>();

    // The point is given in the bear's own space, so a turned or tilted bear meets the player at
    // the same place in front of it.
    w.MovePlayer(bear.object->transform().TransformPoint(kInReach));
    w.Step();
    // Later waits subtract the time already passed since this moment, so rounding to whole steps
    // does not add up across them.
    const float struck = Seconds();
    // The player leaves at once: the entry alone must carry the attack through, and no hit may be
    // reported.
    w.MovePlayer(EnemyWorld::kAway);
    EXPECT_TRUE(bear.attack->triggerred);
    EXPECT_TRUE(bear.nav->isStopped());
    EXPECT_FALSE(bear.anim->GetBool("Walking"));
    const auto& roars = bear.attack;
    // The roar is drawn at random, so each of the three clips is accepted.
    EXPECT_TRUE(audio->clip == roars->arrgh1 || audio->clip == roars->arrgh2 || audio->clip == roars->arrgh3);
    EXPECT_TRUE(audio->clip && audio->isPlaying()) << "roars at once";

    w.StepSeconds(0.25f);
    EXPECT_FALSE(bear.armed(bear.left) || bear.armed(bear.right)) << "not yet dangerous";
    const char* expected = c.paw == Paw::Right ? "Strike_Right" : c.paw == Paw::Left ? "Strike_Left" : "Idle2";
    EXPECT_EQ(bear.state(), expected);
    w.StepSeconds(0.3f + 0.06f - (Seconds() - struck));
    EXPECT_EQ(bear.armed(bear.right), c.paw == Paw::Right);
    EXPECT_EQ(bear.armed(bear.left), c.paw == Paw::Left);

    // Strike 1.0 s plus idle 1.5 s, then walking again.
    w.StepSeconds(2.5f - 0.04f - (Seconds() - struck));
    // 2.46 s after the entry, just before the 2.5 s are over, so a recovery that comes too early
    // is caught.
    EXPECT_TRUE(bear.attack->triggerred);
    EXPECT_TRUE(bear.nav->isStopped());
    w.StepSeconds(0.06f);
    EXPECT_FALSE(bear.attack->triggerred);
    EXPECT_FALSE(bear.nav->isStopped());
    EXPECT_TRUE(bear.anim->GetBool("Walking"));
    EXPECT_FALSE(bear.armed(bear.left) || bear.armed(bear.right));
    w.StepSeconds(0.5f);
    EXPECT_EQ(bear.state(), "Walking");
    EXPECT_TRUE(PlayerSpy::calls().empty()) << "the player was gone before any paw came down";
}

// At 135 degrees the forward direction is about x = 0.71, z = -0.71, and the right paw is
// expected, so +X outweighs -Z. Pitched by 70 degrees, only cos 70 = 0.34 of it stays level along
// +Z, and no paw is chosen.
INSTANTIATE_TEST_SUITE_P(Facings, BearFacing,
                         ::testing::Values(FacingCase{"AlongPlusZ", {0, 0, 0}, Paw::Right},
                                           FacingCase{"AlongPlusX", {0, 90, 0}, Paw::Right},
                                           FacingCase{"AlongMinusZ", {0, 180, 0}, Paw::Left},
                                           FacingCase{"AlongMinusX", {0, 270, 0}, Paw::Left},
                                           FacingCase{"PlusXMinusZ", {0, 135, 0}, Paw::Right},
                                           FacingCase{"Tilted", {70, 0, 0}, Paw::None}),
                         [](const auto& info) { return std::string(info.param.name); });

// A second entry during a strike disarms the paws but neither starts a new attack nor lengthens
// the running one.
TEST(BearAttack, AnEntryWhileNotWalkingStartsNothingAndDisarmsBothPaws) {
    BearWorld w;
    Bear bear = w.Place({0, 0, 0});
    Poke(w, *bear.object, kInReach);
    w.StepSeconds(0.5f);
    ASSERT_TRUE(bear.armed(bear.right));
    ASSERT_NE(bear.state(), "Walking");

    Poke(w, *bear.object, kInReach);
    EXPECT_FALSE(bear.armed(bear.right) || bear.armed(bear.left));
    EXPECT_TRUE(bear.attack->triggerred) << "the strike in progress goes on";
    // Recovery keeps the first strike's time: 2.5 s after it, not after the second entry.
    w.StepSeconds(2.0f);
    // About 2.5 s after the first entry but only 2.0 s after the second; a restarted recovery
    // would still be running.
    EXPECT_FALSE(bear.attack->triggerred);
    EXPECT_FALSE(bear.nav->isStopped());
}

// Something other than the player entering the reach disarms the paws as well, even after one has
// been armed.
TEST(BearAttack, AnotherBodyInTheReachDisarmsBothPawsEvenMidStrike) {
    BearWorld w;
    Bear bear = w.Place({0, 0, 0});
    Poke(w, *bear.object, kInReach);
    w.StepSeconds(0.5f);
    ASSERT_TRUE(bear.armed(bear.right));
    w.AddBall("Stone", bear.object->transform().TransformPoint(kInReach));
    w.Step();
    EXPECT_FALSE(bear.armed(bear.right) || bear.armed(bear.left));
}

TEST(BearAttack, ADeadPlayerIsNeverStruckAndOtherBodiesStartNoStrike) {
    BearWorld w;
    Bear bear = w.Place({0, 0, 0});
    // The flag belongs to PlayerSpy and not to this bear, so it has to be cleared again before the
    // second half, which tests a stone while the player is alive.
    PlayerSpy::dead() = true;
    Poke(w, *bear.object, kInReach);
    EXPECT_FALSE(bear.attack->triggerred);
    EXPECT_FALSE(bear.nav->isStopped());
    EXPECT_TRUE(bear.anim->GetBool("Walking"));

    PlayerSpy::dead() = false;
    w.AddBall("Stone", bear.object->transform().TransformPoint(kInReach));
    w.Step();
    EXPECT_FALSE(bear.attack->triggerred);
    w.StepSeconds(0.5f);
    EXPECT_EQ(bear.state(), "Walking");
}

TEST(BearAttack, APatrollingBearStopsToStrikeAndThenWalksOnToItsPoint) {
    BearWorld w;
    Bear bear = w.Place({0, 0, -6});
    auto* patrol = bear.object->GetComponent<EnemyAI>();
    ASSERT_TRUE(patrol->patrolWayPoints.empty()) << "the template's bear stands its ground";
    patrol->patrolWayPoints = {{0, 0, 6}};
    // Gets the bear moving first; the check against -5.5 below shows that it has left its start at
    // -6.
    w.StepSeconds(1.0f);
    Poke(w, *bear.object, kInReach);
    w.StepSeconds(0.3f);
    const glm::vec3 held = bear.object->transform().position();
    EXPECT_GT(held.z, -5.5f);
    // Ends about 2.3 s after the entry, still inside the 2.5 s of strike and idle, so the bear
    // must not have moved.
    w.StepSeconds(2.0f);
    EXPECT_LT(glm::distance(bear.object->transform().position(), held), 0.01f) << "stands while striking";
    EXPECT_TRUE(w.world.StepUntil([&] { return bear.object->transform().position().z > 5.9f; }, 600));
}

// The real swing, with the player standing in front: the paw that hits is the one on the side
// the bear faces, and it knocks across the bear (the right paw towards its left).
class BearSwing : public ::testing::TestWithParam<float> {};

// Nothing is set by hand here: the animation itself has to bring the armed paw to a player who
// stays where he is.
TEST_P(BearSwing, OneStrikeHitsOnceWithThePawOfTheFacingSide) {
    const float yaw = GetParam();
    BearWorld w;
    Bear bear = w.Place({0, 0, 0}, {0, yaw, 0});
    const glm::vec3 right = bear.object->transform().right();
    w.MovePlayer(bear.object->transform().TransformPoint({0.0f, 0.5f, 1.45f}));
    // Shorter than the 2.5 s of a full attack, so only one strike fits in and exactly one hit is
    // expected.
    w.StepSeconds(2.4f);
    ASSERT_EQ(PlayerSpy::calls().size(), 1u);
    const PlayerCall& hit = PlayerSpy::calls()[0];
    EXPECT_EQ(hit.op, "HitByBear");
    EXPECT_FLOAT_EQ(hit.amount, 500.0f);
    EXPECT_FLOAT_EQ(hit.health, 20.0f);
    // At 0 degrees the right paw strikes, at 180 the left. Half a turn flips both the sign and the
    // bear's right, so in world axes both blows push the same way.
    const float side = yaw == 0.0f ? -1.0f : 1.0f;   // right paw: towards the bear's left
    EXPECT_NEAR(hit.dirX, side * right.x, 1e-5f);
    EXPECT_NEAR(hit.dirZ, side * right.z, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Sides, BearSwing, ::testing::Values(0.0f, 180.0f));

TEST(BearStrike, APawHurtsOnlyWhenArmedAndOncePerEntry) {
    BearWorld w;
    Bear bear = w.Place({0, 0, 0}, {0, 30, 0});
    bear.anim->SetEnabled(false);   // the bones hold still
    bear.object->GetComponent<SphereCollider>()->SetEnabled(false);   // no reach: the paws alone
    w.Step();
    // Read after the animator is off and a step has passed, so the paw stays at this point for the
    // rest of the test.
    const glm::vec3 pawAt = bear.right->transform().position();
    const glm::vec3 right = bear.object->transform().right();
    EXPECT_EQ(bear.right->bear, &bear.object->transform());

    w.MovePlayer(pawAt);
    w.Step(3);
    EXPECT_TRUE(PlayerSpy::calls().empty()) << "an unarmed paw does no harm";
    // Armed by hand, since the reach that would start BearAttack is switched off.
    bear.right->strikePhase = true;
    w.Step(3);
    EXPECT_TRUE(PlayerSpy::calls().empty()) << "arming while touching is no new entry";

    // Leaving and coming back makes a new entry. The ten steps of contact after it must still give
    // a single hit.
    w.MovePlayer(EnemyWorld::kAway);
    w.Step();
    w.MovePlayer(pawAt);
    w.Step(10);
    ASSERT_EQ(PlayerSpy::calls().size(), 1u);
    EXPECT_NEAR(PlayerSpy::calls()[0].dirX, -right.x, 1e-5f);
    EXPECT_NEAR(PlayerSpy::calls()[0].dirZ, -right.z, 1e-5f);
    EXPECT_TRUE(bear.right->strikePhase) << "stays armed after a hit";
    EXPECT_FALSE(bear.right->triggered);

    // With both paws armed, one touch could report two hits, and the direction would not show
    // which paw gave it.
    bear.right->strikePhase = false;   // the paws lie close: the ball at one touches both
    bear.left->strikePhase = true;
    w.MovePlayer(EnemyWorld::kAway);
    w.Step();
    w.MovePlayer(bear.left->transform().position());
    w.Step();
    ASSERT_EQ(PlayerSpy::calls().size(), 2u);
    EXPECT_NEAR(PlayerSpy::calls()[1].dirX, right.x, 1e-5f) << "the left paw knocks towards the bear's right";
    EXPECT_NEAR(PlayerSpy::calls()[1].dirZ, right.z, 1e-5f);
    auto* pawAudio = bear.left->gameObject().GetComponent<AudioSource>();
    EXPECT_TRUE(pawAudio->isPlaying());
    EXPECT_TRUE(pawAudio->clip == bear.left->sound1 || pawAudio->clip == bear.left->sound2);
}

// Both borders belong to the middle clip: 33 and 66 give arrgh3, anything below gives arrgh1 and
// anything above arrgh2. The ends of the range, 0 and 100, must give a clip too.
TEST(BearAttack, RoarDrawsSplitAtThirtyThreeAndSixtySix) {
    BearWorld w;
    Bear bear = w.Place({0, 0, 0});
    const BearAttack& a = *bear.attack;
    ASSERT_TRUE(a.arrgh1 && a.arrgh2 && a.arrgh3);
    const struct {
        float r;
        const std::shared_ptr<const AudioClip>* clip;
    } cases[] = {{0.0f, &a.arrgh1},  {32.99f, &a.arrgh1}, {33.0f, &a.arrgh3},
                 {50.0f, &a.arrgh3}, {66.0f, &a.arrgh3},  {66.01f, &a.arrgh2}, {100.0f, &a.arrgh2}};
    for (const auto& c : cases) EXPECT_EQ(a.RoarFor(c.r), *c.clip) << c.r;
}

// The clip is chosen during the call, but the sound starts only when the delay is over: silent at
// 0.46 s, playing at 0.52 s for a delay of 0.5 s.
TEST(BearAttack, ConfusedSoundPicksAGruntAtOnceAndPlaysItAfterTheDelay) {
    BearWorld w;
    Bear bear = w.Place({0, 0, 0});
    auto* audio = bear.object->GetComponent<AudioSource>();
    bear.attack->ConfusedSound(0.5f);
    EXPECT_TRUE(audio->clip && (audio->clip == bear.attack->confused1 || audio->clip == bear.attack->confused2));
    EXPECT_FALSE(audio->isPlaying());
    w.StepSeconds(0.46f);
    EXPECT_FALSE(audio->isPlaying());
    w.StepSeconds(0.06f);
    EXPECT_TRUE(audio->isPlaying());
    EXPECT_FALSE(bear.attack->triggerred) << "a grunt is no strike";
}
