/*
 * Keeps an image's pixels on the CPU, or just its file path until they are wanted. Load reads the
 * size alone; pixels() decodes and keeps, while ReadPixels and ReadRows can lend decoded data
 * without storing it. While file_ is set, DropPixels may free the memory, since the file can
 * supply it again; EditPixels and Update clear file_, which makes memory the only source. The
 * revision and the changed band record what an upload has to send.
 */
#include "Texture.h"

#include <algorithm>

#include <stb_image.h>

#include <memory>

#include "../engine/Log.h"
#include "PngRows.h"

namespace mt {

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba, Format format)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), format_(format), pixels_(std::move(rgba)) {
    std::size_t want = std::size_t(width_) * height_ * bytesPerPixel();
    if (pixels_.size() != want) {
        Log::Error("Texture: " + std::to_string(pixels_.size()) + " bytes given for " + std::to_string(width_) + "x" +
                   std::to_string(height_));
        // Short data is padded with opaque white and long data is cut: a 2 x 2 RGBA image given 12
        // of its 16 bytes gets a white last pixel.
        pixels_.resize(want, 255);
    }
}

std::shared_ptr<Texture> Texture::FromRGBA(int width, int height, const std::uint8_t* rgba) {
    std::vector<std::uint8_t> px;
    if (rgba && width > 0 && height > 0) px.assign(rgba, rgba + std::size_t(width) * height * 4);
    return std::make_shared<Texture>(width, height, std::move(px));
}

namespace {

void CannotRead(const std::string& path, const char* why) {
    Log::Error("Texture: cannot read " + path + " (" + (why ? why : "?") + ")");
}

std::vector<std::uint8_t> ReadImage(const std::string& path, int& w, int& h) {
    int n = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        CannotRead(path, stbi_failure_reason());
        return {};
    }
    std::vector<std::uint8_t> px(data, data + std::size_t(w) * h * 4);
    stbi_image_free(data);
    return px;
}

}  // namespace

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    // Only the size now: the pixels are decoded when first wanted (the upload, usually), so the
    // art of panels that are never shown costs no memory.
    int w = 0, h = 0, channels = 0;
    if (!stbi_info(path.c_str(), &w, &h, &channels) || w <= 0 || h <= 0) {
        CannotRead(path, stbi_failure_reason());
        return nullptr;
    }
    auto tex = std::shared_ptr<Texture>(new Texture(FileTag{}, w, h));
    tex->file_ = path;
    return tex;
}

const std::vector<std::uint8_t>& Texture::pixels() const {
    if (pixels_.empty() && !file_.empty()) {
        int w = 0, h = 0;
        pixels_ = ReadImage(file_, w, h);
        if (w != width_ || h != height_) {
            // ReadImage has already logged a failed decode, so only a changed size is reported
            // here.
            if (!pixels_.empty()) Log::Error("Texture: " + file_ + " is no longer " + std::to_string(width_) + "x" +
                                             std::to_string(height_));
            pixels_.assign(std::size_t(width_) * height_ * 4, 255);
        }
    }
    return pixels_;
}

void Texture::ReadPixels(const std::function<void(const std::uint8_t*)>& use) const {
    if (pixels_.empty() && !file_.empty()) {
        int w = 0, h = 0, n = 0;
        // Freed when this block is left, before the fallback below decodes again, so the callback
        // must not keep the pointer.
        std::unique_ptr<stbi_uc, void (*)(void*)> data(stbi_load(file_.c_str(), &w, &h, &n, 4), stbi_image_free);
        if (data && w == width_ && h == height_) {
            use(data.get());
            return;
        }
    }
    use(pixels().data());   // in memory, or the file's fault logged and white instead
}

bool Texture::ReadRows(int band, const std::function<void(int, int, const std::uint8_t*)>& use) const {
    if (!pixels_.empty() || file_.empty() || format_ != Format::RGBA8) return false;
    PngRows png(file_);
    if (!png.ok() || png.width() != width_ || png.height() != height_) return false;
    // At least 1, or the loop would never advance. With 100 rows and a band of 32 the calls start
    // at 0, 32, 64 and 96, the last with 4 rows.
    band = std::clamp(band, 1, height_);
    const std::size_t row = std::size_t(width_) * 4;
    std::vector<std::uint8_t> rows(std::size_t(band) * row);
    bool readable = true;
    for (int top = 0; top < height_; top += band) {
        const int n = std::min(band, height_ - top);
        if (readable && !png.Read(n, rows.data())) {
            CannotRead(file_, png.error().c_str());
            readable = false;
        }
        if (!readable) std::fill(rows.begin(), rows.end(), std::uint8_t(255));
        use(top, n, rows.data());
    }
    // True even after damage: all rows were lent, the unreadable ones white, so the caller needs
    // no second read.
    return true;
}

std::vector<std::uint8_t>& Texture::EditPixels() {
    // Decodes first, because clearing file_ next leaves memory as the only copy.
    pixels();
    file_.clear();
    return pixels_;
}

bool Texture::DropPixels() {
    if (file_.empty() || renderTarget_) return false;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(pixels_);
    return true;
}

void Texture::Update(std::vector<std::uint8_t> rgba) {
    if (renderTarget_) return;
    const std::size_t want = std::size_t(width_) * height_ * bytesPerPixel();
    if (rgba.size() != want) {
        Log::Error("Texture: Update with " + std::to_string(rgba.size()) + " bytes, expected " + std::to_string(want));
        return;
    }
    pixels_ = std::move(rgba);
    file_.clear();
    MarkChanged();
}

void Texture::MarkChanged(int first, int count) {
    ++revision_;
    first = std::clamp(first, 0, height_);
    const int end = std::clamp(first + count, first, height_);
    // An empty band is replaced, not merged, or its 0 would pull in rows from the top. Otherwise
    // the two join with the gap between them: [10, 14) and [40, 44) give [10, 44).
    if (changedEnd_ <= changedFirst_) {
        changedFirst_ = first;
        changedEnd_ = end;
    } else {
        changedFirst_ = std::min(changedFirst_, first);
        changedEnd_ = std::max(changedEnd_, end);
    }
}

bool Texture::ChangedRows(int& first, int& end) const {
    // True from construction until ClearChanges, so the first upload sends the whole picture
    // whatever bands were marked.
    if (allChanged_) return false;
    first = changedFirst_;
    end = changedEnd_;
    return true;
}

void Texture::ClearChanges() {
    allChanged_ = false;
    changedFirst_ = changedEnd_ = 0;
}

}  // namespace mt
