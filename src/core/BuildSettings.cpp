/*
 * Reads the packaged settings XML and hands out the settings in force. Current() takes them from
 * the engine's service, loading them there on first use, or from a copy kept for the process when
 * no engine exists; the Constants getters read through it. Parse fails only on malformed XML or a
 * missing root element, while other gaps become warnings and leave values empty. NamesAPublicPage
 * stands apart and tells whether a web address has a host outside the reserved names.
 */
#include "core/BuildSettings.h"

#include <cctype>
#include <charconv>
#include <memory>
#include <pugixml.hpp>

#include "core/Constants.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/services/Files.h"

namespace mt {

// Cuts a lowercased copy down to its host by removing the scheme, path, user part, port and
// trailing dots in turn. Text without a web scheme or without a host gives false.
bool NamesAPublicPage(std::string_view url) {
    std::string lower(url);
    // The cast matters: std::tolower is undefined for negative values, which a plain char can
    // hold.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string_view rest(lower);
    bool web = false;
    for (std::string_view scheme : {"https://", "http://"})
        if (rest.substr(0, scheme.size()) == scheme) {
            rest.remove_prefix(scheme.size());
            web = true;
            break;
        }
    if (!web) return false;
    // The path, query and fragment go first, so an @ or a colon inside them cannot be taken for
    // part of the host.
    std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    if (std::size_t at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
    // The port is cut after the user part, which may contain a colon of its own: cutting
    // name:word@host at the first colon would leave only name.
    host = host.substr(0, host.find(':'));
    while (!host.empty() && host.back() == '.') host.remove_suffix(1);
    if (host.empty()) return false;
    // Matches the name itself or a subdomain of it. The dot test keeps longer words apart:
    // shop.test matches test, but contest does not, as an n stands before the last four letters.
    const auto is = [&](std::string_view name) {
        return host == name || (host.size() > name.size() && host.substr(host.size() - name.size()) == name &&
                                host[host.size() - name.size() - 1] == '.');
    };
    for (std::string_view reserved :
         {"example", "invalid", "test", "localhost", "example.com", "example.net", "example.org"})
        if (is(reserved)) return false;
    return true;
}


namespace {

// pugixml returns null handles for a missing child or attribute, and these read as an empty
// string, so callers need no checks of their own.
std::string Attr(const pugi::xml_node& node, const char* child, const char* attr) {
    return node.child(child).attribute(attr).as_string();
}

// Both kinds of failure are logged and give default settings, so the caller gets an object either
// way.
BuildSettings LoadPackaged() {
    auto text = Files::ReadPackagedText(BuildSettings::kPath);
    if (!text) {
        Log::Error(std::string("Build settings not found: ") + BuildSettings::kPath);
        return {};
    }
    std::string error;
    std::vector<std::string> warnings;
    auto parsed = BuildSettings::Parse(*text, error, &warnings);
    if (!parsed) {
        Log::Error(std::string("Build settings unreadable (") + BuildSettings::kPath + "): " + error);
        return {};
    }
    for (const auto& w : warnings) Log::Warning("Build settings: " + w);
    return std::move(*parsed);
}

}  // namespace

// Levels count from 1, so level 1 reads entry 0. Levels out of range get a reference to a static
// empty string, which stays valid after the return.
const std::string& BuildSettings::AchievementId(int level) const {
    static const std::string none;
    if (level < 1 || level > static_cast<int>(achievementIds.size())) return none;
    return achievementIds[static_cast<std::size_t>(level - 1)];
}

std::optional<BuildSettings> BuildSettings::Parse(std::string_view xml, std::string& error,
                                                  std::vector<std::string>* warnings) {
    // Callers may pass no list, in which case warnings are dropped.
    auto warn = [&](std::string w) {
        if (warnings) warnings->push_back(std::move(w));
    };
    pugi::xml_document doc;
    auto result = doc.load_buffer(xml.data(), xml.size());
    if (!result) {
        error = result.description();
        return std::nullopt;
    }
    pugi::xml_node root = doc.child("settings");
    if (!root) {
        error = "no <settings> element";
        return std::nullopt;
    }

    BuildSettings s;
    s.storePageUrl = Attr(root, "store", "page");
    s.privacyPageUrl = Attr(root, "privacy", "page");
    s.connectivityCheckUrl = Attr(root, "connectivity", "url");
    s.cloudAppId = Attr(root, "cloud", "appId");
    if (s.storePageUrl.empty()) warn("no store page");
    if (s.connectivityCheckUrl.empty()) warn("no connectivity-check address");
    if (s.cloudAppId.empty()) warn("no cloud app id");

    // Tracks which levels had an entry, separately from the ids: an entry with an empty id still
    // claims its level, and a later one for that level is skipped as a repeat.
    std::vector<bool> seen(kAchievementCount, false);
    for (pugi::xml_node a : root.child("achievements").children("achievement")) {
        std::string_view levelText = a.attribute("level").as_string();
        int level = 0;
        auto [end, ec] = std::from_chars(levelText.data(), levelText.data() + levelText.size(), level);
        std::string id = a.attribute("id").as_string();
        // The whole text has to be a number in range. For "7a" from_chars reads 7 but stops at the
        // a, so end falls short and the entry is skipped; an empty text fails through ec.
        if (ec != std::errc() || end != levelText.data() + levelText.size() || level < 1 ||
            level > kAchievementCount) {
            warn("achievement with a bad level \"" + std::string(levelText) + "\"");
            continue;
        }
        auto k = static_cast<std::size_t>(level - 1);
        if (seen[k]) {
            warn("achievement of level " + std::to_string(level) + " repeated; the first one is kept");
            continue;
        }
        seen[k] = true;
        if (id.empty()) warn("achievement of level " + std::to_string(level) + " has no id");
        // Writes by index, so achievementIds must already have kAchievementCount entries in a new
        // BuildSettings.
        s.achievementIds[k] = std::move(id);
    }
    for (int k = 0; k < kAchievementCount; ++k)
        if (!seen[static_cast<std::size_t>(k)]) warn("no achievement for level " + std::to_string(k + 1));

    // Networks are kept in file order, without checks for repeats or empty values.
    for (pugi::xml_node n : root.child("advertising").children("network"))
        s.adNetworks.push_back({n.attribute("name").as_string(), n.attribute("appId").as_string()});
    return s;
}

const BuildSettings& BuildSettings::Current() {
    if (Engine::HasCurrent()) {
        Engine& engine = Engine::Current();
        if (auto* s = engine.FindService<BuildSettings>()) return *s;
        // Default settings from a failed load are stored as well, so later calls find them and do
        // not read the file again.
        engine.SetService<BuildSettings>(std::make_shared<BuildSettings>(LoadPackaged()));
        return *engine.FindService<BuildSettings>();
    }
    // Outside a running game (tools): load once.
    static const BuildSettings loaded = LoadPackaged();
    return loaded;
}

// Needs a current engine, unlike Current(). References obtained from Current() should not be kept
// across this call, since another object takes over the service.
void BuildSettings::SetCurrent(BuildSettings settings) {
    Engine::Current().SetService<BuildSettings>(std::make_shared<BuildSettings>(std::move(settings)));
}

// Looked up on each call, so the result follows a later SetCurrent.
std::string Constants::APP_GOOGLE_PLAY_URL() { return BuildSettings::Current().storePageUrl; }
std::string Constants::APP_PRIVACY_URL() { return BuildSettings::Current().privacyPageUrl; }

}  // namespace mt
