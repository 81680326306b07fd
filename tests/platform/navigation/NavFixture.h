/*
 * Gives the navigation tests a floor, boxes and a short way to the navigation module. AddBox and
 * AddFloor create objects, so they are called while a scene is being opened, before the navmesh is
 * built from it.
 */
#pragma once
#include "kit/HeadlessWorld.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace mt::test {

// The position is the centre of the box: one 2 high at y = 1 stands on the floor.
inline BoxCollider& AddBox(const std::string& name, const glm::vec3& pos, const glm::vec3& size) {
    GameObject& o = GameObject::Create(name);
    o.transform().SetPosition(pos);
    BoxCollider& b = o.AddComponent<BoxCollider>();
    b.size = size;
    return b;
}

// A 20 x 20 floor with its top at y = 0.
inline GameObject& AddFloor() {
    GameObject& floor = AddBox("Floor", glm::vec3(0, -0.5f, 0), glm::vec3(20, 1, 20)).gameObject();
    floor.AddComponent<NavMeshSurface>();
    return floor;
}

inline NavigationWorld& Nav() { return Engine::Current().Module<NavigationWorld>(); }

}  // namespace mt::test
