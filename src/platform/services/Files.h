#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mt {

// Where the game's files live.
//  - packaged data (read-only): $MOSSYTRAIL_ASSETS, else the installed data beside the
//    executable (../share/games/mossytrail from games/), else the source tree's assets/ that the
//    build was configured with (a game run from its build tree)
//  - persistent data: $MOSSYTRAIL_DATA_DIR, else $XDG_DATA_HOME/mossytrail, else ~/.local/share/mossytrail
class Files {
public:
    static std::string PackagedDataPath();
    static std::string PersistentDataPath();   // created on first use
    static void SetPackagedDataPath(std::string path);   // tests
    static void SetPersistentDataPath(std::string path);

    // The full path of a packaged file; nullopt when `relativePath` is empty, absolute or climbs
    // out with "..", so outside input can never reach a file beyond the packaged data.
    static std::optional<std::string> PackagedPath(const std::string& relativePath);
    // A packaged text resource by path relative to the packaged data ("locale/en/i18n_en.xml").
    static std::optional<std::string> ReadPackagedText(const std::string& relativePath);

    static bool Exists(const std::string& path);
    static std::optional<std::vector<std::uint8_t>> ReadBytes(const std::string& path);
    static std::optional<std::string> ReadText(const std::string& path);
    // Writes through a temporary file and a rename, so a crash never leaves half a file.
    static bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
    static bool WriteText(const std::string& path, const std::string& text);
    static bool Delete(const std::string& path);   // true when a file was removed
    static bool CreateDirectories(const std::string& path);
};

// The asynchronous read of a packaged file. The read runs on a worker thread; the frame loop
// publishes the result at the start of a later frame, so isDone() is never true on the frame
// the fetch was started, not even for a missing file.
class PackagedFetch {
public:
    bool isDone() const { return done_; }
    const std::string& error() const { return error_; }   // empty on success
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    const std::string& path() const { return path_; }

    // relativePath is below the packaged data path.
    static std::shared_ptr<PackagedFetch> Start(const std::string& relativePath);

private:
    friend class FetchModule;
    std::string path_;
    bool done_ = false;
    std::string error_;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace mt
