/*
 * Shares a file on the desktop by placing a copy and a text note in one folder and then asking the
 * device service to open it. The source is read in full before the folder is made, so an
 * unreadable file leaves nothing behind. ShareService looks in the current engine first and
 * registers a DesktopShare when it finds no service.
 */
#include "Share.h"

#include <filesystem>
#include <memory>

#include "Device.h"
#include "Files.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace mt {

std::string DesktopShare::Folder() { return Files::PersistentDataPath() + "/" + kFolderName; }

bool DesktopShare::Share(const ShareRequest& request) {
    namespace fs = std::filesystem;
    // Only the file's own name travels into the share folder, never a path.
    const fs::path source(request.filePath);
    // Empty for a path that ends in a slash, which the next test turns away.
    const std::string name = source.filename().string();
    if (name.empty() || name == "." || name == "..") {
        Log::Warning("Share: nothing to share at \"" + request.filePath + "\"");
        return false;
    }
    auto bytes = Files::ReadBytes(request.filePath);
    if (!bytes) {
        Log::Warning("Share: cannot read " + request.filePath);
        return false;
    }
    const std::string folder = Folder();
    Files::CreateDirectories(folder);
    const std::string target = folder + "/" + name;
    // The stem drops the last extension, so "photo.jpg" gets its message in "photo.txt".
    const std::string note = folder + "/" + source.stem().string() + ".txt";
    if (!Files::WriteBytes(target, *bytes) || !Files::WriteText(note, request.subject + "\n" + request.text + "\n")) {
        Log::Warning("Share: cannot write into " + folder);
        return false;
    }
    Log::Info("Share: " + target + " and its message are in " + folder);
    // Opening the folder is a convenience; the files are there either way.
    DeviceService().OpenURI("file://" + folder);
    return true;
}

IShare& ShareService() {
    Engine& engine = Engine::Current();
    if (auto* s = engine.FindService<IShare>()) return *s;
    engine.SetService<IShare>(std::make_shared<DesktopShare>());
    return *engine.FindService<IShare>();
}

}  // namespace mt
