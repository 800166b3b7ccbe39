#include "engine/renderdx/water/PertRRDXPrograms.h"

namespace pg = platform::gfx;

const uint32_t kPertRRDeclarationA[5] = { pg::D3DVSD_STREAM(0), pg::D3DVSD_REG(0, pg::D3DVSDT_FLOAT3),
                                          pg::D3DVSD_REG(1, pg::D3DVSDT_FLOAT3), pg::D3DVSD_REG(2, pg::D3DVSDT_FLOAT2),
                                          pg::D3DVSD_END() };
const uint32_t kPertRRDeclarationB[5] = { pg::D3DVSD_STREAM(0), pg::D3DVSD_REG(0, pg::D3DVSDT_FLOAT4),
                                          pg::D3DVSD_REG(1, pg::D3DVSDT_FLOAT3), pg::D3DVSD_REG(2, pg::D3DVSDT_FLOAT2),
                                          pg::D3DVSD_END() };

namespace {

// The normal-map texel as a signed normal; the two rows then move the screen point
// (or the reflection vector) by the normal's x and y, and a flat normal leaves it.
// The point is not scaled by the normal's z: a tilted ripple would pull the lookup
// toward the texture's corner, by up to half the screen, onto whatever lies there.
#define PERTRR_LOOKUP                                                                                   \
    "vec2 Ripple()\n"                                                                                   \
    "{\n"                                                                                               \
    "    return 2.0 * textureProj(s0, iT0.xyw).xy - 1.0;\n"                                             \
    "}\n"                                                                                               \
    "vec4 Lookup(vec2 n)\n"                                                                             \
    "{\n"                                                                                               \
    "    return texture(s2, vec2(dot(iT1.xy, n), dot(iT2.xy, n)) + vec2(iT1.z, iT2.z));\n"              \
    "}\n"                                                                                               \
    "vec4 DisplacedLookup()\n"                                                                          \
    "{\n"                                                                                               \
    "    return Lookup(Ripple());\n"                                                                    \
    "}\n"

// (1 - |V.N|)^4: grows as the view grazes the surface.
#define PERTRR_FRESNEL                                                                                  \
    "float Fresnel(vec3 eye, vec3 position, vec3 normal, out float d)\n"                                \
    "{\n"                                                                                               \
    "    d = dot(normalize(eye - position), normal);\n"                                                 \
    "    float f = 1.0 - abs(d);\n"                                                                     \
    "    f *= f;\n"                                                                                     \
    "    return f * f;\n"                                                                               \
    "}\n"

// Divides the clip position by its w and maps the screen point; the normal-map
// coordinate goes out times 1/w with 1/w in w, for a projected lookup.
#define PERTRR_SCREEN(coord, rows)                                                                      \
    "void ScreenOutputs(vec4 p)\n"                                                                      \
    "{\n"                                                                                               \
    "    float rw = 1.0 / p.w;\n"                                                                       \
    "    oPos = vec4(p.xyz * rw, 1.0);\n"                                                               \
    "    vec2 s = oPos.xy * c[9].xy + c[9].zw;\n"                                                       \
    "    vec2 t = v2.xy * c[" coord "].xy + c[" coord "].zw;\n"                                         \
    "    oT0 = vec4(t * rw, 0.0, rw);\n"                                                                \
    "    oT1 = vec4(c[" rows "].x, c[" rows "].y, s.x, 0.0);\n"                                         \
    "    oT2 = vec4(c[" rows "].z, c[" rows "].w, s.y, 0.0);\n"                                         \
    "}\n"

#define PERTRR_TRANSFORM(point) "(" point ".x * c[0] + " point ".y * c[1] + " point ".z * c[2] + " point ".w * c[3])"

const char* const kRefractionPS = PERTRR_LOOKUP
    "vec4 PixelMain()\n"
    "{\n"
    "    return DisplacedLookup();\n"
    "}\n";

const char* const kRefractionVS = PERTRR_SCREEN("5", "6")
    "void VertexMain()\n"
    "{\n"
    "    ScreenOutputs(" PERTRR_TRANSFORM("v0") ");\n"
    "}\n";

const char* const kRefractionClipVS = PERTRR_SCREEN("5", "6")
    "void VertexMain()\n"
    "{\n"
    "    ScreenOutputs(v0);\n"
    "}\n";

const char* const kEnvReflectionVS = PERTRR_FRESNEL
    "void VertexMain()\n"
    "{\n"
    "    vec4 p = " PERTRR_TRANSFORM("v0") ";\n"
    "    oPos = p;\n"
    "    oFog = p.w * c[13].x + c[13].y;\n"
    "    float d;\n"
    "    oD0 = vec4(Fresnel(c[4].xyz, v0.xyz, v1.xyz, d));\n"
    "    vec3 r = 2.0 * d * v1.xyz - normalize(c[4].xyz - v0.xyz);\n"
    "    vec4 q = r.x * c[9] + r.y * c[10] + r.z * c[11] + c[12];\n"
    "    oT0 = vec4(v2.xy * c[7].xy + c[7].zw, 0.0, 1.0);\n"
    "    oT1 = vec4(c[8].x, c[8].y, q.x, 0.0);\n"
    "    oT2 = vec4(c[8].z, c[8].w, q.y, 0.0);\n"
    "    oT3 = vec4(c[4].xyz - v0.xyz, c[14].x);\n"
    "    oD1 = vec4(v1.xyz * 0.5 + 0.5, 1.0);\n"
    "    if (c[14].x > 0.5)\n"
    "        oD0 = vec4(1.0 - clamp(oFog, 0.0, 1.0));\n"
    "}\n";

// The texture's own alpha raises or lowers the opacity. Seen from under the surface (c14
// of the vertex) the layer is the surface's underside, opaque: past the angle where water
// stops letting light out (cos 48.6 degrees, moved by the ripple) it mirrors the water, c1,
// lit a little by the tinted texture; inside that window it shows the texture, the sky,
// through the water the view crosses, which the vertex gave as its alpha.
const char* const kReflectionAlphaPS = PERTRR_LOOKUP
    "vec4 PixelMain()\n"
    "{\n"
    "    vec2 n = Ripple();\n"
    "    vec4 texel = Lookup(n);\n"
    "    if (iT3.w > 0.5) {\n"
    "        float d = abs(dot(normalize(iT3.xyz), normalize(2.0 * iD1.xyz - 1.0)));\n"
    "        float window = smoothstep(0.6, 0.72, d + 0.25 * n.x) * (1.0 - iD0.a);\n"
    "        vec3 mirrored = mix(c[1].rgb, texel.rgb * c[0].rgb, 0.3);\n"
    "        return clamp(vec4(mix(mirrored, texel.rgb, window), 1.0), 0.0, 1.0);\n"
    "    }\n"
    "    float alpha = iD0.a * (1.0 - c[0].a) + c[0].a + (2.0 * texel.a - 1.0);\n"
    "    return clamp(vec4(texel.rgb * c[0].rgb, alpha), 0.0, 1.0);\n"
    "}\n";

const char* const kReflectionPS = PERTRR_LOOKUP
    "vec4 PixelMain()\n"
    "{\n"
    "    vec4 texel = DisplacedLookup();\n"
    "    return clamp(vec4(texel.rgb * c[0].rgb, iD0.a * (1.0 - c[0].a) + c[0].a), 0.0, 1.0);\n"
    "}\n";

const char* const kReflectionVS = PERTRR_FRESNEL PERTRR_SCREEN("7", "8")
    "void VertexMain()\n"
    "{\n"
    "    vec4 p = " PERTRR_TRANSFORM("v0") ";\n"
    "    oFog = p.w * c[13].x + c[13].y;\n"
    "    float d;\n"
    "    oD0 = vec4(Fresnel(c[4].xyz, v0.xyz, v1.xyz, d));\n"
    "    ScreenOutputs(p);\n"
    "}\n";

// c0-c3 take the clip position back to model space, where the eye is.
const char* const kReflectionClipVS = PERTRR_FRESNEL PERTRR_SCREEN("7", "8")
    "void VertexMain()\n"
    "{\n"
    "    oFog = v0.w * c[13].x + c[13].y;\n"
    "    vec4 q = " PERTRR_TRANSFORM("v0") ";\n"
    "    float d;\n"
    "    oD0 = vec4(Fresnel(c[4].xyz, q.xyz, v1.xyz, d));\n"
    "    ScreenOutputs(v0);\n"
    "}\n";

} // namespace

const pg::tGfxBuiltinProgram kPertRRPrograms[8] = {
    { pg::kBuiltinProgramTag, "PertRR.RefractionPS", kRefractionPS },
    { pg::kBuiltinProgramTag, "PertRR.RefractionVS", kRefractionVS },
    { pg::kBuiltinProgramTag, "PertRR.RefractionClipVS", kRefractionClipVS },
    { pg::kBuiltinProgramTag, "PertRR.EnvReflectionVS", kEnvReflectionVS },
    { pg::kBuiltinProgramTag, "PertRR.ReflectionAlphaPS", kReflectionAlphaPS },
    { pg::kBuiltinProgramTag, "PertRR.ReflectionPS", kReflectionPS },
    { pg::kBuiltinProgramTag, "PertRR.ReflectionVS", kReflectionVS },
    { pg::kBuiltinProgramTag, "PertRR.ReflectionClipVS", kReflectionClipVS },
};
