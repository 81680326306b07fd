#pragma once
#include "Image.h"

namespace mt {

class Camera;
class RenderTexture;

// The GPU side seen from the CPU-side classes (Camera::Render, captures, render-texture reads).
// Set while a GLRenderer exists; nullptr in headless runs.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void RenderCamera(Camera& camera) = 0;
    virtual Image ReadRenderTexture(const RenderTexture& target) = 0;

    static RenderBackend* current();
    static void SetCurrent(RenderBackend* backend);
};

}  // namespace mt
