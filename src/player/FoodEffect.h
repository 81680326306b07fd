#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Component.h"

namespace mt {

class AudioClip;
class AudioSource;
class ParticleSystem;

// The sound and particle burst of eating one kind of food, played where the character is.
// Several audio sources let quick bites overlap.
class FoodEffect : public Behaviour {
    MT_COMPONENT(FoodEffect)
public:
    static constexpr int kParticleCount = 20;

    std::vector<std::shared_ptr<const AudioClip>> sounds;   // set on the template
    std::vector<AudioSource*> audio;                          // every source on the object, in order
    ParticleSystem* particles = nullptr;

    FoodEffect() = default;
    FoodEffect(const FoodEffect& other) : Behaviour(other), sounds(other.sounds) {}

    void Awake() override;
    void PlayEffect();
};

}  // namespace mt
