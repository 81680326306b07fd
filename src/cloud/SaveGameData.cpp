/*
 * Converts the progress record to bytes and back with the object-stream writer and reader.
 * StreamTraits lists the record's members by their stored names, and GameStreamRegistry joins that
 * description to the level classes for the reader.
 */
#include "cloud/SaveGameData.h"

#include <string>

#include "level/LevelStreamClasses.h"
#include "level/ObjectStreamReader.h"
#include "level/ObjectStreamWriter.h"
#include "platform/engine/Log.h"

namespace mt {

// Each table is present afterwards even if its span is empty, so an empty table stays distinct
// from a missing one.
SaveGameData::SaveGameData(std::span<const std::int32_t> scores, std::span<const std::int32_t> stars,
                           std::span<const std::int32_t> maxScores, std::int32_t maxLvl, std::int32_t currLvl,
                           std::int32_t maxUnlockedLvl)
    : levelScores(std::vector<std::int32_t>(scores.begin(), scores.end())),
      levelStars(std::vector<std::int32_t>(stars.begin(), stars.end())),
      levelMaxcScores(std::vector<std::int32_t>(maxScores.begin(), maxScores.end())),
      maxLevel(maxLvl),
      currLevel(currLvl),
      maxUnlockedLevel(maxUnlockedLvl) {}

std::vector<std::uint8_t> SaveGameData::ToByteArray(const SaveGameData& data) {
    return ObjectStreamWriter::Write(data);
}

// A record that decodes may still lack a table, as the tables are optional;
// GameManager::ProcessDataFromGPCloud checks for this before using them.
std::optional<SaveGameData> SaveGameData::FromByteArray(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        Log::Warning("Serialization of zero sized array!");
        return std::nullopt;
    }
    std::string error;
    std::optional<SaveGameData> data = ObjectStreamReader(GameStreamRegistry()).ReadAs<SaveGameData>(bytes, &error);
    if (!data) Log::Error("Error when reading stream: " + error);
    return data;
}

const StreamClass& StreamTraits<SaveGameData>::Class() {
    using S = SaveGameData;
    // The quoted names belong to the stored form, so they have to stay the same for existing saves
    // to match. As a local static the description keeps one address for the rest of the run, which
    // the registry needs because it is given pointers.
    static const StreamClass c = MakeStreamClass<SaveGameData>("SaveGameData", {
        StreamMemberOf<&S::levelScores>("levelScores"),
        StreamMemberOf<&S::levelStars>("levelStars"),
        StreamMemberOf<&S::levelMaxcScores>("levelMaxcScores"),
        StreamMemberOf<&S::maxLevel>("maxLevel"),
        StreamMemberOf<&S::currLevel>("currLevel"),
        StreamMemberOf<&S::maxUnlockedLevel>("maxUnlockedLevel"),
    });
    return c;
}

const ObjectStreamRegistry& GameStreamRegistry() {
    // Built on first use from a copy of the level registry's pointers, so that registry itself is
    // not changed and no start-up order between source files matters.
    static const ObjectStreamRegistry r = [] {
        std::vector<const StreamClass*> classes(LevelStreamRegistry().classes().begin(),
                                                LevelStreamRegistry().classes().end());
        classes.push_back(&StreamTraits<SaveGameData>::Class());
        return ObjectStreamRegistry(std::move(classes));
    }();
    return r;
}

}  // namespace mt
