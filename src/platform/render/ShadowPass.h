#pragma once
#include <GLES3/gl3.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <unordered_map>
#include <vector>

#include "DrawList.h"
#include "GLRenderer.h"

namespace mt {

class Camera;
class GpuCache;

// The sun's shadow map around the main camera's view. Casters that have kept still for a while
// are drawn once into a map of their own and reused while the view stays in the same cell;
// each frame only the moving casters are drawn over a copy of it.
class ShadowPass {
public:
    // `depthProgram` writes depth only; `viewProjection` is its matrix uniform.
    ShadowPass(int size, GLuint depthProgram, GLint viewProjection);
    ~ShadowPass();
    ShadowPass(const ShadowPass&) = delete;
    ShadowPass& operator=(const ShadowPass&) = delete;

    void Update(const std::vector<Camera*>& cams, DrawList& list, GpuCache& cache, GLRenderer::Stats& stats);

    float strength() const { return strength_; }   // 0: no shadows this frame
    const glm::mat4& matrix() const { return matrix_; }
    GLuint texture() const { return texture_; }
    float texel() const { return 1.0f / float(size_); }
    int size() const { return size_; }
    // How often the still casters were drawn (the rest of the time they were reused).
    int staticRedraws() const { return staticRedraws_; }
    // Whether the maps hold GPU storage yet (made by the first Update with a shadowing sun).
    bool hasMaps() const { return still_.texture != 0; }

    // Frames a caster must keep still before it joins the reused map.
    static constexpr int kSettleFrames = 30;

private:
    struct Map {
        GLuint texture = 0, fbo = 0;
    };
    struct Caster {
        std::uint64_t transformRevision = 0;
        const Mesh* mesh = nullptr;
        std::uint64_t meshRevision = 0;
        int stillFrames = 0;
        std::uint64_t seen = 0;
    };
    struct Cell {
        glm::ivec3 index{0};
        glm::vec3 direction{0.0f};
        float halfSize = 0.0f;
        bool operator==(const Cell&) const = default;
    };
    struct StaticEntry {
        const MeshRenderer* renderer;
        std::uint64_t transformRevision;
        const Mesh* mesh;
        std::uint64_t meshRevision;
        bool operator==(const StaticEntry&) const = default;
    };

    Map MakeMap();
    void DrawCasters(const Map& target, std::vector<DrawItem>& casters, DrawList& list, GpuCache& cache,
                     GLRenderer::Stats& stats, bool clear);
    bool Settled(const DrawItem& item);

    int size_;
    GLuint program_;
    GLint viewProjection_;
    Map still_, frame_;
    glm::mat4 vp_{1.0f};
    glm::mat4 matrix_{1.0f};
    float strength_ = 0.0f;
    GLuint texture_ = 0;

    std::unordered_map<const MeshRenderer*, Caster> casters_;
    std::uint64_t frame_count_ = 0;
    bool stillValid_ = false;
    Cell stillCell_;
    std::vector<StaticEntry> stillSet_;
    int staticRedraws_ = 0;
};

}  // namespace mt
