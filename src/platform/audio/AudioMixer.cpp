/*
 * Computes the loudness of a tree of mixer groups and lets callers set group volumes by parameter
 * name. SetFloat finds the group behind a parameter and stores a clamped decibel value there;
 * nothing is passed down the tree at that point. A source's gain is worked out when asked for, by
 * walking from its group up to the root, so a change to a parent takes effect at the next query.
 * Groups must exist before a parameter can expose them.
 */
#include "AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"

namespace mt {

void AudioMixerGroup::SetVolumeDb(float db) {
    // NaN fails both of the clamp's comparisons and would be stored as the volume.
    if (std::isnan(db)) return;
    volumeDb_ = std::clamp(db, AudioMixer::kMinDb, AudioMixer::kMaxDb);
}

float AudioMixerGroup::gain() const {
    float g = AudioMixer::DecibelsToGain(volumeDb_);
    return parent_ ? g * parent_->gain() : g;
}

float AudioMixer::DecibelsToGain(float db) {
    // At exactly -80 dB the formula would still give 0.0001, so the floor is turned into true
    // silence here.
    if (!(db > kMinDb)) return 0.0f;   // NaN too
    return std::pow(10.0f, std::min(db, kMaxDb) / 20.0f);
}

float AudioMixer::GainToDecibels(float gain) {
    if (!(gain > 0.0f)) return kMinDb;
    return std::clamp(20.0f * std::log10(gain), kMinDb, kMaxDb);
}

std::shared_ptr<AudioMixer> AudioMixer::CreateDefault() {
    auto m = std::make_shared<AudioMixer>();
    m->AddGroup("Master");
    m->AddGroup("Music", "Master");
    m->AddGroup("Effects", "Master");
    m->ExposeParameter("masterVol", "Master");
    m->ExposeParameter("musicVol", "Music");
    m->ExposeParameter("sfxVol", "Effects");
    return m;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(std::string name, std::string_view parent) {
    std::shared_ptr<AudioMixerGroup> p;
    if (!groups_.empty()) {
        // Without a named parent, a later group hangs below the first one.
        p = FindGroup(parent.empty() ? std::string_view(groups_.front()->name()) : parent);
        if (!p) {
            Log::Error("Audio mixer: no group \"" + std::string(parent) + "\" for \"" + name + "\"");
            return nullptr;
        }
    }
    groups_.push_back(std::make_shared<AudioMixerGroup>(std::move(name), std::move(p)));
    return groups_.back();
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view name) const {
    for (const auto& g : groups_)
        if (g->name() == name) return g;
    return nullptr;
}

bool AudioMixer::ExposeParameter(std::string parameter, std::string_view group) {
    auto g = FindGroup(group);
    if (!g) return false;
    exposed_[std::move(parameter)] = std::move(g);
    return true;
}

bool AudioMixer::SetFloat(std::string_view parameter, float db) {
    auto it = exposed_.find(parameter);
    if (it == exposed_.end()) {
        Log::Warning("Audio mixer: no exposed parameter \"" + std::string(parameter) + "\"");
        return false;
    }
    it->second->SetVolumeDb(db);
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& db) const {
    auto it = exposed_.find(parameter);
    if (it == exposed_.end()) return false;
    db = it->second->volumeDb();
    return true;
}

}  // namespace mt
