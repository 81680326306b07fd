/*
 * Looks up the flights on the main camera, giving nullptr without a camera.
 */
#include "player/CharacterHooks.h"

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"

namespace mt {

CharacterViews* MainCameraViews() {
    Camera* cam = Camera::main();
    return cam ? cam->GetComponent<CharacterViews>() : nullptr;
}

}  // namespace mt
