#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "FuzzTargets.h"

namespace mt {
namespace {

const FuzzTarget* ThisTarget() {
    for (const FuzzTarget& t : FuzzTargets())
        if (t.name == MT_FUZZ_TARGET_NAME) return &t;
    return nullptr;
}

class FuzzCorpus : public testing::TestWithParam<const FuzzTarget*> {};

// Every seed of this program's target, and every input the fuzzer once found troublesome, keeps
// passing in normal builds (a broken invariant aborts the program).
TEST_P(FuzzCorpus, EveryInputReadsOrFailsCleanly) {
    const FuzzTarget* target = GetParam();
    ASSERT_NE(target, nullptr) << MT_FUZZ_TARGET_NAME;
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(MT_FUZZ_CORPUS)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        SCOPED_TRACE(entry.path().string());
        target->run(bytes.data(), bytes.size());
        ++inputs;
    }
    EXPECT_GE(inputs, 2) << "a target's corpus keeps its seeds";
}

INSTANTIATE_TEST_SUITE_P(Target, FuzzCorpus, testing::Values(ThisTarget()),
                         [](const auto&) { return std::string(MT_FUZZ_TARGET_NAME); });

}  // namespace
}  // namespace mt
