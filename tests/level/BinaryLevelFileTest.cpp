/*
 * Checks how level files are named, decoded and loaded by two routes: a fetch of packaged levels
 * polled across frames, and a direct read from the export folder. Levels are written with
 * ObjectStreamWriter and read back, so the writer and the reader are tested against each other.
 * Failures are told apart by their error text, which makes those strings part of what is tested.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "kit/HeadlessWorld.h"
#include "level/BinaryLevelFile.h"
#include "level/LevelStreamClasses.h"
#include "level/ObjectStreamWriter.h"
#include "level/SampleLevels.h"
#include "platform/services/Files.h"

namespace mt {
namespace {

namespace fs = std::filesystem;

TEST(BinaryLevelFile, NamesAndLocations) {
    EXPECT_EQ(BinaryLevelFileName(7), "Level007.dat");
    EXPECT_EQ(BinaryLevelFileName(42), "Level042.dat");
    EXPECT_EQ(BinaryLevelFileName(50), "Level050.dat");
    EXPECT_EQ(BinaryLevelFileName(1), "Level001.dat");
    EXPECT_EQ(ThreeDigitLevelNumber(1234), "1234");
    // The minus sign is not counted among the three digits, and the line above shows that longer
    // numbers are not cut.
    EXPECT_EQ(ThreeDigitLevelNumber(-7), "-007");
    EXPECT_EQ(PackagedLevelPath(7), "levels/Level007.dat");
    EXPECT_EQ(ExportLevelPath("/data", 12), "/data/Resources/Levels/Level012.dat");
}

TEST(BinaryLevelFile, DecodeGivesTheHolderOrTheReadersError) {
    GameLevelBinHolder other = test::RichLevel();
    other.levelNo = 31;   // exported from another level: no complaint
    BinaryLevelResult ok = DecodeBinaryLevel(ObjectStreamWriter::Write(other));
    ASSERT_TRUE(ok) << ok.error;
    EXPECT_EQ(ok.holder->levelNo, 31);
    EXPECT_TRUE(ok.error.empty());

    // This stream is well formed but holds another class, so the failure must come from the check
    // on the root object.
    const std::vector<std::uint8_t> waypoint = ObjectStreamWriter::Write(Waypoint{1, 2, 3});
    BinaryLevelResult wrongRoot = DecodeBinaryLevel(waypoint);
    EXPECT_FALSE(wrongRoot);
    EXPECT_EQ(wrongRoot.error, "the root object is a Waypoint, not a GameLevelBinHolder");

    std::vector<std::uint8_t> cut = ObjectStreamWriter::Write(other);
    cut.resize(cut.size() / 2);
    BinaryLevelResult truncated = DecodeBinaryLevel(cut);
    EXPECT_FALSE(truncated);
    EXPECT_NE(truncated.error.find("the stream ends"), std::string::npos) << truncated.error;

    // The bytes would decode; the first argument alone, saying that the fetch failed, must produce
    // the error.
    BinaryLevelResult failed = DecodeFetchedLevel(true, ObjectStreamWriter::Write(other));
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.error, "No level file found!");
}

// Points the packaged data path at a temporary folder for each test. The path is shared by the
// whole process, so TearDown restores the old one; the process id in the folder name keeps test
// programs running in parallel apart.
class BinaryLevelFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("level-files-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "levels");
        fs::create_directories(dir_ / "Resources" / "Levels");
        previous_ = Files::PackagedDataPath();
        Files::SetPackagedDataPath(dir_.string());
    }
    void TearDown() override {
        Files::SetPackagedDataPath(previous_);
        fs::remove_all(dir_);
    }
    fs::path dir_;
    std::string previous_;
};

TEST_F(BinaryLevelFiles, PackagedFetchIsPolledUntilDoneThenDecoded) {
    GameLevelBinHolder level = test::RichLevel();
    ASSERT_TRUE(Files::WriteBytes((dir_ / "levels" / "Level007.dat").string(), ObjectStreamWriter::Write(level)));

    kit::HeadlessWorld world;
    world.Open("Level", [](Scene&) {});
    BinaryLevelFetch present = BinaryLevelFetch::Start(7);
    BinaryLevelFetch missing = BinaryLevelFetch::Start(42);
    EXPECT_FALSE(present.Poll().has_value());   // never done on the frame it started
    EXPECT_FALSE(missing.Poll().has_value());   // not even when the file is missing
    // Because && stops early, the missing level is polled only once the present one is done. Both
    // are polled again below, so a finished fetch must keep giving its result.
    ASSERT_TRUE(world.StepUntil([&] { return present.Poll() && missing.Poll(); }, 10));

    std::optional<BinaryLevelResult> got = present.Poll();
    ASSERT_TRUE(*got) << got->error;
    // Writing both holders out again compares everything the writer stores, without naming fields
    // one by one.
    EXPECT_EQ(ObjectStreamWriter::Write(*got->holder), ObjectStreamWriter::Write(level));
    std::optional<BinaryLevelResult> none = missing.Poll();
    EXPECT_FALSE(*none);
    EXPECT_EQ(none->error, "No level file found!");
}

TEST_F(BinaryLevelFiles, DirectReaderOfTheExportLocation) {
    // Without a folder argument, the export path is built from the packaged data path that SetUp
    // replaced.
    EXPECT_EQ(ExportLevelPath(12), (dir_ / "Resources/Levels/Level012.dat").string());
    BinaryLevelResult missing = ReadBinaryLevelFile(ExportLevelPath(12));
    EXPECT_EQ(missing.error, "No level file found!");

    GameLevelBinHolder level = test::RichLevel();
    ASSERT_TRUE(Files::WriteBytes(ExportLevelPath(12), ObjectStreamWriter::Write(level)));
    BinaryLevelResult read = ReadBinaryLevelFile(ExportLevelPath(12));
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.holder->levelNo, level.levelNo);

    // Two bytes cannot be a whole level. The file does exist, though, so its error must differ
    // from the one for a missing file.
    ASSERT_TRUE(Files::WriteBytes(ExportLevelPath(13), {0x00, 0x01}));
    BinaryLevelResult damaged = ReadBinaryLevelFile(ExportLevelPath(13));
    EXPECT_FALSE(damaged);
    EXPECT_NE(damaged.error, "No level file found!");
}

}  // namespace
}  // namespace mt
