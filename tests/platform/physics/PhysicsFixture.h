/*
 * Builds simple bodies for physics tests and records the trigger events they meet. The makers
 * create objects in the current scene and return the component a test is most likely to adjust:
 * the collider for boxes, the Rigidbody for balls. Boxes get no Rigidbody, so a test that wants
 * one to move has to add it.
 */
#pragma once
#include <string>
#include <vector>

#include "kit/HeadlessWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace mt::test {

// Frames of exactly one physics step.
constexpr float kStep = 0.02f;

// Writes "enter:<other object>" and "exit:<other object>" with the frame it came in.
class TriggerLog : public Behaviour {
    MT_COMPONENT(TriggerLog)
public:
    std::vector<std::string> events;
    std::vector<glm::vec3> positions;   // this object's position at each event
    void OnTriggerEnter(Collider& other) override { Add("enter:", other); }
    void OnTriggerExit(Collider& other) override { Add("exit:", other); }

private:
    // Both vectors grow together, so events[i] and positions[i] belong to the same event; clear
    // them together too.
    void Add(const char* what, Collider& other) {
        events.push_back(what + other.gameObject().name());
        positions.push_back(transform().position());
    }
};

inline BoxCollider& MakeBox(const std::string& name, const glm::vec3& pos, const glm::vec3& size, int layer = 0) {
    GameObject& o = GameObject::Create(name);
    o.SetLayer(layer);
    o.transform().SetPosition(pos);
    BoxCollider& box = o.AddComponent<BoxCollider>();
    box.size = size;
    return box;
}

// The floor's top lies at y = 0, since a box 1 high is centred at -0.5. A ball of the default
// radius therefore rests with its centre at about y = 0.5.
inline BoxCollider& MakeFloor(float friction = 0.6f) {
    BoxCollider& floor = MakeBox("Floor", glm::vec3(0, -0.5f, 0), glm::vec3(100, 1, 100));
    floor.friction = friction;
    return floor;
}

inline Rigidbody& MakeBall(const std::string& name, const glm::vec3& pos, float friction = 0.6f, float radius = 0.5f) {
    GameObject& o = GameObject::Create(name);
    o.transform().SetPosition(pos);
    SphereCollider& s = o.AddComponent<SphereCollider>();
    s.radius = radius;
    s.friction = friction;
    return o.AddComponent<Rigidbody>();
}

}  // namespace mt::test
