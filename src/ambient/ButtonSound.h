#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Component.h"

namespace mt {

class AudioClip;
class AudioSource;

// The click of a button; bound to its click event.
class ButtonSound : public Behaviour {
    MT_COMPONENT(ButtonSound)
public:
    AudioSource* audio = nullptr;                  // set on the object
    std::shared_ptr<const AudioClip> clip;         // set on the object
    std::shared_ptr<const AudioClip> mapClick;     // set on the object

    void Play();
    void PlayMapSound();
};

}  // namespace mt
