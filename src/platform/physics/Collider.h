#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/engine/Bounds.h"
#include "platform/engine/Component.h"

namespace mt {

class Rigidbody;
class PhysicsWorld;
namespace physics_detail {
struct ColliderState;
}

// What a collider looks like to the physics world, in the object's local space before scale.
// The world compares it every step, so fields edited at run time take effect at the next step.
struct ColliderShape {
    enum class Kind : std::uint8_t { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};       // box
    float radius = 0.5f;        // sphere, capsule
    float height = 2.0f;        // capsule, end to end
    int direction = 1;          // capsule axis: 0 x, 1 y, 2 z
    const void* mesh = nullptr; // mesh identity
    bool operator==(const ColliderShape&) const = default;
};

// A solid or trigger volume on an object. It joins the physics world while enabled on an active
// object. Its layer is the object's layer. Solid colliders on an object with a Rigidbody move with
// that body; all others follow their Transform.
class Collider : public Component {
public:
    Collider();
    Collider(const Collider& other);
    ~Collider() override;

    bool isTrigger = false;
    glm::vec3 center{0.0f};
    float friction = 0.6f;     // combined with the other collider's by averaging
    float bounciness = 0.0f;   // likewise

    // The world-space box around the collider, from the Transform as it is now.
    Bounds bounds() const;
    // The Rigidbody this collider belongs to: its own object's, else the nearest ancestor's.
    Rigidbody* attachedRigidbody() const;

    virtual ColliderShape shape() const = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    std::unique_ptr<physics_detail::ColliderState> state_;
};

class BoxCollider : public Collider {
    MT_COMPONENT(BoxCollider)
public:
    glm::vec3 size{1.0f};
    ColliderShape shape() const override;
};

// Scaled by the largest of the three scale factors.
class SphereCollider : public Collider {
    MT_COMPONENT(SphereCollider)
public:
    float radius = 0.5f;
    ColliderShape shape() const override;
};

// Height is end to end along `direction` (0 x, 1 y, 2 z); the radius scales with the larger of
// the two other scale factors.
class CapsuleCollider : public Collider {
    MT_COMPONENT(CapsuleCollider)
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
    ColliderShape shape() const override;
};

// Triangles shared by every copy of a mesh collider (template copies share one tree).
struct TriangleMesh {
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;   // three per triangle
    Bounds localBounds;
};

// A static triangle mesh, scaled per axis. On a non-kinematic Rigidbody it collides as the convex
// hull of its vertices, since moving concave meshes are not simulated.
class MeshCollider : public Collider {
    MT_COMPONENT(MeshCollider)
public:
    void SetMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);
    void SetMesh(std::shared_ptr<const TriangleMesh> mesh) { mesh_ = std::move(mesh); }
    const std::shared_ptr<const TriangleMesh>& mesh() const { return mesh_; }
    ColliderShape shape() const override;

private:
    std::shared_ptr<const TriangleMesh> mesh_;
};

}  // namespace mt
