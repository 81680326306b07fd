/*
 * Builds Bullet shapes from collider descriptions, with the object's scale worked in. The triangle
 * tree of a mesh is costly, so it is built once per TriangleMesh, unscaled, and shared through a
 * cache of weak pointers; each collider wraps it in a shape with its own scale.
 */
#include "PhysicsWorldImpl.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <cmath>

namespace mt {

using namespace physics_detail;

namespace {

float MaxAbs(const glm::vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

}  // namespace

// The mesh needs at least one vertex. The cache is keyed by address, and an entry in use holds the
// mesh data, so that address cannot pass to another mesh meanwhile.
std::shared_ptr<MeshShapeCache> PhysicsWorld::Impl::MeshFor(const std::shared_ptr<const TriangleMesh>& data) {
    auto it = meshes.find(data.get());
    if (it != meshes.end())
        if (auto cached = it->second.lock()) return cached;
    // Expired entries are swept only when a new tree is needed, which keeps the map from growing
    // with dead meshes.
    for (auto i = meshes.begin(); i != meshes.end();) i = i->second.expired() ? meshes.erase(i) : std::next(i);
    auto m = std::make_shared<MeshShapeCache>();
    m->data = data;
    int triangles = int(data->indices.size() / 3);
    // Bullet reads the vertices and indices in place without copying them, which is why the cache
    // entry must keep the data alive.
    m->array = std::make_unique<btTriangleIndexVertexArray>(
        triangles, reinterpret_cast<int*>(const_cast<std::uint32_t*>(data->indices.data())), int(3 * sizeof(int)),
        int(data->vertices.size()), const_cast<float*>(&data->vertices[0].x), int(sizeof(glm::vec3)));
    m->bvh = std::make_unique<btBvhTriangleMeshShape>(m->array.get(), true);
    meshes[data.get()] = m;
    return m;
}

std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::BuildShape(Collider& c, const ColliderShape& s, const glm::vec3& scale,
                                             bool convexOnly, ColliderState& st) {
    glm::vec3 a = glm::abs(scale);
    st.mesh.reset();
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            // A flat or zero-sized box keeps a little thickness.
            glm::vec3 half = glm::max(glm::abs(s.size) * a * 0.5f, glm::vec3(0.001f));
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // The margin must stay inside the box: a half extent of 0.5 gives 0.04, one of 0.02
            // gives 0.01.
            box->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
            return box;
        }
        case ColliderShape::Kind::Sphere:
            return std::make_unique<btSphereShape>(std::max(1e-4f, s.radius * MaxAbs(scale)));
        case ColliderShape::Kind::Capsule: {
            int axis = std::clamp(s.direction, 0, 2);
            float r = std::max(1e-4f, s.radius * std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]));
            // Bullet's capsule height leaves out the caps: height 2 and radius 0.5 give 1.
            float h = std::max(0.0f, s.height * a[axis] - 2.0f * r);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
            return std::make_unique<btCapsuleShape>(r, h);
        }
        case ColliderShape::Kind::Mesh: {
            auto& data = static_cast<MeshCollider&>(c).mesh();
            if (!data || data->indices.empty()) return std::make_unique<btEmptyShape>();
            if (convexOnly) {
                auto hull = std::make_unique<btConvexHullShape>(&data->vertices[0].x, int(data->vertices.size()),
                                                                int(sizeof(glm::vec3)));
                // The scale keeps its sign here, so a mirrored object gets a mirrored hull.
                hull->setLocalScaling(ToBt(scale));
                return hull;
            }
            // The scaled shape only points at the tree, so the collider's state holds a share in
            // it.
            st.mesh = MeshFor(data);
            return std::make_unique<btScaledBvhTriangleMeshShape>(st.mesh->bvh.get(), ToBt(scale));
        }
    }
    return std::make_unique<btEmptyShape>();
}

}  // namespace mt
