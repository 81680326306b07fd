#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mt {

class Camera;
class Texture;

// A 24-bit RGB (channels 3) or 32-bit RGBA (channels 4) picture on the CPU, rows top-down.
struct Image {
    int width = 0;
    int height = 0;
    int channels = 3;
    std::vector<std::uint8_t> pixels;

    Image() = default;
    Image(int w, int h, int c = 3) : width(w), height(h), channels(c), pixels(std::size_t(w) * h * c, 0) {}
    bool empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
    std::uint8_t* at(int x, int y) { return &pixels[(std::size_t(y) * width + x) * channels]; }
    const std::uint8_t* at(int x, int y) const { return &pixels[(std::size_t(y) * width + x) * channels]; }
};

// JPEG through TurboJPEG (photos).
class Jpeg {
public:
    // Empty on failure (logged). Quality 75 is the platform default.
    static std::vector<std::uint8_t> Encode(const Image& image, int quality = 75);
    // RGB image of the JPEG's own size; nullopt (and an error line) for damaged data.
    static std::optional<Image> Decode(const std::vector<std::uint8_t>& bytes);
};

// PNG through stb_image_write (screenshots; slow: keep it off the frame loop during play).
class Png {
public:
    static std::vector<std::uint8_t> Encode(const Image& image);
    static bool Write(const std::string& path, const Image& image);
    static std::optional<Image> Decode(const std::vector<std::uint8_t>& bytes);
};

class ScreenCapture {
public:
    // Renders `camera` alone into an off-screen target of w x h and reads it back as RGB24.
    // Headless there is no GPU: the image is filled with the camera's clear colour.
    static Image CaptureCamera(Camera& camera, int width, int height);
};

// An RGBA texture made from an image (RGB gets alpha 255).
std::shared_ptr<Texture> TextureFromImage(const Image& image);

}  // namespace mt
