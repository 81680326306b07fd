/*
 * Stores a material's named floats and colours, overwriting a value whose name is already there.
 * The name "_Color" bypasses the map and goes to the `color` member, so both ways of access see
 * one value.
 */
#include "Material.h"

namespace mt {

void Material::SetFloat(std::string_view name, float value) {
    // The maps compare transparently, so a string is built only for a new name.
    auto it = floats_.find(name);
    if (it != floats_.end()) it->second = value;
    else floats_.emplace(std::string(name), value);
}

float Material::GetFloat(std::string_view name, float fallback) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? fallback : it->second;
}

bool Material::HasProperty(std::string_view name) const {
    return name == "_Color" || floats_.find(name) != floats_.end() || colors_.find(name) != colors_.end();
}

void Material::SetColor(std::string_view name, const glm::vec4& value) {
    if (name == "_Color") {
        color = value;
        return;
    }
    auto it = colors_.find(name);
    if (it != colors_.end()) it->second = value;
    else colors_.emplace(std::string(name), value);
}

glm::vec4 Material::GetColor(std::string_view name) const {
    if (name == "_Color") return color;
    auto it = colors_.find(name);
    // An unknown name reads as transparent black.
    return it == colors_.end() ? glm::vec4(0.0f) : it->second;
}

}  // namespace mt
