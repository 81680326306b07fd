#pragma once
#include <GLES3/gl3.h>

#include <array>
#include <string>

#include "Shaders.h"

namespace mt {

// Compiles and links one program; 0 (logged) when the driver refuses it.
GLuint LinkProgram(const ShaderSource& source);
// Lets the driver free its GLSL compiler if LinkProgram compiled anything since the last time
// (a software driver holds several MB for it); a later LinkProgram starts it again.
// True when it was released.
bool ReleaseShaderCompiler();

// Uniforms of a lit variant; -1 for the ones it has not got (GL ignores those).
struct LitUniforms {
    GLint viewProjection = -1, shadowMatrix = -1, color = -1, alpha = -1, texture = -1, lightDirection = -1,
          lightColor = -1, ambient = -1, cameraPosition = -1, fog = -1, fogColor = -1, shadowMap = -1,
          shadowStrength = -1, shadowTexel = -1;
};

struct LitProgram {
    GLuint id = 0;
    LitUniforms u;
};

// The lit variants, each built on first use: a level uses a handful of the possible sets.
class LitPrograms {
public:
    LitPrograms() = default;
    ~LitPrograms();
    LitPrograms(const LitPrograms&) = delete;
    LitPrograms& operator=(const LitPrograms&) = delete;

    // nullptr when the variant does not build (logged once).
    const LitProgram* Get(unsigned features);
    // Whether Get has tried to build the variant (built or refused).
    bool Tried(unsigned features) const { return tried_[NormalizedLitFeatures(features)]; }
    // Variants built so far, each counted once.
    int built() const { return built_; }

private:
    std::array<LitProgram, kLitAllFeatures + 1> programs_{};
    std::array<bool, kLitAllFeatures + 1> tried_{};
    int built_ = 0;
};

}  // namespace mt
