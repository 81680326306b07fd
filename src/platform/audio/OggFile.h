#pragma once
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <span>
#include <utility>

namespace mt {

// An Ogg Vorbis file in memory, opened with libvorbisfile. The bytes must outlive it.
struct OggFile {
    struct MemoryReader {
        std::span<const std::uint8_t> bytes;
        std::size_t pos = 0;
    };

    explicit OggFile(std::span<const std::uint8_t> bytes);
    ~OggFile();
    OggFile(const OggFile&) = delete;
    OggFile& operator=(const OggFile&) = delete;

    std::pair<int, int> Format();   // channels, sample rate

    MemoryReader reader;
    OggVorbis_File vf{};
    bool open = false;
};

}  // namespace mt
