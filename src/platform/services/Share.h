#pragma once
#include <string>

namespace mt {

// What the game hands to other apps: one file and a message about it.
struct ShareRequest {
    std::string filePath;                 // a file the game wrote (the photo)
    std::string mimeType = "image/jpeg";
    std::string subject;
    std::string text;
    std::string chooserTitle = "Share Via";
};

// Offers a file to the apps the player picks. Android starts an ACTION_SEND intent in a chooser;
// the desktop has no such chooser.
class IShare {
public:
    virtual ~IShare() = default;
    // False (with a warning) when nothing could be offered.
    virtual bool Share(const ShareRequest& request) = 0;
};

// Desktop: copies the file and writes the subject and text next to it into the share folder
// below the persistent data path, then asks the device service to open that folder, so the
// player can pick the photo up from there.
class DesktopShare : public IShare {
public:
    static constexpr const char* kFolderName = "share";
    bool Share(const ShareRequest& request) override;
    // <persistent data path>/share
    static std::string Folder();
};

// The current engine's share service (set by the app or a test); a DesktopShare on first use.
IShare& ShareService();

}  // namespace mt
