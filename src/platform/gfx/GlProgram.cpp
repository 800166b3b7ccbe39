#include "platform/gfx/GlProgram.h"

#include <cstring>
#include <string>

namespace platform::gfx::gl {

namespace {

const char* const kVertexSource = R"(#version 330 core
layout(location = 0) in vec4 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aDiffuse;
layout(location = 3) in vec4 aSpecular;
layout(location = 4) in vec2 aTex0;
layout(location = 5) in vec2 aTex1;
layout(location = 6) in vec2 aTex2;
layout(location = 7) in vec2 aTex3;
layout(location = 8) in vec2 aTex4;
layout(location = 9) in vec2 aTex5;
layout(location = 10) in vec2 aTex6;
layout(location = 11) in vec2 aTex7;
uniform mat4 uWorld, uView, uProj;
uniform int uRhw;
uniform vec4 uViewport;
uniform vec2 uHalfPixel;
uniform int uHasNormal, uHasDiffuse, uHasSpecular, uLighting;
uniform vec4 uAmbient, uMatDiffuse, uMatAmbient, uMatEmissive;
uniform ivec3 uSources;
uniform int uLightType[8];
uniform vec3 uLightPos[8];
uniform vec3 uLightDir[8];
uniform vec4 uLightDiffuse[8];
uniform vec4 uLightAmbient[8];
uniform vec4 uLightAtt[8];
uniform int uFog;
uniform vec2 uFogRange;
uniform int uTexIndex[8];
uniform int uTexGen[8];
uniform int uTexCount[8];
uniform mat4 uTexMatrix[8];
out vec4 vDiffuse;
out vec4 vSpecular;
out vec4 vTex[8];
out float vFog;

vec2 TexIn(int i)
{
    switch (i) {
    case 0: return aTex0;
    case 1: return aTex1;
    case 2: return aTex2;
    case 3: return aTex3;
    case 4: return aTex4;
    case 5: return aTex5;
    case 6: return aTex6;
    default: return aTex7;
    }
}

vec4 Source(int source, vec4 material)
{
    if (source == 1 && uHasDiffuse != 0)
        return aDiffuse;
    if (source == 2 && uHasSpecular != 0)
        return aSpecular;
    return material;
}

void main()
{
    vec4 p;
    vec3 position = vec3(0.0);
    vec3 normal = vec3(0.0, 0.0, 1.0);
    if (uRhw != 0) {
        float w = aPos.w != 0.0 ? 1.0 / aPos.w : 1.0;
        p = vec4(((aPos.x - uViewport.x) / uViewport.z * 2.0 - 1.0) * w,
                 (1.0 - (aPos.y - uViewport.y) / uViewport.w * 2.0) * w, aPos.z * w, w);
        vFog = 1.0;
    } else {
        vec4 view = uView * (uWorld * vec4(aPos.xyz, 1.0));
        position = view.xyz;
        vec3 n = mat3(uView) * (mat3(uWorld) * aNormal);
        normal = dot(n, n) > 0.0 ? normalize(n) : vec3(0.0);
        p = uProj * view;
        float range = uFogRange.y - uFogRange.x;
        vFog = uFog != 0 ? clamp(range != 0.0 ? (uFogRange.y - view.z) / range : 1.0, 0.0, 1.0) : 1.0;
    }
    if (uLighting != 0 && uRhw == 0) {
        vec4 cd = Source(uSources.x, uMatDiffuse);
        vec4 ca = Source(uSources.y, uMatAmbient);
        vec4 ce = Source(uSources.z, uMatEmissive);
        vec3 colour = ce.rgb + uAmbient.rgb * ca.rgb;
        for (int i = 0; i < 8; ++i) {
            if (uLightType[i] == 0)
                continue;
            vec3 l;
            float attenuation = 1.0;
            if (uLightType[i] == 3) {
                l = -uLightDir[i];
            } else {
                vec3 d = uLightPos[i] - position;
                float distance = length(d);
                if (distance > uLightAtt[i].w)
                    continue;
                l = distance > 0.0 ? d / distance : vec3(0.0);
                float k = uLightAtt[i].x + uLightAtt[i].y * distance + uLightAtt[i].z * distance * distance;
                attenuation = k > 0.0 ? 1.0 / k : 1.0;
            }
            float lambert = dot(l, l) > 0.0 ? max(dot(normal, normalize(l)), 0.0) : 0.0;
            colour += attenuation * (uLightAmbient[i].rgb * ca.rgb + uLightDiffuse[i].rgb * cd.rgb * lambert);
        }
        vDiffuse = vec4(clamp(colour, 0.0, 1.0), cd.a);
        vSpecular = vec4(0.0);
    } else {
        vDiffuse = uHasDiffuse != 0 ? aDiffuse : vec4(1.0);
        vSpecular = uHasSpecular != 0 ? aSpecular : vec4(0.0);
    }
    for (int i = 0; i < 8; ++i) {
        vec4 source;
        if (uTexGen[i] == 1)
            source = vec4(normal, 1.0);
        else if (uTexGen[i] == 2)
            source = vec4(position, 1.0);
        else if (uTexGen[i] == 3)
            source = vec4(reflect(dot(position, position) > 0.0 ? normalize(position) : vec3(0.0, 0.0, 1.0), normal), 1.0);
        else
            source = vec4(TexIn(uTexIndex[i]), 1.0, 0.0);
        if ((uTexCount[i] & 255) != 0)
            source = uTexMatrix[i] * source;
        vTex[i] = source;
    }
    // The device API's clip space to GL's: depth 0..1 to -1..1, row 0 at the top of
    // every target, pixel centres on whole coordinates.
    gl_Position = vec4(p.x + p.w * uHalfPixel.x, -p.y + p.w * uHalfPixel.y, 2.0 * p.z - p.w, p.w);
}
)";

const char* const kFragmentHead = R"(#version 330 core
uniform sampler2D uTex0, uTex1, uTex2, uTex3, uTex4, uTex5, uTex6, uTex7;
uniform samplerCube uCube0, uCube1, uCube2, uCube3, uCube4, uCube5, uCube6, uCube7;
uniform int uStageKind[8];
uniform int uColourOp[8];
uniform ivec3 uColourArg[8];
uniform int uAlphaOp[8];
uniform ivec3 uAlphaArg[8];
uniform int uTexCount[8];
uniform vec4 uFactor;
uniform ivec2 uAlphaTest;
uniform int uSpecularOn;
uniform int uFog;
uniform vec4 uFogColour;
in vec4 vDiffuse;
in vec4 vSpecular;
in vec4 vTex[8];
in float vFog;
out vec4 oColour;

vec4 Arg(int a, vec4 current, vec4 texel, vec4 temp)
{
    int s = a & 15;
    vec4 v = s == 0 ? vDiffuse : s == 1 ? current : s == 2 ? texel : s == 3 ? uFactor : s == 4 ? vSpecular : temp;
    if ((a & 16) != 0)
        v = 1.0 - v;
    if ((a & 32) != 0)
        v = vec4(v.a);
    return v;
}

vec4 Op(int op, vec4 a0, vec4 a1, vec4 a2, vec4 current, vec4 texel)
{
    switch (op) {
    case 2: return a1;
    case 3: return a2;
    case 4: return a1 * a2;
    case 5: return a1 * a2 * 2.0;
    case 6: return a1 * a2 * 4.0;
    case 7: return a1 + a2;
    case 8: return a1 + a2 - 0.5;
    case 9: return (a1 + a2 - 0.5) * 2.0;
    case 10: return a1 - a2;
    case 11: return a1 + a2 - a1 * a2;
    case 12: return mix(a2, a1, vDiffuse.a);
    case 13: return mix(a2, a1, texel.a);
    case 14: return mix(a2, a1, uFactor.a);
    case 15: return a1 + a2 * (1.0 - texel.a);
    case 16: return mix(a2, a1, current.a);
    case 17: return a1;
    case 18: return vec4(a1.rgb + a1.a * a2.rgb, a1.a);
    case 19: return vec4(a1.rgb * a2.rgb + a1.a, a1.a);
    case 20: return vec4((1.0 - a1.a) * a2.rgb + a1.rgb, a1.a);
    case 21: return vec4((1.0 - a1.rgb) * a2.rgb + a1.a, a1.a);
    case 24: return vec4(dot(a1.rgb - 0.5, a2.rgb - 0.5) * 4.0);
    case 25: return a0 + a1 * a2;
    case 26: return mix(a2, a1, a0);
    default: return current;
    }
}

vec2 Coord(int i)
{
    vec4 t = vTex[i];
    int count = uTexCount[i] & 255;
    if ((uTexCount[i] & 256) != 0 && count > 1) {
        float q = count == 2 ? t.y : count == 3 ? t.z : t.w;
        return q != 0.0 ? t.xy / q : t.xy;
    }
    return t.xy;
}

void main()
{
    vec4 current = vDiffuse;
    vec4 temp = vec4(0.0);
    bool on = true;
)";

// One stage of the cascade; the first disabled colour operation ends it.
std::string StageSource(int i)
{
    const std::string n = std::to_string(i);
    return "    if (on && uColourOp[" + n + "] > 1) {\n"
           "        vec4 texel = vec4(0.0, 0.0, 0.0, 1.0);\n"
           "        if (uStageKind[" + n + "] == 1) texel = texture(uTex" + n + ", Coord(" + n + "));\n"
           "        else if (uStageKind[" + n + "] == 2) texel = texture(uCube" + n + ", vTex[" + n + "].xyz);\n"
           "        ivec3 c = uColourArg[" + n + "], a = uAlphaArg[" + n + "];\n"
           "        vec4 colour = Op(uColourOp[" + n + "], Arg(c.z, current, texel, temp), Arg(c.x, current, texel, temp), Arg(c.y, current, texel, temp), current, texel);\n"
           "        float alpha = uAlphaOp[" + n + "] > 1 ? Op(uAlphaOp[" + n + "], Arg(a.z, current, texel, temp), Arg(a.x, current, texel, temp), Arg(a.y, current, texel, temp), current, texel).a : current.a;\n"
           "        current = clamp(vec4(colour.rgb, alpha), 0.0, 1.0);\n"
           "    } else {\n"
           "        on = false;\n"
           "    }\n";
}

const char* const kFragmentTail = R"(
    if (uSpecularOn != 0)
        current.rgb = clamp(current.rgb + vSpecular.rgb, 0.0, 1.0);
    if (uFog != 0)
        current.rgb = mix(uFogColour.rgb, current.rgb, vFog);
    if (uAlphaTest.x != 0) {
        float a = floor(current.a * 255.0 + 0.5);
        float ref = float(uAlphaTest.y);
        bool pass = uAlphaTest.x == 1 ? false : uAlphaTest.x == 2 ? a < ref : uAlphaTest.x == 3 ? a == ref
                  : uAlphaTest.x == 4 ? a <= ref : uAlphaTest.x == 5 ? a > ref : uAlphaTest.x == 6 ? a != ref
                  : uAlphaTest.x == 7 ? a >= ref : true;
        if (!pass)
            discard;
    }
    oColour = current;
}
)";

GLuint Compile(GLenum kind, const std::string& source, std::string* error)
{
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = "";
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        *error = std::string("the draw program does not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

float FloatOf(uint32_t bits)
{
    float f;
    memcpy(&f, &bits, 4);
    return f;
}

void Colour(uint32_t argb, float* out)
{
    out[0] = float((argb >> 16) & 0xFF) / 255.0f;
    out[1] = float((argb >> 8) & 0xFF) / 255.0f;
    out[2] = float(argb & 0xFF) / 255.0f;
    out[3] = float(argb >> 24) / 255.0f;
}

GLenum Blend(uint32_t blend)
{
    static const GLenum kBlends[] = { GL_ONE, GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA,
                                      GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_DST_COLOR,
                                      GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE };
    return blend < sizeof(kBlends) / sizeof(kBlends[0]) ? kBlends[blend] : GL_ONE;
}

GLenum Compare(uint32_t func)
{
    static const GLenum kFuncs[] = { GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL,
                                     GL_GEQUAL, GL_ALWAYS };
    return func < 9 ? kFuncs[func] : GL_ALWAYS;
}

GLenum StencilOp(uint32_t op)
{
    static const GLenum kOps[] = { GL_KEEP, GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP,
                                   GL_DECR_WRAP };
    return op < 9 ? kOps[op] : GL_KEEP;
}

GLint Address(uint32_t address)
{
    switch (address) {
    case D3DTADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    default:
        return GL_REPEAT;
    }
}

// Row-vector point and direction products with a 16-float matrix.
void TransformPoint(const float* p, const float* m, float* out)
{
    for (int c = 0; c < 3; ++c)
        out[c] = p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + m[12 + c];
}
void TransformDirection(const float* d, const float* m, float* out)
{
    for (int c = 0; c < 3; ++c)
        out[c] = d[0] * m[c] + d[1] * m[4 + c] + d[2] * m[8 + c];
}

} // namespace

void DefaultState(tGlState* state)
{
    memset(state, 0, sizeof(*state));
    uint32_t* rs = state->m_adwRender;
    rs[D3DRS_ZENABLE] = 1;
    rs[D3DRS_FILLMODE] = 3;
    rs[D3DRS_ZWRITEENABLE] = 1;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_FOGEND] = 0x3F800000;  // 1.0
    rs[D3DRS_STENCILFAIL] = rs[D3DRS_STENCILZFAIL] = rs[D3DRS_STENCILPASS] = 1;
    rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILMASK] = rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_CLIPPING] = 1;
    rs[D3DRS_LIGHTING] = 1;
    rs[D3DRS_COLORVERTEX] = 1;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = 1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = 2;
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    for (uint32_t stage = 0; stage < kGlStages; ++stage) {
        uint32_t* tss = state->m_adwStage[stage];
        tss[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        tss[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        tss[D3DTSS_COLORARG1] = tss[D3DTSS_ALPHAARG1] = 2;  // texture
        tss[D3DTSS_COLORARG2] = tss[D3DTSS_ALPHAARG2] = 1;  // current
        tss[D3DTSS_COLORARG0] = tss[D3DTSS_ALPHAARG0] = 1;
        tss[D3DTSS_TEXCOORDINDEX] = stage;
        tss[D3DTSS_ADDRESSU] = tss[D3DTSS_ADDRESSV] = tss[D3DTSS_ADDRESSW] = D3DTADDRESS_WRAP;
        tss[D3DTSS_MAGFILTER] = tss[D3DTSS_MINFILTER] = D3DTEXF_POINT;
        tss[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
    }
    static const float kIdentity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    for (auto& m : state->m_amWorld)
        memcpy(m, kIdentity, sizeof(kIdentity));
    for (auto& m : state->m_amTexture)
        memcpy(m, kIdentity, sizeof(kIdentity));
    memcpy(state->m_mView, kIdentity, sizeof(kIdentity));
    memcpy(state->m_mProj, kIdentity, sizeof(kIdentity));
    state->m_Material.Diffuse = { 1, 1, 1, 1 };
    state->m_Material.Ambient = { 1, 1, 1, 1 };
    state->m_Viewport = { 0, 0, 1, 1, 0.0f, 1.0f };
}

bool cGlProgram::Build(std::string* error)
{
    std::string fragment = kFragmentHead;
    for (int i = 0; i < int(kGlStages); ++i)
        fragment += StageSource(i);
    fragment += kFragmentTail;
    const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexSource, error);
    if (!vs)
        return false;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    m_nProgram = glCreateProgram();
    glAttachShader(m_nProgram, vs);
    glAttachShader(m_nProgram, fs);
    glLinkProgram(m_nProgram);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(m_nProgram, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = "";
        glGetProgramInfoLog(m_nProgram, sizeof(log), nullptr, log);
        *error = std::string("the draw program does not link: ") + log;
        Delete();
        return false;
    }
    const auto at = [this](const char* name) { return glGetUniformLocation(m_nProgram, name); };
    m_nWorld = at("uWorld");
    m_nView = at("uView");
    m_nProj = at("uProj");
    m_nRhw = at("uRhw");
    m_nViewport = at("uViewport");
    m_nHalfPixel = at("uHalfPixel");
    m_nHasNormal = at("uHasNormal");
    m_nHasDiffuse = at("uHasDiffuse");
    m_nHasSpecular = at("uHasSpecular");
    m_nLighting = at("uLighting");
    m_nAmbient = at("uAmbient");
    m_nMatDiffuse = at("uMatDiffuse");
    m_nMatAmbient = at("uMatAmbient");
    m_nMatEmissive = at("uMatEmissive");
    m_nSources = at("uSources");
    m_nLightType = at("uLightType");
    m_nLightPos = at("uLightPos");
    m_nLightDir = at("uLightDir");
    m_nLightDiffuse = at("uLightDiffuse");
    m_nLightAmbient = at("uLightAmbient");
    m_nLightAtt = at("uLightAtt");
    m_nFog = at("uFog");
    m_nFogRange = at("uFogRange");
    m_nFogColour = at("uFogColour");
    m_nTexIndex = at("uTexIndex");
    m_nTexGen = at("uTexGen");
    m_nTexCount = at("uTexCount");
    m_nTexMatrix = at("uTexMatrix");
    m_nColourOp = at("uColourOp");
    m_nColourArg = at("uColourArg");
    m_nAlphaOp = at("uAlphaOp");
    m_nAlphaArg = at("uAlphaArg");
    m_nStageKind = at("uStageKind");
    m_nFactor = at("uFactor");
    m_nAlphaTest = at("uAlphaTest");
    m_nSpecularOn = at("uSpecularOn");
    glUseProgram(m_nProgram);
    for (uint32_t i = 0; i < kGlStages; ++i) {
        glUniform1i(at(("uTex" + std::to_string(i)).c_str()), GLint(i));
        glUniform1i(at(("uCube" + std::to_string(i)).c_str()), GLint(kGlStages + i));
    }
    glGenSamplers(GLsizei(kGlStages), m_anSamplers);
    return true;
}

void cGlProgram::Delete()
{
    if (m_nProgram)
        glDeleteProgram(m_nProgram);
    m_nProgram = 0;
    if (m_anSamplers[0])
        glDeleteSamplers(GLsizei(kGlStages), m_anSamplers);
    memset(m_anSamplers, 0, sizeof(m_anSamplers));
}

void cGlProgram::SetVertexFormat(uint32_t fvf, uint32_t stride, size_t offset)
{
    for (GLuint i = 0; i < 12; ++i)
        glDisableVertexAttribArray(i);
    glVertexAttrib3f(1, 0.0f, 0.0f, 0.0f);
    glVertexAttrib4f(2, 1.0f, 1.0f, 1.0f, 1.0f);
    glVertexAttrib4f(3, 0.0f, 0.0f, 0.0f, 0.0f);
    const auto pointer = [&](GLuint index, GLint size, GLenum type, GLboolean normalised) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, type, normalised, GLsizei(stride), reinterpret_cast<const void*>(offset));
    };
    const uint32_t position = fvf & D3DFVF_POSITION_MASK;
    if (position == D3DFVF_XYZRHW) {
        pointer(0, 4, GL_FLOAT, GL_FALSE);
        offset += 16;
    } else if (position) {
        pointer(0, 3, GL_FLOAT, GL_FALSE);
        glVertexAttrib4f(0, 0.0f, 0.0f, 0.0f, 1.0f);
        // The blend weights follow the position; vertex blending is not done here.
        offset += 12 + (position == D3DFVF_XYZ ? 0 : 4 * ((position - 4) / 2));
    }
    if (fvf & D3DFVF_NORMAL) {
        pointer(1, 3, GL_FLOAT, GL_FALSE);
        offset += 12;
    }
    if (fvf & 0x020)  // point size
        offset += 4;
    if (fvf & D3DFVF_DIFFUSE) {
        pointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE);
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        pointer(3, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE);
        offset += 4;
    }
    const uint32_t sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    for (uint32_t set = 0; set < sets && set < 8; ++set) {
        pointer(4 + set, 2, GL_FLOAT, GL_FALSE);
        offset += 8;
    }
}

void cGlProgram::Apply(const tGlState& state, uint32_t fvf, bool hasDepth, bool hasStencil)
{
    const uint32_t* rs = state.m_adwRender;
    glUseProgram(m_nProgram);
    glUniformMatrix4fv(m_nWorld, 1, GL_FALSE, state.m_amWorld[0]);
    glUniformMatrix4fv(m_nView, 1, GL_FALSE, state.m_mView);
    glUniformMatrix4fv(m_nProj, 1, GL_FALSE, state.m_mProj);
    const tGfxViewport& vp = state.m_Viewport;
    glUniform1i(m_nRhw, (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW);
    glUniform4f(m_nViewport, float(vp.X), float(vp.Y), float(vp.Width ? vp.Width : 1), float(vp.Height ? vp.Height : 1));
    glUniform2f(m_nHalfPixel, 1.0f / float(vp.Width ? vp.Width : 1), 1.0f / float(vp.Height ? vp.Height : 1));
    glUniform1i(m_nHasNormal, (fvf & D3DFVF_NORMAL) != 0);
    glUniform1i(m_nHasDiffuse, (fvf & D3DFVF_DIFFUSE) != 0);
    glUniform1i(m_nHasSpecular, (fvf & D3DFVF_SPECULAR) != 0);

    // Lights in view space; vertex colours stand for the material only with COLORVERTEX.
    glUniform1i(m_nLighting, rs[D3DRS_LIGHTING] != 0);
    float colour[4];
    Colour(rs[D3DRS_AMBIENT], colour);
    glUniform4fv(m_nAmbient, 1, colour);
    const tGfxMaterial& m = state.m_Material;
    glUniform4f(m_nMatDiffuse, m.Diffuse.r, m.Diffuse.g, m.Diffuse.b, m.Diffuse.a);
    glUniform4f(m_nMatAmbient, m.Ambient.r, m.Ambient.g, m.Ambient.b, m.Ambient.a);
    glUniform4f(m_nMatEmissive, m.Emissive.r, m.Emissive.g, m.Emissive.b, m.Emissive.a);
    const bool vertexColour = rs[D3DRS_COLORVERTEX] != 0;
    glUniform3i(m_nSources, vertexColour ? GLint(rs[D3DRS_DIFFUSEMATERIALSOURCE]) : 0,
                vertexColour ? GLint(rs[D3DRS_AMBIENTMATERIALSOURCE]) : 0,
                vertexColour ? GLint(rs[D3DRS_EMISSIVEMATERIALSOURCE]) : 0);
    GLint types[kGlLights];
    float positions[kGlLights][3], directions[kGlLights][3], diffuse[kGlLights][4], ambient[kGlLights][4],
        attenuation[kGlLights][4];
    for (uint32_t i = 0; i < kGlLights; ++i) {
        const tGfxLight& light = state.m_aLights[i];
        types[i] = state.m_abLightOn[i] ? GLint(light.Type) : 0;
        TransformPoint(light.Position, state.m_mView, positions[i]);
        TransformDirection(light.Direction, state.m_mView, directions[i]);
        memcpy(diffuse[i], &light.Diffuse, 16);
        memcpy(ambient[i], &light.Ambient, 16);
        attenuation[i][0] = light.Attenuation0;
        attenuation[i][1] = light.Attenuation1;
        attenuation[i][2] = light.Attenuation2;
        attenuation[i][3] = light.Range > 0.0f ? light.Range : 3.0e38f;
    }
    glUniform1iv(m_nLightType, kGlLights, types);
    glUniform3fv(m_nLightPos, kGlLights, positions[0]);
    glUniform3fv(m_nLightDir, kGlLights, directions[0]);
    glUniform4fv(m_nLightDiffuse, kGlLights, diffuse[0]);
    glUniform4fv(m_nLightAmbient, kGlLights, ambient[0]);
    glUniform4fv(m_nLightAtt, kGlLights, attenuation[0]);

    const bool fog = rs[D3DRS_FOGENABLE] != 0;
    glUniform1i(m_nFog, fog);
    glUniform2f(m_nFogRange, FloatOf(rs[D3DRS_FOGSTART]), FloatOf(rs[D3DRS_FOGEND]));
    Colour(rs[D3DRS_FOGCOLOR], colour);
    glUniform4fv(m_nFogColour, 1, colour);
    Colour(rs[D3DRS_TEXTUREFACTOR], colour);
    glUniform4fv(m_nFactor, 1, colour);
    glUniform2i(m_nAlphaTest, rs[D3DRS_ALPHATESTENABLE] ? GLint(rs[D3DRS_ALPHAFUNC]) : 0, GLint(rs[D3DRS_ALPHAREF] & 0xFF));
    glUniform1i(m_nSpecularOn, rs[D3DRS_SPECULARENABLE] != 0);

    GLint index[kGlStages], gen[kGlStages], count[kGlStages], colourOp[kGlStages], alphaOp[kGlStages],
        kind[kGlStages], colourArg[kGlStages][3], alphaArg[kGlStages][3];
    for (uint32_t i = 0; i < kGlStages; ++i) {
        const uint32_t* tss = state.m_adwStage[i];
        index[i] = GLint(tss[D3DTSS_TEXCOORDINDEX] & 0xFFFF);
        gen[i] = GLint(tss[D3DTSS_TEXCOORDINDEX] >> 16);
        count[i] = GLint(tss[D3DTSS_TEXTURETRANSFORMFLAGS]);
        colourOp[i] = GLint(tss[D3DTSS_COLOROP]);
        alphaOp[i] = GLint(tss[D3DTSS_ALPHAOP]);
        colourArg[i][0] = GLint(tss[D3DTSS_COLORARG1]);
        colourArg[i][1] = GLint(tss[D3DTSS_COLORARG2]);
        colourArg[i][2] = GLint(tss[D3DTSS_COLORARG0]);
        alphaArg[i][0] = GLint(tss[D3DTSS_ALPHAARG1]);
        alphaArg[i][1] = GLint(tss[D3DTSS_ALPHAARG2]);
        alphaArg[i][2] = GLint(tss[D3DTSS_ALPHAARG0]);
        kind[i] = state.m_anTexture[i] ? (state.m_abCube[i] ? 2 : 1) : 0;

        const GLuint sampler = m_anSamplers[i];
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, Address(tss[D3DTSS_ADDRESSU]));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, Address(tss[D3DTSS_ADDRESSV]));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, Address(tss[D3DTSS_ADDRESSW]));
        const bool linearMin = tss[D3DTSS_MINFILTER] >= D3DTEXF_LINEAR;
        const uint32_t mip = tss[D3DTSS_MIPFILTER];
        const GLint minFilter = mip == D3DTEXF_NONE ? (linearMin ? GL_LINEAR : GL_NEAREST)
                                : mip == D3DTEXF_POINT ? (linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST)
                                                       : (linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                            tss[D3DTSS_MAGFILTER] >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, kind[i] == 1 ? state.m_anTexture[i] : 0);
        glBindSampler(i, sampler);
        glActiveTexture(GL_TEXTURE0 + kGlStages + i);
        glBindTexture(GL_TEXTURE_CUBE_MAP, kind[i] == 2 ? state.m_anTexture[i] : 0);
        glBindSampler(kGlStages + i, sampler);
    }
    glActiveTexture(GL_TEXTURE0);
    glUniform1iv(m_nTexIndex, kGlStages, index);
    glUniform1iv(m_nTexGen, kGlStages, gen);
    glUniform1iv(m_nTexCount, kGlStages, count);
    glUniformMatrix4fv(m_nTexMatrix, kGlStages, GL_FALSE, state.m_amTexture[0]);
    glUniform1iv(m_nColourOp, kGlStages, colourOp);
    glUniform1iv(m_nAlphaOp, kGlStages, alphaOp);
    glUniform3iv(m_nColourArg, kGlStages, colourArg[0]);
    glUniform3iv(m_nAlphaArg, kGlStages, alphaArg[0]);
    glUniform1iv(m_nStageKind, kGlStages, kind);

    // Fixed state.
    if (rs[D3DRS_ALPHABLENDENABLE]) {
        glEnable(GL_BLEND);
        GLenum src = Blend(rs[D3DRS_SRCBLEND]), dst = Blend(rs[D3DRS_DESTBLEND]);
        if (rs[D3DRS_SRCBLEND] == 12 || rs[D3DRS_SRCBLEND] == 13) {  // both (inverse) source alpha
            src = rs[D3DRS_SRCBLEND] == 12 ? GL_SRC_ALPHA : GL_ONE_MINUS_SRC_ALPHA;
            dst = rs[D3DRS_SRCBLEND] == 12 ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
        }
        glBlendFunc(src, dst);
    } else {
        glDisable(GL_BLEND);
    }
    if (rs[D3DRS_ZENABLE] && hasDepth) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(Compare(rs[D3DRS_ZFUNC]));
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(rs[D3DRS_ZWRITEENABLE] && hasDepth ? GL_TRUE : GL_FALSE);
    if (rs[D3DRS_ZBIAS]) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(0.0f, -float(rs[D3DRS_ZBIAS]));
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    // Clockwise on the device's screen (y down) is counter-clockwise for GL here.
    glFrontFace(GL_CCW);
    if (rs[D3DRS_CULLMODE] == D3DCULL_NONE) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(rs[D3DRS_CULLMODE] == D3DCULL_CW ? GL_FRONT : GL_BACK);
    }
    glPolygonMode(GL_FRONT_AND_BACK, rs[D3DRS_FILLMODE] == 1 ? GL_POINT : rs[D3DRS_FILLMODE] == 2 ? GL_LINE : GL_FILL);
    if (rs[D3DRS_STENCILENABLE] && hasStencil) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(Compare(rs[D3DRS_STENCILFUNC]), GLint(rs[D3DRS_STENCILREF]), rs[D3DRS_STENCILMASK]);
        glStencilOp(StencilOp(rs[D3DRS_STENCILFAIL]), StencilOp(rs[D3DRS_STENCILZFAIL]),
                    StencilOp(rs[D3DRS_STENCILPASS]));
        glStencilMask(rs[D3DRS_STENCILWRITEMASK]);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
    const uint32_t writes = rs[D3DRS_COLORWRITEENABLE];
    glColorMask((writes & 1) != 0, (writes & 2) != 0, (writes & 4) != 0, (writes & 8) != 0);
}

} // namespace platform::gfx::gl
