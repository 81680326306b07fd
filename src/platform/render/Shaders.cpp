/*
 * Holds the GLSL text of the drawing programs and assembles the lit one from feature bits.
 * LitVariant drops bits that mean nothing, then puts the version line and one define per remaining
 * bit in front of shared text, whose ifdef blocks do the rest. ShaderSources builds the fixed
 * programs and the distinct lit variants once; FindShader looks them up by name. The bits of
 * LitFeature, the name table and the define table have to keep the same order.
 */
#include "Shaders.h"

#include <stdexcept>

namespace mt {

namespace {

// The lit program is written once; each feature set compiles to its own variant (LitVariant), so
// a switched-off feature costs nothing per pixel instead of running both sides of a branch.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
// Per instance: objects sharing a mesh and a material go in one draw.
layout(location = 4) in mat4 aModel;
layout(location = 8) in mat3 aNormalMatrix;

uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform vec3 uCameraPosition;

// The depth pre-pass computes the position the same way; both must land on the same depth.
invariant gl_Position;
#ifdef LIT
out vec3 vNormal;
#endif
#ifdef VERTEX_COLOR
out vec4 vColor;
#endif
#ifdef TEXTURE
out vec2 vUV;
#endif
#ifdef FOG
out vec3 vEye;   // from the camera: linear across a triangle, so exact per pixel
#endif
#ifdef SHADOWS
out vec3 vShadow;
#endif

void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
#ifdef LIT
    vNormal = aNormalMatrix * aNormal;
#endif
#ifdef LINEAR_VERTEX_COLOR
    // Per vertex, not per pixel: pow is dear on a software rasteriser.
    vColor = vec4(pow(max(aColor.rgb, vec3(0.0)), vec3(1.0 / 2.2)), aColor.a);
#elif defined(VERTEX_COLOR)
    vColor = aColor;
#endif
#ifdef TEXTURE
    vUV = aUV;
#endif
#ifdef FOG
    vEye = world.xyz - uCameraPosition;
#endif
#ifdef SHADOWS
    // The sun's projection is orthographic: w is 1, no divide per pixel.
    vShadow = (uShadowMatrix * world).xyz;
#endif
    gl_Position = uViewProjection * world;
}
)";

// Shadow scales only the diffuse part, so ambient light remains in full shade. The normal is
// flipped on back faces, so both sides of a surface can be lit. The light direction is not
// normalised here and has to arrive with unit length. The fog factor f is 1 at the start distance
// and 0 at the end: with start 10 and end 50, uFog is (50, 0.025), and a pixel 30 away gets 20 *
// 0.025 = 0.5, half fog colour.
const char* kLitFragment = R"(
precision mediump float;
precision mediump sampler2DShadow;

#ifdef LIT
in vec3 vNormal;
#endif
#ifdef VERTEX_COLOR
in vec4 vColor;
#endif
#ifdef TEXTURE
in vec2 vUV;
#endif
#ifdef FOG
in vec3 vEye;
#endif
#ifdef SHADOWS
in vec3 vShadow;
#endif

uniform vec4 uColor;
uniform float uAlpha;
uniform sampler2D uTexture;
uniform vec3 uLightDirection;   // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec2 uFog;              // end, 1 / (end - start)
uniform vec3 uFogColor;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform float uShadowTexel;

out vec4 fragColor;

#ifdef SHADOWS
// No test for lying outside the map: its outermost texels are never drawn on, so a lookup
// clamped to the edge finds nothing in the way (a test costs every pixel on a software rasteriser,
// which runs both sides of a branch).
float ShadowFactor(float ndotl) {
    vec3 p = vShadow;
    // Surfaces turned away from the light need more bias against self-shadowing stripes.
    p.z -= mix(0.0012, 0.0002, ndotl);
#ifdef ONE_SHADOW_TAP
    return mix(1.0, texture(uShadowMap, p), uShadowStrength);
#else
    // Four filtered taps half a texel apart cover the same 3x3 texels as nine point taps.
    float h = 0.5 * uShadowTexel;
    float lit = texture(uShadowMap, vec3(p.xy + vec2(-h, -h), p.z)) + texture(uShadowMap, vec3(p.xy + vec2(h, -h), p.z)) +
                texture(uShadowMap, vec3(p.xy + vec2(-h, h), p.z)) + texture(uShadowMap, vec3(p.xy + vec2(h, h), p.z));
    return mix(1.0, lit * 0.25, uShadowStrength);
#endif
}
#endif

void main() {
    vec4 base = uColor;
#ifdef VERTEX_COLOR
    base *= vColor;
#endif
#ifdef TEXTURE
    base *= texture(uTexture, vUV);
#endif
    vec3 rgb = base.rgb;
#ifdef LIT
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float diffuse = max(dot(n, -uLightDirection), 0.0);
#ifdef SHADOWS
    if (diffuse > 0.0) diffuse *= ShadowFactor(diffuse);
#endif
    rgb = base.rgb * (uAmbient + uLightColor * diffuse);
#ifdef FOG
    float f = clamp((uFog.x - length(vEye)) * uFog.y, 0.0, 1.0);
    rgb = mix(uFogColor, rgb, f);
#endif
#endif
    fragColor = vec4(rgb, base.a * uAlpha);
}
)";

// Multiplies in the same order as the lit vertex shader, and both mark gl_Position invariant;
// changing one alone could give different depths from the same matrices. Locations 0 and 4 match
// the lit program's too.
const char* kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProjection;
invariant gl_Position;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    gl_Position = uViewProjection * world;
}
)";

const char* kShadowFragment = R"(#version 300 es
precision mediump float;
out vec4 fragColor;
void main() {
    fragColor = vec4(1.0);
}
)";

// A triangle that covers the viewport, from the vertex id alone.
const char* kFullscreenVertex = R"(#version 300 es
uniform float uFlipY;
out vec2 vUV;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = p;
    if (uFlipY > 0.5) vUV.y = 1.0 - vUV.y;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Vertex ids 0, 1 and 2 give (0,0), (2,0) and (0,2), so the part of the triangle inside the
// viewport spans UV 0 to 1 and the whole texture is copied, alpha included.
const char* kBlitFragment = R"(#version 300 es
precision mediump float;
in vec2 vUV;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUV);
}
)";

// One direction of a separable 9-tap Gaussian; uStep is the spacing in UV units. Each pair of
// outer taps is one filtered fetch between them, weighted as the pair: 5 fetches instead of 9.
const char* kBlurFragment = R"(#version 300 es
precision mediump float;
in vec2 vUV;
uniform sampler2D uTexture;
uniform vec2 uStep;
out vec4 fragColor;
void main() {
    const float w0 = 0.227027, w12 = 0.3162162, w34 = 0.07027;
    const float o12 = 1.3846154, o34 = 3.2307692;
    vec4 sum = texture(uTexture, vUV) * w0;
    sum += (texture(uTexture, vUV + uStep * o12) + texture(uTexture, vUV - uStep * o12)) * w12;
    sum += (texture(uTexture, vUV + uStep * o34) + texture(uTexture, vUV - uStep * o34)) * w34;
    fragColor = sum;
}
)";

// Maps positions in uScreenSize units to clip space with y = 0 at the bottom: on a 1280 x 720
// screen (640, 180) becomes (0, -0.5). Depth is the same for every vertex, so it cannot order
// overlapping quads.
const char* kOverlayVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// uMode: 0 colour only, 1 texture x colour, 2 texture alpha as coverage (glyphs).
const char* kOverlayFragment = R"(#version 300 es
precision mediump float;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uMode;
out vec4 fragColor;
void main() {
    if (uMode == 0) {
        fragColor = vColor;
    } else if (uMode == 1) {
        fragColor = texture(uTexture, vUV) * vColor;
    } else {
        fragColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUV).a);
    }
}
)";

}  // namespace

unsigned NormalizedLitFeatures(unsigned features) {
    features &= kLitAllFeatures;
    // The vertex shader writes vColor when the linear define is set but declares it only under
    // VERTEX_COLOR, so the linear bit alone would not compile.
    if (!(features & kLitVertexColor)) features &= ~kLitLinearVertexColor;
    // Has to run before the tap check, which depends on the shadow bit: 16 + 64 without lighting
    // loses 16 here and 64 on the next step, leaving 0.
    if (!(features & kLitLighting)) features &= ~(kLitShadows | kLitFog);
    if (!(features & kLitShadows)) features &= ~kLitOneShadowTap;
    return features;
}

std::string LitVariantName(unsigned features) {
    features = NormalizedLitFeatures(features);
    // Indexed by bit position, like the defines in LitVariant; a new feature needs an entry in
    // both tables, a higher limit in both loops and a larger kLitAllFeatures.
    static const char* const names[] = {"texture", "vertexcolor", "linear", "lighting", "shadows", "fog", "onetap"};
    std::string name = "lit";
    for (unsigned i = 0; i < 7; ++i)
        if (features & (1u << i)) name += std::string("+") + names[i];
    return name;
}

ShaderSource LitVariant(unsigned features) {
    features = NormalizedLitFeatures(features);
    static const char* const defines[] = {"TEXTURE", "VERTEX_COLOR", "LINEAR_VERTEX_COLOR", "LIT", "SHADOWS", "FOG", "ONE_SHADOW_TAP"};
    // GLSL ES wants the version directive on the first line, so the shared lit text carries none
    // and the defines follow this one.
    std::string head = "#version 300 es\n";
    for (unsigned i = 0; i < 7; ++i)
        if (features & (1u << i)) head += std::string("#define ") + defines[i] + "\n";
    return {LitVariantName(features), head + kLitVertex, head + kLitFragment};
}

const std::vector<ShaderSource>& ShaderSources() {
    // Built on the first call, once even with several threads, and not changed after, so
    // references from FindShader stay valid.
    static const std::vector<ShaderSource> all = [] {
        std::vector<ShaderSource> list = {
        {"shadow", kShadowVertex, kShadowFragment},
        {"blit", kFullscreenVertex, kBlitFragment},
        {"blur", kFullscreenVertex, kBlurFragment},
        {"overlay", kOverlayVertex, kOverlayFragment},
        };
        // Keeps just the values that normalising leaves alone, so no variant appears twice. Of 128
        // values 42 remain: 2 texture choices, times 3 for vertex colour (off, on, linear), times
        // 7 for lighting (off, or 2 fog by 3 shadow choices).
        for (unsigned f = 0; f <= kLitAllFeatures; ++f)
            if (NormalizedLitFeatures(f) == f) list.push_back(LitVariant(f));
        return list;
    }();
    return all;
}

const ShaderSource& FindShader(const std::string& name) {
    for (const auto& s : ShaderSources())
        if (s.name == name) return s;
    // The name has to match exactly, suffix order included: lit+lighting+texture ends up here
    // although lit+texture+lighting exists.
    throw std::out_of_range("no shader " + name);
}

}  // namespace mt
