/*
 * Chooses the settings store and hands out one shared instance of it. Opening tries a writable
 * SQLite store first, then a memory store filled from the same file, then an empty memory store,
 * so the caller gets a store in each case. With a current engine the store is registered there as
 * a service; without one it is a process-wide static.
 */
#include <filesystem>

#include "Files.h"
#include "MemorySettingsStore.h"
#include "SettingsStore.h"
#include "SqliteSettingsStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace mt {

std::shared_ptr<ISettingsStore> OpenSettingsStore(const std::string& path) {
    if (auto store = SqliteSettingsStore::Open(path)) return store;
    if (std::optional<SettingsMap> values = SqliteSettingsStore::ReadValues(path)) {
        Log::Error("Settings store: " + path + " can only be read; the progress it holds is used, but nothing of this run will be saved");
        return std::make_shared<MemorySettingsStore>(std::move(*values), false);
    }
    Log::Error("Settings store: keeping settings in memory only for this run; they will not be saved");
    return std::make_shared<MemorySettingsStore>(SettingsMap{}, false);
}

ISettingsStore& Settings() {
    auto open = [] {
        std::string path = (std::filesystem::path(Files::PersistentDataPath()) / "settings.db").string();
        Log::Info("Settings store: " + path);
        return OpenSettingsStore(path);
    };
    if (!Engine::HasCurrent()) {
        // Tools without a frame loop share one store for the process.
        static std::shared_ptr<ISettingsStore> processStore = open();
        return *processStore;
    }
    Engine& engine = Engine::Current();
    if (ISettingsStore* store = engine.FindService<ISettingsStore>()) return *store;
    std::shared_ptr<ISettingsStore> store = open();
    // Taken before the move below, which leaves the local pointer empty.
    ISettingsStore& ref = *store;
    engine.SetService<ISettingsStore>(std::move(store));
    return ref;
}

}  // namespace mt
