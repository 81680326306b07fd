/*
 * Defines the decoded form of a binary level and the tables that let code walk its 39 arrays
 * without naming each one. kBinaryLevelMemberOrder ties every array to its field name and
 * ObjectType through a member pointer; kBinaryLevelBuildOrder holds the same entries rearranged at
 * compile time for the load sequence. KindArray answers lookups of a single kind from the
 * member-order table. A new kind therefore needs a field, a member-order entry, a place in the
 * build order and a higher kBinaryKindCount, all changed together.
 */
#pragma once
#include <cstdint>

#include "level/LevelObject.h"

namespace mt {

// The root of a binary level file: one array per kind. The field order is the member order of
// the stored form and is not the ObjectType order; never reorder it.
struct GameLevelBinHolder {
    std::int32_t levelNo = 0;
    LevelObjectArray walls;
    LevelObjectArray cubes;
    LevelObjectArray rocks;
    LevelObjectArray swamps;
    LevelObjectArray rivers;
    LevelObjectArray logs;
    // sands follows logs here, while in ObjectType it has the value 3, right after rocks; an
    // ObjectType value is therefore no index into these fields.
    LevelObjectArray sands;
    LevelObjectArray stone_planes;
    LevelObjectArray flower1s;
    LevelObjectArray flower2s;
    // From here three field names differ in spelling from their enumerators: magicsDefence belongs
    // to ObjectType::magics_defence. FindKind, which compares with the enumerator's spelling, does
    // not find "magicsDefence".
    LevelObjectArray magicsDefence;
    LevelObjectArray magicsWater;
    LevelObjectArray magicsMap;
    LevelObjectArray stumps;
    LevelObjectArray grasses;
    LevelObjectArray bushes;
    LevelObjectArray firs;
    LevelObjectArray fir2s;
    LevelObjectArray tree1s;
    LevelObjectArray tree2s;
    LevelObjectArray butterflies;
    LevelObjectArray burs;
    LevelObjectArray stone5s;
    LevelObjectArray stone6s;
    LevelObjectArray stone7s;
    LevelObjectArray boards;
    LevelObjectArray amanitas;
    LevelObjectArray boletuses;
    LevelObjectArray apples;
    LevelObjectArray pears;
    LevelObjectArray bears;
    LevelObjectArray wolfs;
    LevelObjectArray springboards;
    LevelObjectArray holeexits;
    LevelObjectArray holestarts;
    LevelObjectArray hints;
    LevelObjectArray shore1s;
    LevelObjectArray shore2s;
    LevelObjectArray waters;

    // Compares levelNo and then the arrays in declaration order, so two levels holding the same
    // objects under different numbers are unequal.
    bool operator==(const GameLevelBinHolder&) const = default;
};

}  // namespace mt

#include <array>
#include <cstddef>
#include <string_view>

#include "level/ObjectType.h"

namespace mt {

// Sizes both order tables. Too many entries do not compile, but too few in the member-order table
// leave value-initialised ones at its end with a null array pointer, so raise it only together
// with the entries.
inline constexpr int kBinaryKindCount = 39;   // every kind but players

// One kind array of the holder: its field name, its kind and where it lives.
struct BinaryLevelKind {
    std::string_view field;
    ObjectType type;
    // A pointer to member, not to an array: it is bound to no holder and gives the array only when
    // applied to one, as in holder.*k.array. One table thus serves all holders.
    LevelObjectArray GameLevelBinHolder::*array;
};

// The 39 arrays in member order (the order they are stored in).
inline constexpr std::array<BinaryLevelKind, kBinaryKindCount> kBinaryLevelMemberOrder{{
    BinaryLevelKind{"walls", ObjectType::walls, &GameLevelBinHolder::walls},
    BinaryLevelKind{"cubes", ObjectType::cubes, &GameLevelBinHolder::cubes},
    BinaryLevelKind{"rocks", ObjectType::rocks, &GameLevelBinHolder::rocks},
    BinaryLevelKind{"swamps", ObjectType::swamps, &GameLevelBinHolder::swamps},
    BinaryLevelKind{"rivers", ObjectType::rivers, &GameLevelBinHolder::rivers},
    BinaryLevelKind{"logs", ObjectType::logs, &GameLevelBinHolder::logs},
    BinaryLevelKind{"sands", ObjectType::sands, &GameLevelBinHolder::sands},
    BinaryLevelKind{"stone_planes", ObjectType::stone_planes, &GameLevelBinHolder::stone_planes},
    BinaryLevelKind{"flower1s", ObjectType::flower1s, &GameLevelBinHolder::flower1s},
    BinaryLevelKind{"flower2s", ObjectType::flower2s, &GameLevelBinHolder::flower2s},
    BinaryLevelKind{"magicsDefence", ObjectType::magics_defence, &GameLevelBinHolder::magicsDefence},
    BinaryLevelKind{"magicsWater", ObjectType::magics_water, &GameLevelBinHolder::magicsWater},
    BinaryLevelKind{"magicsMap", ObjectType::magics_map, &GameLevelBinHolder::magicsMap},
    BinaryLevelKind{"stumps", ObjectType::stumps, &GameLevelBinHolder::stumps},
    BinaryLevelKind{"grasses", ObjectType::grasses, &GameLevelBinHolder::grasses},
    BinaryLevelKind{"bushes", ObjectType::bushes, &GameLevelBinHolder::bushes},
    BinaryLevelKind{"firs", ObjectType::firs, &GameLevelBinHolder::firs},
    BinaryLevelKind{"fir2s", ObjectType::fir2s, &GameLevelBinHolder::fir2s},
    BinaryLevelKind{"tree1s", ObjectType::tree1s, &GameLevelBinHolder::tree1s},
    BinaryLevelKind{"tree2s", ObjectType::tree2s, &GameLevelBinHolder::tree2s},
    BinaryLevelKind{"butterflies", ObjectType::butterflies, &GameLevelBinHolder::butterflies},
    BinaryLevelKind{"burs", ObjectType::burs, &GameLevelBinHolder::burs},
    BinaryLevelKind{"stone5s", ObjectType::stone5s, &GameLevelBinHolder::stone5s},
    BinaryLevelKind{"stone6s", ObjectType::stone6s, &GameLevelBinHolder::stone6s},
    BinaryLevelKind{"stone7s", ObjectType::stone7s, &GameLevelBinHolder::stone7s},
    BinaryLevelKind{"boards", ObjectType::boards, &GameLevelBinHolder::boards},
    BinaryLevelKind{"amanitas", ObjectType::amanitas, &GameLevelBinHolder::amanitas},
    BinaryLevelKind{"boletuses", ObjectType::boletuses, &GameLevelBinHolder::boletuses},
    BinaryLevelKind{"apples", ObjectType::apples, &GameLevelBinHolder::apples},
    BinaryLevelKind{"pears", ObjectType::pears, &GameLevelBinHolder::pears},
    BinaryLevelKind{"bears", ObjectType::bears, &GameLevelBinHolder::bears},
    BinaryLevelKind{"wolfs", ObjectType::wolfs, &GameLevelBinHolder::wolfs},
    BinaryLevelKind{"springboards", ObjectType::springboards, &GameLevelBinHolder::springboards},
    BinaryLevelKind{"holeexits", ObjectType::holeexits, &GameLevelBinHolder::holeexits},
    BinaryLevelKind{"holestarts", ObjectType::holestarts, &GameLevelBinHolder::holestarts},
    BinaryLevelKind{"hints", ObjectType::hints, &GameLevelBinHolder::hints},
    BinaryLevelKind{"shore1s", ObjectType::shore1s, &GameLevelBinHolder::shore1s},
    BinaryLevelKind{"shore2s", ObjectType::shore2s, &GameLevelBinHolder::shore2s},
    BinaryLevelKind{"waters", ObjectType::waters, &GameLevelBinHolder::waters},
}};

// The member-order entries of `types`, in that order; a kind the holder has not got does not
// compile.
constexpr std::array<BinaryLevelKind, kBinaryKindCount> BinaryLevelKindsIn(
    const std::array<ObjectType, kBinaryKindCount>& types) {
    std::array<BinaryLevelKind, kBinaryKindCount> out{};
    for (std::size_t i = 0; i < types.size(); ++i) {
        std::size_t k = 0;
        while (k < kBinaryLevelMemberOrder.size() && kBinaryLevelMemberOrder[k].type != types[i]) ++k;
        // In a constant expression a throw that is reached is a compile error, which is how an
        // unlisted kind such as players is caught while kBinaryLevelBuildOrder is built.
        if (k == kBinaryLevelMemberOrder.size()) throw "no array for this kind";
        // For stumps at types[10] the scan stops at k = 13, as the three magic places come before
        // it in member order, and out[10] gets entry 13.
        out[i] = kBinaryLevelMemberOrder[k];
    }
    // Repeats in `types` are not detected: as the length is fixed, a kind named twice pushes out
    // another one, so the list has to name each kind once.
    return out;
}

// The 39 arrays in the order the load sequence hands them to the builder: sands after logs, the
// magic places after the exit, and never players.
inline constexpr std::array<BinaryLevelKind, kBinaryKindCount> kBinaryLevelBuildOrder = BinaryLevelKindsIn({{
    ObjectType::walls, ObjectType::cubes, ObjectType::rocks, ObjectType::swamps, ObjectType::rivers,
    ObjectType::logs, ObjectType::sands, ObjectType::stone_planes, ObjectType::flower1s,
    ObjectType::flower2s, ObjectType::stumps, ObjectType::grasses, ObjectType::bushes,
    ObjectType::firs, ObjectType::fir2s, ObjectType::tree1s, ObjectType::tree2s,
    ObjectType::butterflies, ObjectType::burs, ObjectType::stone5s, ObjectType::stone6s,
    ObjectType::stone7s, ObjectType::amanitas, ObjectType::boletuses, ObjectType::apples,
    ObjectType::pears, ObjectType::boards, ObjectType::bears, ObjectType::wolfs, ObjectType::shore1s,
    ObjectType::shore2s, ObjectType::waters, ObjectType::springboards, ObjectType::holeexits,
    ObjectType::magics_defence, ObjectType::magics_water, ObjectType::magics_map, ObjectType::hints,
    ObjectType::holestarts
}});

// The holder's array for a kind; nullptr for players and values outside the enumeration.
const LevelObjectArray* KindArray(const GameLevelBinHolder& holder, ObjectType type);
// Returns a pointer into the holder, valid only as long as the holder lives and stays in place;
// through this overload the caller can fill or change the array.
LevelObjectArray* KindArray(GameLevelBinHolder& holder, ObjectType type);

}  // namespace mt
