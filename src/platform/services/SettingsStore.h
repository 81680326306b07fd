#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mt {

// The persistent key-value settings store. Setters change memory only; Save() writes every
// change in one transaction. Reads see unsaved changes. Main thread only.
//
// Each key holds one typed value (int, float or string). A getter asked for a different type
// than the key holds returns its default, as for a missing key; HasKey is true for any type.
class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;
    virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = "") const = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    virtual bool Save() = 0;   // false (and an error line) when the write failed
    // False for a store that keeps this run's changes in memory only (the data folder cannot
    // be written), or whose last save failed (a full disk): the player is told that progress
    // will not be saved.
    virtual bool writesToDisk() const { return true; }
};

// Finds the engine's settings store (set by the app or a test). When none is set, opens the
// SQLite store at <persistent data path>/settings.db and registers it with the engine.
ISettingsStore& Settings();

// Opens the SQLite store at `path`. When it cannot be opened for writing, the values it holds
// are read into a memory store, so the player's progress still shows; when not even that works,
// the memory store starts empty. Either fallback logs an error and does not write to disk.
std::shared_ptr<ISettingsStore> OpenSettingsStore(const std::string& path);

}  // namespace mt
