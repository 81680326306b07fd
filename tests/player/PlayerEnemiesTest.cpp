// The real bear and wolf, walking the navmesh, against the real character and its physics.
#include <gtest/gtest.h>

#include <algorithm>

#include "PlayerWorld.h"
#include "enemies/BearStrike.h"
#include "enemies/EnemyTemplates.h"
#include "enemies/WolfBite.h"
#include "platform/engine/Engine.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavigationWorld.h"

namespace mt::test {
namespace {

// The character at rest at the origin and an enemy just behind it, facing it: the character
// stands in its reach.
struct EnemyPlay : PlayerWorld {
    GameObject* bearTemplate = nullptr;
    GameObject* wolfTemplate = nullptr;

    EnemyPlay() {
        Scene& scene = *engine().currentScene();
        GameObject::Find("Floor")->AddComponent<NavMeshSurface>();
        bearTemplate = &BuildBearTemplate(scene);
        wolfTemplate = &BuildWolfTemplate(scene);
        Engine::Current().Module<NavigationWorld>().Build(scene);
        Step(10);   // settled on the floor
    }
    GameObject& Behind(GameObject& tpl, float distance) {
        GameObject& enemy = Instantiate(tpl, glm::vec3(0.0f, 0.0f, -distance), glm::quat(1, 0, 0, 0));
        Step();
        return enemy;
    }
    float height() const { return player->transform().position().y; }
    bool rolling() const { return pc->rollAudio && pc->rollAudio->isPlaying(); }
};

TEST(PlayerAndEnemies, ABearsStrikeThrowsAndHurtsTheCharacterWhoseRollingIsSilentUntilItLands) {
    EnemyPlay w;
    ASSERT_NE(w.pc->rollAudio, nullptr);
    const float before = w.health->currentHealth;
    GameObject& bear = w.Behind(*w.bearTemplate, 1.45f);
    const BearStrike* paw = bear.GetComponentInChildren<BearStrike>();
    ASSERT_NE(paw, nullptr);

    ASSERT_TRUE(w.StepUntil([&] { return w.pc->flying; }, 200)) << "the paw comes down on the character";
    EXPECT_NEAR(w.health->currentHealth, before - paw->hitPoints, 1e-3f);

    // The player holds the stick all through the throw, until the character is down again.
    float top = w.height();
    int airborne = 0, airborneRolling = 0;
    for (int step = 0; step < 300; ++step) {
        w.Steer(1.0f, 0.0f);
        top = std::max(top, w.height());
        if (w.height() > 0.6f) {
            ++airborne;
            if (w.rolling()) ++airborneRolling;
        } else if (airborne > 0) {
            break;
        }
    }
    EXPECT_GT(top, 1.5f) << "thrown into the air";
    EXPECT_EQ(airborneRolling, 0) << "no rolling sound in the air, " << airborne << " steps";
    int settle = 0;
    while (w.pc->flying && settle++ < 100) w.Steer(1.0f, 0.0f);
    EXPECT_FALSE(w.pc->flying) << "the throw ends once the character has landed";

    w.Steer(1.0f, 0.0f, 10);
    EXPECT_TRUE(w.rolling()) << "back on the ground, steering rolls with its sound";
}

TEST(PlayerAndEnemies, AWolfsBiteHurtsAndPushesTheCharacterAndLocksItsControlsUntilTheHurtIsOver) {
    EnemyPlay w;
    const float before = w.health->currentHealth;
    const glm::vec3 start = w.player->transform().position();
    GameObject& wolf = w.Behind(*w.wolfTemplate, 1.5f);
    const WolfBite* jaw = wolf.GetComponentInChildren<WolfBite>();
    ASSERT_NE(jaw, nullptr);

    ASSERT_TRUE(w.StepUntil([&] { return w.pc->tookDamage; }, 200)) << "the wolf lunges and bites";
    EXPECT_NEAR(w.health->currentHealth, before - jaw->hitPoints, 1e-3f);
    EXPECT_FALSE(w.pc->flying) << "a bite pushes, it does not throw";
    w.StepPhysics(15);
    const glm::vec3 pushed = w.player->transform().position();
    EXPECT_GT(std::abs(pushed.x - start.x), 0.2f) << "pushed aside, across the wolf";

    // Steering does nothing while hurt, and comes back once the hurt animation is over.
    EXPECT_TRUE(w.pc->tookDamage);
    w.Steer(0.0f, 1.0f, 5);
    EXPECT_FALSE(w.rolling());
    ASSERT_TRUE(w.StepUntil([&] { return !w.pc->tookDamage; }, 300));
    const float z = w.player->transform().position().z;
    w.Steer(0.0f, 1.0f, 30);
    EXPECT_GT(w.player->transform().position().z, z + 0.1f);
}

}  // namespace
}  // namespace mt::test
