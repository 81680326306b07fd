/*
 * Holds typed settings in a map and looks them up by key and type. The getters hand their map to
 * three free functions, which the SQLite store calls too, so both stores treat a missing key or a
 * wrong type alike. Setters and deletes change only the live map, and Save copies that map over
 * the committed one. Between two saves the maps may differ, and that difference is the unsaved
 * work.
 */
#include "MemorySettingsStore.h"

#include "platform/engine/Log.h"

namespace mt {

int SettingsMapGetInt(const SettingsMap& values, std::string_view key, int defaultValue) {
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    // get_if gives null for another type and converts nothing: a key holding the float 2.0 yields
    // defaultValue here, not 2.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float SettingsMapGetFloat(const SettingsMap& values, std::string_view key, float defaultValue) {
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string SettingsMapGetString(const SettingsMap& values, std::string_view key, std::string_view defaultValue) {
    auto it = values.find(key);
    if (it == values.end()) return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

int MemorySettingsStore::GetInt(std::string_view key, int defaultValue) const {
    return SettingsMapGetInt(values_, key, defaultValue);
}
float MemorySettingsStore::GetFloat(std::string_view key, float defaultValue) const {
    return SettingsMapGetFloat(values_, key, defaultValue);
}
std::string MemorySettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    return SettingsMapGetString(values_, key, defaultValue);
}
bool MemorySettingsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

// Replaces the old value together with its type, so SetInt on a key that held a string leaves an
// int.
void MemorySettingsStore::SetInt(std::string_view key, int value) { values_.insert_or_assign(std::string(key), value); }
void MemorySettingsStore::SetFloat(std::string_view key, float value) { values_.insert_or_assign(std::string(key), value); }
void MemorySettingsStore::SetString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
}

void MemorySettingsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void MemorySettingsStore::DeleteAll() { values_.clear(); }

bool MemorySettingsStore::Save() {
    // Leaves before committed_ and saveCount_ change, so both still describe the last successful
    // save.
    if (saveFails_) {
        Log::Error("Settings store: saving failed (memory store set to fail); the changes stay in memory");
        return false;
    }
    committed_ = values_;
    ++saveCount_;
    return true;
}

}  // namespace mt
