#pragma once
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace mt {

class Texture;

enum class BlendMode { Opaque, AlphaBlend };

// Surface look of a renderer. The shader multiplies colour, texture and vertex colours; the
// final alpha is colour alpha x texture alpha x GetFloat("_Alpha", 1). Alpha only shows with
// AlphaBlend (drawn after the opaque objects, back to front, without depth writes).
class Material {
public:
    Material() = default;
    explicit Material(const glm::vec4& color, BlendMode blend = BlendMode::Opaque)
        : color(color), blendMode(blend) {}

    glm::vec4 color{1.0f};
    std::shared_ptr<Texture> texture;   // nullptr: colour only
    BlendMode blendMode = BlendMode::Opaque;
    bool vertexColors = true;           // multiply by the mesh's vertex colours
    bool linearVertexColors = false;    // vertex colours stored linear (glTF): shader converts
    bool lit = true;                    // false: colour as is, no light, no fog
    bool doubleSided = false;
    int renderQueue = 0;                // within a blend mode, lower draws first

    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    bool HasProperty(std::string_view name) const;
    // "_Color" is the main colour itself; other names are kept for clips and effects.
    void SetColor(std::string_view name, const glm::vec4& value);
    glm::vec4 GetColor(std::string_view name) const;

    static std::shared_ptr<Material> Create(const glm::vec4& color, BlendMode blend = BlendMode::Opaque) {
        return std::make_shared<Material>(color, blend);
    }

private:
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, glm::vec4, std::less<>> colors_;
};

}  // namespace mt
