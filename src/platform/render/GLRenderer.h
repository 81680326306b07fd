#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

#include "../engine/Engine.h"
#include "GraphicsQuality.h"
#include "Image.h"
#include "RenderBackend.h"

namespace mt {

class Camera;

// The GPU renderer: draws every enabled camera by depth into its viewport or target, the blur
// effect, the shadow map, then the 2D overlay (the UI) on top, once per frame in the Render
// phase. Exists only when a window (GL ES context) is current; create it after Window::Open.
class GLRenderer : public EngineModule, public RenderBackend {
public:
    // Render runs after every other module's Render, so the UI has submitted its overlay.
    static constexpr int kOrder = 1000;

    GLRenderer();
    ~GLRenderer() override;

    void Render() override;
    void RenderCamera(Camera& camera) override;
    Image ReadRenderTexture(const RenderTexture& target) override;
    // The default framebuffer (what the last Render drew) as RGB, rows top-down.
    Image ReadScreen();

    struct Stats {
        int drawCalls = 0;   // mesh, shadow, effect and overlay draws of the last frame
        int meshDraws = 0;   // instanced: one per run of objects sharing mesh and material
        int prepassDraws = 0;   // of the depth pass before the main view's colours
        int instances = 0;   // objects drawn (cameras and shadow map together)
        int shadowDraws = 0;
        int stillShadowRedraws = 0;   // 1 when the map of the still casters was drawn again
        int overlayDraws = 0;
        int cameras = 0;
        std::int64_t triangles = 0;
    };
    const Stats& stats() const { return stats_; }
    // Shadow map size and taps, whether shadows are drawn, the blur's working size.
    void SetQuality(GraphicsQuality quality);
    GraphicsQuality quality() const;
    const QualitySettings& qualitySettings() const;
    int shadowMapSize() const;   // of the map in use
    bool holdsShadowMaps() const;   // none until a sun casts shadows
    bool holdsBlurPrograms() const;   // none until a camera has a blur
    // False when a shader failed to build (logged); Render then only clears.
    bool ok() const;
    // See RenderBackend; a finished background load waits for it before its scene switches in.
    bool Preparing() override;
    bool HoldsSceneSwitch() override { return Preparing(); }
    // Lit shader variants built since the renderer was made (each once, on first need).
    int variantsBuilt() const;
    // Textures given their first GPU copy since the renderer was made, and of those the ones made
    // while a frame was drawn: nothing had prepared them, so their decode and upload fell into it.
    int texturesMade() const;
    int texturesMadeInDraw() const;

    // Where the profile's render pass times come from this frame: the GPU's own timer queries
    // (when the profile asks for pass times and the context has them), the wall clock with the GPU
    // waited for around each pass (FrameProfile::fencedPasses), or else what submitting cost.
    enum class PassClock { TimerQueries, Fenced, Submission };
    PassClock passClock() const;
    static const char* PassClockName(PassClock c);
    bool hasTimerQueries() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Stats stats_;
};

}  // namespace mt
