#pragma once
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "MemorySettingsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace mt {

// The settings store on an SQLite 3 file (WAL journal, synchronous=NORMAL: a commit survives
// the process being killed; a power cut may lose the last commits but never corrupts the file).
//
// Layout, readable with the sqlite3 shell (`sqlite3 settings.db 'SELECT * FROM settings'`):
//   CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL,
//                          type TEXT NOT NULL CHECK (type = 'int' OR type = 'float' OR type = 'string'),
//                          value NOT NULL);   -- INTEGER, REAL or TEXT, as `type` says
//   PRAGMA user_version = 1
//
// Every row is loaded at open; setters change the copy in memory and Save() writes the changed
// keys (upserts and deletes) in one BEGIN IMMEDIATE transaction. A damaged file is moved aside
// as settings.db.corrupt-<timestamp> and the store starts empty.
class SqliteSettingsStore : public ISettingsStore {
public:
    // nullptr (with an error line) when no usable database can be opened or created at `path`.
    static std::unique_ptr<SqliteSettingsStore> Open(const std::string& path);
    // Every value of the store at `path`, opened read-only and changing nothing on disk; nothing
    // when the file is missing or cannot be read.
    static std::optional<SettingsMap> ReadValues(const std::string& path);
    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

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
    // False from a failed save (a full disk) until a save succeeds again.
    bool writesToDisk() const override { return !saveFailed_; }

    const std::string& path() const { return path_; }
    bool hasUnsavedChanges() const { return clearAll_ || !dirty_.empty(); }

private:
    SqliteSettingsStore(std::string path, sqlite3* db);
    bool Prepare();
    void Set(std::string_view key, SettingsValue value);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    SettingsMap values_;
    std::set<std::string, std::less<>> dirty_;   // keys changed since the last Save
    bool clearAll_ = false;                      // DeleteAll since the last Save
    bool saveFailed_ = false;
};

}  // namespace mt
