#pragma once
#include <string>
#include <vector>

namespace mt {

// The renderer's GLSL ES 3.00 programs, kept as source so the tests can run them through
// glslangValidator (Mesa accepts more than phone drivers do).
struct ShaderSource {
    std::string name;     // "lit", "shadow", "blur", ...
    std::string vertex;
    std::string fragment;
};

const std::vector<ShaderSource>& ShaderSources();
const ShaderSource& FindShader(const std::string& name);

}  // namespace mt
