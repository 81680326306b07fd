/*
 * Builds a quad in the z = 0 plane.
 */
#include "scenes/PictureCard.h"

#include "platform/render/Mesh.h"

namespace mt {

std::shared_ptr<Mesh> PictureCard(glm::vec2 size) {
    const glm::vec2 h = size * 0.5f;
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{-h.x, -h.y, 0.0f}, {h.x, -h.y, 0.0f}, {h.x, h.y, 0.0f}, {-h.x, h.y, 0.0f}});
    mesh->SetNormals(std::vector<glm::vec3>(4, glm::vec3(0.0f, 0.0f, -1.0f)));
    mesh->SetUVs({{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}});
    // Both triangles wind so that their edge cross product points to -z, as the normals do.
    mesh->SetTriangles({0, 2, 1, 0, 3, 2});
    return mesh;
}

}  // namespace mt
