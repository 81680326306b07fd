#include "ShadowPass.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "../engine/GameObject.h"
#include "../engine/Log.h"
#include "Camera.h"
#include "Light.h"
#include "Material.h"
#include "Mesh.h"
#include "Renderer.h"

namespace mt {

ShadowPass::ShadowPass(int size, GLuint depthProgram, GLint viewProjection)
    : size_(size), program_(depthProgram), viewProjection_(viewProjection) {}

ShadowPass::~ShadowPass() {
    for (Map* m : {&still_, &frame_}) {
        if (m->texture) glDeleteTextures(1, &m->texture);
        if (m->fbo) glDeleteFramebuffers(1, &m->fbo);
    }
}

ShadowPass::Map ShadowPass::MakeMap() {
    Map m;
    glGenTextures(1, &m.texture);
    glBindTexture(GL_TEXTURE_2D, m.texture);
    // 16 bits are steps of 1/65536 of the light's depth range, far finer than the smallest bias
    // the lit shader takes off (0.0002); half the memory of 24 bits, which the driver stores as 32.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size_, size_, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &m.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m.texture, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) Log::Error("GLRenderer: shadow map incomplete");
    return m;
}

bool ShadowPass::Settled(const DrawItem& item) {
    Caster& c = casters_[item.renderer];
    std::uint64_t rev = item.renderer->transform().revision();
    if (c.seen == 0 || c.transformRevision != rev || c.mesh != item.mesh || c.meshRevision != item.mesh->revision()) {
        c.transformRevision = rev;
        c.mesh = item.mesh;
        c.meshRevision = item.mesh->revision();
        c.stillFrames = 0;
    } else if (c.stillFrames < kSettleFrames) {
        ++c.stillFrames;
    }
    c.seen = frame_count_;
    return c.stillFrames >= kSettleFrames;
}

void ShadowPass::DrawCasters(const Map& target, std::vector<DrawItem>& casters, DrawList& list, GpuCache& cache,
                             GLRenderer::Stats& stats, bool clear) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glViewport(0, 0, size_, size_);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    if (clear) glClear(GL_DEPTH_BUFFER_BIT);
    if (casters.empty()) return;
    // The outermost texels stay clear, so the lit shader's lookups outside the map (clamped to
    // its edge) find nothing in the way without testing for it.
    glEnable(GL_SCISSOR_TEST);
    glScissor(1, 1, size_ - 2, size_ - 2);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(program_);
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(vp_));
    // Depth only: material does not matter, so group by mesh alone.
    static Material any;
    for (auto& it : casters) it.material = &any;
    std::sort(casters.begin(), casters.end(), [](const DrawItem& a, const DrawItem& b) { return a.mesh < b.mesh; });
    list.UploadInstances(casters, false);
    list.Draw(casters, cache, [](const DrawItem&) {}, stats.shadowDraws, stats);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_SCISSOR_TEST);
}

void ShadowPass::Update(const std::vector<Camera*>& cams, DrawList& list, GpuCache& cache, GLRenderer::Stats& stats) {
    strength_ = 0.0f;
    Light* sun = Light::sun();
    if (!sun || sun->shadows == LightShadows::None || sun->intensity <= 0.0f) return;
    Camera* ref = Camera::main();
    if (!ref && !cams.empty()) ref = cams.front();
    if (!ref) return;
    ++frame_count_;

    // The map covers a square around a point ahead of the camera. The square's centre moves in
    // steps of an eighth of its radius, so the still casters can be reused until it steps; the
    // square is grown by half a step so the view is always inside it.
    float dist = std::max(RenderSettings::Current().shadowDistance, 1.0f);
    float radius = dist * 0.6f;
    float step = radius / 8.0f;
    float half = radius + step * 0.5f;
    glm::vec3 centre = ref->transform().position() + ref->transform().forward() * (dist * 0.5f);
    glm::vec3 dir = sun->direction();
    glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 view = glm::lookAt(glm::vec3(0.0f), dir, up);
    glm::vec3 lc = glm::vec3(view * glm::vec4(centre, 1.0f));
    Cell cell{glm::ivec3(glm::floor(lc / step + 0.5f)), dir, half};
    glm::vec3 snapped = glm::vec3(cell.index) * step;
    float depth = -snapped.z;
    glm::mat4 proj = glm::ortho(snapped.x - half, snapped.x + half, snapped.y - half, snapped.y + half,
                                depth - radius * 3.0f, depth + radius * 3.0f);
    vp_ = proj * view;

    std::vector<DrawItem> all, none;
    list.Collect(FrustumPlanes(vp_), 0xffffffffu, DrawList::Pass::Shadow, centre, all, none);
    std::vector<DrawItem> still, moving;
    std::vector<StaticEntry> stillSet;
    for (auto& item : all) {
        if (Settled(item)) {
            stillSet.push_back({item.renderer, item.renderer->transform().revision(), item.mesh, item.mesh->revision()});
            still.push_back(std::move(item));
        } else {
            moving.push_back(std::move(item));
        }
    }
    if (frame_count_ % 120 == 0)
        std::erase_if(casters_, [&](const auto& kv) { return kv.second.seen + 60 < frame_count_; });

    // The maps are made when first drawn into: a scene without a shadowing sun (menus, the map)
    // holds none.
    if (!hasMaps()) {
        still_ = MakeMap();
        frame_ = MakeMap();
    }
    if (!stillValid_ || cell != stillCell_ || stillSet != stillSet_) {
        DrawCasters(still_, still, list, cache, stats, true);
        stillValid_ = true;
        stillCell_ = cell;
        stillSet_ = std::move(stillSet);
        ++staticRedraws_;
        ++stats.stillShadowRedraws;
    }
    if (moving.empty()) {
        texture_ = still_.texture;
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, still_.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frame_.fbo);
        glBlitFramebuffer(0, 0, size_, size_, 0, 0, size_, size_, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        DrawCasters(frame_, moving, list, cache, stats, false);
        texture_ = frame_.texture;
    }
    const glm::mat4 bias(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1.0f);
    matrix_ = bias * vp_;
    strength_ = glm::clamp(sun->shadowStrength, 0.0f, 1.0f);
}

}  // namespace mt
