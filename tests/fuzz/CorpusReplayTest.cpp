#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ObjectStreamFuzzTarget.h"

namespace mt {
namespace {

// Every seed, and every input the fuzzer once found troublesome, keeps passing in normal builds.
TEST(ObjectStreamCorpus, EveryInputReadsOrFailsCleanly) {
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(MT_FUZZ_CORPUS)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        FuzzObjectStream(bytes.data(), bytes.size());
        ++inputs;
    }
    EXPECT_GE(inputs, 4);
}

}  // namespace
}  // namespace mt
