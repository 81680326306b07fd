#include "Texture.h"

#include <stb_image.h>

#include "../engine/Log.h"

namespace mt {

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), pixels_(std::move(rgba)) {
    std::size_t want = std::size_t(width_) * height_ * 4;
    if (pixels_.size() != want) {
        Log::Error("Texture: " + std::to_string(pixels_.size()) + " bytes given for " + std::to_string(width_) + "x" +
                   std::to_string(height_));
        pixels_.resize(want, 255);
    }
}

std::shared_ptr<Texture> Texture::FromRGBA(int width, int height, const std::uint8_t* rgba) {
    std::vector<std::uint8_t> px;
    if (rgba && width > 0 && height > 0) px.assign(rgba, rgba + std::size_t(width) * height * 4);
    return std::make_shared<Texture>(width, height, std::move(px));
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        Log::Error("Texture: cannot read " + path + " (" + (stbi_failure_reason() ? stbi_failure_reason() : "?") + ")");
        return nullptr;
    }
    auto tex = FromRGBA(w, h, data);
    stbi_image_free(data);
    return tex;
}

void Texture::Update(std::vector<std::uint8_t> rgba) {
    if (renderTarget_) return;
    if (rgba.size() != pixels_.size()) {
        Log::Error("Texture: Update with " + std::to_string(rgba.size()) + " bytes, expected " +
                   std::to_string(pixels_.size()));
        return;
    }
    pixels_ = std::move(rgba);
    ++revision_;
}

}  // namespace mt
