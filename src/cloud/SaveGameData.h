#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "level/ObjectStreamClass.h"

namespace mt {

// The player's progress as carried to the cloud saves and back. Field order is the member order
// of the stored form; the misspelt levelMaxcScores is part of that form.
struct SaveGameData {
    std::optional<std::vector<std::int32_t>> levelScores;
    std::optional<std::vector<std::int32_t>> levelStars;
    std::optional<std::vector<std::int32_t>> levelMaxcScores;
    std::int32_t maxLevel = 0;
    std::int32_t currLevel = 0;
    std::int32_t maxUnlockedLevel = 0;

    SaveGameData() = default;
    // Copies the tables, so the record never shares storage with the game manager's.
    SaveGameData(std::span<const std::int32_t> scores, std::span<const std::int32_t> stars,
                 std::span<const std::int32_t> maxScores, std::int32_t maxLvl, std::int32_t currLvl,
                 std::int32_t maxUnlockedLvl);

    static std::vector<std::uint8_t> ToByteArray(const SaveGameData& data);
    // Nothing for empty or unreadable bytes; both are logged.
    static std::optional<SaveGameData> FromByteArray(std::span<const std::uint8_t> bytes);

    bool operator==(const SaveGameData&) const = default;
};

template <>
struct StreamTraits<SaveGameData> {
    static const StreamClass& Class();
};

// Every class the game stores: the level records and SaveGameData.
const ObjectStreamRegistry& GameStreamRegistry();

}  // namespace mt
