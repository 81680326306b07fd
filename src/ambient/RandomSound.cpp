/*
 * Draws a clip index on waking, so the clips must be set by then, and at start hands that clip to
 * the audio source and plays it.
 */
#include "ambient/RandomSound.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace mt {

void RandomSound::Awake() {
    audio = GetComponent<AudioSource>();
    num = Random::Range(0, int(clips.size()));
}

void RandomSound::Start() {
    if (clips.empty() || !audio) {
        Log::Error("RandomSound: " + gameObject().name() + " has no clips or no audio source");
        return;
    }
    audio->clip = clips[std::size_t(num)];
    audio->Play();
}

}  // namespace mt
