/*
 * Draws all random values from one shared 64-bit Mersenne Twister, so the same seed followed by
 * the same calls repeats the same results. Perlin noise stands apart: it depends on its
 * coordinates alone and doesn't advance the generator.
 */
#include "Random.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/noise.hpp>
#include <random>

namespace mt {
namespace {

struct Generator {
    std::uint64_t seed = 0x4d6f737379ULL;
    std::mt19937_64 engine{seed};
};

Generator& Gen() {
    static Generator g;
    return g;
}

}  // namespace

void Random::InitState(std::uint64_t seed) {
    Gen().seed = seed;
    Gen().engine.seed(seed);
}

std::uint64_t Random::seed() { return Gen().seed; }

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // The distribution includes both ends, hence the -1: Range(0, 3) yields 0, 1 or 2.
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(Gen().engine);
}

float Random::Range(float min, float maxInclusive) {
    if (maxInclusive < min) std::swap(min, maxInclusive);
    // Map a 24-bit integer onto [0, 1] inclusive so the maximum itself can come up.
    float t = float(std::uniform_int_distribution<std::uint32_t>(0, 1u << 24)(Gen().engine)) / float(1u << 24);
    return min + (maxInclusive - min) * t;
}

float Random::value() { return Range(0.0f, 1.0f); }

glm::vec2 Random::insideUnitCircle() {
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    // Points in the square that miss the circle are redrawn, which keeps the density even; about
    // 79% are accepted, so the number of draws varies.
    for (;;) {
        glm::vec2 p(d(Gen().engine), d(Gen().engine));
        if (p.x * p.x + p.y * p.y <= 1.0f) return p;
    }
}

float PerlinNoise(float x, float y) {
    // glm's classic Perlin noise is in about [-1, 1].
    return std::clamp(0.5f + 0.5f * glm::perlin(glm::vec2(x, y)), 0.0f, 1.0f);
}

}  // namespace mt
