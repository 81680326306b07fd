/*
 * Runs photo mode from the button press to the closing of the photo panel. TakeAPic pauses the
 * level and raises a flag, and LateUpdate turns that flag into one sequence that positions the
 * camera, saves the shot and shows it. The member filename links the steps: it is empty when
 * saving failed, and otherwise names the file that is loaded, shared and finally deleted.
 * ClosePhotoPanel undoes the pause and the locked controls, both for the player and after a failed
 * shot.
 */
#include "photo/PhotoCamera.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "cameras/CameraFly.h"
#include "core/Constants.h"
#include "core/GameManager.h"
#include "core/LevelPause.h"
#include "core/Messages.h"
#include "core/Tags.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/services/Analytics.h"
#include "platform/services/Files.h"
#include "platform/services/Share.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerController.h"

namespace mt {

namespace {

std::tm LocalNow() {
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    // localtime_r fills the caller's struct, so the result does not depend on a buffer shared with
    // other callers.
    localtime_r(&t, &local);
    return local;
}

std::string DateTimeText() {
    std::tm now = LocalNow();
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &now);
    return buf;
}

// Whole numbers without a fraction, others as short as they stay exact enough to read.
std::string NumberText(float v) {
    char buf[32];
    // The size bound keeps the cast to int within range. 1080 prints as "1080" and 0.5 as "0.5".
    if (std::floor(v) == v && std::fabs(v) < 1e9f) std::snprintf(buf, sizeof buf, "%d", int(v));
    else std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}

// Reports level 0 when there is no game manager.
void SendLevelEvent(const char* name, const GameManager* gm) {
    AnalyticsService().CustomEvent(name, {{Constants::ANALYTIC_EVENT_NAME_LEVEL, gm ? gm->currLevel : 0}});
}

}  // namespace

// Everything looked up here may be absent, so the other methods test each pointer before they use
// it.
void PhotoCamera::Awake() {
    GM = GameManager::Instance();
    camera = Camera::main();
    if (camera) camFly = camera->GetComponent<CameraFly>();
    player = GameObject::FindWithTag(Tags::player);
    if (player) playerControl = player->GetComponent<PlayerController>();
    if (photoImage) photoRect = photoImage->rectTransform();
}

std::string PhotoCamera::ScreenShotName(int width, int height) { return ScreenShotName(width, height, LocalNow()); }

std::string PhotoCamera::ScreenShotName(int width, int height, const std::tm& t) {
    char name[96];
    // tm_year counts from 1900 and tm_mon from 0, hence the additions: a tm_mon of 2 prints as 03.
    // The time uses dashes because colons are not allowed in file names on some systems.
    std::snprintf(name, sizeof name, "/screen_%dx%d_%04d-%02d-%02d_%02d-%02d-%02d.jpg", width, height,
                  t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return Files::PersistentDataPath() + name;
}

std::string PhotoCamera::ShareText(const std::string& message, const std::string& storeUrl) {
    const std::string placeholder = Constants::HASHTAG;
    std::string text = message;
    // The search resumes behind the inserted text. If the replacement itself contained the
    // placeholder, searching from the same spot would match it again and never end.
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + std::string(Constants::APP_HASHTAG).size()))
        text.replace(at, placeholder.size(), Constants::APP_HASHTAG);
    return text + storeUrl;
}

// Only requests the shot; the work starts in LateUpdate. Whatever is switched off here has to be
// restored in ClosePhotoPanel.
void PhotoCamera::TakeAPic() {
    Log::Info("SMILE!!! " + DateTimeText());
    if (pauseManager) pauseManager->PauseAllInGame(true);
    takeHiResShot = true;
    if (playerControl) {
        playerControl->EnableControls(false);
        playerControl->photo = true;
        playerControl->RollSound(false);   // the game stops before a physics step would stop it
        playerControl->SetCameraButtonActive(0.0f, false);
        playerControl->EnableFaceCamera(false);
    }
    SendLevelEvent(Constants::ANALYTIC_EVENT_PHOTO, GM);
}

void PhotoCamera::LateUpdate() {
    if (!takeHiResShot) return;
    // Cleared before the sequence starts, so one request gives one photo and later frames do not
    // start another.
    takeHiResShot = false;
    ProcessTakingPhoto();
}

SequenceRef PhotoCamera::ProcessTakingPhoto() { return StartSequence(ProcessTakingPhotoSequence()); }

Sequence PhotoCamera::ProcessTakingPhotoSequence() {
    // Each step is awaited to its end, because the shot needs the camera in place and the panel
    // needs the saved file.
    co_await PositonCamera();
    co_await TakePhoto();
    if (filename.empty()) {
        // Nothing was saved, so there is nothing to show: give the level back to the player.
        if (camFly) camFly->MoveBackWithoutDelay();
        ClosePhotoPanel();
        co_return;
    }
    co_await LoadPhoto();
}

Sequence PhotoCamera::PositonCamera() {
    // Without a camera flight the photo is simply taken from where the camera stands.
    if (!camFly) co_return;
    camFly->ShowPhoto();
    // Named awaitables: GCC 12 frees a temporary's captures too early (DEVELOPERS.md).
    WaitUntil positioned([this] { return !camFly || camFly->positionReady; });
    co_await positioned;
}

Sequence PhotoCamera::TakePhoto() {
    const int w = Screen::width();
    const int h = Screen::height();
    // Drops the name of the previous photo, so that a failure at any point below leaves the name
    // empty, which the calling sequence reads as "nothing saved".
    filename.clear();
    if (camera) {
        Image shot = ScreenCapture::CaptureCamera(*camera, w, h);
        std::vector<std::uint8_t> bytes = Jpeg::Encode(shot);
        std::string path = ScreenShotName(w, h);
        // The name is kept only after the write succeeds; an empty encoding counts as a failure
        // too.
        if (!bytes.empty() && Files::WriteBytes(path, bytes)) {
            filename = path;
            Log::Info("Took screenshot to: " + filename);
        } else {
            Log::Error("Could not save the photo to: " + path);
        }
    } else {
        Log::Error("Could not take a photo: the level has no main camera");
    }
    co_await NextFrame();
}

Sequence PhotoCamera::LoadPhoto() {
    // Blur goes on only after the capture, so it does not end up in the saved picture.
    if (pauseManager) pauseManager->SetCameraBlur(true);
    const std::string path = filename;
    Log::Info("Start loading shot --- " + path + " --- " + DateTimeText());
    WaitUntil saved([this] { return Files::Exists(filename); });
    co_await saved;
    Log::Info("File exists --- " + DateTimeText());
    std::optional<Image> picture;
    // The picture stays empty if the file cannot be read or decoded. The panel still opens then,
    // with the image's texture left as it was.
    if (auto bytes = Files::ReadBytes(path)) picture = Jpeg::Decode(*bytes);
    // The panel image's size, cut to whole units, is used only for the log line below.
    float rectW = photoRect ? std::trunc(photoRect->rect().width()) : 0.0f;
    float rectH = photoRect ? std::trunc(photoRect->rect().height()) : 0.0f;
    Log::Info("Texture loaded --- " + DateTimeText());
    Log::Info("Texture width = " + NumberText(rectW) + " - height = " + NumberText(rectH));
    if (picture && photoImage) photoImage->texture = TextureFromImage(*picture);
    if (photoPanel) photoPanel->SetActive(true);
    if (playerControl) playerControl->CameraSound();
    if (camFly) camFly->MoveBackWithoutDelay();
}

void PhotoCamera::SharePhoto() {
    SendLevelEvent(Constants::ANALYTIC_EVENT_SHARED, GM);
    ShareRequest request;
    // The request names the file by path, and ClosePhotoPanel deletes that file, so sharing
    // belongs before closing.
    request.filePath = filename;
    request.subject = GameManager::Text(Messages::GAME_NAME);
    request.text = ShareText(GameManager::Text(Messages::SHARE_MSG), Constants::APP_GOOGLE_PLAY_URL());
    ShareService().Share(request);
}

void PhotoCamera::ClosePhotoPanel() {
    Log::Info("ClosePhotoPanel() --- " + DateTimeText());
    // The name is empty when this runs after a failed shot, and then there is no file to remove.
    if (!filename.empty() && Files::Exists(filename)) Files::Delete(filename);
    if (photoPanel) photoPanel->SetActive(false);
    if (pauseManager) {
        pauseManager->SetCameraBlur(false);
        pauseManager->PauseAllInGame(false);
    }
    // Reverses the player settings made in TakeAPic, after the level has been unpaused.
    if (playerControl) {
        playerControl->photo = false;
        playerControl->EnableControls(true);
        playerControl->EnableCameraButton(true, 0.0f);
    }
}

}  // namespace mt
