#pragma once

namespace mt {

// The game's version, set once in the top-level CMakeLists.txt; shown by --version, in the
// credits and in the package name.
const char* GameVersion();

}  // namespace mt
