#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mt {

// One bus of the mixer. Its volume is in decibels; the gain a source hears is the product of
// its group's gain and every parent's.
class AudioMixerGroup {
public:
    AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent)
        : name_(std::move(name)), parent_(std::move(parent)) {}

    const std::string& name() const { return name_; }
    const std::shared_ptr<AudioMixerGroup>& parent() const { return parent_; }
    float volumeDb() const { return volumeDb_; }
    void SetVolumeDb(float db);
    float gain() const;   // linear, parents included

private:
    std::string name_;
    std::shared_ptr<AudioMixerGroup> parent_;
    float volumeDb_ = 0.0f;
};

// Groups Master → Music, Effects (CreateDefault) with exposed volume parameters in decibels.
// -80 dB and below is silence; values are kept within -80..+20 dB.
class AudioMixer {
public:
    static constexpr float kMinDb = -80.0f;
    static constexpr float kMaxDb = 20.0f;

    // "Master" with "Music" and "Effects" below it; "masterVol", "musicVol" and "sfxVol"
    // exposed, all at 0 dB.
    static std::shared_ptr<AudioMixer> CreateDefault();

    // The first group is the root; a later group needs an existing parent.
    std::shared_ptr<AudioMixerGroup> AddGroup(std::string name, std::string_view parent = {});
    std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view name) const;
    const std::vector<std::shared_ptr<AudioMixerGroup>>& groups() const { return groups_; }

    // Exposes the volume of `group` under `parameter`.
    bool ExposeParameter(std::string parameter, std::string_view group);
    // False (and nothing changes) for a name that is not exposed.
    bool SetFloat(std::string_view parameter, float db);
    bool GetFloat(std::string_view parameter, float& db) const;

    static float DecibelsToGain(float db);
    static float GainToDecibels(float gain);

private:
    std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
    std::map<std::string, std::shared_ptr<AudioMixerGroup>, std::less<>> exposed_;
};

}  // namespace mt
