/*
 * Checks how hits, drowning and a fall off the level act on the character, from the first push and
 * red flash to the loading of the game-over scene. HealthWorld adds the objects that the health
 * drives to the common player world, and Strike turns a kind of enemy into the matching controller
 * call. The tests strike through the controller, step game time, and then read the health, the
 * controller's flags and the scene. Worlds are not shared between tests or loop cases, so damage
 * does not carry over. Timed tests note the start time and measure each event from it.
 */
#include <gtest/gtest.h>

#include "PlayerWorld.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace mt::test {
namespace {

// The character with the level pieces its health needs: the sliders and shield icon, the hurt
// overlay, the dust puff, the angel template and a game-over scene to go to.
class HealthWorld : public PlayerWorld {
public:
    HealthWorld() : PlayerWorld(false, false) {
        // The scene has to be registered before a death sequence ends, since the tests wait for it
        // to become active by this name.
        SceneManager::Register("GameOver", [](SceneBuild& b) { b.scene().CreateObject("GameOverScreen"); });
        Scene& scene = engine().activeScene();
        GameObject& ui = scene.CreateObject("UI");
        auto slider = [&](const char* name) {
            ui::Slider& s = GameObject::Create(name, &ui.transform()).AddComponent<ui::Slider>();
            s.SetRange(0.0f, 100.0f);
            return &s;
        };
        health->healthSlider = slider("HealthSlider");
        health->defenceSlider = slider("DefenceSlider");
        defenceIcon = &GameObject::Create("DefenceIcon", &ui.transform());
        health->defenceIcon = defenceIcon;
        overlay = &GameObject::Create("Overlay", &ui.transform()).AddComponent<ui::Image>();
        // The overlay starts fully clear, so any colour found later comes from a hit.
        overlay->color = glm::vec4(0.0f);
        health->damageImage = overlay;
        dust = &scene.CreateObject("FallDust").AddComponent<ParticleSystem>();
        health->dustParticles = dust;
        // The angel is a template and not a live object, so the count of live angels is 0 until
        // the death sequence makes a copy. The marker component is what Angels() counts.
        GameObject& angel = scene.CreateTemplate("Angel");
        angel.AddComponent<AngelMark>();
        health->angel = &angel;
        pc->speed = 100.0f;
        pc->maxSpeed = 1.0f;
        // Without drag the velocity changes only through the hit and the physics, which lets a
        // test compare it with an exact figure after one step.
        body->drag = 0.0f;
    }

    struct AngelMark : Behaviour {
        MT_COMPONENT(AngelMark)
    };

    int Angels() { return CountLive<AngelMark>(); }
    // Both conditions are needed: hurt sounds go through the same audio source, so a playing
    // source alone would not show that the death sound has begun.
    bool DeathSoundPlaying() { return pc->audio->clip == health->deadSound && pc->audio->isPlaying(); }

    GameObject* defenceIcon = nullptr;
    ui::Image* overlay = nullptr;
    ParticleSystem* dust = nullptr;
};

enum class Hit { Bur, Bear, Wolf };

// The second argument is the health cost in all three calls. The bear and the wolf also take a
// direction: (1, 0) points along x and (0, 1) along z, which is why the wolf's push is checked in
// v.z.
void Strike(PlayerController& pc, Hit hit, float healthAmount) {
    switch (hit) {
    case Hit::Bur: pc.TakeDamage(5.0f, healthAmount); break;
    case Hit::Bear: pc.HitByBear(300.0f, healthAmount, 1.0f, 0.0f); break;
    case Hit::Wolf: pc.BiteByWolf(50.0f, healthAmount, 0.0f, 1.0f); break;
    }
}

TEST(PlayerHealthTest, EachEnemyCostsItsHealthAndPushesItsOwnWay) {
    struct Case {
        Hit hit;
        bool locks;     // tookDamage: controls locked until the hurt animation ends
        bool flying;    // thrown up
    };
    for (Case c : {Case{Hit::Bur, true, false}, Case{Hit::Bear, false, true}, Case{Hit::Wolf, true, false}}) {
        SCOPED_TRACE(int(c.hit));
        HealthWorld w;
        // The bur pushes against the motion, so the character needs some speed for the push to
        // have a direction. The expected result is the 2 along x less an acceleration of 5 held
        // for one step.
        w.body->SetVelocity(glm::vec3(2, 0, 0));
        Strike(*w.pc, c.hit, 20.0f);
        EXPECT_FLOAT_EQ(w.health->currentHealth, 80.0f);
        EXPECT_FLOAT_EQ(w.health->healthSlider->value(), 80.0f);
        EXPECT_EQ(w.pc->tookDamage, c.locks);
        EXPECT_EQ(w.pc->dontRotateAfterDamage, c.locks);
        EXPECT_EQ(w.pc->flying, c.flying);
        EXPECT_FALSE(w.pc->rollAudio->isPlaying());
        EXPECT_NE(w.pc->audio->clip, nullptr);   // a hurt sound
        w.StepPhysics(1);
        glm::vec3 v = w.body->velocity();
        switch (c.hit) {
        case Hit::Bur: EXPECT_NEAR(v.x, 2.0f - 5.0f * PlayerWorld::kStep, 1e-3f); break;   // mass ignored
        case Hit::Bear: EXPECT_GT(v.y, 1.0f); break;
        case Hit::Wolf: EXPECT_GT(v.z, 0.5f); break;
        }
        EXPECT_FALSE(w.health->isDead);
    }
}

TEST(PlayerHealthTest, BurHurtsOnceUntilTheHurtAnimationIsBackAtIdleButAWolfStillBites) {
    HealthWorld w;
    w.pc->TakeDamage(5.0f, 10.0f);
    w.Step(2);
    // This second bur comes while tookDamage is still set and costs nothing, so health stays at
    // 100 - 10 = 90. The wolf's bite below ignores that lock and takes it to 80.
    w.pc->TakeDamage(5.0f, 10.0f);
    EXPECT_FLOAT_EQ(w.health->currentHealth, 90.0f);
    w.pc->BiteByWolf(10.0f, 10.0f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(w.health->currentHealth, 80.0f);
    // Locked while hurt: steering pushes nothing and keeps what the control gave.
    w.Steer(1.0f, 0.0f, 3);
    EXPECT_EQ(w.pc->moveHorizontal, 1.0f);
    EXPECT_EQ(w.pc->movement, glm::vec3(0.0f));
    EXPECT_EQ(w.player->GetComponent<Animator>()->currentStateName(), "Damage");

    // The 300 is a limit on the wait, not an expected length. Once the lock is gone a bur counts
    // again, and 80 drops to 70.
    ASSERT_TRUE(w.StepUntil([&] { return !w.pc->tookDamage; }, 300));
    EXPECT_EQ(w.player->GetComponent<Animator>()->currentStateName(), "Idle");
    w.pc->TakeDamage(5.0f, 10.0f);
    EXPECT_FLOAT_EQ(w.health->currentHealth, 70.0f);
}

TEST(PlayerHealthTest, ShieldTakesAQuarterOfEachHitAndNeverSpillsOver) {
    HealthWorld w;
    w.GM->defenceActive = true;
    w.health->currentDefense = 10.0f;

    // A quarter of 25 is 6.25, so the shield goes from 10 to 3.75 and health is untouched.
    w.pc->BiteByWolf(10.0f, 25.0f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(w.health->currentDefense, 3.75f);
    EXPECT_FLOAT_EQ(w.health->currentHealth, 100.0f);
    EXPECT_TRUE(w.GM->defenceActive);
    EXPECT_TRUE(w.defenceIcon->activeSelf());

    // A quarter of 50 is 12.5, more than the 3.75 left. The amount is allowed to go below zero, to
    // -8.75, and the excess is not taken from health; reaching this point clears the flag and
    // hides the icon.
    w.pc->BiteByWolf(10.0f, 50.0f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(w.health->currentDefense, 3.75f - 12.5f);
    EXPECT_FLOAT_EQ(w.health->currentHealth, 100.0f);
    EXPECT_FALSE(w.GM->defenceActive);
    EXPECT_FALSE(w.defenceIcon->activeSelf());

    // With the flag cleared the shield no longer counts, and the whole 25 comes off health.
    w.pc->BiteByWolf(10.0f, 25.0f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(w.health->currentHealth, 75.0f);
}

TEST(PlayerHealthTest, HitFlashesTheOverlayRedThenItFades) {
    HealthWorld w;
    w.GM->defenceActive = true;   // an absorbed hit flashes too
    w.health->currentDefense = 100.0f;
    w.pc->HitByBear(0.0f, 10.0f, 0.0f, 0.0f);
    // The first frame after the hit shows the full flash colour; fading starts with the frame
    // after it.
    w.Step();
    EXPECT_EQ(w.overlay->color, w.health->flashColour);
    w.Step();
    // One frame of fading towards clear multiplies each channel by this factor. Red starts at 1
    // and alpha at 0.1, hence the two expected values below.
    const float keep = 1.0f - w.health->flashSpeed * PlayerWorld::kStep;
    EXPECT_NEAR(w.overlay->color.r, keep, 1e-5f);
    EXPECT_NEAR(w.overlay->color.a, 0.1f * keep, 1e-5f);
    w.StepSeconds(1.0f);
    EXPECT_LT(w.overlay->color.a, 0.001f);
}

// The death sequence in game time, from the killing hit: death sound at 1 s, dust at 2.1 s
// (2.6 s for a bear), angel at 2.8 s, game-over scene at 4 s.
TEST(PlayerHealthTest, DeathSequenceRunsItsStepsOnTimeAndLoadsGameOver) {
    for (Hit hit : {Hit::Bur, Hit::Bear}) {
        SCOPED_TRACE(hit == Hit::Bear ? "bear" : "bur");
        HealthWorld w;
        w.health->currentHealth = 15.0f;
        const float dustAt = hit == Hit::Bear ? 2.6f : 2.1f;
        w.body->SetVelocity(glm::vec3(1, 0, 0));
        // The cost equals the health left, 15 - 15 = 0, so this also checks that reaching zero
        // exactly is enough to die.
        Strike(*w.pc, hit, 15.0f);   // exactly to 0

        ASSERT_TRUE(w.health->isDead);
        EXPECT_TRUE(w.pc->isDead());
        EXPECT_FLOAT_EQ(w.health->currentHealth, 0.0f);
        EXPECT_TRUE(w.body->isKinematic());
        EXPECT_FALSE(w.pc->flying);   // a killing blow does not throw
        Animator* anim = w.player->GetComponent<Animator>();
        EXPECT_TRUE(anim->GetBool("Death"));
        EXPECT_FALSE(anim->GetBool("Rolling"));

        const float t0 = Time::time();
        // Steps only the time still missing up to `s` seconds after the hit, so rounding to whole
        // frames does not add up over the sequence. The times must be passed in rising order.
        auto until = [&](float s) { w.StepSeconds(t0 + s - Time::time()); };

        // Each event is checked 0.04 s before and after it is due, a margin that leaves room for
        // frame rounding.
        until(0.96f);
        EXPECT_FALSE(w.DeathSoundPlaying());
        until(1.04f);
        EXPECT_TRUE(w.DeathSoundPlaying());
        until(dustAt - 0.04f);
        EXPECT_FALSE(w.dust->isPlaying());
        until(dustAt + 0.04f);
        EXPECT_TRUE(w.dust->isPlaying());
        until(2.76f);
        EXPECT_EQ(w.Angels(), 0);
        until(2.84f);
        EXPECT_EQ(w.Angels(), 1);

        // A second lethal hit while dying changes nothing.
        Strike(*w.pc, hit, 50.0f);
        until(3.96f);
        EXPECT_EQ(SceneManager::activeSceneName(), "Level");
        // The result is still unknown just before the scene changes, so a fail is not recorded at
        // the moment of death.
        EXPECT_EQ(w.GM->gameResult, Constants::RESULT_UNKNOWN);
        until(4.04f);
        EXPECT_EQ(SceneManager::activeSceneName(), "GameOver");
        EXPECT_EQ(w.GM->gameResult, Constants::RESULT_FAIL);
        EXPECT_EQ(w.Angels(), 0);   // gone with the level
    }
}

TEST(PlayerHealthTest, SecondLethalHitDoesNotRestartTheSequence) {
    HealthWorld w;
    w.pc->TakeDamage(0.0f, 100.0f);
    ASSERT_TRUE(w.health->isDead);
    const float t0 = Time::time();
    w.StepSeconds(0.5f);
    w.pc->BiteByWolf(0.0f, 100.0f, 0.0f, 0.0f);
    // A restarted sequence would bring a second angel at 3.3 s.
    w.StepSeconds(t0 + 3.9f - Time::time());
    EXPECT_EQ(w.Angels(), 1);
    w.StepUntil([&] { return SceneManager::activeSceneName() == "GameOver"; }, 400);
    // A sequence restarted by the hit at 0.5 s would end near 4.5 s, well outside this tolerance.
    EXPECT_NEAR(Time::time() - t0, 4.0f, 0.05f);
}

TEST(PlayerHealthTest, DeadCharacterIsHeldStillWithTheUIHidden) {
    HealthWorld w;
    // The button is switched on first, so finding it hidden afterwards is due to the death.
    w.cameraButton->SetActive(true);
    w.pc->TakeDamage(0.0f, 200.0f);
    ASSERT_TRUE(w.pc->isDead());
    w.Steer(1.0f, 0.0f, 3);
    EXPECT_LT(w.pc->getVelocityValue(), 1e-10f);
    EXPECT_FALSE(w.pauseButton->activeSelf());
    EXPECT_FALSE(w.cameraButton->activeSelf());
}

TEST(PlayerHealthTest, DrowningMarksDeathAfterItsDelayAndEndsWithoutAngelOrSound) {
    HealthWorld w;
    const float t0 = Time::time();
    w.health->DrownInWater(0.5f);
    // Checks on either side of the 0.5 s delay: at 0.46 s the character is alive, at 0.54 s it is
    // dead.
    w.StepSeconds(0.46f);
    EXPECT_FALSE(w.health->isDead);
    w.StepSeconds(0.08f);
    EXPECT_TRUE(w.health->isDead);
    // This brings the time to about 3.84 s. An ordinary death begun at 0.5 s would have shown its
    // angel by 3.3 s, and the level is still loaded until 4 s, so the checks below can tell the
    // two sequences apart.
    w.StepSeconds(3.3f);
    EXPECT_EQ(w.Angels(), 0);
    EXPECT_FALSE(w.DeathSoundPlaying());
    EXPECT_FALSE(w.dust->isPlaying());
    EXPECT_FALSE(w.player->GetComponent<Animator>()->GetBool("Death"));
    w.StepUntil([&] { return SceneManager::activeSceneName() == "GameOver"; }, 400);
    EXPECT_NEAR(Time::time() - t0, 0.5f + 3.5f, 0.05f);
    EXPECT_EQ(w.GM->gameResult, Constants::RESULT_FAIL);
}

TEST(PlayerHealthTest, FallingOffTheLevelEndsItOnceLikeADrowning) {
    HealthWorld w;
    // One unit below the limit is enough; the height is read from the controller, so the test
    // follows a change of its value.
    w.player->transform().SetPosition({0.0f, w.pc->fallDeathHeight - 1.0f, 0.0f});
    w.Step();
    EXPECT_TRUE(w.log().Contains(LogLevel::Warning, "The character fell off the level"));
    w.StepUntil([&] { return SceneManager::activeSceneName() == "GameOver"; }, 400);
    EXPECT_EQ(SceneManager::activeSceneName(), "GameOver");
    EXPECT_EQ(w.GM->gameResult, Constants::RESULT_FAIL);
    // Many frames pass between the fall and the scene change, so a single warning shows that the
    // fall is handled once and not on each frame.
    EXPECT_EQ(w.log().Count("The character fell off the level"), 1);
}

}  // namespace
}  // namespace mt::test
