/*
 * Builds int arrays, bools and type-checked reads on the plain getters and setters of
 * ISettingsStore. The checked reads share one path: HasKey first, so that an absent key gives the
 * default silently, then a type probe, which logs a warning and gives the default on a mismatch,
 * and only then the real read. Arrays pass through a comma-separated string, so they need the
 * string probe and a successful decode.
 */
#include "SettingsArrays.h"

#include <charconv>
#include <string>

#include "platform/engine/Log.h"

namespace mt {
namespace {

// Neither GetInt nor GetString can tell "absent" from "another type" through the interface, so
// a type probe reads the key twice with two different defaults.
bool HoldsInt(const ISettingsStore& store, std::string_view key) {
    // A stored 5 passes the first test. A stored 0 fails it, but the second read returns 0 rather
    // than the default 1, so it passes there. A key of another type gives back both defaults and
    // fails both.
    return store.GetInt(key, 0) != 0 || store.GetInt(key, 1) != 1;
}
bool HoldsFloat(const ISettingsStore& store, std::string_view key) {
    return store.GetFloat(key, 0.0f) != 0.0f || store.GetFloat(key, 1.0f) != 1.0f;
}
bool HoldsString(const ISettingsStore& store, std::string_view key) {
    return !store.GetString(key, "").empty() || store.GetString(key, "x") != "x";
}

void WarnDamaged(std::string_view key, std::string_view kind) {
    Log::Warning("Settings store: the stored value of \"" + std::string(key) + "\" is not " + std::string(kind) +
                 "; using the default");
}

}  // namespace

std::string EncodeIntArray(const std::vector<int>& values) {
    std::string out;
    out.reserve(values.size() * 4);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The comma goes before each entry but the first, so none trails at the end, which
        // DecodeIntArray would refuse.
        if (i) out += ',';
        out += std::to_string(values[i]);
    }
    return out;
}

bool DecodeIntArray(std::string_view text, std::vector<int>& out) {
    out.clear();
    if (text.empty()) return true;
    const char* p = text.data();
    const char* end = p + text.size();
    while (true) {
        int v = 0;
        auto [next, ec] = std::from_chars(p, end, v);
        // Refuses a missing number, a leading space and a value outside int. For "1,2," the last
        // pass starts at the end of the text, reads no digits and returns false, with 1 and 2
        // already in out.
        if (ec != std::errc() || next == p) return false;
        out.push_back(v);
        if (next == end) return true;
        if (*next != ',') return false;
        p = next + 1;
    }
}

void SetIntArray(ISettingsStore& store, std::string_view key, const std::vector<int>& values) {
    store.SetString(key, EncodeIntArray(values));
}

std::vector<int> GetIntArray(const ISettingsStore& store, std::string_view key, std::size_t defaultSize,
                             int defaultValue) {
    std::vector<int> fallback(defaultSize, defaultValue);
    if (!store.HasKey(key)) return fallback;
    std::vector<int> values;
    if (!HoldsString(store, key) || !DecodeIntArray(store.GetString(key), values)) {
        WarnDamaged(key, "an int array");
        return fallback;
    }
    // The stored length wins over defaultSize: an array saved with 3 entries comes back with 3
    // even when 5 were asked for.
    return values;
}

void SetBool(ISettingsStore& store, std::string_view key, bool value) { store.SetInt(key, value ? 1 : 0); }

bool GetBool(const ISettingsStore& store, std::string_view key, bool defaultValue) {
    if (!store.HasKey(key)) return defaultValue;
    if (!HoldsInt(store, key)) {
        WarnDamaged(key, "a bool");
        return defaultValue;
    }
    return store.GetInt(key) != 0;
}

int GetCheckedInt(const ISettingsStore& store, std::string_view key, int defaultValue) {
    if (!store.HasKey(key)) return defaultValue;
    if (!HoldsInt(store, key)) {
        WarnDamaged(key, "an int");
        return defaultValue;
    }
    return store.GetInt(key, defaultValue);
}

float GetCheckedFloat(const ISettingsStore& store, std::string_view key, float defaultValue) {
    if (!store.HasKey(key)) return defaultValue;
    if (!HoldsFloat(store, key)) {
        WarnDamaged(key, "a float");
        return defaultValue;
    }
    return store.GetFloat(key, defaultValue);
}

std::optional<std::string> GetCheckedString(const ISettingsStore& store, std::string_view key) {
    if (!store.HasKey(key)) return std::nullopt;
    if (!HoldsString(store, key)) {
        WarnDamaged(key, "a string");
        return std::nullopt;
    }
    return store.GetString(key);
}

}  // namespace mt
