#pragma once
#include <cstdint>
#include <glm/vec2.hpp>

namespace mt {

// The game's one random generator. Seedable so that tests and replays repeat exactly.
class Random {
public:
    static void InitState(std::uint64_t seed);
    static std::uint64_t seed();
    static int Range(int min, int maxExclusive);          // min when the range is empty
    static float Range(float min, float maxInclusive);
    static float value();                                 // [0, 1]
    static glm::vec2 insideUnitCircle();
};

// 2D Perlin noise in [0, 1]; smooth, repeatable, 0.5 on integer lattice points.
float PerlinNoise(float x, float y);

}  // namespace mt
