/*
 * Puts the requested clip on one audio source and plays it, or does nothing if either is missing.
 */
#include "ambient/ButtonSound.h"

#include "platform/audio/AudioSource.h"

namespace mt {

void ButtonSound::Play() {
    if (!audio || !clip) return;
    audio->clip = clip;
    audio->Play();
}

void ButtonSound::PlayMapSound() {
    if (!audio || !mapClick) return;
    audio->clip = mapClick;
    audio->Play();
}

}  // namespace mt
