#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "level/GameLevelBinHolder.h"

namespace mt {

class PackagedFetch;

// The error that ends a level load when the file is missing or could not be fetched.
inline constexpr std::string_view kNoLevelFileFound = "No level file found!";

// Three digits with leading zeros ("007"). A stand-in for the game core's level-number helper
// until the level code can use that one.
std::string ThreeDigitLevelNumber(int level);

// "Level007.dat".
std::string BinaryLevelFileName(int level);

// The shipped file, relative to the packaged data: "levels/Level007.dat".
std::string PackagedLevelPath(int level);

// Where the level export writes and the direct reader reads: dataPath + "/Resources/Levels/Level007.dat".
std::string ExportLevelPath(const std::string& dataPath, int level);
std::string ExportLevelPath(int level);   // below the application's data path

// A decoded level file, or the error that ends the load (to be logged by the caller as an error).
struct BinaryLevelResult {
    std::optional<GameLevelBinHolder> holder;
    std::string error;

    explicit operator bool() const { return holder.has_value(); }
};

// Decodes the bytes of one level file; the root must be a GameLevelBinHolder. The file's levelNo
// is not compared with anything: the file name alone selects the level.
BinaryLevelResult DecodeBinaryLevel(std::span<const std::uint8_t> bytes);

// The outcome of a completed fetch: "No level file found!" when it failed, else the decoded bytes.
BinaryLevelResult DecodeFetchedLevel(bool fetchFailed, std::span<const std::uint8_t> bytes);

// The synchronous reader of the export location.
BinaryLevelResult ReadBinaryLevelFile(const std::string& path);

// The asynchronous fetch of a shipped level file, polled once per frame by the load sequence.
class BinaryLevelFetch {
public:
    static BinaryLevelFetch Start(int level);
    explicit BinaryLevelFetch(std::shared_ptr<PackagedFetch> fetch) : fetch_(std::move(fetch)) {}

    // Nothing while the fetch runs; once it has completed, the decoded level or the error.
    std::optional<BinaryLevelResult> Poll() const;

private:
    std::shared_ptr<PackagedFetch> fetch_;
};

}  // namespace mt
