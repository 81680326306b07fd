/*
 * Collects one level in memory: a level number and 39 growable lists, matching the array fields of
 * GameLevelBinHolder name for name. It is plain data with no methods, and nothing here checks the
 * match, so a kind added to one struct has to be added to the other by hand.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "level/LevelObject.h"

namespace mt {

// The in-memory twin of GameLevelBinHolder filled by the asset export; never stored.
struct GameLevelHolder {
    std::int32_t levelNo = 0;
    std::vector<LevelObject> walls;
    std::vector<LevelObject> cubes;
    std::vector<LevelObject> rocks;
    std::vector<LevelObject> swamps;
    std::vector<LevelObject> rivers;
    std::vector<LevelObject> logs;
    std::vector<LevelObject> sands;
    std::vector<LevelObject> stone_planes;
    std::vector<LevelObject> flower1s;
    std::vector<LevelObject> flower2s;
    std::vector<LevelObject> magicsDefence;
    std::vector<LevelObject> magicsWater;
    std::vector<LevelObject> magicsMap;
    std::vector<LevelObject> stumps;
    std::vector<LevelObject> grasses;
    std::vector<LevelObject> bushes;
    std::vector<LevelObject> firs;
    std::vector<LevelObject> fir2s;
    std::vector<LevelObject> tree1s;
    std::vector<LevelObject> tree2s;
    std::vector<LevelObject> butterflies;
    std::vector<LevelObject> burs;
    std::vector<LevelObject> stone5s;
    std::vector<LevelObject> stone6s;
    std::vector<LevelObject> stone7s;
    std::vector<LevelObject> boards;
    std::vector<LevelObject> amanitas;
    std::vector<LevelObject> boletuses;
    std::vector<LevelObject> apples;
    std::vector<LevelObject> pears;
    std::vector<LevelObject> bears;
    std::vector<LevelObject> wolfs;
    std::vector<LevelObject> springboards;
    std::vector<LevelObject> hints;
    std::vector<LevelObject> shore1s;
    std::vector<LevelObject> shore2s;
    std::vector<LevelObject> waters;
    // The hole lists come last here, but in GameLevelBinHolder they stand between springboards and
    // hints; copy between the two structs by field name, not by position.
    std::vector<LevelObject> holeexits;
    std::vector<LevelObject> holestarts;
};

}  // namespace mt
