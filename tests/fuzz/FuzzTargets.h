#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace mt {

// Every reader of outside data, each fed one input the way the game feeds it. A target aborts on
// a broken invariant; sanitizers catch the rest.

// Level stream (level classes only, and every stored class); whatever reads is written back
// canonically: reading the written bytes and writing again gives the same bytes.
void FuzzObjectStream(const std::uint8_t* data, std::size_t size);
// XML level text, built into a level scene with templates of every kind.
void FuzzLevelXml(const std::uint8_t* data, std::size_t size);
// A language resource.
void FuzzLanguage(const std::uint8_t* data, std::size_t size);
// The build settings document.
void FuzzBuildSettings(const std::uint8_t* data, std::size_t size);
// An input recording, replayed into an input module.
void FuzzInputRecording(const std::uint8_t* data, std::size_t size);
// A cloud save record, through the handler the saved-games service answers a load with.
void FuzzCloudSave(const std::uint8_t* data, std::size_t size);

struct FuzzTarget {
    std::string_view name;   // also the folder of its kept corpus
    void (*run)(const std::uint8_t*, std::size_t);
};

std::span<const FuzzTarget> FuzzTargets();

}  // namespace mt
