#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Component.h"

namespace mt {

class AudioClip;
class AudioSource;

// Plays one of its clips, chosen at random when created, on its first frame.
class RandomSound : public Behaviour {
    MT_COMPONENT(RandomSound)
public:
    std::vector<std::shared_ptr<const AudioClip>> clips;   // set on the object; not empty
    AudioSource* audio = nullptr;
    int num = 0;

    void Awake() override;
    void Start() override;
};

}  // namespace mt
