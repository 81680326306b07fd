#pragma once
#include <glm/vec3.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace mt {

class GameObject;

// Keeps the level camera at a fixed offset from the player character. When something solid
// stands between them, the camera climbs along an arc towards the point straight above the
// player until the view is clear. The rotation is left as the last fly-over set it.
// Disabled when the level opens; CameraFly switches it on and off around its flights.
class FollowPlayer : public Behaviour {
    MT_COMPONENT(FollowPlayer)
public:
    static constexpr float upCameraPosY = 9.9f;   // camera height while the player is up high
    static constexpr float deltaPlayerY = 0.07f;  // height change per test that counts as flying
    static constexpr float upPlayerPos = 1.0f;    // player height above which the high camera is used
    // Layers 0, 1 and 3 block the view; the rest (triggers, plants, effects) do not.
    static constexpr int viewBlockingLayers = 11;

    float smooth = 1.5f;
    float minX = 0.0f, maxX = 0.0f;
    float minZ = 0.0f, maxZ = 0.0f;
    float minY = 0.0f, maxY = 0.0f;   // used only while the player is in the air

    Handle<GameObject> player;
    glm::vec3 relCameraPos{0.0f};
    float relCameraPosMag = 0.0f;
    glm::vec3 newPos{0.0f};
    float prevPlayerY = 0.0f;
    float downCameraPosY = 0.0f;

    void Awake() override;
    void FixedUpdate() override;

    // Takes the camera's present offset from the player as the offset to keep.
    void SetRelativeCamPosition();
    // One follow step.
    void Follow();
    // True when the player can be seen from checkPos; then newPos becomes the clamped target.
    bool ViewingPosCheck(const glm::vec3& checkPos);
    // True when the player's height changed by more than deltaPlayerY since the last test.
    bool checkPlayerFly();
    // Letterboxes or pillarboxes the camera's viewport to a 16:9 picture.
    void Calibrate();
};

}  // namespace mt
