/*
 * Checks the table that ties a level object kind to its scene path, template name, turned part and
 * build rule, and the two orderings used for binary levels. Both orderings are walked up to
 * kBinaryKindCount, and their entries reach a holder array through a member pointer. Addresses are
 * compared rather than contents, so a kind wired to another kind's array fails even while both
 * arrays are empty. No level is opened here; the holders stay default constructed.
 */
#include <gtest/gtest.h>

#include <set>

#include "level/GameLevelBinHolder.h"
#include "level/KindTable.h"
#include "level/LevelStreamClasses.h"

namespace mt {
namespace {

// The rows hold literal values because they can't be derived from the kind name: holeexits, for
// example, maps to Environment/Exit with object exit, and stone_planes to Environment/Landstones
// with a singular object name.
TEST(KindTable, RowsThatDifferFromTheUsualPattern) {
    struct Row {
        ObjectType type;
        const char* kind;
        const char* group;
        const char* object;
        const char* rotation;
        BuildRule rule;
    };
    const Row rows[] = {
        {ObjectType::stone_planes, "stone_planes", "Environment/Landstones", "stone_plane", "self", BuildRule::Copy},
        {ObjectType::players, "players", "", "", "", BuildRule::MovePlayer},
        {ObjectType::stumps, "stumps", "Environment/Stumps", "stump", "stump_main/stump 1", BuildRule::Copy},
        {ObjectType::grasses, "grasses", "Environment/Grass", "grass", "bush/grass_bush 1", BuildRule::Copy},
        {ObjectType::tree1s, "tree1s", "Environment/Trees/Tree1s", "tree1", "small_tree/Group001", BuildRule::Copy},
        {ObjectType::stone7s, "stone7s", "Environment/Stones/Stone7s", "stone7", "main/stone7 1", BuildRule::Copy},
        {ObjectType::bears, "bears", "Environment/Bears", "bear", "self", BuildRule::CopyWithPatrol},
        {ObjectType::wolfs, "wolfs", "Environment/Wolfs", "wolf", "self", BuildRule::CopyWithPatrol},
        {ObjectType::springboards, "springboards", "Environment/SpringBoards", "springboard", "self", BuildRule::Copy},
        {ObjectType::holeexits, "holeexits", "Environment/Exit", "exit", "self", BuildRule::MoveExit},
        {ObjectType::magics_defence, "magics_defence", "Environment/Magics/Defence", "magic_defence", "self", BuildRule::Copy},
        {ObjectType::hints, "hints", "Environment/Hints", "hint", "self", BuildRule::Hint},
        {ObjectType::holestarts, "holestarts", "Environment/Holestart", "start", "self", BuildRule::Copy},
    };
    for (const Row& r : rows) {
        const KindInfo* k = FindKind(r.type);
        ASSERT_NE(k, nullptr) << r.kind;
        EXPECT_EQ(k->kind, r.kind);
        EXPECT_EQ(k->groupPath, r.group) << r.kind;
        EXPECT_EQ(k->objectName, r.object) << r.kind;
        EXPECT_EQ(k->rotationPart, r.rotation) << r.kind;
        EXPECT_EQ(k->rule, r.rule) << r.kind;
        // Lookup by name must return the very entry that lookup by type returned, not an equal
        // copy, hence the pointer comparison.
        EXPECT_EQ(FindKind(r.kind), k);
    }
    // Numbers without a row, negative ones included, give null, so a caller has to test the result
    // before using it.
    EXPECT_EQ(FindKind(ObjectType{40}), nullptr);
    EXPECT_EQ(FindKind(ObjectType{-1}), nullptr);
    EXPECT_EQ(ObjectTypeName(ObjectType::springboards), "springboards");
    EXPECT_EQ(FindKind(ObjectType::holeexits)->groupField, "");
    EXPECT_EQ(FindKind(ObjectType::springboards)->groupField, "springBoards");
}

TEST(KindTable, BuildOrderHandsEveryStoredKindOnceAndNeverPlayers) {
    // The loop below subscripts this list with every index under kBinaryKindCount, so a new stored
    // kind also needs an entry here, at its build position.
    const ObjectType expected[] = {
        ObjectType::walls, ObjectType::cubes, ObjectType::rocks, ObjectType::swamps, ObjectType::rivers,
        ObjectType::logs, ObjectType::sands, ObjectType::stone_planes, ObjectType::flower1s, ObjectType::flower2s,
        ObjectType::stumps, ObjectType::grasses, ObjectType::bushes, ObjectType::firs, ObjectType::fir2s,
        ObjectType::tree1s, ObjectType::tree2s, ObjectType::butterflies, ObjectType::burs, ObjectType::stone5s,
        ObjectType::stone6s, ObjectType::stone7s, ObjectType::amanitas, ObjectType::boletuses, ObjectType::apples,
        ObjectType::pears, ObjectType::boards, ObjectType::bears, ObjectType::wolfs, ObjectType::shore1s,
        ObjectType::shore2s, ObjectType::waters, ObjectType::springboards, ObjectType::holeexits,
        ObjectType::magics_defence, ObjectType::magics_water, ObjectType::magics_map, ObjectType::hints,
        ObjectType::holestarts};
    std::set<std::string_view> fields;
    for (int i = 0; i < kBinaryKindCount; ++i) {
        EXPECT_EQ(kBinaryLevelBuildOrder[i].type, expected[i]) << i;
        fields.insert(kBinaryLevelBuildOrder[i].field);
    }
    // A set drops repeats, so 39 names left after one insert per kind mean that no field was
    // handed out twice.
    EXPECT_EQ(fields.size(), 39u);

    // Each field reaches the holder array of its own kind.
    GameLevelBinHolder h;
    for (const BinaryLevelKind& k : kBinaryLevelBuildOrder) {
        // The member pointer in the order table and the mapping inside KindArray are two routes to
        // one array and must agree.
        EXPECT_EQ(KindArray(h, k.type), &(h.*k.array)) << k.field;
        const KindInfo* info = FindKind(k.type);
        if (k.field.starts_with("magics")) continue;   // magicsDefence holds magics_defence
        EXPECT_EQ(k.field, info->kind);
    }
    // Players have a table row but no stored array, so null is the expected answer here, not an
    // error.
    EXPECT_EQ(KindArray(h, ObjectType::players), nullptr);
    EXPECT_EQ(KindArray(h, ObjectType::magics_map), &h.magicsMap);
}

TEST(KindTable, StoredHolderMembersFollowTheFieldOrder) {
    const StreamClass& c = StreamTraits<GameLevelBinHolder>::Class();
    // levelNo takes the first place and the 39 arrays follow, which is why the loop reads member i
    // + 1 for kind i.
    ASSERT_EQ(c.members.size(), 40u);
    EXPECT_EQ(c.members[0].name, "levelNo");
    GameLevelBinHolder h;
    for (int i = 0; i < kBinaryKindCount; ++i) {
        EXPECT_EQ(c.members[i + 1].name, kBinaryLevelMemberOrder[i].field);
        EXPECT_EQ(c.members[i + 1].field(&h), &(h.*kBinaryLevelMemberOrder[i].array));
    }
}

}  // namespace
}  // namespace mt
