#pragma once
#include <glm/glm.hpp>
#include <memory>

#include "Image.h"
#include "Texture.h"

namespace mt {

// An off-screen colour target (RGBA8) with an optional depth buffer. A camera whose
// targetTexture points here renders into it; as a Texture it can be shown by a UI raw image.
// The GL objects are made by the renderer on first use; headless, reading it back yields the
// clear colour of the last camera rendered into it.
class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, int depthBits = 24);
    static std::shared_ptr<RenderTexture> Create(int width, int height, int depthBits = 24) {
        return std::make_shared<RenderTexture>(width, height, depthBits);
    }

    int depthBits() const { return depthBits_; }
    // The whole target as a 24-bit RGB image, rows top-down.
    Image ReadPixels() const;

    // Headless stand-in for the picture (see above); set by Camera::Render without a GPU.
    glm::vec4 headlessColor{0.0f, 0.0f, 0.0f, 1.0f};

private:
    int depthBits_;
};

}  // namespace mt
