#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "platform/engine/Component.h"

namespace mt {

class PhysicsWorld;
namespace physics_detail {
struct BodyState;
}

enum class ForceMode {
    Force,           // continuous over the step, divided by mass
    Acceleration,    // continuous over the step, mass ignored
    Impulse,         // at once, divided by mass
    VelocityChange,  // at once, mass ignored
};

// Puts its object under physics: the solid colliders of the same object form its shape. A dynamic
// body moves its Transform after each physics step; setting the Transform teleports it. A
// kinematic body follows its Transform (or MovePosition) and pushes dynamic bodies.
class Rigidbody : public Component {
    MT_COMPONENT(Rigidbody)
public:
    Rigidbody();
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    float mass = 1.0f;
    float drag = 0.0f;            // per second: v *= 1 / (1 + drag * dt) each step
    float angularDrag = 0.05f;
    bool useGravity = true;
    float maxAngularVelocity = 50.0f;   // radians per second

    bool isKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);

    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;   // radians per second, world axes
    void SetAngularVelocity(const glm::vec3& w);

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    // The body's placement in the physics world (the Transform's when not in the world).
    glm::vec3 position() const;
    glm::quat rotation() const;
    // Kinematic: moves there during the next physics step, pushing what is in the way.
    // Dynamic: a teleport.
    void MovePosition(const glm::vec3& p);
    void MoveRotation(const glm::quat& q);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    bool kinematic_ = false;
    bool freezeRotation_ = false;
    glm::vec3 velocity_{0.0f};          // kept while not in the world
    glm::vec3 angularVelocity_{0.0f};
    std::unique_ptr<physics_detail::BodyState> state_;
};

}  // namespace mt
