#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace mt {

// Reads a PNG file's rows top to bottom as RGBA8, a few at a time: a picture the size of the map
// can go to the GPU without ever being whole in memory. Interlaced files are refused (their rows
// only come out at the end); the caller decodes those whole.
class PngRows {
public:
    explicit PngRows(const std::string& path);
    ~PngRows();
    PngRows(const PngRows&) = delete;
    PngRows& operator=(const PngRows&) = delete;

    bool ok() const { return impl_ != nullptr; }
    int width() const;
    int height() const;
    // The next `count` rows into `out` (count x width x 4 bytes); false once the file turns out
    // damaged, with why in error().
    bool Read(int count, std::uint8_t* out);
    const std::string& error() const { return error_; }

    struct Impl;   // libpng's state, in the .cpp

private:
    std::unique_ptr<Impl> impl_;
    std::string error_;
};

}  // namespace mt
