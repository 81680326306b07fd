#pragma once
#include <cstdint>

namespace mt {

// The kinds of placed objects. The values are stored in level data and the names are the XML
// element names, so this list only ever grows at the end; never renumber an entry.
enum class ObjectType : std::int32_t {
    walls = 0,
    cubes = 1,
    rocks = 2,
    sands = 3,
    swamps = 4,
    rivers = 5,
    logs = 6,
    stone_planes = 7,
    flower1s = 8,
    flower2s = 9,
    players = 10,
    stumps = 11,
    grasses = 12,
    bushes = 13,
    firs = 14,
    fir2s = 15,
    tree1s = 16,
    tree2s = 17,
    butterflies = 18,
    burs = 19,
    stone5s = 20,
    stone6s = 21,
    stone7s = 22,
    amanitas = 23,
    boletuses = 24,
    apples = 25,
    pears = 26,
    boards = 27,
    bears = 28,
    wolfs = 29,
    shore1s = 30,
    shore2s = 31,
    waters = 32,
    springboards = 33,
    holeexits = 34,
    magics_defence = 35,
    magics_water = 36,
    magics_map = 37,
    hints = 38,
    holestarts = 39,
};

inline constexpr int kObjectTypeCount = 40;

}  // namespace mt
