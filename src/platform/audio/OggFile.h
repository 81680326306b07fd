#pragma once
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <span>
#include <string>
#include <utility>

namespace mt {

// An Ogg Vorbis file opened with libvorbisfile: in memory (the bytes must outlive it) or read
// from its path as it is decoded.
struct OggFile {
    struct MemoryReader {
        std::span<const std::uint8_t> bytes;
        std::size_t pos = 0;
    };

    explicit OggFile(std::span<const std::uint8_t> bytes);
    explicit OggFile(const std::string& path);
    ~OggFile();
    OggFile(const OggFile&) = delete;
    OggFile& operator=(const OggFile&) = delete;

    std::pair<int, int> Format();   // channels, sample rate

    MemoryReader reader;
    OggVorbis_File vf{};
    bool open = false;
};

}  // namespace mt
