// Compiled into every test program: its own data directory, and the source tree's assets,
// unless the caller's environment already names them.
#include <cstdlib>

namespace {
const bool kEnvironmentSet = [] {
    setenv("MOSSYTRAIL_DATA_DIR", MT_TEST_DATA_DIR, 0);
    setenv("MOSSYTRAIL_ASSETS", MT_TEST_ASSETS, 0);
    return true;
}();
}  // namespace
