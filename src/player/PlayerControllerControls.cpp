// PlayerController: switching, placing, hiding and calibrating the control methods.
#include <glm/gtx/quaternion.hpp>

#include "core/Constants.h"
#include "core/GameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "player/Buttons.h"
#include "player/Joystick.h"
#include "player/PlayerController.h"

namespace mt {

namespace {

void SetShown(GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

ui::RectTransform* RectOf(GameObject* object) {
    return object ? object->GetComponent<ui::RectTransform>() : nullptr;
}

}  // namespace

void PlayerController::setInputType() {
    int type = GM ? GM->inputType : Constants::INPUT_TYPE_TOUCH;
    switch (type) {
        case Constants::INPUT_TYPE_TOUCH:
            SetShown(joystickObject, false);
            SetShown(buttonsObject, false);
            SetShown(dirSpot, true);
            SetShown(dirLine, true);
            break;
        case Constants::INPUT_TYPE_JOYSTICK:
            SetShown(joystickObject, true);
            SetShown(buttonsObject, false);
            SetShown(dirSpot, false);
            SetShown(dirLine, false);
            break;
        case Constants::INPUT_TYPE_GYRO:
            CalibrateAccelerometer();
            SetShown(joystickObject, false);
            SetShown(buttonsObject, false);
            SetShown(dirSpot, false);
            SetShown(dirLine, false);
            break;
        case Constants::INPUT_TYPE_BUTTONS:
            SetShown(joystickObject, false);
            SetShown(buttonsObject, true);
            SetShown(dirSpot, false);
            SetShown(dirLine, false);
            break;
        default:
            break;
    }

    int position = GM ? GM->inputPosition : Constants::INPUT_POS_RIGHT;
    if (position == Constants::INPUT_POS_LEFT || position == Constants::INPUT_POS_RIGHT) {
        bool left = position == Constants::INPUT_POS_LEFT;
        SetLeftOrRightControlPosition(RectOf(joystickObject), left);
        SetLeftOrRightControlPosition(RectOf(buttonsObject), left);
    }

    // The controls may have moved to the other corner: their rest positions move with them.
    if (joystick) joystick->SetStartPosition();
    if (buttons) buttons->SetStartPosition();
}

void PlayerController::EnableControls(bool val) {
    int type = GM ? GM->inputType : Constants::INPUT_TYPE_TOUCH;
    switch (type) {
        case Constants::INPUT_TYPE_TOUCH:
            SetShown(dirSpot, val);
            SetShown(dirLine, val);
            break;
        case Constants::INPUT_TYPE_JOYSTICK:
            SetShown(joystickObject, val);
            if (!val && joystick) joystick->ResetPosition();
            break;
        case Constants::INPUT_TYPE_GYRO:
            // A cleared calibration turns every reading into no direction at all.
            calibrationQuaternion = val ? calibrationQuaternionStore : glm::quat(0.0f, 0.0f, 0.0f, 0.0f);
            break;
        case Constants::INPUT_TYPE_BUTTONS:
            SetShown(buttonsObject, val);
            if (!val && buttons) buttons->ResetPosition();
            break;
        default:
            break;
    }
}

void PlayerController::CalibrateAccelerometer() {
    // A key or the stick held at this moment tips a desktop's phone; it is not the new level.
    glm::vec3 a0 = Input::accelerationAtRest();
    glm::quat toReading{1.0f, 0.0f, 0.0f, 0.0f};
    // A reading of nothing (no sensor yet) calibrates to lying flat.
    if (glm::dot(a0, a0) > 1e-12f) toReading = glm::rotation(glm::vec3(0.0f, 0.0f, -1.0f), glm::normalize(a0));
    calibrationQuaternion = glm::inverse(toReading);
    calibrationQuaternionStore = calibrationQuaternion;
    Input::SetGyroscopeUpdateInterval(0.8f);
}

// The rotation is applied as q·a·q⁻¹ written with the conjugate, so a cleared (all-zero)
// calibration yields the zero vector instead of passing the reading through.
glm::vec3 PlayerController::FixAcceleration(glm::vec3 acceleration) {
    const glm::quat& q = calibrationQuaternion;
    glm::quat r = q * glm::quat(0.0f, acceleration.x, acceleration.y, acceleration.z) * glm::conjugate(q);
    return {r.x, r.y, r.z};
}

void PlayerController::SetLeftOrRightControlPosition(ui::RectTransform* control, bool LeftOrRight) {
    if (LeftOrRight) {
        if (control) {
            control->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
            control->pivot = {0.0f, 0.0f};
            control->anchoredPosition = {20.0f, 20.0f};
        }
        // Tilt has no on-screen control, so the face camera keeps its corner.
        bool tilt = GM && GM->inputType == Constants::INPUT_TYPE_GYRO;
        if (!tilt && faceCamera) faceCamera->rect = {0.82f, 0.0f, 0.18f, 0.33f};
    } else {
        if (control) {
            control->SetAnchors({1.0f, 0.0f}, {1.0f, 0.0f});
            control->pivot = {1.0f, 0.0f};
            control->anchoredPosition = {-20.0f, 20.0f};
        }
        if (faceCamera) faceCamera->rect = {0.0f, 0.0f, 0.18f, 0.33f};
    }
}

}  // namespace mt
