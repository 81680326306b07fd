#pragma once
#include "platform/engine/Component.h"

namespace mt {

class AudioSource;

// The background music. One per process: it survives scene changes, so the music plays on
// across screens until one of them stops it.
class MusicHandler : public Behaviour {
    MT_COMPONENT(MusicHandler)
public:
    MusicHandler() = default;
    MusicHandler(const MusicHandler& o) : Behaviour(o) {}

    static MusicHandler* Instance() { return instance; }

    AudioSource* audio = nullptr;   // on the same object

    void Play();
    void Stop();

    void Awake() override;
    void OnDestroy() override;

private:
    static MusicHandler* instance;
};

}  // namespace mt
