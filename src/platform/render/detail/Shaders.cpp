/*
 * Holds the GLSL source of five programs as strings: lit scene, depth only, sky, particles and UI.
 * In each pair the vertex stage's outputs match the fragment stage's inputs by name and type, so
 * both have to change together. The scene and depth vertex stages share one instance block and
 * index it with gl_InstanceID.
 */
#include "platform/render/detail/Shaders.h"

namespace tb::detail::shaders {

// The block's array size is a literal inside the shader text, so this stops the build when the
// constant changes alone. In std140 an Instance takes 64 bytes for the mat4 and 48 for the mat3,
// whose columns are padded to 16 each; 128 of them make 14336 bytes, under the 16384 that GL
// guarantees for a uniform block.
static_assert(kMaxInstances == 128, "the Instances block below holds kMaxInstances entries");

// Each instance of a draw: its model matrix and the matrix for its normals (GlInstance).
#define TB_INSTANCE_BLOCK                  \
    "struct Instance {\n"                  \
    "    mat4 model;\n"                    \
    "    mat3 normalMatrix;\n"             \
    "};\n"                                 \
    "layout(std140) uniform Instances {\n" \
    "    Instance uInstances[128];\n"      \
    "};\n"

// The uv is passed on unscaled because the fragment stage scales it differently for the base
// texture, the trail mask and the dirt. The normal is normalised there too, since interpolation
// changes its length.
const char* const kSceneVertex = TB_INSTANCE_BLOCK R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 world = uInstances[gl_InstanceID].model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uInstances[gl_InstanceID].normalMatrix * aNormal;
    vUv = aUv;
    gl_Position = uViewProj * world;
}
)";

// The trail is mixed in before the unlit exit, so unlit surfaces show it too; fog comes last, over
// the lit colour. Lit averages nine shadow lookups and counts points outside the map as lit. Its
// normal offset grows from 0.5 to 1.5 times uShadow.z as the surface turns away from the light. In
// Trail the ruts are darkest 0.85 metres from the middle, and the fray fades out as m.r nears 1:
// m.r 1 gives full dirt, m.r 0.5 with no fray gives 0.475. Fog from 50 to 150 has uFog.y 0.01, so
// a distance of 100 gives 0.5.
const char* const kSceneFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uBaseColor;
uniform sampler2D uTexture;
uniform float uTextureScale;
uniform float uUnlit;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uEye;
uniform vec3 uFog;  // start, 1 / (end - start), on
uniform vec3 uFogColor;
uniform sampler2DShadow uShadowMap;
uniform mat4 uLightViewProj;
uniform vec3 uShadow;  // on, texel size in uv, normal offset in metres
uniform sampler2D uTrail;  // red: bare dirt, green: metres from the middle / 12 (TrailMask.h)
uniform sampler2D uDirt;
uniform vec2 uTrailScale;  // 0: no trail
layout(location = 0) out vec4 fragColor;

float Lit(vec3 n, float nDotL) {
    if (uShadow.x < 0.5) return 1.0;
    // Pushing the lookup out along the normal keeps steep faces from shadowing themselves.
    vec4 lp = uLightViewProj * vec4(vWorld + n * uShadow.z * (1.5 - nDotL), 1.0);
    vec3 p = lp.xyz / lp.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    p.z -= 0.0008;
    float sum = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            sum += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadow.y, p.z));
        }
    }
    return sum / 9.0;
}

// Packed dirt with two tyre ruts a track's width apart; its edge is frayed by the dirt's own
// pattern so it does not follow the mask's texels. The mask has no mipmaps; the dirt's
// gradients are taken before the grass leaves early, which most of the ground does.
vec3 Trail(vec3 ground) {
    vec2 m = texture(uTrail, vUv * uTrailScale).rg;
    vec2 duv = vUv * 0.11;
    vec2 dx = dFdx(duv);
    vec2 dy = dFdy(duv);
    if (m.r <= 0.0) return ground;
    vec3 dirt = textureGrad(uDirt, duv, dx, dy).rgb * 1.12;
    float fray = (dirt.r - 0.5) * 4.0;
    float rut = exp(-pow((m.g * 12.0 - 0.85) / 0.32, 2.0));
    dirt *= 1.0 - 0.38 * rut;
    float w = clamp(m.r * 1.35 - 0.2 + fray * 0.25 * (1.0 - m.r), 0.0, 1.0);
    return mix(ground, dirt, w);
}

void main() {
    vec4 base = uBaseColor * texture(uTexture, vUv * uTextureScale);
    if (uTrailScale.x > 0.0) base.rgb = Trail(base.rgb);
    if (uUnlit > 0.5) {
        fragColor = base;
        return;
    }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float nDotL = max(dot(n, uToLight), 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 color = base.rgb * (ambient + uLightColor * nDotL * Lit(n, nDotL));
    float fog = clamp((length(vWorld - uEye) - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
    fragColor = vec4(mix(color, uFogColor, fog), base.a);
}
)";

// Multiplies in the same order as kSceneVertex and reads the position from the same location, so
// one vertex layout can feed both.
const char* const kDepthVertex = TB_INSTANCE_BLOCK R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (uInstances[gl_InstanceID].model * vec4(aPosition, 1.0));
}
)";

// Empty because the depth value is written without any shader code, yet GLSL ES programs still
// need a fragment stage.
const char* const kDepthFragment = R"(
void main() {
}
)";

// One triangle that covers the screen, made from the vertex number alone.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uToSun;
uniform vec3 uSunColor;  // black: no sun
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 c = dir.y > 0.0 ? mix(uHorizon, uZenith, pow(dir.y, 0.55))
                         : mix(uHorizon, uGround, clamp(-dir.y * 8.0, 0.0, 1.0));
    float s = max(dot(dir, uToSun), 0.0);
    c += uSunColor * (smoothstep(0.9993, 0.9997, s) + 0.3 * pow(s, 300.0));
    fragColor = vec4(c, 1.0);
}
)";

// No model matrix is applied, so vertices must arrive in the space that uViewProj takes.
const char* const kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Makes a soft disc from a quad with uv 0 to 1: full alpha out to radius 0.55, half at 0.775, none
// from 1. The nearly clear rest, corners included, is discarded.
const char* const kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    float r = length(vUv * 2.0 - 1.0);
    float a = vColor.a * (1.0 - smoothstep(0.55, 1.0, r));
    if (a <= 0.003) discard;
    fragColor = vec4(vColor.rgb, a);
}
)";

// Takes pixels from the top left and flips y for clip space: on an 800 by 600 screen (200, 150)
// becomes (-0.5, 0.5). aShape holds half the width, half the height and the corner radius, with a
// negative radius for plain quads; aLocal is measured from the middle. For a half size of (50, 20)
// and radius 8, the point (50, 0) has distance 0 and so half alpha.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec3 aShape;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec3 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0,
                       0.0, 1.0);
}
)";

// uCoverage 1: the texture is a glyph page of coverage bytes, drawn as white with that alpha.
// A rounded quad fades out across the pixel its signed distance crosses zero in, so corners
// are smooth at any size; plain quads and glyphs skip it and draw exactly as before.
const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec3 vShape;
uniform sampler2D uTexture;
uniform float uCoverage;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    vec4 c = (uCoverage > 0.5 ? vec4(1.0, 1.0, 1.0, t.r) : t) * vColor;
    if (vShape.z >= 0.0) {
        vec2 q = abs(vLocal) - vShape.xy + vShape.z;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
        c.a *= clamp(0.5 - d, 0.0, 1.0);
    }
    fragColor = c;
}
)";

}  // namespace tb::detail::shaders
