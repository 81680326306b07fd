// libFuzzer entry of one target, named at build time; built by tests/fuzz/run with clang.
#include <cstdio>
#include <cstdlib>

#include "FuzzTargets.h"
#include "platform/engine/Log.h"

namespace {

void (*gTarget)(const std::uint8_t*, std::size_t) = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mt::Log::SetStderr(false);   // millions of runs: the log would be all the fuzzer does
    for (const mt::FuzzTarget& t : mt::FuzzTargets())
        if (t.name == MT_FUZZ_TARGET_NAME) gTarget = t.run;
    if (!gTarget) {
        std::fprintf(stderr, "no fuzz target %s\n", MT_FUZZ_TARGET_NAME);
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gTarget(data, size);
    return 0;
}
