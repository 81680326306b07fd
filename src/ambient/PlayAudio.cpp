/*
 * Finds the object's audio source on waking and plays it at start.
 */
#include "ambient/PlayAudio.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"

namespace mt {

void PlayAudio::Awake() { audio = GetComponent<AudioSource>(); }

void PlayAudio::Start() {
    if (audio) audio->Play();
}

}  // namespace mt
