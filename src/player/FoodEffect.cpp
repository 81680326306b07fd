/*
 * Plays a random bite sound on an audio source that is free and emits a fixed number of particles.
 * Awake must have collected the sources and the particle system first. The two halves are
 * independent: without sounds or sources the particles still burst, and without particles the
 * sound still plays.
 */
#include "player/FoodEffect.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/particles/ParticleSystem.h"

namespace mt {

void FoodEffect::Awake() {
    audio = gameObject().GetComponents<AudioSource>();
    particles = gameObject().GetComponentInChildren<ParticleSystem>(true);
}

void FoodEffect::PlayEffect() {
    if (!sounds.empty() && !audio.empty()) {
        const int index = Random::Range(0, int(sounds.size()));
        AudioSource* source = nullptr;
        for (AudioSource* a : audio)
            if (!a->isPlaying()) {
                source = a;
                break;
            }
        // Every source busy: the oldest bite is cut off.
        if (!source) {
            source = audio.front();
            source->Stop();
        }
        source->clip = sounds[std::size_t(index)];
        source->Play();
    }
    if (particles) particles->Emit(kParticleCount);
}

}  // namespace mt
