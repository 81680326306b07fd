/*
 * Locates the game's two data folders and does the file reading and writing for them. Packaged
 * data is looked up through an override, the environment, an installed copy and a built-in
 * default, in that order; persistent data has its own chain and its folder is created on request.
 * PackagedPath turns relative names into full paths and refuses those that would leave the
 * packaged folder. Writes go through WriteBytes, which replaces the target in one step. The
 * overrides are shared state behind one mutex.
 */
#include "Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>

#include "platform/engine/Log.h"

#ifndef MT_DEFAULT_ASSETS_DIR
#define MT_DEFAULT_ASSETS_DIR "assets"
#endif
#ifndef MT_INSTALLED_ASSETS_FROM_BIN
#define MT_INSTALLED_ASSETS_FROM_BIN "../share/games/mossytrail"
#endif

namespace mt {
namespace fs = std::filesystem;

namespace {

struct Overrides {
    std::mutex mutex;
    std::string packaged;
    std::string persistent;
};

// A function-local static is built on first use, so the overrides work even when called during
// static initialisation.
Overrides& State() {
    static Overrides o;
    return o;
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// write may accept fewer bytes than asked, so the loop goes on from where it stopped: 100 bytes of
// which 60 were taken leave 40 for the next round. An interrupted call is simply repeated.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// The data an installed copy carries, found from the running program itself so that the game
// works from any working directory and wherever its prefix was moved. Empty for a build tree.
const std::string& InstalledDataPath() {
    // Worked out once, on the first call, and kept for the life of the process; an empty result is
    // kept as well.
    static const std::string path = [] {
        std::error_code ec;
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        if (ec || exe.empty()) return std::string();
        // With the default setting, a program at /opt/m/bin/game looks in
        // /opt/m/share/games/mossytrail.
        const fs::path data = (exe.parent_path() / MT_INSTALLED_ASSETS_FROM_BIN).lexically_normal();
        // Levels are what no copy of the game can run without; their folder marks real data.
        return fs::is_directory(data / "levels", ec) ? data.string() : std::string();
    }();
    return path;
}

}  // namespace

// Checks the spelling only and does not ask whether the file exists. Any ".." part is refused,
// even in "a/../b", which would stay inside.
std::optional<std::string> Files::PackagedPath(const std::string& relativePath) {
    if (relativePath.empty()) return std::nullopt;
    fs::path rel(relativePath);
    // Joining an absolute path with operator/ would discard the packaged folder altogether, so
    // such paths must be stopped here.
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
    for (const fs::path& part : rel)
        if (part == "..") return std::nullopt;
    return (fs::path(PackagedDataPath()) / rel).string();
}

std::string Files::PackagedDataPath() {
    {
        Overrides& o = State();
        std::lock_guard lock(o.mutex);
        // An empty override means none is set, so setting an empty path restores the normal
        // lookup.
        if (!o.packaged.empty()) return o.packaged;
    }
    std::string env = Env("MOSSYTRAIL_ASSETS");
    if (!env.empty()) return env;
    if (const std::string& installed = InstalledDataPath(); !installed.empty()) return installed;
    return MT_DEFAULT_ASSETS_DIR;
}

std::string Files::PersistentDataPath() {
    std::string path;
    {
        Overrides& o = State();
        std::lock_guard lock(o.mutex);
        path = o.persistent;
    }
    if (path.empty()) path = Env("MOSSYTRAIL_DATA_DIR");
    if (path.empty()) {
        // The XDG rules ignore a relative XDG_DATA_HOME.
        std::string xdg = Env("XDG_DATA_HOME");
        if (!xdg.empty() && fs::path(xdg).is_absolute()) path = (fs::path(xdg) / "mossytrail").string();
    }
    if (path.empty()) {
        std::string home = Env("HOME");
        path = home.empty() ? (fs::temp_directory_path() / "mossytrail").string()
                            : (fs::path(home) / ".local" / "share" / "mossytrail").string();
    }
    std::error_code ec;
    // create_directories also returns false without an error when there was nothing to create, so
    // only a set ec is reported. The path is returned even after a failure, and later writes there
    // must cope.
    if (!fs::is_directory(path, ec) && !fs::create_directories(path, ec) && ec)
        Log::Error("Cannot create the data directory " + path + ": " + ec.message());
    return path;
}

void Files::SetPackagedDataPath(std::string path) {
    Overrides& o = State();
    std::lock_guard lock(o.mutex);
    o.packaged = std::move(path);
}

void Files::SetPersistentDataPath(std::string path) {
    Overrides& o = State();
    std::lock_guard lock(o.mutex);
    o.persistent = std::move(path);
}

std::optional<std::string> Files::ReadPackagedText(const std::string& relativePath) {
    std::optional<std::string> full = PackagedPath(relativePath);
    if (!full) {
        Log::Warning("Refusing to read \"" + relativePath + "\": not a path inside the packaged data");
        return std::nullopt;
    }
    return ReadText(*full);
}

bool Files::Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

std::optional<std::vector<std::uint8_t>> Files::ReadBytes(const std::string& path) {
    std::error_code ec;
    // Directories and devices are turned away first, since opening a directory as a stream can
    // succeed on Linux.
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    auto size = fs::file_size(path, ec);
    // The size only saves reallocations; the bytes come from reading to the end, so a file that
    // changes size in between is still read as found.
    if (!ec) bytes.reserve(size);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::optional<std::string> Files::ReadText(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

// Writes a temporary file, syncs it and renames it over the target, so a reader sees either the
// old content or the complete new one. On failure the target keeps its old content.
bool Files::WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // The process id separates processes and the atomic counter separates calls within one, so two
    // writers of the same path do not share a temporary file.
    static std::atomic<unsigned> counter{0};
    fs::path target(path);
    fs::path dir = target.parent_path();
    std::error_code ec;
    if (!dir.empty()) fs::create_directories(dir, ec);
    // The temporary file sits beside the target so the rename stays on one file system.
    std::string temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);

    auto fail = [&](const char* what) {
        // errno is saved first because logging and unlink may overwrite it.
        int err = errno;
        Log::Error("Cannot write " + path + " (" + what + ": " + std::strerror(err) + ")");
        ::unlink(temp.c_str());
        return false;
    };
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return fail("create");
    if (!WriteAll(fd, bytes.data(), bytes.size())) {
        ::close(fd);
        return fail("write");
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the target's
    // name on an incomplete file.
    if (::fsync(fd) != 0) {
        ::close(fd);
        return fail("sync");
    }
    if (::close(fd) != 0) return fail("close");
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("rename");
    // Make the rename itself durable.
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Syncing the folder is a best effort: the new content is already in place, so a failure here
    // does not change the result.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool Files::WriteText(const std::string& path, const std::string& text) {
    return WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

bool Files::Delete(const std::string& path) {
    std::error_code ec;
    // False also when there was nothing to delete, so it does not by itself mean an error.
    return fs::remove(path, ec);
}

bool Files::CreateDirectories(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return true;
    fs::create_directories(path, ec);
    // Asks again instead of using the result of create_directories, so a folder that someone else
    // created in the meantime counts as success.
    return fs::is_directory(path, ec);
}

}  // namespace mt
