/*
 * Tests ObjectStreamReader on streams put together by hand with StreamBytes and on streams from
 * ObjectStreamWriter. The hand-made ones cover accepted forms, rejected forms with a piece of the
 * expected message, and small inputs that claim huge sizes; the written ones cover truncation and
 * the round trip. Ids tie a stream together: the header names the root's id, and a reference may
 * point to an object that is defined later. The registry handed to the reader decides which
 * classes it knows, so the self-containing class near the end gets a registry of its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "level/LevelStreamClasses.h"
#include "level/ObjectStreamReader.h"
#include "level/ObjectStreamWriter.h"
#include "level/SampleLevels.h"
#include "level/StreamBytes.h"

namespace mt {
namespace {

using test::StreamBytes;
using Bytes = std::vector<std::uint8_t>;

ObjectStreamResult Read(const Bytes& bytes) { return ObjectStreamReader(LevelStreamRegistry()).Read(bytes); }

// A holder description with only the given kind arrays (plus levelNo), library `lib`.
StreamBytes& SmallHolderClass(StreamBytes& b, std::int32_t id, std::initializer_list<const char*> arrays,
                              std::int32_t lib = 2) {
    // The member count is one more than the number of arrays because levelNo comes first. The
    // caller must go on with the values in the same order: an Int32 for levelNo, then one
    // reference or null for each array.
    b.u8(5).i32(id).str("GameLevelBinHolder").i32(std::int32_t(arrays.size()) + 1).str("levelNo");
    for (const char* a : arrays) b.str(a);
    b.u8(0);
    // The format lists the type codes of all members before any of the details that go with them,
    // which is why the arrays are walked twice.
    for (std::size_t i = 0; i < arrays.size(); ++i) b.u8(4);
    b.u8(8);
    for (std::size_t i = 0; i < arrays.size(); ++i) b.str("LevelObject[]").i32(lib);
    return b.i32(lib);
}

// Another writer's way of storing a level: a different library id, the holder's members in
// another order and partly missing, records and strings before the arrays that refer to them,
// LevelObject members reordered with an extra member and without waypoints, null runs spelt out.
TEST(ObjectStreamReader, AcceptsEveryFormTheSubsetAllows) {
    StreamBytes b;
    // The header names object 100 as the root, although records 20 and 23 stand before it in the
    // stream.
    b.header(100).library(7);
    // A LevelObject description first: members reordered, "waypoints" missing, two extras.
    b.u8(5).i32(20).str("LevelObject").i32(6).str("posY").str("note").str("name").str("posX").str("extra").str("id");
    // Six type codes match the six names, 0 for a primitive and 1 for a string. Then the four
    // primitive members alone get a second code, in member order: 11 for posY and posX, 8 for
    // "extra" and "id".
    b.u8s({0, 1, 1, 0, 0, 0}).u8s({11}).u8s({11, 8, 8}).i32(7);
    // The values follow the order of this description, not that of LevelObject. "note" and "extra"
    // have no place in LevelObject, but their values must still be read past, or every later value
    // would be taken from the wrong bytes.
    b.f32(2.5f).string(21, "ignored").string(22, "rock").f32(-1.0f).i32(99).i32(5);
    // Reuses the description of object 20, so only values follow. Its name refers to string 22,
    // the text that record 20 already uses.
    b.classWithId(23, 20).f32(3.5f).null().ref(22).f32(4.0f).i32(0).i32(6);
    // The root, after the records it leads to, refers forward to its arrays.
    SmallHolderClass(b, 100, {"rocks", "walls", "cubes"}, 7).i32(42).ref(30).ref(31).null();
    // The slots add up to the declared 6: one reference, two single nulls, a run of 2 and one more
    // reference. Record 23 therefore lands at index 5, and indexes 1 to 4 are absent.
    b.arrayOf(30, "LevelObject", 6, 7).ref(20).null().null().nulls256(2).ref(23);
    b.arrayOf(31, "LevelObject", 4, 7).nulls(2).ref(32).null();
    // Defined after the array that refers to it. Its "note" points to string 21 and its name is
    // null, so the record must come out with a position but no name.
    b.classWithId(32, 20).f32(0).ref(21).null().f32(9).i32(1).i32(7);
    b.end();

    ObjectStreamResult r = Read(b.bytes);
    ASSERT_TRUE(r) << r.error;
    GameLevelBinHolder* h = r.As<GameLevelBinHolder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->levelNo, 42);
    ASSERT_TRUE(h->rocks.has_value());
    ASSERT_EQ(h->rocks->size(), 6u);
    const LevelObject& first = *(*h->rocks)[0];
    EXPECT_EQ(first.name, "rock");
    EXPECT_EQ(first.posX, -1.0f);
    EXPECT_EQ(first.posY, 2.5f);
    EXPECT_EQ(first.id, 5);
    EXPECT_FALSE(first.hierPath.has_value());
    EXPECT_FALSE(first.waypoints.has_value());
    for (int i = 1; i <= 4; ++i) EXPECT_FALSE((*h->rocks)[i].has_value()) << i;
    EXPECT_EQ((*h->rocks)[5]->name, "rock");   // the shared text
    EXPECT_EQ((*h->rocks)[5]->id, 6);
    ASSERT_EQ(h->walls->size(), 4u);
    EXPECT_FALSE((*h->walls)[1].has_value());
    EXPECT_FALSE((*h->walls)[2]->name.has_value());
    EXPECT_EQ((*h->walls)[2]->posX, 9.0f);
    EXPECT_FALSE(h->cubes.has_value());        // written as absent
    EXPECT_FALSE(h->sands.has_value());        // not carried at all
}

// LevelObject with four members only: name, hierPath, posX, waypoints.
StreamBytes& FewMembersClass(StreamBytes& b, std::int32_t id, std::int32_t lib = 2) {
    // The values have to follow in the order name, hierPath, posX, waypoints; the callers below
    // rely on it.
    return b.u8(5).i32(id).str("LevelObject").i32(4).str("name").str("hierPath").str("posX").str("waypoints")
        .u8s({1, 1, 0, 4}).u8(11).str("Waypoint[]").i32(lib).i32(lib);
}

// The root: a holder whose only array, "walls", is object 3.
StreamBytes WallsHolder(std::int32_t lib = 2) {
    StreamBytes b;
    b.header().library(lib);
    // levelNo is 0 and object 3 is only referred to here, so each user must still add that array
    // and the end of the stream.
    SmallHolderClass(b, 1, {"walls"}, lib).i32(0).ref(3);
    return b;
}

struct OtherWriterForm {
    const char* what;
    Bytes bytes;
    std::vector<std::optional<LevelObject>> walls;   // what the holder's "walls" must read as
};

// Members that are not set keep their defaults. A record read from a stream thus equals this one
// only if the reader also leaves the members it was not given at their defaults.
LevelObject Named(std::optional<std::string> name, std::optional<std::string> path, float x) {
    LevelObject o;
    o.name = std::move(name);
    o.hierPath = std::move(path);
    o.posX = x;
    return o;
}

// Forms of the format our writer never produces but other writers may.
std::vector<OtherWriterForm> OtherWriterForms() {
    std::vector<OtherWriterForm> forms;
    {
        StreamBytes b = WallsHolder();
        b.arrayOf(3, "LevelObject", 2);
        // Both slots carry a full description, under ids 10 and 12, and the text "rock" is stored
        // twice. The reader must not expect a class or a string to be described only once.
        FewMembersClass(b, 10).string(11, "rock").null().f32(1).null();
        FewMembersClass(b, 12).string(13, "rock").string(14, "Env").f32(2).null();
        b.end();
        forms.push_back({"each array slot holds its record, class and strings written again", b.bytes,
                         {Named("rock", std::nullopt, 1), Named("rock", "Env", 2)}});
    }
    {
        StreamBytes b;
        b.header().library(2);
        FewMembersClass(b, 20).string(21, "a").null().f32(4).null();
        SmallHolderClass(b, 1, {"walls"}).i32(0).ref(3);
        // Three slots in three forms: a reference back to record 20, record 22 written in place
        // with the description of 20, and a null. Record 22 takes its name from string 21, which
        // is "a".
        b.arrayOf(3, "LevelObject", 3).ref(20).classWithId(22, 20).ref(21).string(23, "E").f32(5).null().null().end();
        forms.push_back({"a ClassWithId in an array slot between references", b.bytes,
                         {Named("a", std::nullopt, 4), Named("a", "E", 5), std::nullopt}});
    }
    {
        // "spot" is not a member of ours: its record is read past, the rest still counts.
        StreamBytes b = WallsHolder();
        b.arrayOf(3, "LevelObject", 1).ref(10);
        // "spot" is typed as a single Waypoint, and its value is a whole class record written
        // where a reference could stand. The 7 for posX comes after the three floats of that
        // record, so it reads correctly only if the record is consumed in full.
        b.u8(5).i32(10).str("LevelObject").i32(2).str("spot").str("posX").u8s({4, 0}).str("Waypoint").i32(2).u8(11).i32(2);
        b.waypointClass(11).f32(1).f32(2).f32(3).f32(7);
        b.end();
        forms.push_back({"a class record as a member value", b.bytes, {Named(std::nullopt, std::nullopt, 7)}});
    }
    {
        StreamBytes b;
        b.header();
        // Library 7 is named by the holder but defined only between the value of levelNo and the
        // array reference, and library 8 comes after the record that needs it. A library can
        // therefore be judged undefined only once the whole stream has been read.
        SmallHolderClass(b, 1, {"walls"}, 7).i32(0).library(7).ref(3);
        b.arrayOf(3, "LevelObject", 1, 7).ref(4);
        FewMembersClass(b, 4, 8).null().null().f32(3).null().library(8).end();
        forms.push_back({"libraries defined after the records naming them, one before a member value", b.bytes,
                         {Named(std::nullopt, std::nullopt, 3)}});
    }
    {
        StreamBytes b = WallsHolder();
        b.u8(5).i32(10).str("LevelObject").i32(5).str("name").str("hierPath").str("rotationName").str("waypoints").str("posX");
        b.u8s({1, 1, 1, 4, 0}).str("Waypoint[]").i32(2).u8(11).i32(2);
        // Two runs of 2 cover name, hierPath, rotationName and waypoints, so the 4 that follows is
        // posX.
        b.nulls256(2).nulls(2).f32(4);   // runs over member values
        // Five of the seven slots are filled here: a reference, a run of 2, a single null and a
        // run of 1. Record 11 and the reference to record 12 fill the other two.
        b.arrayOf(3, "LevelObject", 7).ref(10).nulls256(2).null().nulls(1);
        b.classWithId(11, 10).null().nulls(3).f32(5);   // a record in the slot, with runs of its own
        b.ref(12);
        b.classWithId(12, 10).string(13, "x").nulls256(3).f32(6);
        b.end();
        forms.push_back({"null runs of all three forms over array slots and member values", b.bytes,
                         {Named(std::nullopt, std::nullopt, 4), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                          Named(std::nullopt, std::nullopt, 5), Named("x", std::nullopt, 6)}});
    }
    return forms;
}

TEST(ObjectStreamReader, ReadsTheFormsOtherWritersUse) {
    for (const OtherWriterForm& f : OtherWriterForms()) {
        SCOPED_TRACE(f.what);
        ObjectStreamResult r = Read(f.bytes);
        EXPECT_TRUE(r) << r.error;
        // A form that fails to read has no root to look at, so it is skipped and the remaining
        // forms still run.
        if (!r) continue;
        const GameLevelBinHolder& h = *r.As<GameLevelBinHolder>();
        EXPECT_EQ(h.walls, std::optional(f.walls));
        EXPECT_FALSE(h.cubes.has_value());
    }
}

TEST(ObjectStreamReader, SharedRecordsReadAsCopies) {
    GameLevelBinHolder h;
    StreamBytes b;
    b.header().library(2);
    SmallHolderClass(b, 1, {"walls", "cubes"}).i32(0).ref(3).ref(3);   // one array twice
    b.arrayOf(3, "LevelObject", 2).ref(4).ref(4);                      // one record twice
    b.u8(5).i32(4).str("LevelObject").i32(1).str("posX").u8(0).u8(11).i32(2).f32(8);
    b.end();
    ObjectStreamResult r = Read(b.bytes);
    ASSERT_TRUE(r) << r.error;
    const auto& got = *r.As<GameLevelBinHolder>();
    // Two references to one array, each with two references to one record, turn a single stored
    // record into four separate LevelObject values.
    ASSERT_EQ(got.walls, got.cubes);
    EXPECT_EQ((*got.walls)[1]->posX, 8.0f);
}

TEST(ObjectStreamReader, IdsMayLieAnywhereInTheInt32Range) {
    StreamBytes b;
    // The root id is close to the top of the range, the library id is negative, and one object
    // below sits at -2147483647. Ids must be looked up as keys and cannot serve as indexes.
    b.header(2000000000).library(-3);
    b.u8(5).i32(2000000000).str("LevelObject").i32(2).str("name").str("waypoints").u8s({1, 4}).str("Waypoint[]").i32(-3).i32(-3);
    b.string(-7, "bear").ref(123456789);
    b.arrayOf(123456789, "Waypoint", 2, -3).ref(5).ref(-2147483647);
    b.waypointClass(5, -3).f32(1).f32(2).f32(3).classWithId(-2147483647, 5).f32(4).f32(5).f32(6).end();
    ObjectStreamResult r = Read(b.bytes);
    ASSERT_TRUE(r) << r.error;
    const LevelObject& o = *r.As<LevelObject>();
    EXPECT_EQ(o.name, "bear");
    ASSERT_EQ(o.waypoints->size(), 2u);
    EXPECT_EQ(*(*o.waypoints)[1], (Waypoint{4, 5, 6}));

    // Taking off the closing MessageEnd lets the same stream go on, so that the only thing wrong
    // with it is the second object with id -7.
    b.bytes.pop_back();
    b.string(-7, "twice").end();
    EXPECT_NE(Read(b.bytes).error.find("object id -7 defined twice"), std::string::npos);
}

struct Rejection {
    const char* what;
    Bytes bytes;
    const char* message;   // a part of the reader's message
};

// Serves as the correct starting point for the case with trailing bytes and for the test of a root
// of the wrong class.
Bytes ValidWaypoint() { return StreamBytes().header().library(2).waypointClass(1).f32(1).f32(2).f32(3).end().bytes; }

std::vector<Rejection> Rejections() {
    std::vector<Rejection> cases;
    auto add = [&](const char* what, StreamBytes b, const char* message) { cases.push_back({what, b.bytes, message}); };
    add("empty input", StreamBytes(), "empty");
    add("no header", StreamBytes().library(2).end(), "SerializationHeader");
    add("major version 2", StreamBytes().header(1, 2, 0).end(), "version 2.0");
    add("minor version 1", StreamBytes().header(1, 1, 1).end(), "version 1.1");
    add("record type outside the subset (ClassWithMembers)",
        StreamBytes().header().library(2).u8(3).i32(1).str("Waypoint").i32(0).i32(2).end(), "record type 3");
    add("record type 16 (ArraySingleObject)", StreamBytes().header().u8(16).i32(1).i32(0).end(), "record type 16");
    add("class not registered",
        StreamBytes().header().library(2).u8(5).i32(1).str("Thing").i32(0).i32(2).end(), "\"Thing\" is not registered");
    // The record has all its values and library 2 is defined, which leaves the unknown library 9
    // as the one thing to complain about.
    add("class record with an undefined library", StreamBytes().header().library(2).waypointClass(1, 9).f32(0).f32(0).f32(0).end(),
        "library 9 is not defined");
    add("member class with an undefined library",
        StreamBytes().header().library(2).u8(5).i32(1).str("LevelObject").i32(1).str("waypoints").u8(4)
            .str("Waypoint[]").i32(5).i32(2).null().end(), "library 5 is not defined");
    add("ClassWithId without a description",
        StreamBytes().header().library(2).classWithId(1, 99).end(), "metadata 99");
    // Object 5 exists but is a string. ClassWithId needs an id that carries a class description,
    // not just one that is known.
    add("ClassWithId naming a string's id",
        StreamBytes().header().library(2).string(5, "x").classWithId(1, 5).end(), "metadata 5");
    add("duplicate id",
        StreamBytes().header().library(2).waypointClass(1).f32(0).f32(0).f32(0).string(1, "again").end(), "defined twice");
    add("duplicate library", StreamBytes().header().library(2).library(2).end(), "library 2 defined twice");
    // References may point forward, so a missing object 77 can show up only after the stream has
    // ended.
    add("dangling reference",
        StreamBytes().header().library(2).u8(5).i32(1).str("LevelObject").i32(1).str("name").u8(1).i32(2).ref(77).end(),
        "object 77, which is never defined");
    add("root never defined", StreamBytes().header(5).library(2).waypointClass(1).f32(0).f32(0).f32(0).end(),
        "root object 5");
    add("root is a string", StreamBytes().header().string(1, "root").end(), "not a record");
    // The stream agrees with its own description, an Int32 followed by an Int32 value. It fails
    // because the registered Waypoint has a float there.
    add("Single member stored as Int32",
        StreamBytes().header().library(2).u8(5).i32(1).str("Waypoint").i32(1).str("posX").u8(0).u8(8).i32(2).i32(1).end(),
        "\"posX\" of class \"Waypoint\" has the wrong type");
    add("String member stored as a primitive",
        StreamBytes().header().library(2).u8(5).i32(1).str("LevelObject").i32(1).str("name").u8(0).u8(8).i32(2).i32(1).end(),
        "wrong type");
    // The value itself is null, so the mismatch has to be found from the declared element class
    // alone.
    add("array of another element class",
        StreamBytes().header().library(2).u8(5).i32(1).str("LevelObject").i32(1).str("waypoints").u8(4)
            .str("LevelObject[]").i32(2).i32(2).null().end(), "wrong type");
    // Here the declared type is right and the object behind the reference is wrong, so the error
    // can only come when reference 3 is resolved.
    add("reference to an object of the wrong kind",
        StreamBytes().header().library(2).u8(5).i32(1).str("LevelObject").i32(1).str("waypoints").u8(4)
            .str("Waypoint[]").i32(2).i32(2).ref(3).string(3, "not an array").end(), "where an array of records of \"Waypoint\" is expected");
    // The slot refers back to the root, record 1, which is a LevelObject. The wrong class must be
    // reported even though the reference also closes a loop.
    add("array element of the wrong class",
        StreamBytes().header().library(2).u8(5).i32(1).str("LevelObject").i32(1).str("waypoints").u8(4)
            .str("Waypoint[]").i32(2).i32(2).ref(3).arrayOf(3, "Waypoint", 1).ref(1).end(), "(a record of \"LevelObject\") where a record of \"Waypoint\" is expected");
    add("member type Object (2)",
        StreamBytes().header().library(2).u8(5).i32(1).str("Waypoint").i32(1).str("posX").u8(2).i32(2).null().end(),
        "member type 2");
    add("primitive type Double (6)",
        StreamBytes().header().library(2).u8(5).i32(1).str("Waypoint").i32(1).str("posX").u8(0).u8(6).i32(2).end(),
        "primitive type 6");
    // This case and the next two write the array record by hand. After the id come the array type,
    // the rank, one length per dimension and the element type, and each case sets one of these to
    // a value the subset does not allow.
    add("jagged array type",
        StreamBytes().header().library(2).u8(7).i32(1).u8(1).i32(1).i32(0).u8(4).str("Waypoint").i32(2).end(), "array type 1");
    add("rank 2", StreamBytes().header().library(2).u8(7).i32(1).u8(0).i32(2).i32(0).i32(0).u8(4).str("Waypoint").i32(2).end(),
        "rank 2");
    add("array of primitive elements",
        StreamBytes().header().library(2).u8(7).i32(1).u8(0).i32(1).i32(1).u8(0).u8(8).end(), "element type 0");
    // An array must be reached through a reference. A class record, by contrast, may stand in
    // place of a member value, as one of the accepted forms shows.
    add("object written in place of a member value",
        StreamBytes().header().library(2).u8(5).i32(1).str("LevelObject").i32(1).str("waypoints").u8(4)
            .str("Waypoint[]").i32(2).i32(2).arrayOf(3, "Waypoint", 0).end(), "record type 7 cannot stand for member");
    // A run must cover at least one slot and no more than are left: 3 does not fit into 2 slots,
    // and 0 or -1 would not move the reader forward.
    add("null run longer than the array",
        StreamBytes().header().library(2).arrayOf(1, "Waypoint", 2).nulls256(3).end(), "null run");
    add("null run of zero", StreamBytes().header().library(2).arrayOf(1, "Waypoint", 2).nulls256(0).end(), "null run");
    add("negative null run", StreamBytes().header().library(2).arrayOf(1, "Waypoint", 2).nulls(-1).end(), "null run");
    add("Int32 array of Int64 values",
        StreamBytes().header().u8(15).i32(1).i32(1).u8(9).i32(0).i32(0).end(), "primitive type 9");
    add("no MessageEnd", StreamBytes().header().library(2).waypointClass(1).f32(1).f32(2).f32(3), "ends before MessageEnd");
    add("bytes after MessageEnd", StreamBytes().append(ValidWaypoint()).u8(0).u8(11), "2 bytes after MessageEnd");
    // The run of 2 would cover the name, which may be null, and then posX, which is a float and
    // has no null form.
    add("null run over a primitive member",
        StreamBytes().header().library(2).u8(5).i32(1).str("LevelObject").i32(2).str("name").str("posX").u8s({1, 0})
            .u8(11).i32(2).nulls256(2).end(), "covers the primitive member \"posX\"");
    add("null run past the last member",
        StreamBytes().header().library(2).u8(5).i32(1).str("LevelObject").i32(1).str("name").u8(1).i32(2).nulls(2).end(),
        "null run does not fit the members");
    add("record of another class in an array slot",
        StreamBytes().header().library(2).arrayOf(1, "Waypoint", 1).u8(5).i32(2).str("LevelObject").i32(0).i32(2).end(),
        "(a record of \"LevelObject\") where a record of \"Waypoint\" is expected");
    return cases;
}

TEST(ObjectStreamReader, RejectsWhatTheSubsetForbidsWithAMessage) {
    for (const Rejection& c : Rejections()) {
        ObjectStreamResult r = Read(c.bytes);
        EXPECT_FALSE(r) << c.what;
        // A failed read must hand back no root at all, so that a caller cannot go on with a
        // half-built level.
        EXPECT_FALSE(r.root.has_value()) << c.what;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.what << ": " << r.error;
    }
    ASSERT_TRUE(Read(ValidWaypoint())) << "the base of the cases reads";
}

TEST(ObjectStreamReader, EveryTruncationOfAValidFileFails) {
    const Bytes full = ObjectStreamWriter::Write(test::RichLevel());
    ASSERT_TRUE(Read(full));
    // Stops one byte short of the full size, so even a stream that lacks nothing but its last byte
    // has to fail.
    for (std::size_t n = 0; n < full.size(); ++n) {
        ObjectStreamResult r = ObjectStreamReader(LevelStreamRegistry()).Read(std::span(full.data(), n));
        ASSERT_FALSE(r) << "prefix of " << n << " bytes read";
        ASSERT_FALSE(r.root.has_value());
        ASSERT_FALSE(r.error.empty());
    }
}

// Small inputs that claim huge sizes must fail before the reader allocates what they claim.
TEST(ObjectStreamReader, ClaimedSizesAreCheckedAgainstTheInput) {
    struct Case {
        const char* what;
        StreamBytes b;
        const char* message;
    };
    const std::int32_t huge = 0x7FFFFFFF;
    std::vector<Case> cases;
    // The length prefix holds 7 bits in each byte, lowest first. Four bytes of 0xFF give 28 bits
    // and 0x07 adds three more, which makes 2147483647 characters announced with none following.
    cases.push_back({"string of 2 GB", StreamBytes().header().u8(6).i32(1).u8s({0xFF, 0xFF, 0xFF, 0xFF, 0x07}), "the stream ends inside a string"});
    // In 0x8F the top bit says that another byte follows, which would make the prefix six bytes
    // long.
    cases.push_back({"length prefix over 5 bytes", StreamBytes().header().u8(6).i32(1).u8s({0xFF, 0xFF, 0xFF, 0xFF, 0x8F, 0x01}),
                     "out of range"});
    cases.push_back({"member count of 2 billion", StreamBytes().header().library(2).u8(5).i32(1).str("Waypoint").i32(huge),
                     "member count"});
    cases.push_back({"Int32 array of 2 billion values", StreamBytes().header().u8(15).i32(1).i32(huge).u8(8).i32(0), "does not fit"});
    // 2 billion absent slots in 5 bytes: cheap to parse, far too big to build.
    StreamBytes sparse;
    sparse.header().library(2);
    SmallHolderClass(sparse, 1, {"walls"}).i32(0).ref(3);
    // The run fills the array exactly, so the stream breaks no rule of the format. Only a limit on
    // how much may be built from an input of this size can stop it.
    sparse.arrayOf(3, "LevelObject", huge).nulls(huge).end();
    cases.push_back({"2 billion absent records", sparse, "more data than its size"});
    // One record with 100,000 absent patrol slots, listed 5,000 times: each copy is real memory.
    StreamBytes fan;
    fan.header().library(2);
    SmallHolderClass(fan, 1, {"walls"}).i32(0).ref(3);
    fan.arrayOf(3, "LevelObject", 5000);
    // Each reference is small in the stream but costs a full copy of record 4 when built: 5,000
    // copies of 100,000 patrol slots make 500 million.
    for (int i = 0; i < 5000; ++i) fan.ref(4);
    fan.u8(5).i32(4).str("LevelObject").i32(1).str("waypoints").u8(4).str("Waypoint[]").i32(2).i32(2).ref(5);
    fan.arrayOf(5, "Waypoint", 100000).nulls(100000).end();
    cases.push_back({"shared record fanned out", fan, "more data than its size"});

    for (const Case& c : cases) {
        ObjectStreamResult r = Read(c.b.bytes);
        EXPECT_FALSE(r) << c.what;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.what << ": " << r.error;
    }
}

// A class that can contain itself, registered only here: a stream making a record its own child
// must end with an error instead of recursing for ever.
struct Knot {
    StreamRecordArray<Knot> children;
};

}  // namespace

// A specialisation cannot be declared inside the unnamed namespace when the template belongs to
// mt, so that namespace is closed before this point and opened again after it.
template <>
struct StreamTraits<Knot> {
    static const StreamClass& Class() {
        // Being static, the description outlives every registry that stores its address, and it is
        // built on first use.
        static const StreamClass c = MakeStreamClass<Knot>("Knot", {StreamMemberOf<&Knot::children>("children")});
        return c;
    }
};

namespace {

TEST(ObjectStreamReader, CyclesThroughASelfContainingClassEndWithAnError) {
    const ObjectStreamRegistry knots{&StreamTraits<Knot>::Class()};
    StreamBytes b;
    // Knot 1 holds array 2, whose only slot refers to knot 1 again. Following the references would
    // never end, so a limit on depth has to stop it.
    b.header().library(2).u8(5).i32(1).str("Knot").i32(1).str("children").u8(4).str("Knot[]").i32(2).i32(2).ref(2);
    b.arrayOf(2, "Knot", 1).ref(1).end();
    ObjectStreamResult r = ObjectStreamReader(knots).Read(b.bytes);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("nested too deeply"), std::string::npos) << r.error;

    // A finite chain of knots reads.
    StreamBytes ok;
    ok.header().library(2).u8(5).i32(1).str("Knot").i32(1).str("children").u8(4).str("Knot[]").i32(2).i32(2).ref(2);
    // Knot 1 leads to array 2 and on to knot 3, whose children are null, so the nesting ends
    // there. This shows that the depth limit leaves ordinary nesting alone.
    ok.arrayOf(2, "Knot", 1).ref(3).classWithId(3, 1).null().end();
    ObjectStreamResult chain = ObjectStreamReader(knots).Read(ok.bytes);
    ASSERT_TRUE(chain) << chain.error;
    EXPECT_FALSE((*chain.As<Knot>()->children)[0]->children.has_value());
}

TEST(ObjectStreamReader, RootOfAnotherClassIsTheCallersError) {
    std::string error;
    // The stream itself is valid and would pass Read; ReadAs fails because the root's class is not
    // the one asked for, and its message names both classes.
    auto holder = ObjectStreamReader(LevelStreamRegistry()).ReadAs<GameLevelBinHolder>(ValidWaypoint(), &error);
    EXPECT_FALSE(holder);
    EXPECT_EQ(error, "the root object is a Waypoint, not a GameLevelBinHolder");
}

TEST(ObjectStreamRoundTrip, RichLevelWritesIdenticalBytesAfterReading) {
    const GameLevelBinHolder level = test::RichLevel();
    const Bytes first = ObjectStreamWriter::Write(level);
    std::string error;
    auto back = ObjectStreamReader(LevelStreamRegistry()).ReadAs<GameLevelBinHolder>(first, &error);
    ASSERT_TRUE(back) << error;
    // Comparing bytes also covers what == cannot tell, such as a NaN or the sign of a zero.
    EXPECT_EQ(ObjectStreamWriter::Write(*back), first);

    // Field by field, NaN aside (it never compares equal).
    EXPECT_TRUE(std::isnan((*back->walls)[0]->posX));
    (*back->walls)[0]->posX = 0;
    // The NaN is replaced by 0 on both sides, since otherwise that one field would make the
    // comparison of the whole levels fail.
    GameLevelBinHolder expected = level;
    (*expected.walls)[0]->posX = 0;
    EXPECT_EQ(*back, expected);
    EXPECT_EQ((*back->hints)[0]->id, (*level.hints)[0]->id);
    // Negative zero equals zero under ==, so a lost sign would go unnoticed above and the sign bit
    // is tested directly.
    EXPECT_TRUE(std::signbit((*(*back->wolfs)[0]->waypoints)[2]->posX));
}

}  // namespace
}  // namespace mt
