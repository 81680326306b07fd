// Compiled into every test program: its own data directory, and the source tree's assets,
// unless the caller's environment already names them.
//
// Test discovery runs every test in a process of its own, many at once. Each process gets a data
// directory of its own, so one test's settings and saves never leak into another's first start.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {
std::string processDataDir;

void RemoveProcessDataDir() {
    std::error_code ignored;
    std::filesystem::remove_all(processDataDir, ignored);
}

const bool kEnvironmentSet = [] {
    if (!std::getenv("MOSSYTRAIL_DATA_DIR")) {
        processDataDir = std::string(MT_TEST_DATA_DIR) + "/process-" + std::to_string(::getpid());
        RemoveProcessDataDir();   // left by a crashed process that had the same id
        std::error_code ignored;
        std::filesystem::create_directories(processDataDir, ignored);
        setenv("MOSSYTRAIL_DATA_DIR", processDataDir.c_str(), 1);
        std::atexit(RemoveProcessDataDir);
    }
    setenv("MOSSYTRAIL_ASSETS", MT_TEST_ASSETS, 0);
    return true;
}();
}  // namespace
