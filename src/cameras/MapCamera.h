#pragma once
#include <array>

#include "platform/engine/Component.h"
#include "platform/physics/GeometryUtility.h"

namespace mt {

class Camera;
class Collider;
class GameObject;
class SimpleTouchPad;

// The camera of the in-level map view. On being switched on it climbs until the level's bottom
// wall is in view and searches its pan limits from the left and right walls (each search once
// per level, when it succeeds), then centres on the player. A swipe, the arrow keys or the stick
// pan it, on real time, since the game is paused while the map is open.
class MapCamera : public Behaviour {
    MT_COMPONENT(MapCamera)
public:
    Collider* wallDownCollider = nullptr;    // set on the scene object
    Collider* wallLeftCollider = nullptr;
    Collider* wallRightCollider = nullptr;
    Camera* mapCamera = nullptr;             // own camera unless set
    GameObject* player = nullptr;            // set on the scene object
    SimpleTouchPad* touchPad = nullptr;      // set on the scene object
    float deltaY = 0.5f;
    float deltaX = 0.5f;
    int maxIterations = 500;
    std::array<Plane, 6> planes{};
    bool yCalculated = false;
    bool leftXCalculated = false;
    bool rightXCalculated = false;
    float currY = 0.0f;
    float currX = 0.0f;
    float minX = 0.0f;
    float maxX = 0.0f;
    float moveHorizontal = 0.0f;
    float threshold = 0.5f;
    float smooth = 20.0f;
    float keyPanSpeed = 12.0f;   // metres a second while an arrow or the stick is held

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void CalcY();
    void CalcLeftX();
    void CalcRightX();
    void AdjustCameraPosition();

private:
    bool InView(const Collider* collider);
    void SetCameraX(float x);
};

}  // namespace mt
