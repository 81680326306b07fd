#pragma once
#include <GLES3/gl3.h>

#include <glm/glm.hpp>

#include "GLRenderer.h"
#include "GpuCache.h"

namespace mt {

class BlurEffect;
class Camera;

// Full-screen passes: copying a texture into the bound framebuffer, and the camera blur.
class PostEffects {
public:
    PostEffects();
    ~PostEffects();
    PostEffects(const PostEffects&) = delete;
    PostEffects& operator=(const PostEffects&) = delete;
    // The blur's programs are linked on first need, so a scene that never blurs (the menus, the
    // map) holds none: true once they are, false (logged) when the driver refuses them.
    bool Ready();
    bool tried() const { return tried_; }   // Ready has been asked (linked or refused)
    bool linked() const { return blit_ && blur_; }

    // Copies `texture` over the bound framebuffer's viewport.
    void Blit(GLuint texture, GLRenderer::Stats& stats);
    // The size the blur of a `size` view works at. The scene under a blur is drawn at this size
    // straight away: a quarter of the pixels to shade, and the blur hides the difference.
    glm::ivec2 WorkingSize(glm::ivec2 size, const BlurEffect& fx) const;
    // Halvings of the working size on top of each effect's own (cheaper quality levels).
    void SetExtraDownsample(int halvings);
    // Blurs `source` (of `sourceSize`) for a view of `viewSize` and returns the blurred texture.
    GLuint Blur(GLuint source, glm::ivec2 sourceSize, glm::ivec2 viewSize, const BlurEffect& fx, GLRenderer::Stats& stats);

    // While the game stands still behind a blurred menu (or the effect holds its picture), the
    // blurred picture of the last frame will do: true when `cam` looks exactly as it did when
    // `Remember` was last called.
    // How far a held picture's view may settle, in clip-space units (about a pixel at 1280 wide).
    static constexpr float kHeldDrift = 2e-3f;
    bool CanReuse(const Camera& cam, glm::ivec4 viewport, const BlurEffect& fx, std::size_t renderers) const;
    // After a frame that drew and blurred the scene.
    void Remember(const Camera& cam, glm::ivec4 viewport, const BlurEffect& fx, std::size_t renderers);
    // After a frame that showed the kept picture again.
    void Kept();
    void Forget() { frozen_.valid = false; }
    GLuint lastBlur() const { return blurA_.color; }

    GpuTarget& scratch() { return scene_; }

private:
    void Fullscreen(GLuint program, GLuint texture, GLRenderer::Stats& stats);
    int Downsample(const BlurEffect& fx) const;

    struct Frozen {
        bool valid = false;
        const Camera* camera = nullptr;
        glm::mat4 viewProjection{1.0f};
        glm::ivec4 viewport{0};
        int downsample = 0, iterations = 0;
        float size = 0.0f;
        std::size_t renderers = 0;
        std::uint64_t frame = 0;
    };

    bool tried_ = false;
    GLuint blit_ = 0, blur_ = 0;
    GLint blitTexture_ = -1, blitFlip_ = -1;
    GLint blurTexture_ = -1, blurStep_ = -1, blurFlip_ = -1;
    GLuint emptyVao_ = 0;
    GpuTarget scene_, blurA_, blurB_;
    Frozen frozen_;
    int extraDownsample_ = 0;
};

}  // namespace mt
