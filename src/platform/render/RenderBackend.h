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
    // True while programs or GPU copies that the renderers there are (shown or not, in a scene
    // still loading too) will need are not made yet; they are made a little each frame, so a
    // loading screen can stay up until this is false.
    virtual bool Preparing() { return false; }

    static RenderBackend* current();
    static void SetCurrent(RenderBackend* backend);
};

}  // namespace mt
