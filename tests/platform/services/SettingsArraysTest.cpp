/*
 * Checks how int arrays and bools are kept in a settings store: arrays as comma-separated text,
 * bools as ints. One test sends values through a database file and a second open. The other puts
 * malformed or wrongly typed values into a memory store and expects the defaults, with one warning
 * per failed read.
 */
#include <gtest/gtest.h>

#include <climits>

#include "TempDir.h"
#include "platform/engine/Log.h"
#include "platform/services/MemorySettingsStore.h"
#include "platform/services/SettingsArrays.h"
#include "platform/services/SqliteSettingsStore.h"

namespace mt {
namespace {

TEST(SettingsArrays, RoundTripThroughTheDatabase) {
    test::TempDir dir;
    const std::string path = dir / "settings.db";
    const std::vector<int> stars = {3, 2, -1, 0, INT_MIN, INT_MAX};
    {
        // This store closes at the end of the block, so the reads below come from the file.
        auto store = SqliteSettingsStore::Open(path);
        ASSERT_TRUE(store);
        SetIntArray(*store, "level_stars", stars);
        SetIntArray(*store, "level_scores", {});
        SetBool(*store, "rated", true);
        SetBool(*store, "gplay_connected", false);
        ASSERT_TRUE(store->Save());
    }
    auto store = SqliteSettingsStore::Open(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(GetIntArray(*store, "level_stars"), stars);
    EXPECT_EQ(store->GetString("level_stars"), "3,2,-1,0,-2147483648,2147483647");   // readable by hand
    EXPECT_TRUE(store->HasKey("level_scores"));
    EXPECT_EQ(GetIntArray(*store, "level_scores", 1), std::vector<int>{});   // stored empty, not absent
    EXPECT_TRUE(GetBool(*store, "rated"));
    EXPECT_FALSE(GetBool(*store, "gplay_connected", true));
    EXPECT_EQ(store->GetInt("rated"), 1);
}

TEST(SettingsArrays, AbsentAndDamagedValuesReadAsTheDefault) {
    MemorySettingsStore store;
    store.SetString("a_text", "1,2,x");
    store.SetString("a_trailing", "1,2,");
    store.SetString("a_spaces", "1, 2");
    store.SetString("a_overflow", "99999999999");
    store.SetInt("a_int", 5);
    store.SetFloat("a_float", 1.5f);
    store.SetString("b_text", "true");
    store.SetFloat("b_float", 1.0f);

    LogCapture log;
    // The last two arguments are the length and the fill of the default: 3 and -1 give three times
    // -1.
    EXPECT_EQ(GetIntArray(store, "absent", 3, -1), (std::vector<int>{-1, -1, -1}));
    EXPECT_TRUE(GetBool(store, "absent", true));
    EXPECT_TRUE(log.lines().empty()) << "an absent key is not damage";

    for (const char* key : {"a_text", "a_trailing", "a_spaces", "a_overflow", "a_int", "a_float"}) {
        SCOPED_TRACE(key);
        log.Clear();
        // One bad element discards the whole array: "1,2,x" reads as 7,7 and not as a mix.
        EXPECT_EQ(GetIntArray(store, key, 2, 7), (std::vector<int>{7, 7}));
        EXPECT_EQ(log.texts(LogLevel::Warning).size(), 1u);
    }
    for (const char* key : {"b_text", "b_float"}) {
        SCOPED_TRACE(key);
        log.Clear();
        // Both defaults are tried, so a fixed answer could not pass; each call logs its own
        // warning, hence two.
        EXPECT_FALSE(GetBool(store, key, false));
        EXPECT_TRUE(GetBool(store, key, true));
        EXPECT_EQ(log.texts(LogLevel::Warning).size(), 2u);
    }
    store.SetInt("b_int", -3);   // any non-zero int is true
    EXPECT_TRUE(GetBool(store, "b_int"));
}

}  // namespace
}  // namespace mt
