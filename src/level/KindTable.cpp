/*
 * Holds one row of fixed facts for each object kind and answers lookups by enumerator or by name.
 * The rows stand in the order of the ObjectType values, which a compile-time check enforces, so a
 * lookup by enumerator is a bounds check and an index, while a lookup by name scans the table.
 * Both return a pointer into the table, or nullptr for an unknown kind. The table is constant and
 * lives as long as the program, so callers may keep those pointers.
 */
#include "level/KindTable.h"

namespace mt {
namespace {

using enum ObjectType;
using enum BuildRule;

// The last column is Copy except for players (MovePlayer), bears and wolfs (CopyWithPatrol),
// holeexits (MoveExit) and hints (Hint). Empty strings occur in the players row and in the
// holeexits row; code that uses those columns has to expect them.
constexpr std::array<KindInfo, kObjectTypeCount> kKinds{{
    {walls, "walls", "Environment/Walls", "wall", "walls", "wall", "self", Copy},
    {cubes, "cubes", "Environment/Cubes", "cube", "cubes", "cube", "self", Copy},
    {rocks, "rocks", "Environment/Rocks", "rock", "rocks", "rock", "self", Copy},
    {sands, "sands", "Environment/Sands", "sand", "sands", "sand", "self", Copy},
    {swamps, "swamps", "Environment/Swamps", "swamp", "swamps", "swamp", "self", Copy},
    {rivers, "rivers", "Environment/Rivers", "river", "rivers", "river", "self", Copy},
    {logs, "logs", "Environment/Logs", "log", "logs", "log", "self", Copy},
    {stone_planes, "stone_planes", "Environment/Landstones", "stoneplane", "stoneplanes", "stone_plane", "self", Copy},
    {flower1s, "flower1s", "Environment/Flowers/Flower1s", "flower1", "flower1s", "flower1", "self", Copy},
    {flower2s, "flower2s", "Environment/Flowers/Flower2s", "flower2", "flower2s", "flower2", "self", Copy},
    {players, "players", "", "player", "", "", "", MovePlayer},
    {stumps, "stumps", "Environment/Stumps", "stump", "stumps", "stump", "stump_main/stump 1", Copy},
    {grasses, "grasses", "Environment/Grass", "grass", "grasses", "grass", "bush/grass_bush 1", Copy},
    {bushes, "bushes", "Environment/Bushes", "bush", "bushes", "bush", "bush_main/bush 1", Copy},
    {firs, "firs", "Environment/Trees/Firs", "fir", "firs", "fir", "fir_tree", Copy},
    {fir2s, "fir2s", "Environment/Trees/Fir2s", "fir2", "fir2s", "fir2", "fir_tree2", Copy},
    {tree1s, "tree1s", "Environment/Trees/Tree1s", "tree1", "tree1s", "tree1", "small_tree/Group001", Copy},
    {tree2s, "tree2s", "Environment/Trees/Tree2s", "tree2", "tree2s", "tree2", "big_tree", Copy},
    {butterflies, "butterflies", "Environment/Butterflies", "butterfly", "butterflies", "butterfly", "self", Copy},
    {burs, "burs", "Environment/Burs", "bur", "burs", "bur", "bur_main/bur 1", Copy},
    {stone5s, "stone5s", "Environment/Stones/Stone5s", "stone5", "stone5s", "stone5", "stone5_main", Copy},
    {stone6s, "stone6s", "Environment/Stones/Stone6s", "stone6", "stone6s", "stone6", "stone6_main", Copy},
    {stone7s, "stone7s", "Environment/Stones/Stone7s", "stone7", "stone7s", "stone7", "main/stone7 1", Copy},
    {amanitas, "amanitas", "Environment/Foods/Amanitas", "amanita", "amanitas", "amanita", "self", Copy},
    {boletuses, "boletuses", "Environment/Foods/Boletuses", "boletus", "boletuses", "boletus", "self", Copy},
    {apples, "apples", "Environment/Foods/Apples", "apple", "apples", "apple", "self", Copy},
    {pears, "pears", "Environment/Foods/Pears", "pear", "pears", "pear", "self", Copy},
    {boards, "boards", "Environment/Boards", "board", "boards", "board", "self", Copy},
    {bears, "bears", "Environment/Bears", "bear", "bears", "bear", "self", CopyWithPatrol},
    {wolfs, "wolfs", "Environment/Wolfs", "wolf", "wolfs", "wolf", "self", CopyWithPatrol},
    {shore1s, "shore1s", "Environment/Shore1s", "shore1", "shore1s", "shore1", "self", Copy},
    {shore2s, "shore2s", "Environment/Shore2s", "shore2", "shore2s", "shore2", "self", Copy},
    {waters, "waters", "Environment/Waters", "water", "waters", "water", "self", Copy},
    {springboards, "springboards", "Environment/SpringBoards", "springBoard", "springBoards", "springboard", "self", Copy},
    {holeexits, "holeexits", "Environment/Exit", "holeExit", "", "exit", "self", MoveExit},
    {magics_defence, "magics_defence", "Environment/Magics/Defence", "magicPlaceDefence", "magicPlacesDefence", "magic_defence", "self", Copy},
    {magics_water, "magics_water", "Environment/Magics/Water", "magicPlaceWater", "magicPlacesWater", "magic_water", "self", Copy},
    {magics_map, "magics_map", "Environment/Magics/Map", "magicPlaceMap", "magicPlacesMap", "magic_map", "self", Copy},
    {hints, "hints", "Environment/Hints", "hint", "hints", "hint", "self", Hint},
    {holestarts, "holestarts", "Environment/Holestart", "holeStart", "holeStarts", "start", "self", Copy},
}};

// The table is indexed by value; keep it that way when a kind is appended.
constexpr bool IndexedByValue() {
    // With the sands and swamps rows swapped, index 3 would hold the value 4 and the check would
    // fail; a row left out at the end is value-initialised to 0 and fails as well.
    for (int i = 0; i < kObjectTypeCount; ++i)
        if (static_cast<int>(kKinds[i].value) != i) return false;
    return true;
}
// Without this guarantee FindKind(ObjectType) could return another kind's row without any sign of
// it.
static_assert(IndexedByValue());

}  // namespace

std::span<const KindInfo, kObjectTypeCount> KindTable() { return kKinds; }

const KindInfo* FindKind(ObjectType type) {
    auto v = static_cast<std::int32_t>(type);
    // Checked on the integer because an enum variable can hold values that name no enumerator, for
    // example after a cast from a number; -1 and kObjectTypeCount are both refused.
    if (v < 0 || v >= kObjectTypeCount) return nullptr;
    return &kKinds[v];
}

const KindInfo* FindKind(std::string_view kindName) {
    // The match is exact and case-sensitive: "stone_planes" is found, "Stone_planes" and
    // "stoneplanes" are not.
    for (const KindInfo& k : kKinds)
        if (k.kind == kindName) return &k;
    return nullptr;
}

std::string_view ObjectTypeName(ObjectType type) {
    const KindInfo* k = FindKind(type);
    // An unknown type gives an empty view rather than a null pointer, so the result can be
    // compared or printed unchecked.
    return k ? k->kind : std::string_view{};
}

}  // namespace mt
