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

// Every program, each variant of the lit one included.
const std::vector<ShaderSource>& ShaderSources();
const ShaderSource& FindShader(const std::string& name);

// What a lit variant does; the renderer picks one per material and frame.
enum LitFeature : unsigned {
    kLitTexture = 1,
    kLitVertexColor = 2,
    kLitLinearVertexColor = 4,   // vertex colours stored linear (glTF), converted per vertex
    kLitLighting = 8,            // without it: colour as is, no light, shadow or fog
    kLitShadows = 16,
    kLitFog = 32,
    kLitOneShadowTap = 64,       // one filtered shadow fetch instead of four (cheaper settings)
    kLitAllFeatures = 127,
};
// Drops features that mean nothing without another (fog without lighting, ...).
unsigned NormalizedLitFeatures(unsigned features);
std::string LitVariantName(unsigned features);   // "lit+texture+lighting+fog"
ShaderSource LitVariant(unsigned features);

}  // namespace mt
