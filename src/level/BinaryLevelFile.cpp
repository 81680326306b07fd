/*
 * Names, finds and decodes binary level files. A level number becomes a file name, the name a
 * packaged or export path; bytes arrive from a direct read or a polled fetch, and both routes end
 * in DecodeBinaryLevel. Failures come back as an empty holder with an error text.
 */
#include "level/BinaryLevelFile.h"

#include <cstdlib>

#include "level/LevelStreamClasses.h"
#include "level/ObjectStreamReader.h"
#include "platform/services/Files.h"

namespace mt {

std::string ThreeDigitLevelNumber(int level) {
    // Like a "000" number format: at least three digits, a minus sign in front of them.
    const long long magnitude = std::llabs(static_cast<long long>(level));
    std::string digits = std::to_string(magnitude);
    // 7 becomes "007" and -7 becomes "-007"; 1234 has enough digits and is left alone.
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return level < 0 ? "-" + digits : digits;
}

std::string BinaryLevelFileName(int level) { return "Level" + ThreeDigitLevelNumber(level) + ".dat"; }

std::string PackagedLevelPath(int level) { return "levels/" + BinaryLevelFileName(level); }

std::string ExportLevelPath(const std::string& dataPath, int level) {
    return dataPath + "/Resources/Levels/" + BinaryLevelFileName(level);
}

std::string ExportLevelPath(int level) { return ExportLevelPath(Files::PackagedDataPath(), level); }

BinaryLevelResult DecodeBinaryLevel(std::span<const std::uint8_t> bytes) {
    BinaryLevelResult r;
    r.holder = ObjectStreamReader(LevelStreamRegistry()).ReadAs<GameLevelBinHolder>(bytes, &r.error);
    // A result with a holder carries no error text, whatever the reader left there.
    if (r.holder) r.error.clear();
    return r;
}

BinaryLevelResult DecodeFetchedLevel(bool fetchFailed, std::span<const std::uint8_t> bytes) {
    if (fetchFailed) return {std::nullopt, std::string(kNoLevelFileFound)};
    return DecodeBinaryLevel(bytes);
}

BinaryLevelResult ReadBinaryLevelFile(const std::string& path) {
    if (!Files::Exists(path)) return {std::nullopt, std::string(kNoLevelFileFound)};
    const std::optional<std::vector<std::uint8_t>> bytes = Files::ReadBytes(path);
    // Existing but unreadable counts as missing.
    if (!bytes) return {std::nullopt, std::string(kNoLevelFileFound)};
    return DecodeBinaryLevel(*bytes);
}

BinaryLevelFetch BinaryLevelFetch::Start(int level) {
    return BinaryLevelFetch(PackagedFetch::Start(PackagedLevelPath(level)));
}

std::optional<BinaryLevelResult> BinaryLevelFetch::Poll() const {
    if (!fetch_) return BinaryLevelResult{std::nullopt, std::string(kNoLevelFileFound)};
    if (!fetch_->isDone()) return std::nullopt;
    // Nothing is cached: each call after completion decodes the bytes again, so take the first
    // result and stop polling.
    return DecodeFetchedLevel(!fetch_->error().empty(), fetch_->bytes());
}

}  // namespace mt
