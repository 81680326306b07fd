#pragma once
#include <glm/glm.hpp>
#include <memory>

#include "platform/engine/Component.h"

namespace mt::ui {
class Slider;
class Image;
}  // namespace mt::ui

namespace mt {

class GameObject;
class AudioSource;
class AudioClip;
class Animator;
class HashIDs;
class GameManager;
class ParticleSystem;
class LevelPause;
class PlayerController;

// The character's health bar, the magic amounts, the red hurt flash and the two ends of a level
// in defeat: the death sequence and drowning. Lives on the character beside PlayerController.
// PlayerHealth.cpp holds health, flash and death; DecreaseWaterProtection and DecreaseMap are
// defined with the water and magic code. Timed operations start themselves on this behaviour.
class PlayerHealth : public Behaviour {
    MT_COMPONENT(PlayerHealth)
public:
    PlayerHealth() = default;
    PlayerHealth(const PlayerHealth&) = default;

    // ---- set on the scene object
    ui::Slider* healthSlider = nullptr;
    ui::Slider* defenceSlider = nullptr;
    ui::Slider* waterSlider = nullptr;
    ui::Slider* mapSlider = nullptr;
    GameObject* defenceIcon = nullptr;
    GameObject* waterIcon = nullptr;
    GameObject* mapIcon = nullptr;
    GameObject* mapButton = nullptr;
    ui::Image* damageImage = nullptr;
    float flashSpeed = 5.0f;
    float shieldMulti = 0.25f;
    glm::vec4 flashColour{1.0f, 0.0f, 0.0f, 0.1f};
    LevelPause* pauseManager = nullptr;
    const GameObject* angel = nullptr;   // template
    std::shared_ptr<const AudioClip> deadSound;
    int startingHealth = 100;

    // ---- found when created
    GameManager* GM = nullptr;
    Animator* playerAnim = nullptr;
    HashIDs* hash = nullptr;
    ParticleSystem* dustParticles = nullptr;
    PlayerController* playerControl = nullptr;
    AudioSource* audio = nullptr;

    // ---- state
    float currentHealth = 0.0f;
    float currentDefense = 0.0f;
    float currentWater = 0.0f;
    float currentMap = 0.0f;
    bool isDead = false;
    bool damaged = false;

    void RemapReferences(const CloneMap& map) override;
    void Awake() override;
    void Start() override;
    void Update() override;   // the hurt flash

    void TakeDamage(float amount, int enemy);
    SequenceRef Death(int time, int enemy);
    SequenceRef DrownInWater(float delayTime);
    SequenceRef DeathSound(float delayTime);
    SequenceRef StartDust(float delayTime);
    SequenceRef InstantiateAngel(float delayTime);
    SequenceRef GameOverScreen(float delayTime);

    // water and magic (PlayerControllerWater.cpp, PlayerControllerMagic.cpp)
    void DecreaseWaterProtection(float amount);
    void DecreaseMap(float amount);
};

}  // namespace mt
