/*
 * Turns a component's settings and play calls into voices of the AudioWorld. Play and PlayOneShot
 * ask the world for a voice, and the world reads volume, pitch, loop, mute and group back from
 * this object while the voice lives. Only the voice started by Play is remembered, as a slot
 * number with a serial; one-shots are reached through their owner pointer.
 */
#include "AudioSource.h"

#include "AudioWorld.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace mt {

// The playback members keep their defaults, so a copy never controls the voice of its original.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other), clip(other.clip), volume(other.volume), pitch(other.pitch), loop(other.loop),
      mute(other.mute), playOnAwake(other.playOnAwake), outputGroup(other.outputGroup) {}

AudioSource::~AudioSource() {
    // Voices hold a plain pointer to their owner, so they must end before it does.
    if (world_) world_->StopVoicesOf(*this);
}

AudioWorld* AudioSource::World() {
    if (!world_ && Engine::HasCurrent()) world_ = &Engine::Current().Module<AudioWorld>();
    return world_;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("Audio source on \"" + gameObject().transform().path() + "\" is disabled and cannot play");
        return;
    }
    AudioWorld* w = World();
    if (!w) return;
    // Ends only the main voice; one-shots of this source play on.
    if (voice_ >= 0) w->StopVoice(voice_);
    Engine::Note("sound", clip ? std::string_view(clip->name()) : std::string_view("(none)"));
    voice_ = w->StartVoice(*this, clip, false, 1.0f);
    // Slots are reused, so the serial tells this playback from a later one in the same slot.
    voiceSerial_ = w->VoiceSerial(voice_);
}

void AudioSource::Stop() {
    if (!world_) return;
    world_->StopVoicesOf(*this);
    voice_ = -1;
}

void AudioSource::Pause() {
    if (world_) world_->PauseVoicesOf(*this, true);
}

void AudioSource::UnPause() {
    if (world_) world_->PauseVoicesOf(*this, false);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (!isActiveAndEnabled()) {
        Log::Warning("Audio source on \"" + gameObject().transform().path() + "\" is disabled and cannot play");
        return;
    }
    if (AudioWorld* w = World()) {
        Engine::Note("sound", oneShot ? std::string_view(oneShot->name()) : std::string_view("(none)"));
        w->StartVoice(*this, std::move(oneShot), true, volumeScale);
    }
}

// A paused voice counts as not playing.
bool AudioSource::isPlaying() const { return world_ && world_->VoicePlaying(voice_, voiceSerial_); }

float AudioSource::time() const { return world_ ? world_->VoiceTime(voice_, voiceSerial_) : 0.0f; }

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace mt
