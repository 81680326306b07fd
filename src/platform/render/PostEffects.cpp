/*
 * Draws full-screen passes, a plain copy and a two-direction blur, as one triangle without vertex
 * buffers. Ready links the programs and has to succeed before Blit or Blur can draw. After a
 * blurred frame, Remember records the camera, view and effect settings beside the picture left in
 * blurA_. On a later frame CanReuse compares against that record; if it matches, the picture can
 * be shown again and Kept carries the record on to the current frame.
 */
#include "PostEffects.h"

#include <algorithm>
#include <cmath>

#include "../engine/Engine.h"
#include "BlurEffect.h"
#include "Camera.h"
#include "GlProgram.h"
#include "ProgramBinaries.h"
#include "Shaders.h"

namespace mt {

// No attributes are ever set up in this vertex array, so the full-screen triangle does not depend
// on the attribute state of other draws.
PostEffects::PostEffects() { glGenVertexArrays(1, &emptyVao_); }

bool PostEffects::Ready() {
    if (!tried_) {
        // Set before linking, so a refused program is not compiled again on every call; later
        // calls just repeat the first answer.
        tried_ = true;
        blit_ = LinkProgram(FindShader("blit"));
        blur_ = LinkProgram(FindShader("blur"));
        Engine::Note("shader built", "blur");
        auto loc = [](GLuint p, const char* n) { return p ? glGetUniformLocation(p, n) : -1; };
        blitTexture_ = loc(blit_, "uTexture");
        blitFlip_ = loc(blit_, "uFlipY");
        blurTexture_ = loc(blur_, "uTexture");
        blurStep_ = loc(blur_, "uStep");
        blurFlip_ = loc(blur_, "uFlipY");
    }
    return blit_ && blur_;
}

PostEffects::~PostEffects() {
    for (GLuint p : {blit_, blur_})
        if (p) {
            // Must come before the delete: a program still queued for saving would be read back
            // after its name is gone or reused.
            ProgramBinaries::Forget(p);
            glDeleteProgram(p);
        }
    glDeleteVertexArrays(1, &emptyVao_);
}

void PostEffects::Fullscreen(GLuint program, GLuint texture, GLRenderer::Stats& stats) {
    glUseProgram(program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++stats.drawCalls;
}

void PostEffects::Blit(GLuint texture, GLRenderer::Stats& stats) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // glUniform calls act on the program in use, so it is bound here although Fullscreen binds it
    // again.
    glUseProgram(blit_);
    glUniform1i(blitTexture_, 0);
    glUniform1f(blitFlip_, 0.0f);
    Fullscreen(blit_, texture, stats);
}

// The result lies between 0 and 4: an effect asking for 2 with 2 extra halvings works at a
// sixteenth of each side.
int PostEffects::Downsample(const BlurEffect& fx) const { return std::clamp(fx.downsample, 0, 2) + extraDownsample_; }

void PostEffects::SetExtraDownsample(int halvings) {
    extraDownsample_ = std::clamp(halvings, 0, 2);
    // CanReuse compares the effect's own downsample but not the extra halvings, so without this a
    // picture of the old working size could be shown again.
    Forget();
}

glm::ivec2 PostEffects::WorkingSize(glm::ivec2 size, const BlurEffect& fx) const {
    int ds = Downsample(fx);
    // 1280x720 with ds 2 gives 320x180. The minimum of 1 matters for tiny views, since 3 >> 2 is 0
    // and a target cannot be empty.
    return {std::max(size.x >> ds, 1), std::max(size.y >> ds, 1)};
}

GLuint PostEffects::Blur(GLuint source, glm::ivec2 sourceSize, glm::ivec2 viewSize, const BlurEffect& fx,
                         GLRenderer::Stats& stats) {
    int ds = Downsample(fx);
    glm::ivec2 work = WorkingSize(viewSize, fx);
    int w = sourceSize.x, h = sourceSize.y, bw = work.x, bh = work.y;
    blurA_.Ensure(bw, bh, false);
    blurB_.Ensure(bw, bh, false);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, bw, bh);
    // A source drawn at the working size is read as it is; anything else is scaled down first.
    GLuint first = source;
    if (w != bw || h != bh) {
        glBindFramebuffer(GL_FRAMEBUFFER, blurA_.fbo);
        Blit(source, stats);
        first = blurA_.color;
    }
    glUseProgram(blur_);
    glUniform1i(blurTexture_, 0);
    glUniform1f(blurFlip_, 0.0f);
    // Shrinks the effect's blur size along with the picture, so it covers a similar part of the
    // view at each working size. With blurSize 3 and ds 1 the spread is 1.5 in the first iteration
    // and 2.5 in the second; dividing by bw or bh turns pixels into texture coordinates.
    float widthMod = 1.0f / float(1 << ds);
    // Each iteration blurs sideways into B and then vertically back into A, because a texture must
    // not be read while it is being drawn into. At least one iteration runs, so the result ends in
    // A even when the source was read directly.
    for (int i = 0; i < std::max(fx.blurIterations, 1); ++i) {
        float spread = fx.blurSize * widthMod + float(i);
        glBindFramebuffer(GL_FRAMEBUFFER, blurB_.fbo);
        glUseProgram(blur_);
        glUniform2f(blurStep_, spread / bw, 0.0f);
        Fullscreen(blur_, i == 0 ? first : blurA_.color, stats);
        glBindFramebuffer(GL_FRAMEBUFFER, blurA_.fbo);
        glUseProgram(blur_);
        glUniform2f(blurStep_, 0.0f, spread / bh);
        Fullscreen(blur_, blurB_.color, stats);
    }
    return blurA_.color;
}

bool PostEffects::CanReuse(const Camera& cam, glm::ivec4 viewport, const BlurEffect& fx, std::size_t renderers) const {
    if (!frozen_.valid || !Engine::HasCurrent()) return false;
    const TimeState& t = Engine::Current().time();
    // Only a stopped clock keeps the world still, unless the effect holds its picture anyway;
    // last frame's picture must be this camera's.
    if (t.timeScale != 0.0f && !fx.holdPicture) return false;
    // A held picture survives a camera that settles by a fraction of a pixel (it is compared
    // with the view it was drawn from, so the drift cannot add up); a stopped one must not move.
    const float drift = fx.holdPicture ? kHeldDrift : 0.0f;
    const glm::mat4 now = cam.viewProjectionMatrix();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (std::abs(now[c][r] - frozen_.viewProjection[c][r]) > drift) return false;
    // The record must stem from the frame just before: one made in frame 100 serves frame 101, and
    // serves 102 only if Kept was called in 101. A changed number of renderers also forces a new
    // picture.
    return frozen_.frame + 1 == t.frameCount && frozen_.camera == &cam && frozen_.viewport == viewport &&
           frozen_.downsample == fx.downsample && frozen_.iterations == fx.blurIterations &&
           frozen_.size == fx.blurSize && frozen_.renderers == renderers;
}

void PostEffects::Kept() {
    // Only the frame number moves on; the matrix stays the one the picture was drawn with.
    if (Engine::HasCurrent()) frozen_.frame = Engine::Current().time().frameCount;
}

void PostEffects::Remember(const Camera& cam, glm::ivec4 viewport, const BlurEffect& fx, std::size_t renderers) {
    // The values follow the order of Frozen's fields; reordering either side alone breaks the
    // record.
    frozen_ = {true, &cam, cam.viewProjectionMatrix(), viewport, fx.downsample, fx.blurIterations, fx.blurSize,
               renderers, Engine::HasCurrent() ? Engine::Current().time().frameCount : 0};
}

}  // namespace mt
