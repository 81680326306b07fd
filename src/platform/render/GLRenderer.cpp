#include "GLRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <unordered_set>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "../engine/GameObject.h"
#include "../engine/Log.h"
#include "BlurEffect.h"
#include "Camera.h"
#include "DrawList.h"
#include "GlProgram.h"
#include "GpuCache.h"
#include "GpuTimer.h"
#include "Light.h"
#include "Overlay2D.h"
#include "PostEffects.h"
#include "ProgramBinaries.h"
#include "RenderTexture.h"
#include "Renderer.h"
#include "Screen.h"
#include "ShadowPass.h"
#include "Shaders.h"
#include "Texture.h"
#include "TextureUser.h"

namespace mt {

namespace {

// Which lit variant draws `m` this frame.
unsigned Features(const Material& m, bool shadows, bool oneTap, bool fog) {
    unsigned f = 0;
    if (m.texture) f |= kLitTexture;
    if (m.vertexColors) f |= kLitVertexColor;
    if (m.linearVertexColors) f |= kLitLinearVertexColor;
    if (m.lit) f |= kLitLighting;
    if (shadows) f |= kLitShadows;
    if (oneTap) f |= kLitOneShadowTap;
    if (fog) f |= kLitFog;
    return NormalizedLitFeatures(f);
}

}  // namespace

// The frame: shadow map, each camera (depth pre-pass, then colour), post effects, then the UI.
// GPU copies live in GpuCache, the sun's map in ShadowPass, the blur in PostEffects.
struct GLRenderer::Impl {
    GLuint depth = 0, overlay = 0;
    GLint depthVP = -1;
    GLint overlayScreen = -1, overlayTexture = -1, overlayMode = -1;
    GLuint overlayVao = 0, overlayVbo = 0;
    LitPrograms lit;
    GpuCache cache;
    std::unique_ptr<DrawList> list;
    std::unique_ptr<ShadowPass> shadows;
    std::unique_ptr<PostEffects> post;
    std::unique_ptr<GpuTimer> timer;
    GraphicsQuality quality = GraphicsQuality::High;
    QualitySettings settings = QualityFor(GraphicsQuality::High);
    std::uint64_t frames = 0;
    int texturesMadeInDraw = 0;
    Stats* stats = nullptr;
    bool litOk = true;

    bool ok() const { return depth && overlay && litOk && post; }

    bool WithShadows() const { return settings.shadows && shadows->strength() > 0.0f; }
    bool OneTap() const { return settings.shadowTaps < 4; }

    // What the renderers there are (shown or not: templates, hidden effects, a scene still
    // loading) will need and the GPU has not got yet: lit variants, textures, meshes. Gathered
    // when one is made or goes, then made a slice of each frame (Prepare), so a splash or a
    // pickup's effect does not pay for them in the frame it first appears and a loading screen
    // stays alive while a level's are made.
    struct Preparation {
        std::uint64_t revision = ~std::uint64_t(0);
        unsigned with = ~0u;
        std::vector<unsigned> variants;
        std::vector<std::weak_ptr<Texture>> textures;
        std::vector<std::weak_ptr<Mesh>> meshes;
        // The UI's pictures (TextureUser) the GPU has no copy of: made after the rest.
        std::vector<std::weak_ptr<Texture>> pictures;
        bool blur = false;   // a camera has a blur (even switched off) whose programs are not linked
        bool empty() const {
            return variants.empty() && textures.empty() && meshes.empty() && pictures.empty() && !blur;
        }
    } prep;
    // Time a frame may spend on preparing (at least one item is always made).
    static constexpr double kPrepareBudgetMs = 12.0;

    void Gather() {
        GatherPictures();
        const std::vector<Camera*> cams = Camera::allCameras();
        prep.blur = !post->tried() && std::any_of(cams.begin(), cams.end(), [](const Camera* c) {
                        return c->gameObject().GetComponent<BlurEffect>() != nullptr;
                    });
        const bool now = WithShadows(), settled = settings.shadows, oneTap = OneTap();
        const bool fogNow = RenderSettings::Current().fog;
        const unsigned with = (now ? 1u : 0u) | (settled ? 2u : 0u) | (oneTap ? 4u : 0u) | (fogNow ? 8u : 0u);
        if (Renderer::existingRevision() == prep.revision && with == prep.with) return;
        prep.revision = Renderer::existingRevision();
        prep.with = with;
        prep.variants.clear();
        prep.textures.clear();
        prep.meshes.clear();
        std::array<bool, kLitAllFeatures + 1> wanted{};
        std::unordered_set<const void*> seen;
        for (const Renderer* r : Renderer::existing()) {
            for (const auto& m : r->sharedMaterials()) {
                if (!m) continue;
                // Shadows as drawn now and as drawn under a sun (a scene still loading has one
                // that is not lit yet); fog as set and lifted, since a view can lift it (the map
                // view). A scene sets its fog before it makes objects, and none turns it on later.
                for (bool shadows : {now && r->receiveShadows, settled && r->receiveShadows})
                    for (bool fog : {fogNow, false}) {
                        const unsigned f = Features(*m, shadows, oneTap, fog);
                        if (!wanted[f] && !lit.Tried(f)) prep.variants.push_back(f);
                        wanted[f] = true;
                    }
                if (m->texture && !cache.UpToDate(m->texture) && seen.insert(m->texture.get()).second)
                    prep.textures.push_back(m->texture);
            }
            if (const MeshRenderer* mr = r->asMeshRenderer())
                if (auto mesh = mr->sharedMesh();
                    mesh && mesh->vertexCount() > 0 && !cache.UpToDate(mesh) && seen.insert(mesh.get()).second)
                    prep.meshes.push_back(mesh);
        }
    }

    // Looked at every frame: a sprite can be set at any time. A picture that changes while it shows
    // (a photo) is sent as it is drawn; only one the GPU has never had waits here.
    void GatherPictures() {
        prep.pictures.clear();
        std::unordered_set<const Texture*> seen;
        for (const TextureUser* u : TextureUser::existing()) {
            const std::shared_ptr<Texture>* t = u->usedTexture();
            if (!t || !*t || cache.Holds(*t) || !seen.insert(t->get()).second) continue;
            prep.pictures.push_back(*t);
        }
    }

    // Makes what was gathered, in `budgetMs` at most once the first item is made.
    void Prepare(double budgetMs) {
        const auto start = std::chrono::steady_clock::now();
        auto spent = [&] { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(); };
        int made = 0;
        auto more = [&] { return made++ == 0 || spent() < budgetMs; };
        while (!prep.variants.empty() && more()) {
            lit.Get(prep.variants.back());
            prep.variants.pop_back();
        }
        if (prep.blur && more()) {
            post->Ready();
            prep.blur = false;
        }
        // Nothing left to compile for this scene: the compiler's memory goes back before the
        // frames that first draw (and make the driver's draw-time code) add theirs.
        if (prep.variants.empty() && !prep.blur) ReleaseShaderCompiler();
        while (!prep.textures.empty() && more()) {
            if (auto t = prep.textures.back().lock()) cache.TextureId(t);
            prep.textures.pop_back();
        }
        while (!prep.meshes.empty() && more()) {
            if (auto mesh = prep.meshes.back().lock(); mesh && mesh->vertexCount() > 0) cache.Mesh(mesh);
            prep.meshes.pop_back();
        }
        while (!prep.pictures.empty() && more()) {
            if (auto t = prep.pictures.back().lock()) cache.TextureId(t);
            prep.pictures.pop_back();
        }
    }

    PassClock Clock() const {
        if (!Engine::HasCurrent()) return PassClock::Submission;
        const FrameProfile& p = Engine::Current().profile();
        if (p.fencedPasses) return PassClock::Fenced;
        return p.gpuPassTimes && timer->available() ? PassClock::TimerQueries : PassClock::Submission;
    }

    // Runs `draw` and books its time to the pass `name` of the frame profile. With timer queries
    // the GPU's time is booked a few frames later; fenced, the time is what the GPU took;
    // otherwise it is what submitting cost the CPU.
    template <class F>
    void Timed(const char* name, F&& draw) {
        if (!Engine::HasCurrent()) return draw();
        FrameProfile& profile = Engine::Current().profile();
        if (Clock() == PassClock::TimerQueries) {
            timer->Begin(name);
            draw();
            timer->End();
            return;
        }
        if (profile.fencedPasses) glFinish();
        auto start = std::chrono::steady_clock::now();
        draw();
        if (profile.fencedPasses) glFinish();
        profile.AddPass(name, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }

    // Frame-wide uniforms of the lit variant just bound.
    void SetSceneUniforms(const LitProgram& p, const glm::mat4& viewProj, const glm::vec3& eye) {
        const LitUniforms& u = p.u;
        glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadows->matrix()));
        Light* sun = Light::sun();
        glm::vec3 lightDir = sun ? sun->direction() : glm::vec3(0, -1, 0);
        glm::vec3 lightColor = sun ? sun->color * sun->intensity : glm::vec3(0.0f);
        glUniform3fv(u.lightDirection, 1, glm::value_ptr(lightDir));
        glUniform3fv(u.lightColor, 1, glm::value_ptr(lightColor));
        glUniform3fv(u.ambient, 1, glm::value_ptr(RenderSettings::Current().ambientLight));
        glUniform3fv(u.cameraPosition, 1, glm::value_ptr(eye));
        const RenderSettings& rs = RenderSettings::Current();
        glUniform2f(u.fog, rs.fogEndDistance, 1.0f / std::max(rs.fogEndDistance - rs.fogStartDistance, 0.001f));
        glUniform3fv(u.fogColor, 1, glm::value_ptr(RenderSettings::Current().fogColor));
        glUniform1f(u.shadowStrength, shadows->strength());
        glUniform1f(u.shadowTexel, shadows->texel());
        glUniform1i(u.texture, 0);
        glUniform1i(u.shadowMap, 1);
    }

    void SetMaterial(const LitProgram& p, const Material& m) {
        glUniform4fv(p.u.color, 1, glm::value_ptr(m.color));
        glUniform1f(p.u.alpha, m.GetFloat("_Alpha", 1.0f));
        if (m.texture) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, cache.TextureId(m.texture));
        }
        SetCulling(m);
    }

    static void SetCulling(const Material& m) {
        if (m.doubleSided) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
    }

    // Draws the scene as `cam` sees it into the bound framebuffer's viewport (x, y, w, h).
    void DrawScene(Camera& cam, glm::ivec4 vp) {
        glViewport(vp.x, vp.y, vp.z, vp.w);
        glEnable(GL_SCISSOR_TEST);
        glScissor(vp.x, vp.y, vp.z, vp.w);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        if (cam.clearFlags == CameraClearFlags::SolidColor) {
            glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, cam.backgroundColor.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (cam.clearFlags == CameraClearFlags::Depth) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        glm::mat4 viewProj = cam.viewProjectionMatrix();
        glm::vec3 eye = cam.transform().position();
        std::vector<DrawItem> opaque, blended;
        list->Collect(FrustumPlanes(viewProj), cam.cullingMask, DrawList::Pass::View, eye, opaque, blended);
        const bool withShadows = WithShadows(), withFog = RenderSettings::Current().fog;
        const bool oneTap = OneTap();
        for (auto* items : {&opaque, &blended})
            for (auto& it : *items)
                it.variant = Features(*it.material, withShadows && it.renderer->receiveShadows, oneTap, withFog);
        std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.material->renderQueue != b.material->renderQueue) return a.material->renderQueue < b.material->renderQueue;
            if (a.variant != b.variant) return a.variant < b.variant;
            if (a.material != b.material) return a.material < b.material;
            return a.mesh < b.mesh;
        });
        std::stable_sort(blended.begin(), blended.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.material->renderQueue != b.material->renderQueue) return a.material->renderQueue < b.material->renderQueue;
            return a.distance > b.distance;
        });

        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadows->texture());
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);

        // Depth first, so each covered pixel is shaded once however the opaque objects overlap.
        // What is drawn after the level (the forest backdrop, queue above 0) stays out of it: it
        // only fills what the level left open, so it writes its depth as it goes instead, and its
        // many triangles are not sent twice.
        list->UploadInstances(opaque, true);
        const std::size_t level = std::size_t(
            std::partition_point(opaque.begin(), opaque.end(), [](const DrawItem& it) { return it.material->renderQueue <= 0; }) -
            opaque.begin());
        if (level > 0) {
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            glUseProgram(depth);
            glUniformMatrix4fv(depthVP, 1, GL_FALSE, glm::value_ptr(viewProj));
            list->Draw(opaque, cache, [](const DrawItem& it) { SetCulling(*it.material); }, stats->prepassDraws, *stats, level);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        }
        const LitProgram* bound = nullptr;
        auto onMaterial = [&](const DrawItem& it) {
            const LitProgram* p = lit.Get(it.variant);
            if (!p) return;
            if (p != bound) {
                glUseProgram(p->id);
                SetSceneUniforms(*p, viewProj, eye);
                bound = p;
            }
            SetMaterial(*p, *it.material);
        };
        auto onOpaque = [&](const DrawItem& it) {
            glDepthMask(it.material->renderQueue > 0 ? GL_TRUE : GL_FALSE);
            onMaterial(it);
        };
        list->Draw(opaque, cache, onOpaque, stats->meshDraws, *stats);
        if (!blended.empty()) {
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            list->UploadInstances(blended, true);
            list->Draw(blended, cache, onMaterial, stats->meshDraws, *stats);
            glDisable(GL_BLEND);
        }
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
    }

    static glm::ivec4 Viewport(const Camera& cam) {
        glm::vec4 r = cam.pixelRect();
        return {int(std::lround(r.x)), int(std::lround(r.y)), int(std::lround(r.z)), int(std::lround(r.w))};
    }

    // False when the camera shows nothing this frame or only its kept blurred picture.
    bool DrawsScene(Camera& cam) const {
        const glm::ivec4 vp = Viewport(cam);
        if (vp.z <= 0 || vp.w <= 0) return false;
        auto* fx = cam.gameObject().GetComponent<BlurEffect>();
        return !fx || !fx->isActiveAndEnabled() || !post->CanReuse(cam, vp, *fx, Renderer::all().size());
    }

    void DrawCamera(Camera& cam) {
        const glm::ivec4 vp = Viewport(cam);
        if (vp.z <= 0 || vp.w <= 0) return;
        GLuint fbo = 0;
        if (cam.targetTexture) fbo = cache.Target(cam.targetTexture)->fbo;
        ++stats->cameras;
        const char* pass = &cam == Camera::main() ? "main" : "corner";
        auto* fx = cam.gameObject().GetComponent<BlurEffect>();
        // A blur the driver will not build leaves the view sharp (logged when it was tried).
        if (!fx || !fx->isActiveAndEnabled() || !post->Ready()) {
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            Timed(pass, [&] { DrawScene(cam, vp); });
            return;
        }
        std::size_t renderers = Renderer::all().size();
        GLuint blurred = 0;
        if (post->CanReuse(cam, vp, *fx, renderers)) {
            blurred = post->lastBlur();
            post->Kept();
        } else {
            GpuTarget& scratch = post->scratch();
            glm::ivec2 work = post->WorkingSize({vp.z, vp.w}, *fx);
            scratch.Ensure(work.x, work.y, true);
            glBindFramebuffer(GL_FRAMEBUFFER, scratch.fbo);
            Timed(pass, [&] { DrawScene(cam, {0, 0, work.x, work.y}); });
            Timed("blur", [&] { blurred = post->Blur(scratch.color, work, {vp.z, vp.w}, *fx, *stats); });
            post->Remember(cam, vp, *fx, renderers);
        }
        Timed("blur", [&] {
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            glDisable(GL_SCISSOR_TEST);
            glViewport(vp.x, vp.y, vp.z, vp.w);
            post->Blit(blurred, *stats);
        });
    }

    void DrawOverlay() {
        const auto& batches = Overlay2D::batches();
        if (batches.empty()) return;
        glm::ivec2 screen = Screen::size();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, screen.x, screen.y);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(overlay);
        glUniform2f(overlayScreen, float(screen.x), float(screen.y));
        glUniform1i(overlayTexture, 0);
        glBindVertexArray(overlayVao);
        glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
        for (const auto& b : batches) {
            if (b.vertices.empty()) continue;
            if (b.clip.z > 0 && b.clip.w > 0) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(b.clip.x, b.clip.y, b.clip.z, b.clip.w);
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, cache.TextureId(b.texture));
            glUniform1i(overlayMode, !b.texture ? 0 : (b.alphaTexture ? 2 : 1));
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(b.vertices.size() * sizeof(OverlayVertex)), b.vertices.data(),
                         GL_STREAM_DRAW);
            glDrawArrays(GL_TRIANGLES, 0, GLsizei(b.vertices.size()));
            ++stats->overlayDraws;
            ++stats->drawCalls;
        }
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }
};

GLRenderer::GLRenderer() : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.stats = &stats_;
    m.depth = LinkProgram(FindShader("shadow"));
    m.overlay = LinkProgram(FindShader("overlay"));
    auto loc = [](GLuint p, const char* n) { return p ? glGetUniformLocation(p, n) : -1; };
    m.depthVP = loc(m.depth, "uViewProjection");
    m.overlayScreen = loc(m.overlay, "uScreenSize");
    m.overlayTexture = loc(m.overlay, "uTexture");
    m.overlayMode = loc(m.overlay, "uMode");
    // The commonest variant is built now to learn whether the driver takes the program at all:
    // a model's (glTF vertex colours are linear) under the sun's shadows, which every level and
    // the map draw with; the others as renderers that need them appear (each a few ms, once; all
    // of them would hold ~10 MB of JIT code).
    if (!m.lit.Get(kLitVertexColor | kLitLinearVertexColor | kLitLighting | kLitShadows)) m.litOk = false;
    m.list = std::make_unique<DrawList>();
    m.shadows = std::make_unique<ShadowPass>(m.settings.shadowMapSize, m.depth, m.depthVP);
    m.post = std::make_unique<PostEffects>();
    m.timer = std::make_unique<GpuTimer>();
    Log::Info(m.timer->available() ? "Render pass times: GPU timer queries (GL_EXT_disjoint_timer_query)"
                                   : "Render pass times: no GPU timer queries here; --stats-fenced waits for each pass");

    glGenVertexArrays(1, &m.overlayVao);
    glGenBuffers(1, &m.overlayVbo);
    glBindVertexArray(m.overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.overlayVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                          reinterpret_cast<void*>(offsetof(OverlayVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), reinterpret_cast<void*>(offsetof(OverlayVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                          reinterpret_cast<void*>(offsetof(OverlayVertex, color)));
    glBindVertexArray(0);

    if (!m.ok()) Log::Error("GLRenderer: shaders failed; the scene will not be drawn");
    RenderBackend::SetCurrent(this);
}

GLRenderer::~GLRenderer() {
    ProgramBinaries::SavePending();   // for the next start, long after this one's busiest frames
    if (RenderBackend::current() == this) RenderBackend::SetCurrent(nullptr);
    Impl& m = *impl_;
    m.cache.Clear();
    m.timer.reset();
    for (GLuint p : {m.depth, m.overlay})
        if (p) {
            ProgramBinaries::Forget(p);
            glDeleteProgram(p);
        }
    glDeleteVertexArrays(1, &m.overlayVao);
    glDeleteBuffers(1, &m.overlayVbo);
}

bool GLRenderer::ok() const { return impl_->ok(); }

bool GLRenderer::Preparing() {
    Impl& m = *impl_;
    if (!m.ok()) return false;
    m.Gather();
    return !m.prep.empty();
}

int GLRenderer::variantsBuilt() const { return impl_->lit.built(); }
int GLRenderer::texturesMade() const { return impl_->cache.texturesMade(); }
int GLRenderer::texturesMadeInDraw() const { return impl_->texturesMadeInDraw; }

void GLRenderer::Render() {
    Impl& m = *impl_;
    stats_ = Stats();
    glm::ivec2 screen = Screen::size();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, screen.x, screen.y);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (m.ok()) {
        if (++m.frames % 120 == 0) m.cache.Sweep();
        if (m.Clock() == PassClock::TimerQueries) m.timer->BeginFrame(Engine::Current().profile());
        m.Gather();
        m.Prepare(Impl::kPrepareBudgetMs);
        const int prepared = m.cache.texturesMade();
        std::vector<Camera*> cams = Camera::allCameras();
        // Behind a pause menu or the control panel only the kept blurred picture shows: no scene
        // is drawn, so the sun's map is not wanted either.
        const bool drawsScene = std::any_of(cams.begin(), cams.end(), [&](Camera* c) { return m.DrawsScene(*c); });
        if (m.settings.shadows && drawsScene) m.Timed("shadow", [&] { m.shadows->Update(cams, *m.list, m.cache, stats_); });
        for (Camera* c : cams) m.DrawCamera(*c);
        m.Timed("ui", [&] { m.DrawOverlay(); });
        m.texturesMadeInDraw += m.cache.texturesMade() - prepared;
    }
    Overlay2D::Clear();
}

void GLRenderer::SetQuality(GraphicsQuality quality) {
    Impl& m = *impl_;
    QualitySettings next = QualityFor(quality);
    if (next.shadowMapSize != m.settings.shadowMapSize)
        m.shadows = std::make_unique<ShadowPass>(next.shadowMapSize, m.depth, m.depthVP);
    m.post->SetExtraDownsample(next.blurExtraDownsample);
    m.quality = quality;
    m.settings = next;
}

GraphicsQuality GLRenderer::quality() const { return impl_->quality; }
GLRenderer::PassClock GLRenderer::passClock() const { return impl_->Clock(); }
bool GLRenderer::hasTimerQueries() const { return impl_->timer->available(); }
const char* GLRenderer::PassClockName(PassClock c) {
    switch (c) {
        case PassClock::TimerQueries: return "GPU timer queries";
        case PassClock::Fenced: return "fenced";
        case PassClock::Submission: return "submission";
    }
    return "?";
}
const QualitySettings& GLRenderer::qualitySettings() const { return impl_->settings; }
int GLRenderer::shadowMapSize() const { return impl_->shadows->size(); }
bool GLRenderer::holdsShadowMaps() const { return impl_->shadows->hasMaps(); }
bool GLRenderer::holdsBlurPrograms() const { return impl_->post->linked(); }

void GLRenderer::RenderCamera(Camera& camera) {
    Impl& m = *impl_;
    if (!m.ok()) return;
    if (m.settings.shadows) m.shadows->Update(Camera::allCameras(), *m.list, m.cache, stats_);
    m.DrawCamera(camera);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Image GLRenderer::ReadRenderTexture(const RenderTexture& target) {
    Impl& m = *impl_;
    GpuTarget* t = m.cache.FindTarget(&target);
    Image img(target.width(), target.height(), 3);
    if (!t || !t->fbo) return img;
    glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
    std::vector<std::uint8_t> rgba(std::size_t(target.width()) * target.height() * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, target.width(), target.height(), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL rows come bottom-up.
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const std::uint8_t* s = &rgba[(std::size_t(img.height - 1 - y) * img.width + x) * 4];
            std::uint8_t* d = img.at(x, y);
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
    return img;
}

Image GLRenderer::ReadScreen() {
    glm::ivec2 size = Screen::size();
    Image img(size.x, size.y, 3);
    std::vector<std::uint8_t> rgba(std::size_t(size.x) * size.y * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const std::uint8_t* s = &rgba[(std::size_t(size.y - 1 - y) * size.x + x) * 4];
            std::uint8_t* d = img.at(x, y);
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
    return img;
}

}  // namespace mt
