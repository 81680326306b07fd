/*
 * Constructor and destructor are defined here because unique_ptr needs the complete Impl to delete
 * it.
 */
#include "NavMesh.h"

#include "NavInternal.h"

namespace mt {

NavMeshData::NavMeshData() : impl(std::make_unique<Impl>()) {}
NavMeshData::~NavMeshData() = default;

Bounds NavMeshData::bounds() const { return impl->bounds; }
std::size_t NavMeshData::polygonCount() const { return impl->polygons; }

}  // namespace mt
