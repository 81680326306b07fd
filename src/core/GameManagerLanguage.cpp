/*
 * Picks the display language and keeps its message table in memory. SetLang settles on a supported
 * code, then LoadI18N reads that language's packaged XML and fills its gaps from English. Text
 * only looks up the resulting static table, so it reflects the last LoadI18N, not the last
 * SetLang. When the chosen resource is unusable, the whole game switches to English, which in turn
 * can fall back on a copy built into the game.
 */
#include <charconv>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "core/Constants.h"
#include "core/GameManager.h"
#include "core/BuiltInEnglish.h"
#include "core/LanguageCodes.h"
#include "core/LanguageResource.h"
#include "platform/engine/Log.h"
#include "platform/services/Device.h"
#include "platform/services/Files.h"
#include "platform/services/SettingsStore.h"

namespace mt {

// The keys are also the codes SetLang accepts. A code added here needs its own locale resource
// too, or LoadI18N ends up in English.
const std::map<std::string, std::string> GameManager::langs = {
    {"en", "English"},
    {"de", "German"},
    {"ru", "Russian"},
    {"es", "Spanish"},
    {"fr", "French"},
    {"pt", "Portuguese"},
    {"sv", "Swedish"},
    {"da", "Danish"},
    {"nl", "Dutch"},
    {"cs", "Czech"},
    {"pl", "Polish"},
    {"tr", "Turkish"},
    {"it", "Italian"},
    {"zh-cn", "Chinese - Simplified"},
    {"zh-tw", "Chinese - Traditional"},
    {"ja", "Japanese"},
    {"ko", "Korean - South Korea"},
};
const std::string GameManager::defaultLang = "en";
std::string GameManager::gameLang;
std::map<int, std::string> GameManager::I18N;

namespace {

// A decimal integer, surrounding spaces allowed; anything else files the text under 0.
int MessageId(std::string_view text) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    // from_chars takes neither leading spaces nor a plus sign, so both are stripped first: " +12 "
    // becomes "12".
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "12a" stops early and gives 0, as do an empty text and
    // a value too large for int.
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

std::string ResourcePath(const std::string& code) { return "locale/" + code + "/i18n_" + code + ".xml"; }

// Shared by the packaged resources and the built-in English, so path serves only to name the
// source in messages. On failure the reason goes into error and nothing is logged here.
std::optional<std::map<int, std::string>> ParseTable(std::string_view text, const std::string& path, std::string& error) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) {
        error = path + ": " + parsed.description() + " at byte " + std::to_string(parsed.offset);
        return std::nullopt;
    }
    // The root element may have any name; only its messages child is looked for.
    pugi::xml_node messages = doc.document_element().child("messages");
    if (!messages) {
        error = path + ": no <messages> element";
        return std::nullopt;
    }
    std::map<int, std::string> table;
    for (pugi::xml_node entry : messages.children()) {
        if (entry.type() != pugi::node_element) continue;
        // An entry without an id reads as an empty string and so lands under 0.
        int id = MessageId(entry.attribute("id").as_string());
        // emplace leaves an existing key alone, which is what keeps the first of two equal ids.
        if (!table.emplace(id, entry.attribute("text").as_string()).second)
            Log::Warning(path + ": message " + std::to_string(id) + " repeated; the first one is kept");
    }
    return table;
}

std::optional<std::map<int, std::string>> ReadTable(const std::string& code, std::string& error) {
    const std::string path = ResourcePath(code);
    auto text = Files::ReadPackagedText(path);
    if (!text) {
        error = path + " not found";
        return std::nullopt;
    }
    return ParseTable(*text, path, error);
}

// The English texts: the packaged resource, or the copy built into the game when that is
// unusable, so that no caption is ever blank.
std::map<int, std::string> EnglishTable() {
    std::string error;
    // The reason for the failure is still needed for the log line below, so the built-in attempt
    // gets an error string of its own.
    if (auto table = ReadTable(GameManager::defaultLang, error)) return std::move(*table);
    Log::Error("Language resource unusable, using the built-in English texts: " + error);
    std::string builtInError;
    auto table = ParseTable(BuiltInEnglishXml(), "built-in English", builtInError);
    if (!table) {
        Log::Error("Language resource unusable: " + builtInError);
        return {};
    }
    return std::move(*table);
}

}  // namespace

std::optional<std::map<int, std::string>> ParseLanguageResource(std::string_view text, const std::string& path,
                                                                 std::string& error) {
    return ParseTable(text, path, error);
}

std::string LanguageCodeFor(SystemLanguage language) {
    switch (language) {
        // Chinese without a stated script counts as simplified.
        case SystemLanguage::Chinese:
        case SystemLanguage::ChineseSimplified: return Constants::LANG_ZH_CN;
        case SystemLanguage::ChineseTraditional: return Constants::LANG_ZH_TW;
        case SystemLanguage::Czech: return Constants::LANG_CS;
        case SystemLanguage::Danish: return Constants::LANG_DA;
        case SystemLanguage::Dutch: return Constants::LANG_NL;
        case SystemLanguage::French: return Constants::LANG_FR;
        case SystemLanguage::German: return Constants::LANG_DE;
        case SystemLanguage::Italian: return Constants::LANG_IT;
        case SystemLanguage::Japanese: return Constants::LANG_JA;
        case SystemLanguage::Korean: return Constants::LANG_KO;
        case SystemLanguage::Polish: return Constants::LANG_PL;
        case SystemLanguage::Portuguese: return Constants::LANG_PT;
        case SystemLanguage::Russian: return Constants::LANG_RU;
        case SystemLanguage::Spanish: return Constants::LANG_ES;
        case SystemLanguage::Swedish: return Constants::LANG_SV;
        case SystemLanguage::Turkish: return Constants::LANG_TR;
        default: return Constants::LANG_EN;
    }
}

// Matching is exact, case included: "zh-cn" is kept, "zh-CN" becomes "en". The loaded texts stay
// as they were until LoadI18N runs.
void GameManager::SetLang(const std::string& lang) { gameLang = langs.count(lang) ? lang : defaultLang; }

void GameManager::LoadI18N() {
    I18N = {};
    std::string error;
    // English is not read here because EnglishTable below reads it in any case; an empty table
    // without an error therefore means English was asked for.
    auto table = gameLang == defaultLang ? std::nullopt : ReadTable(gameLang, error);
    if (!table && gameLang != defaultLang) {
        // The resources ship with the game, so this is a broken install: show English rather
        // than blank captions.
        Log::Error("Language resource unusable, using English: " + error);
        // Changing the code as well keeps PrivacyText in the same language as the captions.
        gameLang = defaultLang;
    }
    std::map<int, std::string> english = EnglishTable();
    if (!table) {
        I18N = std::move(english);
        return;
    }
    std::string missing;
    for (auto& [id, text] : english) {
        // Only ids the translation lacks are added. With 1 and 3 translated and 1, 2 and 3 in
        // English, message 2 comes from English and is listed as missing.
        if (table->emplace(id, std::move(text)).second) missing += (missing.empty() ? "" : ", ") + std::to_string(id);
    }
    if (!missing.empty())
        Log::Warning(ResourcePath(gameLang) + ": no text for message(s) " + missing + "; shown in English");
    I18N = std::move(*table);
}

// Stores nothing, so while no language has been saved, LoadPlayerPerfs follows the device setting
// again at each load.
void GameManager::CheckAndSetSystemLanguage() {
    SetLang(LanguageCodeFor(DeviceService().systemLanguage()));
    LoadI18N();
}

void GameManager::SetLanguage(const std::string& lang) {
    SetLang(lang);
    LoadI18N();
    // The code is saved as it was requested, not as gameLang ended up, so a fallback to English
    // does not replace the player's choice in the store.
    Settings().SetString("language", lang);
}

std::string GameManager::Text(int messageId) {
    auto it = I18N.find(messageId);
    return it == I18N.end() ? std::string() : it->second;
}

// Reads the file on each call and, unlike LoadI18N, leaves gameLang alone when it falls back to
// English. There is no built-in copy here: the result is empty when the English file is missing
// too.
std::string GameManager::PrivacyText() {
    const auto path = [](const std::string& code) { return "locale/" + code + "/privacy_" + code + ".txt"; };
    if (auto text = Files::ReadPackagedText(path(gameLang))) return *text;
    if (gameLang != defaultLang) {
        Log::Warning(path(gameLang) + " not found; showing the English privacy text");
        if (auto text = Files::ReadPackagedText(path(defaultLang))) return *text;
    }
    Log::Error(path(defaultLang) + " not found; no privacy text to show");
    return {};
}

}  // namespace mt
