#pragma once
#include <cstdint>
#include <memory>

#include "AudioClip.h"
#include "AudioMixer.h"
#include "platform/engine/Component.h"

namespace mt {

class AudioWorld;

// Plays clips on its object, non-positional, through a mixer group. Settings may change while
// it plays; the AudioWorld applies them every frame.
class AudioSource : public Component {
    MT_COMPONENT(AudioSource)
public:
    AudioSource() = default;
    explicit AudioSource(std::shared_ptr<const AudioClip> clip) : clip(std::move(clip)) {}
    AudioSource(const AudioSource& other);   // the settings, not the playback
    ~AudioSource() override;

    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f;    // 0..1
    float pitch = 1.0f;     // playback speed, 0.01..4
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;   // play whenever the source becomes enabled
    std::shared_ptr<AudioMixerGroup> outputGroup;   // nullptr: straight to the output

    // Starts the clip from its beginning, restarting it if it already plays.
    void Play();
    void Stop();    // also ends this source's one-shots
    void Pause();
    void UnPause();
    // Plays `clip` once on top of whatever this source plays, without changing `clip`.
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.0f);

    // True from Play until the clip has played out (forever when looping) or Stop.
    bool isPlaying() const;
    float time() const;   // seconds into the clip

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioWorld;
    AudioWorld* World();
    AudioWorld* world_ = nullptr;
    int voice_ = -1;
    std::uint32_t voiceSerial_ = 0;
};

}  // namespace mt
