/*
 * Keeps the character's health and shield, fades the hurt flash and runs the two ways to lose a
 * level. TakeDamage lets an active shield absorb the hit, otherwise lowers the health, and at zero
 * stops the controller and starts Death. Drowning comes from the water code and bypasses the
 * health amount. Both ways set isDead and end in GameOverRoutine, which loads the final scene.
 */
#include "player/PlayerHealth.h"

#include <algorithm>

#include "core/Constants.h"
#include "core/GameManager.h"
#include "core/HashIDs.h"
#include "core/LevelPause.h"
#include "core/Tags.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "player/CharacterHooks.h"
#include "player/PlayerController.h"

namespace mt {

namespace {

// Each step of the death sequence waits on its own, so every delay counts from the same start.
Sequence DeathRoutine(PlayerHealth& self, int time, int enemy) {
    if (time > 0) co_await WaitSeconds(float(time));
    if (CharacterViews* views = MainCameraViews()) views->ShowDeath(0.0f);
    self.DeathSound(1.0f);
    if (self.playerAnim && self.hash) self.playerAnim->SetBool(self.hash->deathBool, true);
    // Counted from the start of the death, the sound comes at 1.0 s, the dust at 2.1 s or 2.6 s
    // for a bear, the angel at 2.8 s and the game over scene at 4.0 s.
    self.StartDust(enemy == Constants::ENEMY_BEAR ? 2.6f : 2.1f);
    self.InstantiateAngel(2.8f);
    self.GameOverScreen(4.0f);
}

Sequence DrownRoutine(PlayerHealth& self, float delayTime) {
    co_await WaitSeconds(delayTime);
    // Set directly, with currentHealth left as it is. From here on a hit can no longer start the
    // death sequence, since TakeDamage tests this flag.
    self.isDead = true;
    if (CharacterViews* views = MainCameraViews()) views->ShowDeath(delayTime);
    // The delay is used three times: with 0.5 the character drowns after 0.5 s, the death view
    // gets 0.5, and the scene follows 3.5 s later.
    self.GameOverScreen(delayTime * 7.0f);
}

Sequence DeathSoundRoutine(PlayerHealth& self, float delayTime) {
    co_await WaitSeconds(delayTime);
    if (self.audio && self.deadSound) {
        self.audio->clip = self.deadSound;
        self.audio->Play();
    }
}

Sequence DustRoutine(PlayerHealth& self, float delayTime) {
    co_await WaitSeconds(delayTime);
    if (self.dustParticles) self.dustParticles->Play();
}

Sequence AngelRoutine(PlayerHealth& self, float delayTime) {
    co_await WaitSeconds(delayTime);
    if (self.angel) {
        const Transform& t = self.transform();
        Instantiate(*self.angel, t.position(), t.rotation());
    }
}

Sequence GameOverRoutine(PlayerHealth& self, float delayTime) {
    co_await WaitSeconds(delayTime);
    // The interface is switched off and the result stored before the scene change is requested.
    if (self.pauseManager) self.pauseManager->EnableAllUI(false);
    if (self.GM) self.GM->gameResult = Constants::RESULT_FAIL;
    // At once, as the victory (see GoalManager::ShowVictory).
    SceneManager::LoadScene(Constants::SCENE_OVER);
}

}  // namespace

// Points a copied character at the copies of its interface objects instead of the originals. A new
// field that refers to such an object must be added here; references that Awake finds itself need
// no entry.
void PlayerHealth::RemapReferences(const CloneMap& map) {
    healthSlider = map.Remap(healthSlider);
    defenceSlider = map.Remap(defenceSlider);
    waterSlider = map.Remap(waterSlider);
    mapSlider = map.Remap(mapSlider);
    defenceIcon = map.Remap(defenceIcon);
    waterIcon = map.Remap(waterIcon);
    mapIcon = map.Remap(mapIcon);
    mapButton = map.Remap(mapButton);
    damageImage = map.Remap(damageImage);
    // Remapped through its component: the interface pointer is not what the map records.
    if (auto* pm = dynamic_cast<Component*>(pauseManager)) pauseManager = dynamic_cast<LevelPause*>(map.Remap(pm));
}

void PlayerHealth::Awake() {
    GameObject& self = gameObject();
    GM = GameManager::Instance();
    playerAnim = self.GetComponent<Animator>();
    if (GameObject* gc = GameObject::FindWithTag(Tags::gameController)) hash = gc->GetComponent<HashIDs>();
    if (GameObject* dust = GameObject::Find(Constants::OBJ_PATH_FALLDUST))
        dustParticles = dust->GetComponentInChildren<ParticleSystem>(true);
    playerControl = self.GetComponent<PlayerController>();
    audio = self.GetComponent<AudioSource>();
}

void PlayerHealth::Start() {
    isDead = false;
    // The magic amounts are not set here; they start at zero and are filled by the Activate
    // methods.
    currentHealth = float(startingHealth);
    if (healthSlider) healthSlider->SetValue(currentHealth);
}

void PlayerHealth::Update() {
    if (damageImage) {
        if (damaged) {
            damageImage->color = flashColour;
        } else {
            // Fades colour and alpha towards fully transparent by a share of what is left. With
            // flashSpeed 5 and a frame of 0.02 s the share is 0.1, so an alpha of 0.1 drops to
            // 0.09. The clamp stops a long frame from overshooting.
            const float t = std::clamp(flashSpeed * Time::deltaTime(), 0.0f, 1.0f);
            damageImage->color = glm::mix(damageImage->color, glm::vec4(0.0f), t);
        }
    }
    // Cleared after use, so a hit shows the full flash colour for one update and then fades.
    damaged = false;
}

void PlayerHealth::TakeDamage(float amount, int enemy) {
    // Set before the shield is tested, so an absorbed hit flashes too.
    damaged = true;
    if (GM && GM->defenceActive) {
        // The shield takes a share of the hit instead of health, never spilling over.
        currentDefense -= shieldMulti * amount;
        if (defenceSlider) defenceSlider->SetValue(currentDefense);
        // With shieldMulti 0.25 a hit of 20 costs 5 shield. If only 3 were left, the shield ends
        // at -2 and the health still loses nothing; the next hit is the first to reach it.
        if (currentDefense <= 0.0f) {
            GM->defenceActive = false;
            if (defenceIcon) defenceIcon->SetActive(false);
        }
        return;
    }
    currentHealth -= amount;
    if (healthSlider) healthSlider->SetValue(currentHealth);
    // Health can go on falling below zero with further hits; testing isDead keeps them from
    // starting a second death sequence.
    if (currentHealth <= 0.0f && !isDead) {
        isDead = true;
        if (playerControl) {
            playerControl->EnableControls(false);
            // SetIdle moves the body back to its stored height, and only then is it made
            // kinematic.
            playerControl->SetIdle();
            playerControl->SetKinematic(true);
        }
        Death(0, enemy);
    }
}

SequenceRef PlayerHealth::Death(int time, int enemy) { return StartSequence(DeathRoutine(*this, time, enemy)); }

SequenceRef PlayerHealth::DrownInWater(float delayTime) { return StartSequence(DrownRoutine(*this, delayTime)); }

SequenceRef PlayerHealth::DeathSound(float delayTime) { return StartSequence(DeathSoundRoutine(*this, delayTime)); }

SequenceRef PlayerHealth::StartDust(float delayTime) { return StartSequence(DustRoutine(*this, delayTime)); }

SequenceRef PlayerHealth::InstantiateAngel(float delayTime) { return StartSequence(AngelRoutine(*this, delayTime)); }

SequenceRef PlayerHealth::GameOverScreen(float delayTime) {
    return StartSequence(GameOverRoutine(*this, delayTime));
}

}  // namespace mt
