/*
 * Checks the bounds of the random functions, that reseeding repeats a sequence, and that the noise
 * is bounded, smooth and varied.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/engine/Random.h"

using namespace mt;

TEST(Random, RangesAndSeeds) {
    Random::InitState(7);
    std::set<int> ints;
    bool hitMax = false;
    for (int i = 0; i < 20000; ++i) {
        // The int overload excludes its maximum, so only 3, 4 and 5 may appear; the float checks
        // allow the upper bound.
        int v = Random::Range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6);
        ints.insert(v);
        float f = Random::Range(-1.0f, 2.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 2.0f);
        float u = Random::value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        glm::vec2 c = Random::insideUnitCircle();
        ASSERT_LE(c.x * c.x + c.y * c.y, 1.0f);
        hitMax |= Random::Range(0.0f, 0.0f) == 0.0f;
    }
    EXPECT_EQ(ints.size(), 3u);
    EXPECT_TRUE(hitMax);
    EXPECT_EQ(Random::Range(5, 5), 5) << "an empty range gives its minimum";

    Random::InitState(99);
    std::vector<float> a;
    for (int i = 0; i < 5; ++i) a.push_back(Random::Range(0.0f, 100.0f));
    // The same seed must replay the same five values.
    Random::InitState(99);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::Range(0.0f, 100.0f), a[i]);
}

TEST(Random, PerlinNoiseIsSmoothAndInUnitRange) {
    float lo = 1, hi = 0;
    for (int i = 0; i < 200; ++i)
        for (int j = 0; j < 200; ++j) {
            float v = PerlinNoise(i * 0.137f, j * 0.071f);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            // A shift of 0.001 may change the noise by at most 0.01.
            float w = PerlinNoise(i * 0.137f + 0.001f, j * 0.071f);
            ASSERT_NEAR(v, w, 0.01f);
        }
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, 1.0f);
    // A constant would pass the checks above, so the samples must also spread towards both ends.
    EXPECT_LT(lo, 0.25f);
    EXPECT_GT(hi, 0.75f);
    EXPECT_FLOAT_EQ(PerlinNoise(3.7f, 1.2f), PerlinNoise(3.7f, 1.2f));
}
