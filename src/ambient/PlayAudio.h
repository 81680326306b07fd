#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Component.h"

namespace mt {

class AudioClip;
class AudioSource;

// Plays the object's own audio source on its first frame.
class PlayAudio : public Behaviour {
    MT_COMPONENT(PlayAudio)
public:
    AudioSource* audio = nullptr;

    void Awake() override;
    void Start() override;
};

}  // namespace mt
