#pragma once
#include <GLES3/gl3.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <unordered_map>

namespace mt {

class Mesh;
class Texture;

// A vertex as the GPU keeps it: 32 bytes instead of 48 as plain floats. The normal (made unit
// length: the shaders normalise it anyway) in 10 bits a component, the colour in half floats
// (finer than the 8 bits a pixel gets, and values past 1 survive).
struct GpuVertex {
    glm::vec3 position;
    std::uint32_t normal;
    std::uint16_t color[4];
    glm::vec2 uv;
    static GpuVertex Of(const glm::vec3& position, const glm::vec3& normal, const glm::vec4& color, const glm::vec2& uv);
};
static_assert(sizeof(GpuVertex) == 32);

struct GpuMesh {
    std::weak_ptr<Mesh> owner;
    std::uint64_t revision = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    ~GpuMesh();
};

struct GpuTexture {
    std::weak_ptr<Texture> owner;
    std::uint64_t revision = 0;
    GLuint id = 0;
    int width = 0, height = 0;
    ~GpuTexture();
};

// A framebuffer with a colour texture and an optional depth buffer.
struct GpuTarget {
    std::weak_ptr<Texture> owner;
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    bool hasDepth = false;
    ~GpuTarget() { Release(); }
    void Release();
    bool Ensure(int w, int h, bool withDepth);
};

// Instance attributes: the model matrix (4 columns) then the normal matrix (3 columns).
constexpr GLuint kModelAttribute = 4;
constexpr int kInstanceFloats = 16 + 9;

// The GPU copies of meshes, textures and render targets, made on first use, refreshed when their
// revision changes and dropped once nobody holds the CPU side.
class GpuCache {
public:
    GpuMesh* Mesh(const std::shared_ptr<mt::Mesh>& mesh);
    GpuTarget* Target(const std::shared_ptr<Texture>& rt);
    // The texture's id; 0 for none (materials without a texture use a variant that never samples).
    GLuint TextureId(const std::shared_ptr<Texture>& tex);
    GpuTarget* FindTarget(const Texture* rt);
    // True when the GPU holds the mesh or texture as it is now: drawing it uploads nothing.
    bool UpToDate(const std::shared_ptr<mt::Mesh>& mesh) const;
    bool UpToDate(const std::shared_ptr<Texture>& tex) const;
    // True when the GPU holds some copy of the texture (perhaps not its latest rows).
    bool Holds(const std::shared_ptr<Texture>& tex) const;
    // Textures given a GPU copy of their own so far (a changed one sent again is not counted).
    int texturesMade() const { return texturesMade_; }
    void Sweep();
    void Clear();

private:
    std::unordered_map<const mt::Mesh*, std::unique_ptr<GpuMesh>> meshes_;
    std::unordered_map<const Texture*, std::unique_ptr<GpuTexture>> textures_;
    std::unordered_map<const Texture*, std::unique_ptr<GpuTarget>> targets_;
    int texturesMade_ = 0;
};

}  // namespace mt
