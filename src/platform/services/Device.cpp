/*
 * Answers what the game asks of a desktop: its language, opening an address, and quitting. For the
 * language, a locale string from the environment or from SDL goes through
 * SystemLanguageFromLocale, which splits it into parts and looks them up. For an address, OpenURI
 * passes on only what DesktopUrlFor returns, so that function decides what may reach SDL_OpenURL.
 * DeviceService registers a DesktopDevice when the engine has no device service yet.
 */
#include "Device.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "Files.h"

namespace mt {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Only s is folded to lower case, so prefix must be given in lower case or it never matches.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && Lower(s.substr(0, prefix.size())) == prefix;
}

// Script outranks region: "zh-Hant-CN" is Traditional although its region alone would give
// Simplified. Both arguments must already be lower case.
SystemLanguage ChineseFor(const std::string& script, const std::string& region) {
    if (script == "hant") return SystemLanguage::ChineseTraditional;
    if (script == "hans") return SystemLanguage::ChineseSimplified;
    if (region == "tw" || region == "hk" || region == "mo") return SystemLanguage::ChineseTraditional;
    if (region == "cn" || region == "sg") return SystemLanguage::ChineseSimplified;
    return SystemLanguage::Chinese;
}

}  // namespace

// Splits at '-' and '_' and tells the parts apart by position and length. "zh_Hant_TW.UTF-8" loses
// its encoding, then gives language "zh", script "hant" and region "tw", hence ChineseTraditional.
// An empty or unlisted language gives Unknown.
SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
    // Drop the encoding and modifier ("de_DE.UTF-8", "sr_RS@latin").
    locale = locale.substr(0, std::min(locale.find('.'), locale.find('@')));
    std::string language, script, region;
    std::size_t start = 0;
    // The last piece sets start to size + 1, which ends the loop. With <= an empty locale still
    // makes one pass and leaves language empty.
    for (int part = 0; start <= locale.size(); ++part) {
        std::size_t end = locale.find_first_of("-_", start);
        if (end == std::string_view::npos) end = locale.size();
        std::string piece = Lower(locale.substr(start, end - start));
        if (part == 0)
            language = piece;
        else if (piece.size() == 4)
            script = piece;
        else if (region.empty() && (piece.size() == 2 || piece.size() == 3))
            region = piece;
        start = end + 1;
    }

    using L = SystemLanguage;
    static const std::pair<const char*, SystemLanguage> table[] = {
        {"af", L::Afrikaans}, {"ar", L::Arabic}, {"eu", L::Basque}, {"be", L::Belarusian},
        {"bg", L::Bulgarian}, {"ca", L::Catalan}, {"cs", L::Czech}, {"da", L::Danish},
        {"nl", L::Dutch}, {"en", L::English}, {"et", L::Estonian}, {"fo", L::Faroese},
        {"fi", L::Finnish}, {"fr", L::French}, {"de", L::German}, {"el", L::Greek},
        {"he", L::Hebrew}, {"iw", L::Hebrew}, {"hi", L::Hindi}, {"hu", L::Hungarian},
        {"is", L::Icelandic}, {"id", L::Indonesian}, {"in", L::Indonesian}, {"it", L::Italian},
        {"ja", L::Japanese}, {"ko", L::Korean}, {"lv", L::Latvian}, {"lt", L::Lithuanian},
        {"no", L::Norwegian}, {"nb", L::Norwegian}, {"nn", L::Norwegian}, {"pl", L::Polish},
        {"pt", L::Portuguese}, {"ro", L::Romanian}, {"ru", L::Russian}, {"sh", L::SerboCroatian},
        {"sr", L::SerboCroatian}, {"hr", L::SerboCroatian}, {"bs", L::SerboCroatian},
        {"sk", L::Slovak}, {"sl", L::Slovenian}, {"es", L::Spanish}, {"sv", L::Swedish},
        {"th", L::Thai}, {"tr", L::Turkish}, {"uk", L::Ukrainian}, {"vi", L::Vietnamese},
    };
    // Chinese is settled before the table, since its code alone does not tell the variants apart.
    if (language == "zh") return ChineseFor(script, region);
    for (const auto& [code, lang] : table)
        if (language == code) return lang;
    return L::Unknown;
}

std::optional<std::string> DesktopUrlFor(std::string_view uri) {
    for (char c : uri)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return std::nullopt;   // no spaces or controls
    if (StartsWithNoCase(uri, "http://") || StartsWithNoCase(uri, "https://")) return std::string(uri);
    constexpr std::string_view market = "market://details?id=";
    if (StartsWithNoCase(uri, market)) {
        std::string_view id = uri.substr(market.size());
        bool valid = !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_';
        });
        // An id with any other character, such as "a.b&x=1", is not turned into a link, so it
        // cannot add query parameters; it falls through to the final nullopt.
        if (valid) return "https://play.google.com/store/apps/details?id=" + std::string(id);
    }
    // A folder of the game's own data (the share folder) may be shown in the file manager;
    // no other local path is opened.
    constexpr std::string_view file = "file://";
    if (StartsWithNoCase(uri, file)) {
        namespace fs = std::filesystem;
        // The error_code overloads keep a bad path from throwing; an error in resolving either
        // path means refusal.
        std::error_code dirError, dataError, kindError;
        // Both paths are made canonical before comparison, so ".." and symbolic links count by
        // where they lead, not by how they are spelled.
        fs::path dir = fs::weakly_canonical(fs::path(std::string(uri.substr(file.size()))), dirError);
        fs::path data = fs::weakly_canonical(fs::path(Files::PersistentDataPath()), dataError);
        if (!dirError && !dataError && fs::is_directory(dir, kindError)) {
            // Compares whole path components, so with data in /x/game the folder /x/game2 does not
            // match, as a plain string prefix would. Reaching data.end() means dir is the data
            // folder or lies below it.
            auto [d, r] = std::mismatch(data.begin(), data.end(), dir.begin(), dir.end());
            if (d == data.end()) return "file://" + dir.string();
        }
    }
    return std::nullopt;
}

SystemLanguage DesktopDevice::systemLanguage() const {
    // A variable set to an empty string counts as unset. A non-empty one is final: if its language
    // is not recognised the result is Unknown, without asking SDL.
    if (const char* forced = std::getenv(kLanguageVariable); forced && *forced)
        return SystemLanguageFromLocale(forced);
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return SystemLanguage::Unknown;
    SystemLanguage result = SystemLanguage::Unknown;
    // Only the first entry, the most preferred locale, is used; the country may be null, and then
    // the language stands alone.
    if (locales[0].language) {
        std::string locale = locales[0].language;
        if (locales[0].country) locale += std::string("-") + locales[0].country;
        result = SystemLanguageFromLocale(locale);
    }
    // SDL returns the list as one allocation owned by the caller, so a single free releases it;
    // the strings were copied into locale before this.
    SDL_free(locales);
    return result;
}

bool DesktopDevice::OpenURI(const std::string& uri) {
    auto url = DesktopUrlFor(uri);
    if (!url) {
        Log::Warning("Device: not opening \"" + uri + "\": no desktop page for it");
        return false;
    }
    if (SDL_OpenURL(url->c_str()) != 0) {
        Log::Warning("Device: cannot open " + *url + ": " + SDL_GetError());
        return false;
    }
    return true;
}

void DesktopDevice::Quit() { Engine::Current().RequestQuit(); }

IDevice& DeviceService() {
    Engine& engine = Engine::Current();
    if (auto* d = engine.FindService<IDevice>()) return *d;
    engine.SetService<IDevice>(std::make_shared<DesktopDevice>());
    return *engine.FindService<IDevice>();
}

}  // namespace mt
