/*
 * Keeps one music object alive across scenes and starts or stops its source only when that changes
 * something.
 */
#include "core/MusicHandler.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"

namespace mt {

MusicHandler* MusicHandler::instance = nullptr;

void MusicHandler::Awake() {
    if (instance && instance != this) {
        Destroy(&gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
    audio = GetComponent<AudioSource>();
}

void MusicHandler::OnDestroy() {
    // A duplicate destroyed by Awake must not clear the surviving object's pointer.
    if (instance == this) instance = nullptr;
}

void MusicHandler::Play() {
    if (audio && !audio->isPlaying()) audio->Play();
}

void MusicHandler::Stop() {
    if (audio && audio->isPlaying()) audio->Stop();
}

}  // namespace mt
