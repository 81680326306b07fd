/*
 * Pins the bytes that ObjectStreamWriter::Write gives for small levels. The tests fill a
 * GameLevelBinHolder or a single LevelObject, spell out the expected records with StreamBytes,
 * then compare the whole stream or search it for a fragment. HolderClass supplies the root
 * description that both whole-stream tests share. Ids are handed out in sequence across the
 * stream, so one extra or missing object shifts the expected ids after it. Two tests also read the
 * bytes back with ObjectStreamReader.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "level/LevelStreamClasses.h"
#include "level/ObjectStreamReader.h"
#include "level/ObjectStreamWriter.h"
#include "level/StreamBytes.h"

namespace mt {
namespace {

using test::StreamBytes;
using Bytes = std::vector<std::uint8_t>;

// The holder's members as stored, spelled out here so a reordering of the code shows up.
const char* const kHolderArrays[39] = {
    "walls", "cubes", "rocks", "swamps", "rivers", "logs", "sands", "stone_planes", "flower1s", "flower2s",
    "magicsDefence", "magicsWater", "magicsMap", "stumps", "grasses", "bushes", "firs", "fir2s", "tree1s",
    "tree2s", "butterflies", "burs", "stone5s", "stone6s", "stone7s", "boards", "amanitas", "boletuses",
    "apples", "pears", "bears", "wolfs", "springboards", "holeexits", "holestarts", "hints", "shore1s",
    "shore2s", "waters"};

// Leaves the root record open after levelNo: the caller must append one member record per array,
// in kHolderArrays order. The count of 40 is levelNo plus the 39 arrays.
void HolderClass(StreamBytes& b, std::int32_t levelNo) {
    b.u8(5).i32(1).str("GameLevelBinHolder").i32(40).str("levelNo");
    for (const char* name : kHolderArrays) b.str(name);
    // Type codes for all 40 members come first, then their details in the same order: 8 for
    // levelNo, a class name and library id for each array.
    b.u8(0);
    for (int i = 0; i < 39; ++i) b.u8(4);
    b.u8(8);
    for (int i = 0; i < 39; ++i) b.str("LevelObject[]").i32(2);
    b.i32(2).i32(levelNo);
}

void LevelObjectClass(StreamBytes& b, std::int32_t id) {
    b.u8(5).i32(id).str("LevelObject").i32(15);
    for (const char* n : {"name", "hierPath", "posX", "posY", "posZ", "rotationName", "rotX", "rotY", "rotZ",
                          "scale", "scaleX", "scaleY", "scaleZ", "id", "waypoints"})
        b.str(n);
    // One code per member: 1 for the three strings, 0 for the eleven numbers, 4 for waypoints.
    b.u8s({1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 4});
    // Strings have no entry here, so the ten 11s belong to the floats, the 8 to id, and the class
    // name and library to waypoints.
    b.u8s({11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 8}).str("Waypoint[]").i32(2);
    b.i32(2);
}

TEST(ObjectStreamWriter, EmptyLevelIsHeaderLibraryRootAndThirtyNineEmptyArrays) {
    GameLevelBinHolder h;
    h.levelNo = 3;
    for (const BinaryLevelKind& k : kBinaryLevelMemberOrder) (h.*k.array).emplace();

    StreamBytes expected;
    expected.header().library(2);
    HolderClass(expected, 3);
    // Ids 1 and 2 belong to the root and the library, so the 39 arrays take 3 to 41. The root
    // record is completed with references before the first array's contents.
    for (int id = 3; id <= 41; ++id) expected.ref(id);
    for (int id = 3; id <= 41; ++id) expected.arrayOf(id, "LevelObject", 0);
    expected.end();

    const Bytes bytes = ObjectStreamWriter::Write(h);
    EXPECT_EQ(bytes, expected.bytes);
    // Spelled as plain bytes so that a mistake in StreamBytes::header can't go unnoticed in the
    // comparison above.
    const Bytes header = {0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
                          0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes.begin()));
    EXPECT_EQ(bytes.back(), 0x0B);

    std::string error;
    auto back = ObjectStreamReader(LevelStreamRegistry()).ReadAs<GameLevelBinHolder>(bytes, &error);
    ASSERT_TRUE(back) << error;
    for (const BinaryLevelKind& k : kBinaryLevelMemberOrder) {
        // An empty array must come back present, not absent.
        ASSERT_TRUE((*back.*k.array).has_value()) << k.field;
        EXPECT_TRUE((*back.*k.array)->empty()) << k.field;
    }
}

LevelObject Placed(const char* name, const char* path, float x) {
    LevelObject o;
    o.name = name;
    o.hierPath = path;
    o.rotationName = "self";
    o.posX = x;
    o.scale = 1.0f;
    return o;
}

// One wall and one patrolling bear: the second record refers to the first one's description,
// "self" is written once, and the two Waypoints come out as in the format's own example (ids 50, 51).
TEST(ObjectStreamWriter, TwoObjectLevelByteForByte) {
    GameLevelBinHolder h;
    h.levelNo = 7;
    for (const BinaryLevelKind& k : kBinaryLevelMemberOrder) (h.*k.array).emplace();
    h.walls->push_back(Placed("wall", "Environment/Walls", 1.0f));
    LevelObject bear = Placed("bear", "Environment/Bears", 2.0f);
    bear.waypoints.emplace();
    bear.waypoints->push_back(Waypoint{1, 2, 3});
    bear.waypoints->push_back(Waypoint{4, 5, 6});
    h.bears->push_back(bear);

    StreamBytes e;
    e.header().library(2);
    HolderClass(e, 7);
    for (int id = 3; id <= 41; ++id) e.ref(id);
    for (int id = 3; id <= 41; ++id) {
        // bears has index 30 in kHolderArrays, so its array has id 33.
        const bool walls = id == 3, bears = id == 3 + 30;
        e.arrayOf(id, "LevelObject", walls || bears ? 1 : 0);
        if (walls) e.ref(42);
        if (bears) e.ref(43);
    }
    // The arrays already used ids 42 and 43 for their elements, so the wall's first string gets
    // 44.
    LevelObjectClass(e, 42);
    e.string(44, "wall").string(45, "Environment/Walls").f32(1).f32(0).f32(0).string(46, "self");
    e.f32(0).f32(0).f32(0).f32(1).f32(0).f32(0).f32(0).i32(0).null();
    // Id 43 borrows the member names and types of record 42, so only its values follow.
    e.classWithId(43, 42);
    e.string(47, "bear").string(48, "Environment/Bears").f32(2).f32(0).f32(0).ref(46);
    e.f32(0).f32(0).f32(0).f32(1).f32(0).f32(0).f32(0).i32(0).ref(49);
    // The bear holds just a reference to its waypoints, so array 49 comes after the bear's last
    // member.
    e.arrayOf(49, "Waypoint", 2).ref(50).ref(51);
    e.u8(0x05).u8s({0x32, 0, 0, 0}).u8(0x08).u8s({'W', 'a', 'y', 'p', 'o', 'i', 'n', 't'}).u8s({3, 0, 0, 0});
    e.u8s({4, 'p', 'o', 's', 'X', 4, 'p', 'o', 's', 'Y', 4, 'p', 'o', 's', 'Z', 0, 0, 0, 0x0B, 0x0B, 0x0B, 2, 0, 0, 0});
    e.f32(1).f32(2).f32(3);
    e.u8s({0x01, 0x33, 0, 0, 0, 0x32, 0, 0, 0}).f32(4).f32(5).f32(6);
    e.end();

    EXPECT_EQ(ObjectStreamWriter::Write(h), e.bytes);
}

TEST(ObjectStreamWriter, LongTextsGetMultiByteLengthPrefixes) {
    struct Case {
        std::size_t length;
        Bytes prefix;
    };
    // The lengths straddle the 7-bit steps. For 300, the low seven bits are 0x2C, which become
    // 0xAC with the continuation bit, and the remaining 2 fills the second byte.
    for (const Case& c : {Case{127, {0x7F}}, Case{128, {0x80, 0x01}}, Case{300, {0xAC, 0x02}},
                          Case{16384, {0x80, 0x80, 0x01}}}) {
        LevelObject o;
        o.name = std::string(c.length, 'n');
        const Bytes bytes = ObjectStreamWriter::Write(o);
        // The name is the first object after the library.
        const Bytes needle = StreamBytes().u8(6).i32(3).append(c.prefix).append(Bytes(c.length, 'n')).bytes;
        EXPECT_NE(std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end()), bytes.end()) << c.length;
    }
}

TEST(ObjectStreamWriter, AbsentRunsUseTheShortestNullRecord) {
    GameLevelBinHolder h;
    auto& walls = h.walls.emplace();
    walls.push_back(LevelObject{});
    walls.emplace_back();                       // 1
    walls.push_back(LevelObject{});
    walls.resize(walls.size() + 3);             // 3
    walls.push_back(LevelObject{});
    walls.resize(walls.size() + 300);           // 300
    const Bytes bytes = ObjectStreamWriter::Write(h);

    // The other 38 arrays are absent, so walls is the only array: id 3, records 4, 5, 6.
    StreamBytes e;
    // Length 307 counts slots, not records: 3 objects plus 1 + 3 + 300 absent ones. A run of 300
    // doesn't fit the one-byte count, so it takes the record with a four-byte count.
    e.arrayOf(3, "LevelObject", 307).ref(4).null().ref(5).nulls256(3).ref(6).nulls(300);
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), e.bytes.begin(), e.bytes.end()), bytes.end());

    std::string error;
    auto back = ObjectStreamReader(LevelStreamRegistry()).ReadAs<GameLevelBinHolder>(bytes, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, h);
    EXPECT_FALSE(back->cubes.has_value());
}

}  // namespace
}  // namespace mt
