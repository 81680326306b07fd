#include "GlProgram.h"

#include "../engine/Log.h"

namespace mt {

namespace {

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

}  // namespace

GLuint LinkProgram(const ShaderSource& src) {
    GLuint vs = Compile(GL_VERTEX_SHADER, src.vertex, src.name);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, src.fragment, src.name);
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
        Log::Error("GLRenderer: program " + src.name + ": " + log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

LitPrograms::~LitPrograms() {
    for (auto& p : programs_)
        if (p.id) glDeleteProgram(p.id);
}

const LitProgram* LitPrograms::Get(unsigned features) {
    features = NormalizedLitFeatures(features);
    LitProgram& p = programs_[features];
    if (!tried_[features]) {
        tried_[features] = true;
        p.id = LinkProgram(LitVariant(features));
        if (p.id) {
            auto loc = [&](const char* n) { return glGetUniformLocation(p.id, n); };
            p.u = {loc("uViewProjection"), loc("uShadowMatrix"), loc("uColor"),     loc("uAlpha"),
                   loc("uTexture"),        loc("uLightDirection"), loc("uLightColor"), loc("uAmbient"),
                   loc("uCameraPosition"), loc("uFog"),           loc("uFogColor"),  loc("uShadowMap"),
                   loc("uShadowStrength"), loc("uShadowTexel")};
        }
    }
    return p.id ? &p : nullptr;
}

}  // namespace mt
