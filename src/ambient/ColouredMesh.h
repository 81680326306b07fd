#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <utility>
#include <vector>

#include "platform/render/Mesh.h"

namespace mt {

// A mesh built in code: positions, normals and colours per vertex, and its triangles.
inline std::shared_ptr<Mesh> ColouredMesh(std::vector<glm::vec3> v, std::vector<glm::vec3> n,
                                          std::vector<glm::vec4> c, std::vector<std::uint32_t> tris) {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::move(n));
    mesh->SetColors(std::move(c));
    mesh->SetTriangles(std::move(tris));
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace mt
