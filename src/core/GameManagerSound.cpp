/*
 * Applies sound and control preferences: each setter updates the field and the settings store, and
 * the volume and sound setters also pass decibels to the mixer.
 */
#include "core/GameManager.h"
#include "platform/audio/AudioMixer.h"
#include "platform/services/SettingsStore.h"

namespace mt {

void GameManager::SetMixerParameter(const char* name, float dB) {
    // Without a mixer the preference is still kept and stored.
    if (mixer) mixer->SetFloat(name, dB);
}

void GameManager::SetMusicVolume(float vol) {
    musicVolume = vol;
    SetMixerParameter("musicVol", vol);
    Settings().SetFloat("musicVol", vol);
}

void GameManager::SetSfxVolume(float vol) {
    sfxVolume = vol;
    SetMixerParameter("sfxVol", vol);
    Settings().SetFloat("sfxVol", vol);
}

void GameManager::SetSoundEnabled(bool val) {
    soundEnabled = val;
    // The mixer gets decibels, where -80 is practically silent, while the store keeps 1 or 0.
    SetMixerParameter("masterVol", val ? 0.0f : -80.0f);
    Settings().SetInt("masterVol", val ? 1 : 0);
}

void GameManager::SetInputType(int type) {
    inputType = type;
    Settings().SetInt("inputType", type);
}

void GameManager::SetInputPosition(int pos) {
    inputPosition = pos;
    Settings().SetInt("inputPos", pos);
}

// Run it after LoadPlayerPerfs; earlier, it would write the field defaults over the stored values.
void GameManager::SetAllSounds() {
    SetMusicVolume(musicVolume);
    SetSfxVolume(sfxVolume);
    SetSoundEnabled(soundEnabled);
    SetInputType(inputType);
    SetInputPosition(inputPosition);
}

}  // namespace mt
