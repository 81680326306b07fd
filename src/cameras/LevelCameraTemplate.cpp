/*
 * Assembles the level's main camera object, with following switched off until CameraFly enables
 * it.
 */
#include "cameras/CameraFly.h"
#include "cameras/CameraTemplates.h"
#include "cameras/FollowPlayer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"

namespace mt {

GameObject& BuildLevelCamera(Scene& scene, GameObject* hintLine) {
    GameObject& cam = scene.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>();
    // Must be on the object before CameraFly's Awake, which looks it up there.
    cam.AddComponent<FollowPlayer>().SetEnabled(false);
    cam.AddComponent<CameraFly>().hint = hintLine;
    return cam;
}

}  // namespace mt
