/*
 * Times a batch of changed settings written and saved through the SQLite store, using a fresh
 * database in a temporary directory that is removed at the end.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/engine/Log.h"
#include "platform/services/SqliteSettingsStore.h"

namespace {

// One settings flush as the game does it: 20 changed keys, one Save().
void BM_SettingsFlush20Keys(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "mt-bench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so dir holds the real path afterwards.
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    auto store = mt::SqliteSettingsStore::Open(dir + "/settings.db");
    if (!store) {
        state.SkipWithError("cannot open the store");
        return;
    }
    std::string keys[20];
    for (int k = 0; k < 20; ++k) keys[k] = "key_" + std::to_string(k);
    int round = 0;
    for (auto _ : state) {
        // The round number enters each value, so every flush writes something new. Of the 20 keys,
        // 7 are strings and 13 are integers.
        ++round;
        for (int k = 0; k < 20; ++k) {
            if (k % 3 == 0)
                store->SetString(keys[k], "3,2,1,0,-1,-1,-1,-1," + std::to_string(round));
            else
                store->SetInt(keys[k], round + k);
        }
        if (!store->Save()) state.SkipWithError("save failed");
    }
    // The store is released before its directory is deleted.
    store.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SettingsFlush20Keys)->Unit(benchmark::kMicrosecond);

}  // namespace
