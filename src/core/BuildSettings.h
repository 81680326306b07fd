#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mt {

// Service identifiers of this build, read from the packaged "config/settings.xml". Kept out of the
// code so that a store build, a test build and a fork only differ in that file.
// Whether `url` is an http(s) address on a name that can resolve on the public web: not empty,
// and not one of the names kept for examples and tests (example.com/.net/.org, .example,
// .invalid, .test, localhost).
bool NamesAPublicPage(std::string_view url);

struct BuildSettings {
    static constexpr int kAchievementCount = 50;
    static constexpr const char* kPath = "config/settings.xml";

    struct AdNetwork {
        std::string name;
        std::string appId;
    };

    std::string storePageUrl;            // Constants::APP_GOOGLE_PLAY_URL
    std::string privacyPageUrl;          // Constants::APP_PRIVACY_URL
    std::string connectivityCheckUrl;    // fetched by the game manager's connectivity check
    std::string cloudAppId;              // saved games and achievements
    std::vector<std::string> achievementIds = std::vector<std::string>(kAchievementCount);   // [level - 1]
    std::vector<AdNetwork> adNetworks;   // in initialisation order

    // The achievement id of a level 1..50; empty when out of range or not configured.
    const std::string& AchievementId(int level) const;

    // Reads the document; nullopt and `error` when it is not a settings document. Missing or
    // repeated entries are reported in `warnings` and leave their value empty.
    static std::optional<BuildSettings> Parse(std::string_view xml, std::string& error,
                                              std::vector<std::string>* warnings = nullptr);

    // The settings of the running game, loaded on first use. A missing or damaged file is logged
    // as an error and gives empty values (the features that need them then report failures).
    static const BuildSettings& Current();
    // Replaces the settings of the running engine (tests).
    static void SetCurrent(BuildSettings settings);
};

}  // namespace mt
