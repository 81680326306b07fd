// libFuzzer entry point; built by tests/fuzz/run with clang.
#include "ObjectStreamFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mt::FuzzObjectStream(data, size);
    return 0;
}
