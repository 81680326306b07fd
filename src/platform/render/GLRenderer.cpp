#include "GLRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>

#include "../engine/GameObject.h"
#include "../engine/Log.h"
#include "BlurEffect.h"
#include "Camera.h"
#include "Light.h"
#include "Overlay2D.h"
#include "RenderTexture.h"
#include "Renderer.h"
#include "Screen.h"
#include "Shaders.h"
#include "Texture.h"

namespace mt {

namespace {

constexpr int kShadowMapSize = 2048;
// Instance attributes: the model matrix (4 columns) then the normal matrix (3 columns).
constexpr GLuint kModelAttribute = 4;
constexpr int kInstanceFloats = 16 + 9;

GLuint Compile(GLenum stage, const std::string& source, const std::string& name) {
    GLuint s = glCreateShader(stage);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error("GLRenderer: shader " + name + (stage == GL_VERTEX_SHADER ? ".vert" : ".frag") + ": " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const std::string& name) {
    const ShaderSource& src = FindShader(name);
    GLuint vs = Compile(GL_VERTEX_SHADER, src.vertex, name);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, src.fragment, name);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error("GLRenderer: program " + name + ": " + log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

struct GpuMesh {
    std::weak_ptr<Mesh> owner;
    std::uint64_t revision = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    ~GpuMesh() {
        if (ibo) glDeleteBuffers(1, &ibo);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (vao) glDeleteVertexArrays(1, &vao);
    }
};

struct GpuTexture {
    std::weak_ptr<Texture> owner;
    std::uint64_t revision = 0;
    GLuint id = 0;
    int width = 0, height = 0;
    ~GpuTexture() {
        if (id) glDeleteTextures(1, &id);
    }
};

// A framebuffer with a colour texture and an optional depth buffer.
struct GpuTarget {
    std::weak_ptr<Texture> owner;
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    bool hasDepth = false;
    ~GpuTarget() { Release(); }
    void Release() {
        if (depth) glDeleteRenderbuffers(1, &depth);
        if (color) glDeleteTextures(1, &color);
        if (fbo) glDeleteFramebuffers(1, &fbo);
        fbo = color = depth = 0;
    }
    bool Ensure(int w, int h, bool withDepth) {
        if (fbo && w == width && h == height && withDepth == hasDepth) return true;
        Release();
        width = w;
        height = h;
        hasDepth = withDepth;
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        if (withDepth) {
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        }
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (!complete) Log::Error("GLRenderer: render target " + std::to_string(w) + "x" + std::to_string(h) + " incomplete");
        return complete;
    }
};

struct Plane {
    glm::vec3 n;
    float d;
};

std::array<Plane, 6> FrustumPlanes(const glm::mat4& m) {
    std::array<Plane, 6> p;
    glm::mat4 t = glm::transpose(m);
    glm::vec4 rows[6] = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (int i = 0; i < 6; ++i) {
        float len = glm::length(glm::vec3(rows[i]));
        p[i] = {glm::vec3(rows[i]) / len, rows[i].w / len};
    }
    return p;
}

bool Visible(const std::array<Plane, 6>& planes, const Bounds& b) {
    for (const auto& p : planes) {
        float r = glm::dot(b.extents, glm::abs(p.n));
        if (glm::dot(p.n, b.center) + p.d < -r) return false;
    }
    return true;
}

struct DrawItem {
    const MeshRenderer* renderer;
    Mesh* mesh;
    std::shared_ptr<Mesh> meshRef;
    Material* material;
    glm::mat4 model;
    float distance;
};

struct LitUniforms {
    GLint viewProjection, shadowMatrix, color, alpha, texture, useTexture, useVertexColor,
        linearVertexColor, lit, lightDirection, lightColor, ambient, cameraPosition, fog, fogColor, shadowMap,
        shadowStrength, shadowTexel;
};

}  // namespace

struct GLRenderer::Impl {
    GLuint lit = 0, shadow = 0, blit = 0, blur = 0, overlay = 0;
    LitUniforms u{};
    GLint shadowVP = -1;
    GLuint instanceVbo = 0;
    std::vector<float> instanceData;
    GLint blitTexture = -1, blitFlip = -1;
    GLint blurTexture = -1, blurStep = -1, blurFlip = -1;
    GLint overlayScreen = -1, overlayTexture = -1, overlayMode = -1;
    GLuint emptyVao = 0, overlayVao = 0, overlayVbo = 0;
    GLuint white = 0;
    GLuint shadowTex = 0, shadowFbo = 0;
    glm::mat4 shadowMatrix{1.0f};
    float shadowStrength = 0.0f;

    std::unordered_map<const Mesh*, std::unique_ptr<GpuMesh>> meshes;
    std::unordered_map<const Texture*, std::unique_ptr<GpuTexture>> textures;
    std::unordered_map<const Texture*, std::unique_ptr<GpuTarget>> targets;
    GpuTarget sceneScratch, blurA, blurB;
    std::uint64_t frames = 0;
    Stats* stats = nullptr;

    bool ok() const { return lit && shadow && blit && blur && overlay; }

    GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh) {
        auto& slot = meshes[mesh.get()];
        if (slot && slot->owner.lock() != mesh) slot.reset();   // address reused by a new mesh
        if (!slot) {
            slot = std::make_unique<GpuMesh>();
            slot->owner = mesh;
            glGenVertexArrays(1, &slot->vao);
            glGenBuffers(1, &slot->vbo);
            glGenBuffers(1, &slot->ibo);
            glBindVertexArray(slot->vao);
            glBindBuffer(GL_ARRAY_BUFFER, slot->vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot->ibo);
            const GLsizei stride = 12 * sizeof(float);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(10 * sizeof(float)));
            for (GLuint a = kModelAttribute; a < kModelAttribute + 7; ++a) {
                glEnableVertexAttribArray(a);
                glVertexAttribDivisor(a, 1);
            }
        }
        if (slot->revision != mesh->revision()) {
            const auto& v = mesh->vertices();
            const auto* n = &mesh->normals();
            Mesh withNormals;
            if (n->size() != v.size()) {   // no normals given: smooth ones for the upload
                withNormals.SetVertices(v);
                withNormals.SetTriangles(mesh->triangles());
                withNormals.RecalculateNormals();
                n = &withNormals.normals();
            }
            const auto& c = mesh->colors();
            const auto& t = mesh->uv();
            std::vector<float> data(v.size() * 12);
            for (std::size_t i = 0; i < v.size(); ++i) {
                float* d = &data[i * 12];
                glm::vec4 col = i < c.size() ? c[i] : glm::vec4(1.0f);
                glm::vec2 uv = i < t.size() ? t[i] : glm::vec2(0.0f);
                glm::vec3 nn = (*n)[i];
                float vals[12] = {v[i].x, v[i].y, v[i].z, nn.x, nn.y, nn.z, col.r, col.g, col.b, col.a, uv.x, uv.y};
                std::copy(vals, vals + 12, d);
            }
            glBindVertexArray(slot->vao);
            glBindBuffer(GL_ARRAY_BUFFER, slot->vbo);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
            const auto& idx = mesh->triangles();
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(std::uint32_t)), idx.data(),
                         GL_STATIC_DRAW);
            slot->count = GLsizei(idx.size());
            slot->revision = mesh->revision();
        }
        return slot.get();
    }

    GpuTarget* Target(const std::shared_ptr<Texture>& rt) {
        auto& slot = targets[rt.get()];
        if (slot && slot->owner.lock() != rt) slot.reset();
        if (!slot) {
            slot = std::make_unique<GpuTarget>();
            slot->owner = rt;
        }
        bool depth = true;
        if (auto* r = dynamic_cast<RenderTexture*>(rt.get())) depth = r->depthBits() > 0;
        slot->Ensure(rt->width(), rt->height(), depth);
        return slot.get();
    }

    GLuint TextureId(const std::shared_ptr<Texture>& tex) {
        if (!tex) return white;
        if (tex->isRenderTarget()) return Target(tex)->color;
        auto& slot = textures[tex.get()];
        if (slot && slot->owner.lock() != tex) slot.reset();
        if (!slot) {
            slot = std::make_unique<GpuTexture>();
            slot->owner = tex;
            glGenTextures(1, &slot->id);
        }
        if (slot->revision != tex->revision()) {
            glBindTexture(GL_TEXTURE_2D, slot->id);
            // Rows go up bottom first, so v = 0 is the image's bottom row.
            int w = tex->width(), h = tex->height();
            std::vector<std::uint8_t> flipped(tex->pixels().size());
            for (int y = 0; y < h; ++y)
                std::copy_n(&tex->pixels()[std::size_t(h - 1 - y) * w * 4], std::size_t(w) * 4,
                            &flipped[std::size_t(y) * w * 4]);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            if (slot->width == w && slot->height == h)
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
            else
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
            slot->width = w;
            slot->height = h;
            GLint filter = tex->linearFilter ? GL_LINEAR : GL_NEAREST;
            GLint wrap = tex->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
            slot->revision = tex->revision();
        }
        return slot->id;
    }

    // Drops GPU copies of meshes and textures nobody holds any more.
    void Sweep() {
        auto sweep = [](auto& map) {
            for (auto it = map.begin(); it != map.end();)
                it = it->second->owner.expired() ? map.erase(it) : std::next(it);
        };
        sweep(meshes);
        sweep(textures);
        sweep(targets);
    }

    void Collect(const Camera* cam, const std::array<Plane, 6>& planes, std::uint32_t mask, bool shadowPass,
                 const glm::vec3& eye, std::vector<DrawItem>& opaque, std::vector<DrawItem>& blended) {
        (void)cam;
        static Material fallback;
        for (Renderer* r : Renderer::all()) {
            auto* mr = dynamic_cast<MeshRenderer*>(r);
            if (!mr) continue;
            if (shadowPass && !mr->castShadows) continue;
            if (!((mask >> (mr->gameObject().layer() & 31)) & 1u)) continue;
            std::shared_ptr<Mesh> mesh = mr->sharedMesh();
            if (!mesh || mesh->triangles().empty()) continue;
            glm::mat4 model = mr->transform().localToWorldMatrix();
            Bounds wb = TransformBounds(mesh->bounds(), model);
            if (mesh->bounds().extents == glm::vec3(0.0f) && !mesh->vertices().empty()) {
                mesh->RecalculateBounds();   // bounds never computed: compute once
                wb = TransformBounds(mesh->bounds(), model);
            }
            if (!Visible(planes, wb)) continue;
            Material* m = mr->sharedMaterials().empty() || !mr->sharedMaterials()[0] ? &fallback
                                                                                      : mr->sharedMaterials()[0].get();
            DrawItem item{mr, mesh.get(), mesh, m, model, glm::distance(wb.center, eye)};
            if (!shadowPass && m->blendMode == BlendMode::AlphaBlend) blended.push_back(std::move(item));
            else opaque.push_back(std::move(item));
        }
    }

    // Uploads every item's matrices in one go; DrawGroups then points each draw at its slice.
    void UploadInstances(const std::vector<DrawItem>& items, bool normals) {
        instanceData.resize(items.size() * kInstanceFloats);
        for (std::size_t i = 0; i < items.size(); ++i) {
            float* d = &instanceData[i * kInstanceFloats];
            const float* m = glm::value_ptr(items[i].model);
            std::copy(m, m + 16, d);
            if (normals) {
                glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(items[i].model)));
                const float* np = glm::value_ptr(n);
                std::copy(np, np + 9, d + 16);
            }
        }
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceData.size() * sizeof(float)), instanceData.data(), GL_STREAM_DRAW);
    }

    // Draws runs of items sharing mesh and material as one instanced draw each; `onMaterial`
    // sets a material's state when it changes (null in the shadow pass).
    template <class OnMaterial>
    void DrawGroups(std::vector<DrawItem>& items, OnMaterial onMaterial, int& counter) {
        const Material* boundMat = nullptr;
        const Mesh* boundMesh = nullptr;
        GpuMesh* gm = nullptr;
        const GLsizei stride = kInstanceFloats * sizeof(float);
        for (std::size_t i = 0; i < items.size();) {
            std::size_t j = i + 1;
            while (j < items.size() && items[j].mesh == items[i].mesh && items[j].material == items[i].material) ++j;
            if (items[i].material != boundMat) {
                onMaterial(*items[i].material);
                boundMat = items[i].material;
            }
            if (items[i].mesh != boundMesh) {
                gm = Upload(items[i].meshRef);
                glBindVertexArray(gm->vao);
                boundMesh = items[i].mesh;
            }
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            std::size_t base = i * kInstanceFloats * sizeof(float);
            for (GLuint c = 0; c < 4; ++c)
                glVertexAttribPointer(kModelAttribute + c, 4, GL_FLOAT, GL_FALSE, stride,
                                      reinterpret_cast<void*>(base + c * 4 * sizeof(float)));
            for (GLuint c = 0; c < 3; ++c)
                glVertexAttribPointer(kModelAttribute + 4 + c, 3, GL_FLOAT, GL_FALSE, stride,
                                      reinterpret_cast<void*>(base + (16 + c * 3) * sizeof(float)));
            glDrawElementsInstanced(GL_TRIANGLES, gm->count, GL_UNSIGNED_INT, nullptr, GLsizei(j - i));
            ++counter;
            ++stats->drawCalls;
            stats->instances += int(j - i);
            stats->triangles += std::int64_t(gm->count / 3) * std::int64_t(j - i);
            i = j;
        }
        glBindVertexArray(0);
    }

    void UpdateShadows(const std::vector<Camera*>& cams) {
        shadowStrength = 0.0f;
        Light* sun = Light::sun();
        if (!sun || sun->shadows == LightShadows::None || sun->intensity <= 0.0f) return;
        Camera* ref = Camera::main();
        if (!ref && !cams.empty()) ref = cams.front();
        if (!ref) return;
        float dist = std::max(RenderSettings::shadowDistance, 1.0f);
        float radius = dist * 0.6f;
        glm::vec3 centre = ref->transform().position() + ref->transform().forward() * (dist * 0.5f);
        glm::vec3 dir = sun->direction();
        glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        glm::mat4 view = glm::lookAt(centre - dir * radius * 3.0f, centre, up);
        // Snap the centre to whole shadow texels so the edges do not crawl as the camera moves.
        float texel = 2.0f * radius / kShadowMapSize;
        glm::vec4 origin = view * glm::vec4(0, 0, 0, 1);
        glm::vec2 snapped = glm::floor(glm::vec2(origin) / texel) * texel;
        view = glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(origin), 0.0f)) * view;
        glm::mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.1f, radius * 6.0f);
        glm::mat4 vp = proj * view;

        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, kShadowMapSize, kShadowMapSize);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.0f, 4.0f);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glUseProgram(shadow);
        glUniformMatrix4fv(shadowVP, 1, GL_FALSE, glm::value_ptr(vp));
        std::vector<DrawItem> casters, none;
        Collect(nullptr, FrustumPlanes(vp), 0xffffffffu, true, centre, casters, none);
        // Depth only: material does not matter, so group by mesh alone.
        static Material any;
        for (auto& it : casters) it.material = &any;
        std::sort(casters.begin(), casters.end(), [](const DrawItem& a, const DrawItem& b) { return a.mesh < b.mesh; });
        UploadInstances(casters, false);
        DrawGroups(casters, [](const Material&) {}, stats->shadowDraws);
        glDisable(GL_POLYGON_OFFSET_FILL);
        const glm::mat4 bias(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1.0f);
        shadowMatrix = bias * vp;
        shadowStrength = glm::clamp(sun->shadowStrength, 0.0f, 1.0f);
    }

    void SetMaterial(const Material& m) {
        glUniform4fv(u.color, 1, glm::value_ptr(m.color));
        glUniform1f(u.alpha, m.GetFloat("_Alpha", 1.0f));
        glUniform1f(u.useVertexColor, m.vertexColors ? 1.0f : 0.0f);
        glUniform1f(u.linearVertexColor, m.linearVertexColors ? 1.0f : 0.0f);
        glUniform1f(u.lit, m.lit ? 1.0f : 0.0f);
        glUniform1f(u.useTexture, m.texture ? 1.0f : 0.0f);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureId(m.texture));
        if (m.doubleSided) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
    }

    // Draws the scene as `cam` sees it into the bound framebuffer's viewport (x, y, w, h).
    void DrawScene(Camera& cam, glm::ivec4 vp) {
        glViewport(vp.x, vp.y, vp.z, vp.w);
        glEnable(GL_SCISSOR_TEST);
        glScissor(vp.x, vp.y, vp.z, vp.w);
        glDepthMask(GL_TRUE);
        if (cam.clearFlags == CameraClearFlags::SolidColor) {
            glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, cam.backgroundColor.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (cam.clearFlags == CameraClearFlags::Depth) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        glm::mat4 viewProj = cam.viewProjectionMatrix();
        glm::vec3 eye = cam.transform().position();
        std::vector<DrawItem> opaque, blended;
        Collect(&cam, FrustumPlanes(viewProj), cam.cullingMask, false, eye, opaque, blended);
        std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.material->renderQueue != b.material->renderQueue) return a.material->renderQueue < b.material->renderQueue;
            if (a.material != b.material) return a.material < b.material;
            return a.mesh < b.mesh;
        });
        std::stable_sort(blended.begin(), blended.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.material->renderQueue != b.material->renderQueue) return a.material->renderQueue < b.material->renderQueue;
            return a.distance > b.distance;
        });

        glUseProgram(lit);
        glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
        Light* sun = Light::sun();
        glm::vec3 lightDir = sun ? sun->direction() : glm::vec3(0, -1, 0);
        glm::vec3 lightColor = sun ? sun->color * sun->intensity : glm::vec3(0.0f);
        glUniform3fv(u.lightDirection, 1, glm::value_ptr(lightDir));
        glUniform3fv(u.lightColor, 1, glm::value_ptr(lightColor));
        glUniform3fv(u.ambient, 1, glm::value_ptr(RenderSettings::ambientLight));
        glUniform3fv(u.cameraPosition, 1, glm::value_ptr(eye));
        glUniform3f(u.fog, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance, RenderSettings::fog ? 1.0f : 0.0f);
        glUniform3fv(u.fogColor, 1, glm::value_ptr(RenderSettings::fogColor));
        glUniform1f(u.shadowStrength, shadowStrength);
        glUniform1f(u.shadowTexel, 1.0f / kShadowMapSize);
        glUniform1i(u.texture, 0);
        glUniform1i(u.shadowMap, 1);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTex);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        auto drawList = [&](std::vector<DrawItem>& items) {
            UploadInstances(items, true);
            DrawGroups(items, [&](const Material& m) { SetMaterial(m); }, stats->meshDraws);
        };
        glDisable(GL_BLEND);
        drawList(opaque);
        if (!blended.empty()) {
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            drawList(blended);
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        }
        glBindVertexArray(0);
    }

    void Fullscreen(GLuint program, GLuint texture) {
        glUseProgram(program);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats->drawCalls;
    }

    // Blurs `source` (w x h) into blurA and returns its texture.
    GLuint Blur(GLuint source, int w, int h, const BlurEffect& fx) {
        int ds = glm::clamp(fx.downsample, 0, 2);
        int bw = std::max(w >> ds, 1), bh = std::max(h >> ds, 1);
        blurA.Ensure(bw, bh, false);
        blurB.Ensure(bw, bh, false);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, bw, bh);
        glBindFramebuffer(GL_FRAMEBUFFER, blurA.fbo);
        glUseProgram(blit);
        glUniform1i(blitTexture, 0);
        glUniform1f(blitFlip, 0.0f);
        Fullscreen(blit, source);
        glUseProgram(blur);
        glUniform1i(blurTexture, 0);
        glUniform1f(blurFlip, 0.0f);
        float widthMod = 1.0f / float(1 << ds);
        for (int i = 0; i < std::max(fx.blurIterations, 1); ++i) {
            float spread = fx.blurSize * widthMod + float(i);
            glBindFramebuffer(GL_FRAMEBUFFER, blurB.fbo);
            glUseProgram(blur);
            glUniform2f(blurStep, spread / bw, 0.0f);
            Fullscreen(blur, blurA.color);
            glBindFramebuffer(GL_FRAMEBUFFER, blurA.fbo);
            glUseProgram(blur);
            glUniform2f(blurStep, 0.0f, spread / bh);
            Fullscreen(blur, blurB.color);
        }
        return blurA.color;
    }

    void DrawCamera(Camera& cam) {
        glm::vec4 r = cam.pixelRect();
        glm::ivec4 vp(int(std::lround(r.x)), int(std::lround(r.y)), int(std::lround(r.z)), int(std::lround(r.w)));
        if (vp.z <= 0 || vp.w <= 0) return;
        GLuint fbo = 0;
        if (cam.targetTexture) {
            GpuTarget* t = Target(cam.targetTexture);
            fbo = t->fbo;
        }
        ++stats->cameras;
        auto* fx = cam.gameObject().GetComponent<BlurEffect>();
        if (fx && fx->isActiveAndEnabled()) {
            sceneScratch.Ensure(vp.z, vp.w, true);
            glBindFramebuffer(GL_FRAMEBUFFER, sceneScratch.fbo);
            DrawScene(cam, {0, 0, vp.z, vp.w});
            GLuint blurred = Blur(sceneScratch.color, vp.z, vp.w, *fx);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            glViewport(vp.x, vp.y, vp.z, vp.w);
            glUseProgram(blit);
            glUniform1i(blitTexture, 0);
            glUniform1f(blitFlip, 0.0f);
            Fullscreen(blit, blurred);
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            DrawScene(cam, vp);
        }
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
            glBindTexture(GL_TEXTURE_2D, TextureId(b.texture));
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
    m.lit = Link("lit");
    m.shadow = Link("shadow");
    m.blit = Link("blit");
    m.blur = Link("blur");
    m.overlay = Link("overlay");
    auto loc = [](GLuint p, const char* n) { return p ? glGetUniformLocation(p, n) : -1; };
    m.u = {loc(m.lit, "uViewProjection"), loc(m.lit, "uShadowMatrix"),
           loc(m.lit, "uColor"), loc(m.lit, "uAlpha"), loc(m.lit, "uTexture"), loc(m.lit, "uUseTexture"),
           loc(m.lit, "uUseVertexColor"), loc(m.lit, "uLinearVertexColor"), loc(m.lit, "uLit"),
           loc(m.lit, "uLightDirection"), loc(m.lit, "uLightColor"), loc(m.lit, "uAmbient"),
           loc(m.lit, "uCameraPosition"), loc(m.lit, "uFog"), loc(m.lit, "uFogColor"), loc(m.lit, "uShadowMap"),
           loc(m.lit, "uShadowStrength"), loc(m.lit, "uShadowTexel")};
    m.shadowVP = loc(m.shadow, "uViewProjection");
    m.blitTexture = loc(m.blit, "uTexture");
    m.blitFlip = loc(m.blit, "uFlipY");
    m.blurTexture = loc(m.blur, "uTexture");
    m.blurStep = loc(m.blur, "uStep");
    m.blurFlip = loc(m.blur, "uFlipY");
    m.overlayScreen = loc(m.overlay, "uScreenSize");
    m.overlayTexture = loc(m.overlay, "uTexture");
    m.overlayMode = loc(m.overlay, "uMode");

    glGenBuffers(1, &m.instanceVbo);
    glGenVertexArrays(1, &m.emptyVao);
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

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m.white);
    glBindTexture(GL_TEXTURE_2D, m.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenTextures(1, &m.shadowTex);
    glBindTexture(GL_TEXTURE_2D, m.shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &m.shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m.shadowTex, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) Log::Error("GLRenderer: shadow map incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    if (!m.ok()) Log::Error("GLRenderer: shaders failed; the scene will not be drawn");
    RenderBackend::SetCurrent(this);
}

GLRenderer::~GLRenderer() {
    if (RenderBackend::current() == this) RenderBackend::SetCurrent(nullptr);
    Impl& m = *impl_;
    m.meshes.clear();
    m.textures.clear();
    m.targets.clear();
    for (GLuint p : {m.lit, m.shadow, m.blit, m.blur, m.overlay})
        if (p) glDeleteProgram(p);
    glDeleteVertexArrays(1, &m.emptyVao);
    glDeleteVertexArrays(1, &m.overlayVao);
    glDeleteBuffers(1, &m.overlayVbo);
    glDeleteBuffers(1, &m.instanceVbo);
    glDeleteTextures(1, &m.white);
    glDeleteTextures(1, &m.shadowTex);
    glDeleteFramebuffers(1, &m.shadowFbo);
}

bool GLRenderer::ok() const { return impl_->ok(); }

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
        if (++m.frames % 120 == 0) m.Sweep();
        std::vector<Camera*> cams = Camera::allCameras();
        m.UpdateShadows(cams);
        for (Camera* c : cams) m.DrawCamera(*c);
        m.DrawOverlay();
    }
    Overlay2D::Clear();
}

void GLRenderer::RenderCamera(Camera& camera) {
    Impl& m = *impl_;
    if (!m.ok()) return;
    m.UpdateShadows(Camera::allCameras());
    m.DrawCamera(camera);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Image GLRenderer::ReadRenderTexture(const RenderTexture& target) {
    Impl& m = *impl_;
    auto it = m.targets.find(&target);
    Image img(target.width(), target.height(), 3);
    if (it == m.targets.end() || !it->second->fbo) return img;
    glBindFramebuffer(GL_FRAMEBUFFER, it->second->fbo);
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
