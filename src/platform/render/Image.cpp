/*
 * Converts CPU images to and from JPEG and PNG bytes, turns them into textures, and reads rendered
 * textures back into images. The encoders and the texture conversion check an image's shape before
 * touching its pixels. Failed encodes come back as empty vectors and failed decodes as nullopt. A
 * capture draws a camera into a temporary render texture, whose read-back goes through the current
 * backend, or fills in a flat colour when there is none.
 */
#include "Image.h"

#include <stb_image.h>
#include <stb_image_write.h>
#include <turbojpeg.h>

#include <glm/glm.hpp>

#include "../engine/Log.h"
#include <cstdio>
#include <fstream>
#include "Camera.h"
#include "RenderBackend.h"
#include "RenderTexture.h"
#include "Texture.h"

namespace mt {

namespace {
// The users of an image read width x height x channels bytes straight from the buffer, so its
// length must match exactly: a 2x2 RGB image needs 12 bytes.
bool Valid(const Image& image) {
    return image.width > 0 && image.height > 0 && (image.channels == 3 || image.channels == 4) &&
           image.pixels.size() == std::size_t(image.width) * image.height * image.channels;
}
}  // namespace

std::vector<std::uint8_t> Jpeg::Encode(const Image& image, int quality) {
    if (!Valid(image)) {
        Log::Error("Jpeg: cannot encode an empty or malformed image");
        return {};
    }
    tjhandle tj = tjInitCompress();
    if (!tj) {
        Log::Error("Jpeg: TurboJPEG compressor unavailable");
        return {};
    }
    unsigned char* out = nullptr;
    unsigned long size = 0;
    int fmt = image.channels == 3 ? TJPF_RGB : TJPF_RGBA;
    // Pitch 0 tells TurboJPEG that the rows are tightly packed, as Image stores them. With `out`
    // null the library allocates the output itself, so it has to go back through tjFree once
    // copied.
    int rc = tjCompress2(tj, image.pixels.data(), image.width, 0, image.height, fmt, &out, &size, TJSAMP_420,
                         glm::clamp(quality, 1, 100), TJFLAG_FASTDCT);
    std::vector<std::uint8_t> bytes;
    if (rc == 0 && out) bytes.assign(out, out + size);
    else Log::Error(std::string("Jpeg: encode failed: ") + tjGetErrorStr2(tj));
    tjFree(out);
    tjDestroy(tj);
    return bytes;
}

std::optional<Image> Jpeg::Decode(const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) {
        Log::Error("Jpeg: no data to decode");
        return std::nullopt;
    }
    tjhandle tj = tjInitDecompress();
    if (!tj) return std::nullopt;
    int w = 0, h = 0, sub = 0, cs = 0;
    std::optional<Image> result;
    // The header gives the size needed for the pixel buffer before anything is decompressed. The
    // sign checks come before the cast to size_t, where a negative value would turn huge. The
    // pixel limit is exclusive: 16384 x 16384 is exactly 2^28 and is refused.
    if (tjDecompressHeader3(tj, bytes.data(), (unsigned long)bytes.size(), &w, &h, &sub, &cs) == 0 && w > 0 &&
        h > 0 && std::size_t(w) * h < (std::size_t(1) << 28)) {
        Image img(w, h, 3);
        if (tjDecompress2(tj, bytes.data(), (unsigned long)bytes.size(), img.pixels.data(), w, 0, h, TJPF_RGB,
                          TJFLAG_FASTDCT) == 0)
            result = std::move(img);
    }
    // The error text belongs to the handle, so it is read before tjDestroy.
    if (!result) Log::Error(std::string("Jpeg: cannot decode: ") + tjGetErrorStr2(tj));
    tjDestroy(tj);
    return result;
}

std::vector<std::uint8_t> Png::Encode(const Image& image) {
    if (!Valid(image)) {
        Log::Error("Png: cannot encode an empty or malformed image");
        return {};
    }
    std::vector<std::uint8_t> bytes;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            // stb may hand over the file in several pieces, so each call appends to the vector
            // passed as `ctx`.
            auto* out = static_cast<std::vector<std::uint8_t>*>(ctx);
            auto* p = static_cast<std::uint8_t*>(data);
            out->insert(out->end(), p, p + size);
        },
        &bytes, image.width, image.height, image.channels, image.pixels.data(), image.width * image.channels);
    return bytes;
}

bool Png::Write(const std::string& path, const Image& image) {
    auto bytes = Encode(image);
    if (bytes.empty()) return false;
    // Through a temporary file and a rename, so a crash never leaves half a picture.
    std::string tmp = path + ".tmp";
    {
        // The inner block ends the stream's life, closing the file before it is renamed.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) {
            Log::Error("Png: cannot write " + path);
            std::remove(tmp.c_str());
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        Log::Error("Png: cannot write " + path);
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

std::optional<Image> Png::Decode(const std::vector<std::uint8_t>& bytes) {
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n, 0);
    if (!data) {
        Log::Error("Png: cannot decode image");
        return std::nullopt;
    }
    // Image works with 3 or 4 channels only, so grey (1) widens to RGB and grey with alpha (2) to
    // RGBA. The first load serves to learn the channel count.
    int channels = (n == 4 || n == 2) ? 4 : 3;
    stbi_image_free(data);
    data = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n, channels);
    Image img(w, h, channels);
    std::copy(data, data + img.pixels.size(), img.pixels.begin());
    stbi_image_free(data);
    return img;
}

Image ScreenCapture::CaptureCamera(Camera& camera, int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error("ScreenCapture: bad size " + std::to_string(width) + "x" + std::to_string(height));
        return {};
    }
    auto target = RenderTexture::Create(width, height, 24);
    // The camera may already draw into a texture of its own, so that target is put back after the
    // render.
    auto previous = camera.targetTexture;
    camera.targetTexture = target;
    camera.Render();
    camera.targetTexture = previous;
    return target->ReadPixels();
}

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : Texture(RenderTargetTag{}, std::max(width, 1), std::max(height, 1)), depthBits_(depthBits) {}

Image RenderTexture::ReadPixels() const {
    if (RenderBackend* backend = RenderBackend::current()) return backend->ReadRenderTexture(*this);
    Image img(width(), height(), 3);
    // Adding 0.5 before the cut to a byte rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. The
    // clamp keeps brighter or negative values within 0 to 255.
    glm::u8vec3 c = glm::u8vec3(glm::clamp(glm::vec3(headlessColor), 0.0f, 1.0f) * 255.0f + 0.5f);
    for (std::size_t i = 0; i < img.pixels.size(); i += 3) {
        img.pixels[i] = c.r;
        img.pixels[i + 1] = c.g;
        img.pixels[i + 2] = c.b;
    }
    return img;
}

std::shared_ptr<Texture> TextureFromImage(const Image& image) {
    if (!Valid(image)) return nullptr;
    std::vector<std::uint8_t> rgba(std::size_t(image.width) * image.height * 4);
    // `i` steps through the RGBA output and `j` through the source at its own stride, so pixel 2
    // of an RGB image goes from offset 6 to offset 8.
    for (std::size_t i = 0, j = 0; i < rgba.size(); i += 4, j += image.channels) {
        rgba[i] = image.pixels[j];
        rgba[i + 1] = image.pixels[j + 1];
        rgba[i + 2] = image.pixels[j + 2];
        rgba[i + 3] = image.channels == 4 ? image.pixels[j + 3] : 255;
    }
    return std::make_shared<Texture>(image.width, image.height, std::move(rgba));
}

}  // namespace mt
