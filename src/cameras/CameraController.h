#pragma once
#include <algorithm>
#include <glm/vec3.hpp>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace mt {

class Camera;
class GameManager;
class GameObject;
class SimpleTouchPad;

// The map scene's orthographic camera: pans sideways along the row of level markers, never
// past the picture's left border nor far beyond the highest unlocked level, starts at the
// current level when that lies beyond the first screen, and shows the end-of-map text once the
// last level is beaten and the view reaches the right end.
class CameraController : public Behaviour {
    MT_COMPONENT(CameraController)
public:
    SimpleTouchPad* touchPad = nullptr;   // set on the scene object
    GameObject* levelPoints = nullptr;    // child i marks level i + 1; set on the scene object
    GameObject* mapEndText = nullptr;     // set on the scene object
    bool moveIfInvisible = false;
    int iterations = 32;
    float baseDistance = 1.0f;
    float distanceMultiplier = 0.75f;
    Camera* camera = nullptr;
    float leftPosition = 0.0f;
    float smooth = 10.0f;
    float threshold = 0.5f;
    int maxUnlockedLevel = 1;
    int currLevel = 1;
    int firstVisibleMaxLevel = 10;
    float rightMaxPoint = 16.0f;
    float rightCurrPoint = 0.0f;
    float maxEndDelta = 0.5f;
    GameManager* GM = nullptr;

    void Start() override;
    void FixedUpdate() override;

    void MoveLeft(float distance);
    void MoveRight(float distance);
    void MoveForward(float distance);
    void MoveBackward(float distance);
    // Along the camera's own left axis; negative moves right.
    void MoveSide(float distance);

    // Pans the view, at the camera's usual smoothing, until this world x is well inside it (the
    // marker chosen by key); a swipe takes over again.
    void Follow(float worldX);
    // Pans by this many world units (the mouse wheel), inside the usual limits.
    void Scroll(float worldDx);

    void GetRightMaxCoordinates();
    // Camera x at which the marker of levelNumber (1-based) shows at the right.
    float GetRightX(int levelNumber) const;
    void PositionCamera();
    std::vector<glm::vec3> InvisiblePoints() const;
    // True when any of the points lies on the screen.
    bool AreVisible(const std::vector<glm::vec3>& points) const;

private:
    void PanTo(float targetX, float dt);
    float ClampX(float x) const { return std::clamp(x, leftPosition, std::max(leftPosition, rightMaxPoint)); }
    void UpdateMapEnd();
    bool following_ = false;
    float followX_ = 0.0f;
    bool NearRightEnd() const;
    void ShowMapEnd(bool show);
};

}  // namespace mt
