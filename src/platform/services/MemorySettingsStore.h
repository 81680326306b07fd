#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

#include "SettingsStore.h"

namespace mt {

using SettingsValue = std::variant<int, float, std::string>;
using SettingsMap = std::map<std::string, SettingsValue, std::less<>>;

// Typed reads of a key map, shared by the stores: a key of another type reads as missing.
int SettingsMapGetInt(const SettingsMap& values, std::string_view key, int defaultValue);
float SettingsMapGetFloat(const SettingsMap& values, std::string_view key, float defaultValue);
std::string SettingsMapGetString(const SettingsMap& values, std::string_view key, std::string_view defaultValue);

// A settings store with no disk behind it: for tests, and the fallback when no database can be
// created. It keeps what the last Save() committed, so a test can drop the unsaved changes as a
// restart of the game would.
class MemorySettingsStore : public ISettingsStore {
public:
    MemorySettingsStore() = default;
    // Starts from `values` as if they had been saved; `writesToDisk` is what the store reports.
    MemorySettingsStore(SettingsMap values, bool writesToDisk)
        : values_(values), committed_(std::move(values)), writesToDisk_(writesToDisk) {}
    int GetInt(std::string_view key, int defaultValue = 0) const override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;
    bool HasKey(std::string_view key) const override;
    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    bool Save() override;
    bool writesToDisk() const override { return writesToDisk_; }

    // Test hooks.
    void DiscardUnsaved() { values_ = committed_; }      // what a restart would see
    void SetSaveFails(bool fails) { saveFails_ = fails; }
    int saveCount() const { return saveCount_; }        // successful saves
    const SettingsMap& committed() const { return committed_; }

private:
    SettingsMap values_;
    SettingsMap committed_;
    bool saveFails_ = false;
    bool writesToDisk_ = true;   // a test's stand-in for the disk
    int saveCount_ = 0;
};

}  // namespace mt
