/*
 * Checks how a progress record is turned into bytes and back. One test fixes the exact layout with
 * a stream built by hand, others write and read records of several table lengths, and the rest
 * feed in bytes that are damaged, of another class or from another version. Reading gives an empty
 * optional on failure and reports the reason through the log.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "cloud/SaveGameData.h"
#include "level/LevelStreamClasses.h"
#include "level/ObjectStreamWriter.h"
#include "level/StreamBytes.h"
#include "platform/engine/Log.h"

namespace mt {
namespace {

using test::StreamBytes;
using Bytes = std::vector<std::uint8_t>;

TEST(SaveGameData, ByteLayout) {
    const std::vector<std::int32_t> scores{120, 0}, stars{3, -1}, totals{150, 90};
    const SaveGameData data(scores, stars, totals, 50, 2, 3);

    StreamBytes e;
    e.header().library(2);
    e.u8(5).i32(1).str("SaveGameData").i32(6);
    // Member names are part of the stored bytes, so "levelMaxcScores" must keep this spelling for
    // existing saves to be read.
    e.str("levelScores").str("levelStars").str("levelMaxcScores").str("maxLevel").str("currLevel").str("maxUnlockedLevel");
    e.u8s({7, 7, 7, 0, 0, 0}).u8s({8, 8, 8, 8, 8, 8}).i32(2);
    // The tables are written as references 3, 4 and 5, with the arrays of those ids after the
    // record; the three counters stand in the record itself.
    e.ref(3).ref(4).ref(5).i32(50).i32(2).i32(3);
    e.int32Array(3, {120, 0}).int32Array(4, {3, -1}).int32Array(5, {150, 90}).end();
    EXPECT_EQ(SaveGameData::ToByteArray(data), e.bytes);
}

TEST(SaveGameData, RoundTripsKeepEveryLength) {
    // The record itself sets no limits: 60 entries and negative totals come back unchanged. For
    // length 20, scores run from 100 to 119, totals from -7 to 12, and the counters are 10 and 11.
    for (int length : {50, 20, 60, 0}) {
        std::vector<std::int32_t> scores(length), stars(length, -1), totals(length);
        std::iota(scores.begin(), scores.end(), 100);
        std::iota(totals.begin(), totals.end(), -7);
        if (length > 3) stars[3] = 2;
        const SaveGameData data(scores, stars, totals, 50, length / 2, length / 2 + 1);
        const Bytes bytes = SaveGameData::ToByteArray(data);
        std::optional<SaveGameData> back = SaveGameData::FromByteArray(bytes);
        ASSERT_TRUE(back) << length;
        EXPECT_EQ(*back, data) << length;
        // A table of length 0 comes back as an empty table, not as a missing one.
        EXPECT_EQ(back->levelScores->size(), std::size_t(length));
        EXPECT_EQ(SaveGameData::ToByteArray(*back), bytes) << length;
    }
}

TEST(SaveGameData, RecordOwnsCopiesOfTheTables) {
    std::vector<std::int32_t> scores(50, 10), stars(50, 1), totals(50, 30);
    const SaveGameData data(scores, stars, totals, 50, 4, 5);
    scores[0] = 999;
    stars[1] = -1;
    totals[2] = 0;
    EXPECT_EQ((*data.levelScores)[0], 10);
    EXPECT_EQ((*data.levelStars)[1], 1);
    EXPECT_EQ((*data.levelMaxcScores)[2], 30);
}

TEST(SaveGameData, BadBytesAreLoggedAndGiveNothing) {
    LogCapture log;
    EXPECT_FALSE(SaveGameData::FromByteArray({}));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Serialization of zero sized array!"));
    EXPECT_EQ(log.lines().size(), 1u);

    std::vector<std::int32_t> t(50, 1);
    Bytes cut = SaveGameData::ToByteArray(SaveGameData(t, t, t, 50, 1, 1));
    cut.resize(cut.size() - 1);
    GameLevelBinHolder level;
    // In turn: a record short of its last byte, two stray bytes, and a well-formed stream whose
    // root is another class.
    const Bytes damaged[] = {cut, Bytes{0x00, 0x02}, ObjectStreamWriter::Write(level)};
    for (const Bytes& bytes : damaged) {
        log.Clear();
        EXPECT_FALSE(SaveGameData::FromByteArray(bytes));
        const auto errors = log.texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].starts_with("Error when reading stream: ")) << errors[0];
        EXPECT_GT(errors[0].size(), std::string("Error when reading stream: ").size());
    }
    // The log is cleared at the start of each pass, so it still holds the error of the last input.
    // The level stream must therefore stay last in the list.
    EXPECT_EQ(log.texts(LogLevel::Error).back(),
              "Error when reading stream: the root object is a GameLevelBinHolder, not a SaveGameData");
}

// Older records may lack a member or carry one this version does not know.
TEST(SaveGameData, ReadsRecordsOfOtherVersions) {
    StreamBytes b;
    b.header().library(2);
    b.u8(5).i32(1).str("SaveGameData").i32(4).str("levelScores").str("currLevel").str("playTime").str("maxUnlockedLevel");
    b.u8s({7, 0, 0, 0}).u8s({8, 8, 11, 8}).i32(2);
    // The unknown 12.5 lies between the two counters, so the reader has to step over it to find
    // 10.
    b.ref(3).i32(9).f32(12.5f).i32(10);
    b.int32Array(3, {5, 6, 7}).end();
    std::optional<SaveGameData> data = SaveGameData::FromByteArray(b.bytes);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->levelScores, (std::vector<std::int32_t>{5, 6, 7}));
    // A missing table stays without a value, while a missing number reads as 0.
    EXPECT_FALSE(data->levelStars.has_value());
    EXPECT_EQ(data->maxLevel, 0);
    EXPECT_EQ(data->currLevel, 9);
    EXPECT_EQ(data->maxUnlockedLevel, 10);
}

}  // namespace
}  // namespace mt
