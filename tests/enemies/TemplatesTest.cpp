/*
 * Builds the bear, wolf and bur templates in one scene, makes a copy of each and checks what the
 * copies hold. The templates are built inside Open, after the HashIDs and the player exist, and
 * the log is read before any copy is made, so its messages come from opening the world. One frame
 * then runs before the components are inspected.
 */
#include <gtest/gtest.h>

#include "EnemyWorld.h"
#include "enemies/BearAttack.h"
#include "enemies/BearStrike.h"
#include "enemies/EnemyAI.h"
#include "enemies/EnemyTemplates.h"
#include "enemies/HitPlayer.h"
#include "enemies/WolfAttack.h"
#include "enemies/WolfBite.h"
#include "platform/audio/AudioSource.h"

using namespace mt;
using namespace mt::test;

// What the scene step relies on: every part found in the models, the clips' lengths that time
// the attacks, the sounds loaded, and the copies wired to their own parts.
TEST(EnemyTemplates, CopiesCarryTheirPartsClipsAndSounds) {
    EnemyWorld w;
    GameObject *bearT = nullptr, *wolfT = nullptr, *burT = nullptr;
    w.Open([&](Scene& s) {
        bearT = &BuildBearTemplate(s);
        wolfT = &BuildWolfTemplate(s);
        burT = &BuildBurTemplate(s);
    });
    EXPECT_FALSE(w.world.log().Contains(LogLevel::Warning, "has no")) << "every part and clip found";
    EXPECT_FALSE(w.world.log().Contains(LogLevel::Error, "sounds/"));

    // The copies stand well apart from each other and from the player, so no attack starts during
    // the frame.
    GameObject& bear = Instantiate(*bearT, {-4, 0, 0}, glm::quat(1, 0, 0, 0));
    GameObject& wolf = Instantiate(*wolfT, {4, 0, 0}, glm::quat(1, 0, 0, 0));
    GameObject& bur = Instantiate(*burT, {0, 0, 5}, glm::quat(1, 0, 0, 0));
    w.Step();

    const BearAttack* attack = bear.GetComponent<BearAttack>();
    ASSERT_TRUE(attack && bear.GetComponent<EnemyAI>() && bear.GetComponent<NavAgent>());
    ASSERT_TRUE(attack->strikeClip && attack->idle2Clip);
    // Only the sum is fixed here: the strike and the idle clip after it together last 2.5 s.
    EXPECT_FLOAT_EQ(attack->strikeClip->length() + attack->idle2Clip->length(), 2.5f);
    for (auto* clip : {&attack->arrgh1, &attack->arrgh2, &attack->arrgh3, &attack->confused1, &attack->confused2})
        EXPECT_TRUE(*clip);
    // Both must be the very objects of this scene, not merely set.
    EXPECT_EQ(attack->hash, w.hash);
    EXPECT_EQ(attack->player, w.player);
    ASSERT_TRUE(attack->leftFistStrike && attack->rightFistStrike);
    EXPECT_TRUE(attack->leftFistStrike->leftOrRightHand);
    EXPECT_FALSE(attack->rightFistStrike->leftOrRightHand);
    for (const BearStrike* paw : {attack->leftFistStrike, attack->rightFistStrike}) {
        // The paw must point at this copy's transform; a pointer still aimed at the template would
        // fail here.
        EXPECT_EQ(paw->bear, &bear.transform());
        EXPECT_TRUE(paw->sound1 && paw->sound2 && paw->audio);
        EXPECT_FALSE(paw->strikePhase);
    }
    EXPECT_TRUE(bear.GetComponent<NavAgent>()->isOnNavMesh());

    const WolfAttack* bite = wolf.GetComponent<WolfAttack>();
    ASSERT_TRUE(bite && wolf.GetComponent<EnemyAI>());
    ASSERT_TRUE(bite->biteClip);
    // The bite timing in the wolf tests counts on this length.
    EXPECT_FLOAT_EQ(bite->biteClip->length(), 0.8f);
    EXPECT_TRUE(bite->attack1 && bite->attack2 && bite->audio);
    const WolfBite* jaw = wolf.GetComponentInChildren<WolfBite>();
    ASSERT_TRUE(jaw);
    EXPECT_EQ(jaw->wolf, &wolf.transform());
    // The component must sit on the jaw bone itself, so that it moves with the bite animation.
    EXPECT_EQ(jaw->transform().gameObject().name(), "Bn_wolf_jaw");

    const HitPlayer* hit = bur.GetComponent<HitPlayer>();
    ASSERT_TRUE(hit);
    EXPECT_GT(hit->hitPoints, 0);
    EXPECT_GT(hit->damage, 0.0f);
    EXPECT_GT(hit->scaleUp, 1.0f);
    EXPECT_TRUE(bur.GetComponent<SphereCollider>()->isTrigger);
}
