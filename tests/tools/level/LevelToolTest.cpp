/*
 * Tests the level tool through RunLevelTool, with real files and captured streams, so exit codes,
 * messages and written bytes are checked together. The fixture gives each test a scratch
 * directory, and its helpers write an input, run a command and read the result back. The tests
 * cover the round trip from stored bytes to JSON and back, the exact text of a dump, the counts of
 * a check, and the documents that encode must refuse.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "LevelJson.h"
#include "LevelTool.h"
#include "cloud/SaveGameData.h"
#include "level/LevelStreamClasses.h"
#include "level/ObjectStreamWriter.h"
#include "level/SampleLevels.h"

namespace mt {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const fs::path kFixtures = MT_LEVEL_FIXTURES;

class LevelTool : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's files.
        // Tests within one process reuse the path, which TearDown empties between them.
        dir_ = fs::temp_directory_path() / ("level-tool-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Both streams are cleared first, so the text a test reads afterwards belongs to the latest
    // run alone.
    int Run(std::vector<std::string> args) {
        out_.str("");
        err_.str("");
        return RunLevelTool(args, out_, err_);
    }
    std::string File(const std::string& name, const Bytes& bytes) {
        const std::string path = (dir_ / name).string();
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before the path is handed to the tool.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    std::string File(const std::string& name, const std::string& text) { return File(name, Bytes(text.begin(), text.end())); }
    // A file that cannot be opened gives an empty vector, not an error.
    static Bytes Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path dir_;
    std::ostringstream out_, err_;
};

TEST_F(LevelTool, DumpThenEncodeGivesTheSameBytes) {
    // The -1 in the last place makes the arrays uneven, so a lost sign or a dropped last element
    // would change the bytes.
    std::vector<std::int32_t> t(60, 7);
    t[59] = -1;
    const Bytes inputs[] = {ObjectStreamWriter::Write(test::RichLevel()), SaveGameData::ToByteArray(SaveGameData(t, t, t, 50, 3, 4)),
                            Read(kFixtures / "small_level.dat")};
    for (const Bytes& original : inputs) {
        ASSERT_EQ(Run({"dump", File("in.dat", original)}), 0) << err_.str();
        // The dump has to be saved before the next Run, which clears out_.
        const std::string json = File("dump.json", out_.str());
        ASSERT_EQ(Run({"encode", json, (dir_ / "out.dat").string()}), 0) << err_.str();
        EXPECT_EQ(Read(dir_ / "out.dat"), original);
    }
}

// Each binary fixture must be exactly what encode makes of the JSON beside it, so a change to one
// of the pair needs the other changed too.
TEST_F(LevelTool, FixturesMatchTheirJsonSources) {
    for (const char* name : {"small_level", "small_save"}) {
        ASSERT_EQ(Run({"encode", (kFixtures / (std::string(name) + ".json")).string(), (dir_ / "x.dat").string()}), 0)
            << err_.str();
        EXPECT_EQ(Read(dir_ / "x.dat"), Read(kFixtures / (std::string(name) + ".dat"))) << name;
    }
}

TEST_F(LevelTool, DumpShowsMembersInOrderWithShortestFloats) {
    GameLevelBinHolder h;
    h.levelNo = 7;
    LevelObject o;
    o.name = "w\"all";
    o.posX = 0.1f;
    o.posY = -0.0f;
    o.posZ = std::numeric_limits<float>::denorm_min();
    o.rotX = std::nanf("");
    o.rotY = -std::numeric_limits<float>::infinity();
    o.rotZ = 1e8f;
    o.scale = 16777216.0f;
    h.walls.emplace().push_back(o);
    // Appends an absent element, which must appear as null in its place in the list. The empty
    // cubes array below must print as [] and the rocks, never set, as null.
    h.walls->emplace_back();
    h.cubes.emplace();
    ASSERT_EQ(Run({"dump", File("one.dat", ObjectStreamWriter::Write(h))}), 0) << err_.str();
    const std::string expected =
        "{\n"
        "  \"$type\": \"GameLevelBinHolder\",\n"
        "  \"levelNo\": 7,\n"
        "  \"walls\": [\n"
        "    {\n"
        "      \"name\": \"w\\\"all\",\n"
        "      \"hierPath\": null,\n"
        "      \"posX\": 0.1,\n"
        "      \"posY\": -0.0,\n"
        "      \"posZ\": 1e-45,\n"
        "      \"rotationName\": null,\n"
        "      \"rotX\": \"NaN\",\n"
        "      \"rotY\": \"-Infinity\",\n"
        "      \"rotZ\": 1e+08,\n"
        "      \"scale\": 16777216,\n"
        "      \"scaleX\": 0,\n"
        "      \"scaleY\": 0,\n"
        "      \"scaleZ\": 0,\n"
        "      \"id\": 0,\n"
        "      \"waypoints\": null\n"
        "    },\n"
        "    null\n"
        "  ],\n"
        "  \"cubes\": [],\n"
        "  \"rocks\": null,\n";
    // Only the start and the end of the dump are compared; the kinds between rocks and waters are
    // left unchecked.
    EXPECT_EQ(out_.str().substr(0, expected.size()), expected);
    EXPECT_TRUE(out_.str().ends_with("  \"waters\": null\n}\n"));
}

TEST_F(LevelTool, CheckCountsKindsOrFailsWithTheReadersMessage) {
    ASSERT_EQ(Run({"check", (kFixtures / "small_level.dat").string()}), 0) << err_.str();
    const std::string report = out_.str();
    // The walls array has three slots with one empty, hence 2 and 1 absent. A stored but empty
    // array prints a plain 0, while one missing from the file adds "(not stored)".
    for (const char* line : {"level file of level 3\n", "  walls 2 (1 absent)\n", "  bears 1 (1 patrolling)\n", "  hints 1\n",
                             "  magics_map 0\n", "  sands 0 (not stored)\n", "  total 7\n"})
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;

    Bytes cut = Read(kFixtures / "small_level.dat");
    // The fixture has to stay longer than 200 bytes, or this would pad it with zeros instead of
    // cutting it.
    cut.resize(200);
    EXPECT_EQ(Run({"check", File("cut.dat", cut)}), 1);
    EXPECT_NE(err_.str().find("the stream ends"), std::string::npos) << err_.str();
    EXPECT_EQ(Run({"check", (kFixtures / "small_save.dat").string()}), 1);
    EXPECT_NE(err_.str().find("the root object is a SaveGameData, not a GameLevelBinHolder"), std::string::npos) << err_.str();
    EXPECT_EQ(Run({"check", (dir_ / "missing.dat").string()}), 1);
    // A command with a missing argument or an unknown name gives 2, while a file that fails to
    // load gives 1.
    EXPECT_EQ(Run({"check"}), 2);
    EXPECT_EQ(Run({"frobnicate", "x"}), 2);
}

TEST_F(LevelTool, EncodeRejectsDocumentsThatDoNotFit) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each message starts with the path of the value at fault, such as walls[1].id for the second
    // wall. The numbers sit just past a limit: 3000000000 is above 2147483647, and 1e39 is above
    // the largest float, about 3.4e38.
    const Case cases[] = {
        {"[1, 2]", "\"$type\""},
        {"{\"$type\": \"Thing\"}", "\"Thing\" is not a stored class"},
        {"{\"$type\": \"Waypoint\", \"posW\": 1}", "posW: is not a member of Waypoint"},
        {"{\"$type\": \"Waypoint\", \"posX\": \"far\"}", "posX: expected a number"},
        {"{\"$type\": \"Waypoint\", \"posX\": 1e39}", "posX: is out of the range of a float"},
        {"{\"$type\": \"SaveGameData\", \"maxLevel\": 3000000000}", "maxLevel: expected a 32-bit integer"},
        {"{\"$type\": \"SaveGameData\", \"levelStars\": [1, null]}", "levelStars[1]: expected a 32-bit integer"},
        {"{\"$type\": \"GameLevelBinHolder\", \"walls\": [null, {\"id\": 1.5}]}", "walls[1].id: expected a 32-bit integer"},
        {"{\"$type\": \"GameLevelBinHolder\", \"walls\": {}}", "walls: expected an array or null"},
        {"{\"$type\": \"Waypoint\",", "parse error"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run({"encode", File("bad.json", std::string(c.json)), (dir_ / "bad.dat").string()}), 1) << c.json;
        EXPECT_NE(err_.str().find(c.message), std::string::npos) << c.json << " -> " << err_.str();
        // The document is refused before any output is opened, so not even an empty file may
        // appear.
        EXPECT_FALSE(fs::exists(dir_ / "bad.dat"));
    }
    // Members left out keep their defaults; FLT_MAX in its shortest form stays FLT_MAX.
    JsonRecord j = RecordFromJson("{\"$type\": \"Waypoint\", \"posY\": 3.4028235e+38}", GameStreamRegistry());
    ASSERT_TRUE(j.cls) << j.error;
    // This refers into j.record, so j has to outlive it.
    const Waypoint& w = *std::any_cast<Waypoint>(&j.record);
    EXPECT_EQ(w.posX, 0.0f);
    EXPECT_EQ(w.posY, std::numeric_limits<float>::max());
}

}  // namespace
}  // namespace mt
