/*
 * Turns pairs of GLSL sources into linked programs and keeps one lit program per feature set.
 * LinkProgram compiles only when ProgramBinaries has no kept program, and marks the compiler as
 * used; ReleaseShaderCompiler acts on that mark and clears it. LitPrograms::Get sends each
 * normalised feature set through LinkProgram once, then answers from its arrays.
 */
#include "GlProgram.h"

#include "../engine/Engine.h"
#include "../engine/Log.h"
#include "ProgramBinaries.h"

namespace mt {

namespace {

// True when `status` of the shader or program `id` is set; otherwise logs why under `what` and
// deletes it. The getters are GL's pair for shaders or the pair for programs.
template <class GetStatus, class GetLog, class Delete>
bool Succeeded(GLuint id, GLenum status, GetStatus getStatus, GetLog getLog, Delete remove, const std::string& what) {
    GLint ok = 0;
    getStatus(id, status, &ok);
    if (ok) return true;
    // A longer driver log is cut to 2047 characters; the zeroed buffer reads as empty text if the
    // driver writes nothing.
    char log[2048] = {};
    getLog(id, GLsizei(sizeof log), nullptr, log);
    Log::Error("GLRenderer: " + what + ": " + log);
    remove(id);
    return false;
}

GLuint Compile(GLenum stage, const std::string& source, const std::string& name) {
    GLuint s = glCreateShader(stage);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    const std::string what = "shader " + name + (stage == GL_VERTEX_SHADER ? ".vert" : ".frag");
    return Succeeded(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, glDeleteShader, what) ? s : 0;
}

bool& CompilerInUse() {
    static bool used = false;
    return used;
}

}  // namespace

bool ReleaseShaderCompiler() {
    if (!CompilerInUse()) return false;
    glReleaseShaderCompiler();
    CompilerInUse() = false;
    return true;
}

GLuint LinkProgram(const ShaderSource& src) {
    // A kept program leaves the compiler mark alone, so there is nothing to release after it.
    if (GLuint kept = ProgramBinaries::Load(src)) return kept;
    CompilerInUse() = true;
    GLuint vs = Compile(GL_VERTEX_SHADER, src.vertex, src.name);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, src.fragment, src.name);
    // Both stages are compiled before either is checked, so errors in both get logged. Compile has
    // already deleted a failed shader; only the other one is left to free.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // GL only flags an attached shader here and frees it together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    if (!Succeeded(p, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, glDeleteProgram, "program " + src.name)) return 0;
    ProgramBinaries::Remember(src, p);
    return p;
}

LitPrograms::~LitPrograms() {
    for (auto& p : programs_)
        if (p.id) {
            // Forget comes first, while the id still names this program: GL may give a deleted id
            // to another one.
            ProgramBinaries::Forget(p.id);
            glDeleteProgram(p.id);
        }
}

const LitProgram* LitPrograms::Get(unsigned features) {
    features = NormalizedLitFeatures(features);
    LitProgram& p = programs_[features];
    if (!tried_[features]) {
        // Set before the build, so a refused variant is not compiled and logged again on each
        // call.
        tried_[features] = true;
        ++built_;
        p.id = LinkProgram(LitVariant(features));
        Engine::Note("shader built", "lit " + std::to_string(features));
        if (p.id) {
            auto loc = [&](const char* n) { return glGetUniformLocation(p.id, n); };
            // Filled by position: the names must stay in the order of LitUniforms' fields, as all
            // are GLint and a swap would still compile.
            p.u = {loc("uViewProjection"), loc("uShadowMatrix"), loc("uColor"),     loc("uAlpha"),
                   loc("uTexture"),        loc("uLightDirection"), loc("uLightColor"), loc("uAmbient"),
                   loc("uCameraPosition"), loc("uFog"),           loc("uFogColor"),  loc("uShadowMap"),
                   loc("uShadowStrength"), loc("uShadowTexel")};
        }
    }
    return p.id ? &p : nullptr;
}

}  // namespace mt
