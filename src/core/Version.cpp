/*
 * Returns the version text that the build supplies as MT_VERSION.
 */
#include "Version.h"

#ifndef MT_VERSION
#error "MT_VERSION comes from the project's version in CMake"
#endif

namespace mt {

const char* GameVersion() { return MT_VERSION; }

}  // namespace mt
