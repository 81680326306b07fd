#pragma once
#include <ctime>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Sequence.h"

namespace mt::ui {
class RawImage;
class RectTransform;
}  // namespace mt::ui

namespace mt {

class Camera;
class CameraFly;
class GameManager;
class GameObject;
class LevelPause;
class PlayerController;

// Photo mode: the camera button pauses the level, flies the camera to a portrait of the
// character, saves the view as a JPEG in the persistent data directory and shows it on the
// photo panel, which offers sharing and closing. The game stays paused (time scale 0) until the
// panel is closed, so every wait in here is a frame wait or a real-time wait.
class PhotoCamera : public Behaviour {
    MT_COMPONENT(PhotoCamera)
public:
    Handle<GameObject> photoPanel;        // set on the scene object
    Handle<ui::RawImage> photoImage;      // set on the scene object
    LevelPause* pauseManager = nullptr; // set on the scene object
    bool takeHiResShot = false;
    Camera* camera = nullptr;             // the main camera
    Handle<GameObject> player;
    PlayerController* playerControl = nullptr;
    CameraFly* camFly = nullptr;
    std::string filename;
    ui::RectTransform* photoRect = nullptr;
    GameManager* GM = nullptr;

    void Awake() override;
    void LateUpdate() override;

    // ---- button handlers
    void TakeAPic();
    void SharePhoto();
    void ClosePhotoPanel();

    // "<persistent data>/screen_<w>x<h>_<yyyy-MM-dd_HH-mm-ss>.jpg" for the local time now.
    static std::string ScreenShotName(int width, int height);
    static std::string ScreenShotName(int width, int height, const std::tm& localTime);
    // The share message: SHARE_MSG with every hashtag placeholder replaced, then the store page.
    static std::string ShareText(const std::string& message, const std::string& storeUrl);

    // ---- the photo sequence, started after the frame's updates of a request
    SequenceRef ProcessTakingPhoto();

private:
    Sequence ProcessTakingPhotoSequence();
    Sequence PositonCamera();
    Sequence TakePhoto();
    Sequence LoadPhoto();
};

}  // namespace mt
