#pragma once
#include <string>

#include <glm/vec3.hpp>

#include "platform/engine/Component.h"

namespace mt {

class GameObject;

// Authoring helper: scatters copies of one template over a rectangle until each rests on ground
// tagged "Floor", under the object group at objectsPath.
class PlaceRandomObjects : public Behaviour {
    MT_COMPONENT(PlaceRandomObjects)
public:
    static constexpr const char* kFloorTag = "Floor";
    static constexpr float kRayLength = 15.0f;

    GameObject* objectTemplate = nullptr;
    int maxObjects = 0;
    float y = 0;
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    float rotX = 0, rotZ = 0;
    float scaleMin = 1, scaleMax = 1;
    std::string objectsPath;
    std::string rotationName;
    float height = 7;
    int maxTries = 30;
    glm::vec3 virtCamPos{0.0f};
    GameObject* parent = nullptr;

    void Start() override;

    // Returns the number of copies that found the floor (also logged as "OBJECTS PLACED: n").
    int PlaceObjects();
    GameObject* InstantiateObject(GameObject* objTemplate, GameObject* group);
    static bool RotationNameExists(const std::string& name);
};

}  // namespace mt
