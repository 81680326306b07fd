#pragma once
// Detour-side state. Only the navigation sources include this.
#include <DetourNavMesh.h>

#include "NavMesh.h"

namespace mt {

struct NavMeshData::Impl {
    dtNavMesh* mesh = nullptr;
    Bounds bounds;
    std::size_t polygons = 0;
    NavMeshBuildSettings settings;
    ~Impl() { dtFreeNavMesh(mesh); }
};

}  // namespace mt
