/*
 * Keeps the tag strings in one place as compile-time constants, so code that sets a tag and code
 * that searches for it use the same text. The string is what counts, not the member's name:
 * butterFly stands for "Butterfly", and wallDown for "WallDown".
 */
#pragma once

namespace mt {

// The tags behaviours find scene objects by. An object carries at most one.
struct Tags {
    static constexpr const char* gameController = "GameController";
    static constexpr const char* player = "Player";
    static constexpr const char* magic = "Magic";
    static constexpr const char* CameraInvisible = "CameraInvisible";
    static constexpr const char* Cursor = "Cursor";
    static constexpr const char* VirtCursor = "VirtCursor";
    static constexpr const char* FaceCamera = "FaceCamera";
    static constexpr const char* wallDown = "WallDown";
    static constexpr const char* wallUp = "WallUp";
    static constexpr const char* wallLeft = "WallLeft";
    static constexpr const char* wallRight = "WallRight";
    static constexpr const char* butterFly = "Butterfly";
    static constexpr const char* caption = "Caption";
    static constexpr const char* Level = "Level";
    static constexpr const char* ViewCam = "ViewCam";
};

}  // namespace mt
