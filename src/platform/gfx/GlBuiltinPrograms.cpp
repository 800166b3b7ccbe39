/*
 * Compiles named program sources into GL shaders, links a vertex and a pixel one when a draw first
 * pairs them, and sets up such a draw. Create files a stage under its handle; Apply finds both
 * stages, gets the pair from Link, then sends uniforms, textures, fixed states and attribute
 * pointers. Constants lie in two arrays that the linked pairs share, and serial numbers tell a
 * pair when its copy is stale. Deleting a stage drops the links that name it. The GL calls act on
 * the context the caller made current.
 */
#include "platform/gfx/GlBuiltinPrograms.h"

#include <cstring>

#include "platform/gfx/GfxColour.h"
#include "platform/gfx/GlCore.h"
#include "platform/gfx/GlProgram.h"
#include "platform/gfx/GlShaders.h"

namespace platform::gfx::gl {

namespace {

// Defaults are set before VertexMain, so an output the program leaves alone is still defined; a
// fog of 1.0 leaves the pixel colour unfogged. The macro turns the identifier c into the constant
// array, so a program cannot use that name for itself.
const char* const kVertexPrelude = R"(#version 330 core
uniform vec4 uVertexC[96];
#define c uVertexC
uniform vec2 uPixelScale;
vec4 oPos;
out vec4 oD0;
out vec4 oD1;
out vec4 oT0;
out vec4 oT1;
out vec4 oT2;
out vec4 oT3;
out float oFog;
void VertexMain();
void main()
{
    oPos = vec4(0.0, 0.0, 0.0, 1.0);
    oD0 = vec4(1.0);
    oD1 = vec4(1.0);
    oT0 = vec4(0.0);
    oT1 = vec4(0.0);
    oT2 = vec4(0.0);
    oT3 = vec4(0.0);
    oFog = 1.0;
    VertexMain();
    // The device API's clip space to GL's: depth 0..1 to -1..1, row 0 at the top of
    // every target, pixel centres on whole coordinates.
    gl_Position = vec4(oPos.x * uPixelScale.x, -oPos.y * uPixelScale.y, 2.0 * oPos.z - oPos.w, oPos.w);
}
)";

// Alpha is compared in whole steps of 0 to 255: an alpha of 0.5 becomes 128, which passes function
// 5 against a reference of 127 but not of 128. Function 1 matches no clause, so it discards every
// pixel. Fog changes rgb alone and cannot affect the test.
const char* const kPixelPrelude = R"(#version 330 core
uniform vec4 uPixelC[8];
#define c uPixelC
uniform sampler2D s0;
uniform sampler2D s1;
uniform sampler2D s2;
uniform sampler2D s3;
uniform int uFogOn;
uniform vec4 uFogColour;
uniform int uAlphaFunc;
uniform int uAlphaRef;
in vec4 oD0;
in vec4 oD1;
in vec4 oT0;
in vec4 oT1;
in vec4 oT2;
in vec4 oT3;
in float oFog;
#define iD0 oD0
#define iD1 oD1
#define iT0 oT0
#define iT1 oT1
#define iT2 oT2
#define iT3 oT3
out vec4 oColour;
vec4 PixelMain();
void main()
{
    vec4 colour = PixelMain();
    if (uFogOn != 0)
        colour.rgb = mix(uFogColour.rgb, colour.rgb, clamp(oFog, 0.0, 1.0));
    float a = floor(clamp(colour.a, 0.0, 1.0) * 255.0 + 0.5);
    float ref = float(uAlphaRef);
    bool pass = uAlphaFunc == 0 || (uAlphaFunc == 2 && a < ref) || (uAlphaFunc == 3 && a == ref)
                || (uAlphaFunc == 4 && a <= ref) || (uAlphaFunc == 5 && a > ref) || (uAlphaFunc == 6 && a != ref)
                || (uAlphaFunc == 7 && a >= ref) || uAlphaFunc == 8;
    if (!pass)
        discard;
    oColour = colour;
}
)";

} // namespace

// The stage is stored after a successful compile, so a failed call leaves the handle unknown to
// Has and Apply.
bool cGlBuiltinPrograms::Create(uint32_t handle, bool vertex, const uint32_t* declaration,
                                const tGfxBuiltinProgram& program, std::string* error)
{
    tStage stage;
    stage.m_bVertex = vertex;
    std::string source = vertex ? kVertexPrelude : kPixelPrelude;
    if (vertex) {
        uint32_t stride = 0;
        if (!ParseDeclaration(declaration, stage.m_aElements, 16, &stage.m_dwElements, &stride)) {
            *error = std::string("the declaration of program ") + program.m_szName + " is not one the device takes";
            return false;
        }
        // Register 3 becomes "layout(location = 3) in vec4 v3;", which lets Apply use the register
        // number as the attribute index without asking the linked program.
        for (uint32_t i = 0; i < stage.m_dwElements; ++i) {
            const std::string reg = std::to_string(stage.m_aElements[i].m_dwRegister);
            source += "layout(location = " + reg + ") in vec4 v" + reg + ";\n";
        }
    }
    // Restarts the line count, so that compile messages count from the program's own first line
    // and not from the prelude.
    source += "#line 1\n";
    source += program.m_szSource;
    const GLuint shader = CompileShader(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, source,
                                        std::string("program ") + program.m_szName, error);
    if (!shader)
        return false;
    stage.m_nShader = shader;
    m_Stages[handle] = stage;
    return true;
}

bool cGlBuiltinPrograms::Delete(uint32_t handle)
{
    const auto found = m_Stages.find(handle);
    if (found == m_Stages.end())
        return false;
    for (auto it = m_Linked.begin(); it != m_Linked.end();) {
        // A key holds the vertex handle in its high word and the pixel handle in its low one, so
        // both halves are tested whichever kind of stage goes.
        if (uint32_t(it->first >> 32) == handle || uint32_t(it->first) == handle) {
            if (it->second.m_nName)
                glDeleteProgram(it->second.m_nName);
            it = m_Linked.erase(it);
        } else {
            ++it;
        }
    }
    glDeleteShader(found->second.m_nShader);
    m_Stages.erase(found);
    return true;
}

void cGlBuiltinPrograms::DeleteAll()
{
    for (auto& linked : m_Linked)
        if (linked.second.m_nName)
            glDeleteProgram(linked.second.m_nName);
    m_Linked.clear();
    for (auto& stage : m_Stages)
        glDeleteShader(stage.second.m_nShader);
    m_Stages.clear();
}

bool cGlBuiltinPrograms::SetConstants(bool vertex, uint32_t reg, const float* data, uint32_t count)
{
    const uint32_t registers = vertex ? kVertexConstants : kPixelConstants;
    // Written as a subtraction so that the sum cannot wrap: with 96 registers, register 90 takes a
    // count of 6 but not 7.
    if (!data || reg > registers || count > registers - reg)
        return false;
    memcpy((vertex ? m_afVertexC : m_afPixelC) + size_t(reg) * 4, data, size_t(count) * 16);
    ++(vertex ? m_dwVertexSerial : m_dwPixelSerial);
    return true;
}

// Both handles must already be in m_Stages, which Apply checks; the lookup by index below would
// otherwise add empty stages.
cGlBuiltinPrograms::tLinked* cGlBuiltinPrograms::Link(uint32_t vertex, uint32_t pixel)
{
    const uint64_t key = uint64_t(vertex) << 32 | pixel;
    auto found = m_Linked.find(key);
    if (found != m_Linked.end())
        return found->second.m_bFailed ? nullptr : &found->second;
    // The entry is made before linking, so a pair that fails stays marked and is not linked again
    // at the next draw. The growth of the map also shows Apply that the pair is new.
    tLinked& linked = m_Linked[key];
    const GLuint name = LinkProgram(m_Stages[vertex].m_nShader, m_Stages[pixel].m_nShader, "the program pair", &m_Error);
    if (!name) {
        linked.m_bFailed = true;
        return nullptr;
    }
    linked.m_nName = name;
    const auto at = [name](const char* uniform) { return glGetUniformLocation(name, uniform); };
    linked.m_nVertexC = at("uVertexC");
    linked.m_nPixelC = at("uPixelC");
    linked.m_nPixelScale = at("uPixelScale");
    linked.m_nFogOn = at("uFogOn");
    linked.m_nFogColour = at("uFogColour");
    linked.m_nAlphaFunc = at("uAlphaFunc");
    linked.m_nAlphaRef = at("uAlphaRef");
    SetSamplerUnits(name, "s", kStages);
    return &linked;
}

void cGlBuiltinPrograms::SendUniforms(tLinked& linked, const tGlState& state)
{
    // A pair's serials start at 0 and the device's at 1, so a new pair gets its constants on its
    // first draw. The program must be in use by now, as glUniform writes to the current one.
    if (linked.m_dwVertexSerial != m_dwVertexSerial) {
        glUniform4fv(linked.m_nVertexC, GLsizei(kVertexConstants), m_afVertexC);
        linked.m_dwVertexSerial = m_dwVertexSerial;
    }
    if (linked.m_dwPixelSerial != m_dwPixelSerial) {
        glUniform4fv(linked.m_nPixelC, GLsizei(kPixelConstants), m_afPixelC);
        linked.m_dwPixelSerial = m_dwPixelSerial;
    }
    if (linked.m_dwTransformSerial != state.m_dwTransformSerial) {
        const tGfxViewport& vp = state.m_Viewport;
        glUniform2f(linked.m_nPixelScale, PixelScale(vp.Width), PixelScale(vp.Height));
        linked.m_dwTransformSerial = state.m_dwTransformSerial;
    }
    if (linked.m_dwRenderSerial != state.m_dwRenderSerial) {
        const uint32_t* rs = state.m_adwRender;
        float colour[4];
        UnpackArgb(rs[D3DRS_FOGCOLOR], colour);
        glUniform1i(linked.m_nFogOn, rs[D3DRS_FOGENABLE] ? 1 : 0);
        glUniform4fv(linked.m_nFogColour, 1, colour);
        const uint32_t func = rs[D3DRS_ALPHAFUNC];
        // With the test off, or a function outside this range, the shader gets 0 and lets every
        // pixel pass.
        glUniform1i(linked.m_nAlphaFunc, rs[D3DRS_ALPHATESTENABLE] && func >= D3DCMP_NEVER && func < D3DCMP_ALWAYS
                                             ? GLint(func) : 0);
        glUniform1i(linked.m_nAlphaRef, GLint(rs[D3DRS_ALPHAREF] & 0xFF));
        linked.m_dwRenderSerial = state.m_dwRenderSerial;
    }
}

bool cGlBuiltinPrograms::Apply(tThreadContext& context, const tGlState& state, cGlProgram& fixed, uint32_t vertex,
                               uint32_t pixel, bool hasDepth, bool hasStencil, uint32_t stride, size_t offset)
{
    const auto vs = m_Stages.find(vertex), ps = m_Stages.find(pixel);
    if (vs == m_Stages.end() || ps == m_Stages.end() || !vs->second.m_bVertex || ps->second.m_bVertex)
        return false;
    const size_t known = m_Linked.size();
    tLinked* linked = Link(vertex, pixel);
    if (!UseForDraw(context, linked ? linked->m_nName : 0, m_Linked.size() != known))
        return false;
    SendUniforms(*linked, state);
    fixed.ApplyStageTextures(context, state, kStages);
    cGlProgram::ApplyFixed(context, state, hasDepth, hasStencil);
    // The declaration's attributes; every other location reads 0, 0, 0, 1.
    DisableVertexAttributes();
    const tStage& stage = vs->second;
    for (uint32_t i = 0; i < stage.m_dwElements; ++i) {
        const tGfxDeclElement& element = stage.m_aElements[i];
        glEnableVertexAttribArray(element.m_dwRegister);
        glVertexAttribPointer(element.m_dwRegister, GLint(element.m_dwComponents), GL_FLOAT, GL_FALSE, GLsizei(stride),
                              reinterpret_cast<const void*>(offset + element.m_dwOffset));
    }
    // The pointers set here bypass the format that PrepareDraw remembers, so the next
    // vertex-format draw must set its own again.
    context.m_bFormatKnown = false;
    return true;
}

} // namespace platform::gfx::gl
