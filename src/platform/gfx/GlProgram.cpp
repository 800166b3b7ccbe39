/*
 * Applies one draw's logical state to GL. Apply reduces the state and vertex format to a key,
 * finds or builds the program for it and makes it current, then sends uniforms, samplers and fixed
 * state in that order, since glUniform calls write to the program in use. Repeated work is skipped
 * by three records with different owners: serials kept with each program, sampler words kept
 * beside the shared sampler objects, and fixed-state words kept in the thread's context. Build has
 * to run before the first draw because it creates the samplers, and Delete, like Build, needs a
 * current GL context.
 */
#include "platform/gfx/GlProgram.h"

#include <cmath>
#include <cstring>
#include <string>

#include "platform/gfx/GfxColour.h"
#include "platform/gfx/GlCore.h"
#include "platform/gfx/GlShaders.h"

namespace platform::gfx::gl {

namespace {

// Float render states are stored as their bit pattern in a uint32_t, so the bits are copied, not
// converted: 0x3F800000 becomes 1.0, where a cast would give 1065353216.0.
float FloatOf(uint32_t bits)
{
    float f;
    memcpy(&f, &bits, 4);
    return f;
}

// Indexed directly by the device API's blend value, which counts from 1: 5 gives GL_SRC_ALPHA.
// Slot 0 and values past 11 give GL_ONE; 12 and 13 name a pair of factors and are resolved in
// ApplyFixed.
GLenum Blend(uint32_t blend)
{
    static const GLenum kBlends[] = { GL_ONE, GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA,
                                      GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_DST_COLOR,
                                      GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE };
    return blend < sizeof(kBlends) / sizeof(kBlends[0]) ? kBlends[blend] : GL_ONE;
}

// Indexed by the device API's comparison value: 4 gives GL_LEQUAL. An unset 0 or a value past 8
// passes always, so it hides nothing.
GLenum Compare(uint32_t func)
{
    static const GLenum kFuncs[] = { GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL,
                                     GL_GEQUAL, GL_ALWAYS };
    return func < 9 ? kFuncs[func] : GL_ALWAYS;
}

// GL_INCR and GL_DECR saturate, which is what values 4 and 5 mean; 7 and 8 are the wrapping forms.
// 0 and values past 8 leave the stencil as it is.
GLenum StencilOp(uint32_t op)
{
    static const GLenum kOps[] = { GL_KEEP, GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP,
                                   GL_DECR_WRAP };
    return op < 9 ? kOps[op] : GL_KEEP;
}

// Wrap, an unset 0 and modes without a case here all repeat.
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
    // The point's w is taken as 1, so the translation in elements 12 to 14 is added whole, and no
    // fourth component is computed.
    for (int c = 0; c < 3; ++c)
        out[c] = p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + m[12 + c];
}
void TransformDirection(const float* d, const float* m, float* out)
{
    // A direction has no position, so the translation row is left out. A view matrix with scale
    // changes the length, which is why SendUniforms normalises afterwards.
    for (int c = 0; c < 3; ++c)
        out[c] = d[0] * m[c] + d[1] * m[4 + c] + d[2] * m[8 + c];
}

// For row vectors the product applies a first and then b. The result is written while both inputs
// are still being read, so out must not overlap a or b.
void MatMul(const float* a, const float* b, float* out)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[r * 4 + c] = a[r * 4] * b[c] + a[r * 4 + 1] * b[4 + c] + a[r * 4 + 2] * b[8 + c] + a[r * 4 + 3] * b[12 + c];
}

} // namespace

bool cGlProgram::Build(std::string* error)
{
    glGenSamplers(GLsizei(kGlStages), m_anSamplers);
    // Zeroed words stand for nothing sent yet. The default state differs from them, its wrap
    // address being 1, so the first use of a stage sends its parameters.
    memset(m_aadwSampler, 0, sizeof(m_aadwSampler));
    // A first program proves that the generator's code builds on this GL.
    tGlState state;
    DefaultState(&state);
    // The default state has lighting on and one active stage, so this covers the lit path without
    // lights. The program stays in the map for later draws with the same key.
    const tGlProgramKey key = KeyOf(state, D3DFVF_XYZ | D3DFVF_DIFFUSE);
    if (!Find(key)) {
        *error = m_Error;
        // The samplers and the failed entry stay in place after this return; Delete releases them.
        return false;
    }
    return true;
}

void cGlProgram::Delete()
{
    // A failed entry has name 0 and owns no GL object.
    for (auto& entry : m_Programs)
        if (entry.second.m_nName)
            glDeleteProgram(entry.second.m_nName);
    m_Programs.clear();
    // glGenSamplers fills the whole array in one call, so the first name speaks for all of them.
    // Zeroing the names below makes a second Delete harmless.
    if (m_anSamplers[0])
        glDeleteSamplers(GLsizei(kGlStages), m_anSamplers);
    memset(m_anSamplers, 0, sizeof(m_anSamplers));
}

// Returns null for a key that did not build, now or earlier. The pointer stays valid while other
// keys are added, because unordered_map does not move its elements; Delete ends its life.
cGlProgram::tProgram* cGlProgram::Find(const tGlProgramKey& key)
{
    auto found = m_Programs.find(key);
    if (found != m_Programs.end())
        return found->second.m_bFailed ? nullptr : &found->second;
    // The entry is made before compiling, so a failing key is remembered too and is not compiled
    // again on every draw.
    tProgram& program = m_Programs[key];
    std::string error;
    const GLuint vs = CompileShader(GL_VERTEX_SHADER, VertexSource(key), "the draw program", &error);
    // Each step runs only if the one before gave a name, so the error text describes the first
    // step that failed.
    const GLuint fs = vs ? CompileShader(GL_FRAGMENT_SHADER, FragmentSource(key), "the draw program", &error) : 0;
    const GLuint name = fs ? LinkProgram(vs, fs, "the draw program", &error) : 0;
    // The linked program no longer needs the shader objects; GL itself delays the deletion while
    // one is still attached.
    if (vs)
        glDeleteShader(vs);
    if (fs)
        glDeleteShader(fs);
    if (!name) {
        program.m_bFailed = true;
        m_Error = error;
        return nullptr;
    }
    program.m_nName = name;
    program.m_nBlend = key.m_nBlend;
    // The location is -1 for a uniform that the source lacks or the linker dropped. glUniform
    // calls ignore -1, so SendUniforms can send most values without asking whether the program
    // reads them.
    const auto at = [name](const char* uniform) { return glGetUniformLocation(name, uniform); };
    program.m_nWorldView = at("uWorldView");
    program.m_nClip = at("uClip");
    program.m_nWorldViewClip = at("uWorldViewClip");
    program.m_nScreen = at("uScreen");
    program.m_nPixelScale = at("uPixelScale");
    program.m_nTexMatrix = at("uTexMatrix");
    program.m_nAmbient = at("uAmbient");
    program.m_nMatDiffuse = at("uMatDiffuse");
    program.m_nMatAmbient = at("uMatAmbient");
    program.m_nMatSpecular = at("uMatSpecular");
    program.m_nMatEmissive = at("uMatEmissive");
    program.m_nPower = at("uPower");
    program.m_nLightPos = at("uLightPos");
    program.m_nLightDir = at("uLightDir");
    program.m_nLightDiffuse = at("uLightDiffuse");
    program.m_nLightSpecular = at("uLightSpecular");
    program.m_nLightAmbient = at("uLightAmbient");
    program.m_nLightAtt = at("uLightAtt");
    program.m_nLightSpot = at("uLightSpot");
    program.m_nFog = at("uFog");
    program.m_nFogColour = at("uFogColour");
    program.m_nFactor = at("uFactor");
    program.m_nAlphaRef = at("uAlphaRef");
    program.m_nBump = at("uBump");
    program.m_nBumpLuminance = at("uBumpLuminance");
    // ApplySampler binds stage i's texture on unit i, so uTex0 has to read unit 0, uTex1 unit 1
    // and so on.
    SetSamplerUnits(name, "uTex", kGlStages);
    return &program;
}

// Uniform values live in the program object, so the serials last sent are kept per program. A new
// program holds 0 in all three while the state starts at 1, so its first draw sends everything it
// reads. Code that changes the state must raise the matching serial, or programs keep their old
// values.
void cGlProgram::SendUniforms(tProgram& program, const tGlState& state)
{
    const uint32_t* rs = state.m_adwRender;
    const bool transform = program.m_dwTransform != state.m_dwTransformSerial;
    if (transform) {
        float worldView[4][16];
        // A blend of n weights uses n + 1 matrices: 2 weights fill worldView[0] to [2]. KeyOf
        // limits the count to 3, which keeps this inside the four matrices here and in the shader.
        for (int i = 0; i <= program.m_nBlend; ++i)
            MatMul(state.m_amWorld[i], state.m_mView, worldView[i]);
        // The matrices are stored by rows for row vectors. Sent without transposing, GL reads the
        // rows as columns, so the shader's matrix * vector gives the same product.
        glUniformMatrix4fv(program.m_nWorldView, program.m_nBlend + 1, GL_FALSE, worldView[0]);
        const tGfxViewport& vp = state.m_Viewport;
        // An empty viewport counts as one pixel, because the shader divides by this size for
        // pre-transformed vertices.
        const float w = float(vp.Width ? vp.Width : 1), h = float(vp.Height ? vp.Height : 1);
        // The device API's clip space to GL's, as rows: x and -y scaled to the viewport, 2z - w.
        const float sx = PixelScale(vp.Width), sy = PixelScale(vp.Height);
        // The last two rows turn depth 0..w into -w..w: with w = 4, z = 0 becomes -4 and z = 4
        // becomes 2 * 4 - 4 = 4, so after the divide they land on -1 and 1.
        const float fixUp[16] = { sx, 0, 0, 0, 0, -sy, 0, 0, 0, 0, 2, 0, 0, 0, -1, 1 };
        float clip[16], whole[16];
        MatMul(state.m_mProj, fixUp, clip);
        // The first world matrix is enough here, since VertexSource uses uWorldViewClip only
        // without vertex blending.
        MatMul(worldView[0], clip, whole);
        glUniformMatrix4fv(program.m_nClip, 1, GL_FALSE, clip);
        glUniformMatrix4fv(program.m_nWorldViewClip, 1, GL_FALSE, whole);
        glUniform4f(program.m_nScreen, float(vp.X), float(vp.Y), w, h);
        glUniform2f(program.m_nPixelScale, sx, sy);
        glUniformMatrix4fv(program.m_nTexMatrix, kGlStages, GL_FALSE, state.m_amTexture[0]);
        program.m_dwTransform = state.m_dwTransformSerial;
    }
    if (program.m_nLightPos >= 0 || program.m_nMatDiffuse >= 0) {
        // Lights are sent in camera space, so a new view matrix makes them stale even when no
        // light has changed.
        if (transform || program.m_dwLight != state.m_dwLightSerial) {
            const tGfxMaterial& m = state.m_Material;
            // Four floats are read starting at r, so the channels must lie next to each other in
            // memory.
            glUniform4fv(program.m_nMatDiffuse, 1, &m.Diffuse.r);
            glUniform4fv(program.m_nMatAmbient, 1, &m.Ambient.r);
            glUniform4fv(program.m_nMatSpecular, 1, &m.Specular.r);
            glUniform4fv(program.m_nMatEmissive, 1, &m.Emissive.r);
            glUniform1f(program.m_nPower, m.Power);
            float positions[kGlLights][3], directions[kGlLights][3], diffuse[kGlLights][4], specular[kGlLights][4],
                ambient[kGlLights][4], attenuation[kGlLights][4], spot[kGlLights][3];
            // All lights are converted, lit or not; the key decides which of them the program's
            // source reads.
            for (uint32_t i = 0; i < kGlLights; ++i) {
                const tGfxLight& light = state.m_aLights[i];
                TransformPoint(light.Position, state.m_mView, positions[i]);
                TransformDirection(light.Direction, state.m_mView, directions[i]);
                const float length = std::sqrt(directions[i][0] * directions[i][0] + directions[i][1] * directions[i][1]
                                               + directions[i][2] * directions[i][2]);
                // A zero direction stays zero instead of becoming NaN. Otherwise (0, 3, 4), with
                // length 5, becomes (0, 0.6, 0.8).
                for (float& d : directions[i])
                    d = length > 0.0f ? d / length : 0.0f;
                memcpy(diffuse[i], &light.Diffuse, 16);
                memcpy(specular[i], &light.Specular, 16);
                memcpy(ambient[i], &light.Ambient, 16);
                attenuation[i][0] = light.Attenuation0;
                attenuation[i][1] = light.Attenuation1;
                attenuation[i][2] = light.Attenuation2;
                // The shader cuts the light off beyond this distance, so a range of 0 or less
                // becomes a value near the largest float, which means no limit.
                attenuation[i][3] = light.Range > 0.0f ? light.Range : 3.0e38f;
                // Theta and Phi are full cone angles in radians, while the shader compares the
                // cosine of the angle from the axis, hence the halves. A 60 degree inner cone
                // gives cos 30 = 0.866; the wider outer cone gives a smaller cosine.
                spot[i][0] = std::cos(light.Theta * 0.5f);
                spot[i][1] = std::cos(light.Phi * 0.5f);
                spot[i][2] = light.Falloff;
            }
            glUniform3fv(program.m_nLightPos, kGlLights, positions[0]);
            glUniform3fv(program.m_nLightDir, kGlLights, directions[0]);
            glUniform4fv(program.m_nLightDiffuse, kGlLights, diffuse[0]);
            glUniform4fv(program.m_nLightSpecular, kGlLights, specular[0]);
            glUniform4fv(program.m_nLightAmbient, kGlLights, ambient[0]);
            glUniform4fv(program.m_nLightAtt, kGlLights, attenuation[0]);
            glUniform3fv(program.m_nLightSpot, kGlLights, spot[0]);
            program.m_dwLight = state.m_dwLightSerial;
        }
    }
    // This serial also covers the bump values of the texture stages read below, so a change to
    // them must raise it as well.
    if (program.m_dwRender != state.m_dwRenderSerial) {
        float colour[4];
        UnpackArgb(rs[D3DRS_AMBIENT], colour);
        glUniform4fv(program.m_nAmbient, 1, colour);
        glUniform3f(program.m_nFog, FloatOf(rs[D3DRS_FOGSTART]), FloatOf(rs[D3DRS_FOGEND]), FloatOf(rs[D3DRS_FOGDENSITY]));
        UnpackArgb(rs[D3DRS_FOGCOLOR], colour);
        glUniform4fv(program.m_nFogColour, 1, colour);
        UnpackArgb(rs[D3DRS_TEXTUREFACTOR], colour);
        glUniform4fv(program.m_nFactor, 1, colour);
        // The shader compares alpha as a whole number from 0 to 255, so only the low byte counts.
        glUniform1i(program.m_nAlphaRef, GLint(rs[D3DRS_ALPHAREF] & 0xFF));
        if (program.m_nBump >= 0) {
            float bump[kGlStages][4], luminance[kGlStages][2];
            for (uint32_t i = 0; i < kGlStages; ++i) {
                const uint32_t* tss = state.m_adwStage[i];
                bump[i][0] = FloatOf(tss[D3DTSS_BUMPENVMAT00]);
                bump[i][1] = FloatOf(tss[D3DTSS_BUMPENVMAT01]);
                bump[i][2] = FloatOf(tss[D3DTSS_BUMPENVMAT10]);
                bump[i][3] = FloatOf(tss[D3DTSS_BUMPENVMAT11]);
                luminance[i][0] = FloatOf(tss[D3DTSS_BUMPENVLSCALE]);
                luminance[i][1] = FloatOf(tss[D3DTSS_BUMPENVLOFFSET]);
            }
            // Each pair of floats becomes a column of the mat2, so uBump * (du, dv) gives u = M00
            // * du + M10 * dv and v = M01 * du + M11 * dv.
            glUniformMatrix2fv(program.m_nBump, kGlStages, GL_FALSE, bump[0]);
            glUniform2fv(program.m_nBumpLuminance, kGlStages, luminance[0]);
        }
        program.m_dwRender = state.m_dwRenderSerial;
    }
}

// Walks the fields in the fixed order of the vertex format and moves the offset past each one
// present. Position, normal, diffuse and one texture set start at 0, 12, 24 and 28. The locations
// must match the layout numbers that VertexSource writes.
void cGlProgram::SetVertexFormat(uint32_t fvf, uint32_t stride, size_t offset)
{
    // An attribute without an array reads its current value, so fields missing from the format get
    // defaults here: no weights, no normal, white diffuse, black specular.
    DisableVertexAttributes();
    glVertexAttrib4f(12, 0.0f, 0.0f, 0.0f, 0.0f);
    glVertexAttrib3f(1, 0.0f, 0.0f, 0.0f);
    glVertexAttrib4f(2, 1.0f, 1.0f, 1.0f, 1.0f);
    glVertexAttrib4f(3, 0.0f, 0.0f, 0.0f, 0.0f);
    const auto pointer = [&](GLuint index, GLint size, GLenum type, GLboolean normalised) {
        // The offset is captured by reference, so each call uses the position the walk has
        // reached.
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
        offset += 12;
        // The blend weights follow the position; with bone bytes the last of them is none.
        const uint32_t betas = position == D3DFVF_XYZ ? 0 : (position - 4) / 2;
        // The formats with weights run from 6 in steps of 2, so 12 gives (12 - 4) / 2 = 4 betas.
        // With bone bytes, 3 of those are weights, yet all 4 are skipped below, 16 bytes in total.
        const uint32_t weights = (fvf & D3DFVF_LASTBETA_UBYTE4) && betas ? betas - 1 : betas;
        if (weights)
            pointer(12, GLint(weights < 4 ? weights : 4), GL_FLOAT, GL_FALSE);
        offset += 4 * betas;
    }
    if (fvf & D3DFVF_NORMAL) {
        pointer(1, 3, GL_FLOAT, GL_FALSE);
        offset += 12;
    }
    // No attribute takes the point size, but its four bytes must be passed over or the later
    // fields would be read from the wrong place.
    if (fvf & 0x020)  // point size
        offset += 4;
    if (fvf & D3DFVF_DIFFUSE) {
        // A device colour is 0xAARRGGBB, which lies in memory as B, G, R, A. GL_BGRA as the size
        // restores the order and requires normalised bytes.
        pointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE);
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        pointer(3, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE);
        offset += 4;
    }
    const uint32_t sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // Each set is read as two floats. The limit of 8 keeps the sets on locations 4 to 11, below
    // the weights on 12.
    for (uint32_t set = 0; set < sets && set < 8; ++set) {
        pointer(4 + set, 2, GL_FLOAT, GL_FALSE);
        offset += 8;
    }
}

void cGlProgram::ApplySamplers(tThreadContext& context, const tGlState& state, const tGlProgramKey& key)
{
    // Sampler bindings belong to the context, so each context binds them once; after that only the
    // parameters inside the sampler objects change.
    if (!context.m_bSamplersBound) {
        for (uint32_t i = 0; i < kGlStages; ++i)
            glBindSampler(i, m_anSamplers[i]);
        context.m_bSamplersBound = true;
    }
    for (uint32_t i = 0; i < key.m_nStages; ++i)
        ApplySampler(i, state, key.m_aStages[i].m_nKind);
    // Leaves unit 0 active, so later code that binds a texture without choosing a unit does not
    // disturb a higher stage.
    glActiveTexture(GL_TEXTURE0);
}

void cGlProgram::ApplyStageTextures(tThreadContext& context, const tGlState& state, uint32_t stages)
{
    if (!context.m_bSamplersBound) {
        for (uint32_t i = 0; i < kGlStages; ++i)
            glBindSampler(i, m_anSamplers[i]);
        context.m_bSamplersBound = true;
    }
    // There is no key here, so the kind comes straight from the state, by the same choice KeyOf
    // makes.
    for (uint32_t i = 0; i < stages && i < kGlStages; ++i)
        ApplySampler(i, state, !state.m_anTexture[i] ? GL_TEXKIND_NONE : state.m_abCube[i] ? GL_TEXKIND_CUBE : GL_TEXKIND_2D);
    glActiveTexture(GL_TEXTURE0);
}

void cGlProgram::ApplySampler(uint32_t i, const tGlState& state, uint8_t kind)
{
    // The generated source declares no sampler for such a stage, so whatever is still bound on its
    // unit is not read.
    if (!kind)
        return;
    const uint32_t* tss = state.m_adwStage[i];
    const uint32_t wanted[6] = { tss[D3DTSS_ADDRESSU], tss[D3DTSS_ADDRESSV], tss[D3DTSS_ADDRESSW],
                                 tss[D3DTSS_MINFILTER], tss[D3DTSS_MAGFILTER], tss[D3DTSS_MIPFILTER] };
    // Parameters live in the sampler object and not in the context, so this record is a member of
    // the class.
    uint32_t* known = m_aadwSampler[i];
    if (memcmp(known, wanted, sizeof(wanted)) != 0) {
        const GLuint sampler = m_anSamplers[i];
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, Address(wanted[0]));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, Address(wanted[1]));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, Address(wanted[2]));
        // Filters above linear, such as anisotropic, count as linear. GL joins the minifying and
        // mip filters in one value: linear with point mips gives GL_LINEAR_MIPMAP_NEAREST.
        const bool linearMin = wanted[3] >= D3DTEXF_LINEAR;
        const uint32_t mip = wanted[5];
        const GLint minFilter = mip == D3DTEXF_NONE ? (linearMin ? GL_LINEAR : GL_NEAREST)
                                : mip == D3DTEXF_POINT ? (linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST)
                                                       : (linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, wanted[4] >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
        memcpy(known, wanted, sizeof(wanted));
    }
    // Uploads bind textures too: the stage's is bound on every draw.
    glActiveTexture(GL_TEXTURE0 + i);
    glBindTexture(kind == GL_TEXKIND_CUBE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, state.m_anTexture[i]);
}

void cGlProgram::ApplyFixed(tThreadContext& context, const tGlState& state, bool hasDepth, bool hasStencil)
{
    const uint32_t* rs = state.m_adwRender;
    // Every state word used below has to be in this list, or a change to it alone would be taken
    // for no change. The two target flags belong here because they switch depth and stencil off.
    const uint32_t wanted[tThreadContext::FIXED_WORDS] = {
        rs[D3DRS_ALPHABLENDENABLE], rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND], rs[D3DRS_ZENABLE], rs[D3DRS_ZFUNC],
        rs[D3DRS_ZWRITEENABLE], rs[D3DRS_ZBIAS], rs[D3DRS_CULLMODE], rs[D3DRS_FILLMODE], rs[D3DRS_STENCILENABLE],
        rs[D3DRS_STENCILFUNC], rs[D3DRS_STENCILREF], rs[D3DRS_STENCILMASK], rs[D3DRS_STENCILFAIL],
        rs[D3DRS_STENCILZFAIL], rs[D3DRS_STENCILPASS], rs[D3DRS_STENCILWRITEMASK], rs[D3DRS_COLORWRITEENABLE],
        uint32_t(hasDepth), uint32_t(hasStencil),
    };
    // Code elsewhere that changes any of this GL state must clear m_bFixedKnown, or the comparison
    // trusts values GL no longer has.
    if (context.m_bFixedKnown && memcmp(context.m_adwFixed, wanted, sizeof(wanted)) == 0)
        return;
    memcpy(context.m_adwFixed, wanted, sizeof(wanted));
    context.m_bFixedKnown = true;
    // Fixed state.
    if (rs[D3DRS_ALPHABLENDENABLE]) {
        glEnable(GL_BLEND);
        GLenum src = Blend(rs[D3DRS_SRCBLEND]), dst = Blend(rs[D3DRS_DESTBLEND]);
        // These two source values set both factors and override the destination state; Blend has
        // no entry for them.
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
        // GL moves a polygon nearer with a negative offset, while a larger bias means nearer,
        // hence the sign: a bias of 3 gives -3 units.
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
        // By that winding, the device's clockwise faces are GL's front faces, so culling them
        // means GL_FRONT. The default, counter-clockwise, culls GL_BACK.
        glCullFace(rs[D3DRS_CULLMODE] == D3DCULL_CW ? GL_FRONT : GL_BACK);
    }
    // 1 is points and 2 is lines; anything else, an unset 0 included, fills.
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
    // The bits are red 1, green 2, blue 4 and alpha 8, so 0xF writes everything and 7 leaves alpha
    // alone.
    glColorMask((writes & 1) != 0, (writes & 2) != 0, (writes & 4) != 0, (writes & 8) != 0);
}

bool cGlProgram::Apply(tThreadContext& context, const tGlState& state, uint32_t fvf, bool hasDepth, bool hasStencil)
{
    const tGlProgramKey key = KeyOf(state, fvf);
    // The map grows only when Find meets a new key, so comparing sizes tells UseForDraw whether
    // this call did the work of generating a program.
    const size_t known = m_Programs.size();
    tProgram* program = Find(key);
    // The program may be null here and is passed as name 0. The dereference below relies on
    // UseForDraw returning false for that name.
    if (!UseForDraw(context, program ? program->m_nName : 0, m_Programs.size() != known))
        return false;
    SendUniforms(*program, state);
    ApplySamplers(context, state, key);
    ApplyFixed(context, state, hasDepth, hasStencil);
    return true;
}

} // namespace platform::gfx::gl
