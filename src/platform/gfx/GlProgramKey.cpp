/*
 * Reduces the device state and vertex format to a small key and writes the GLSL for that key.
 * KeyOf keeps what changes the shape of the source, while values such as colours and matrices stay
 * uniforms; settings that have no effect are folded to 0 so that they do not multiply programs.
 * VertexSource and FragmentSource read nothing but the key, so equal keys give equal text. The two
 * must declare the same varyings under the same conditions, or the program does not link.
 * DefaultState supplies the starting state, with serials that make a new program send its
 * uniforms.
 */
#include "platform/gfx/GlProgramKey.h"

#include <algorithm>

namespace platform::gfx::gl {

namespace {

std::string N(int i)
{
    return std::to_string(i);
}

// A stage argument as a vec4 expression.
std::string Arg(uint32_t arg, int stage, bool hasTexture)
{
    std::string v;
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
        v = "vDiffuse";
        break;
    case D3DTA_CURRENT:
        v = "current";
        break;
    case D3DTA_TEXTURE:
        // The tex variable is declared only for textured stages, so a stage without a texture must
        // not name it and reads opaque black.
        v = hasTexture ? "tex" + N(stage) : "vec4(0.0, 0.0, 0.0, 1.0)";
        break;
    case D3DTA_TFACTOR:
        v = "uFactor";
        break;
    case D3DTA_SPECULAR:
        v = "vSpecular";
        break;
    // Every selector without a case above, not just D3DTA_TEMP, reads the temp register.
    default:
        v = "temp";
        break;
    }
    // Both flags can apply, one nested in the other: uFactor becomes (vec4(1.0) -
    // vec4((uFactor).a)), so an alpha of 0.25 gives 0.75 in all channels.
    if (arg & D3DTA_ALPHAREPLICATE)
        v = "vec4((" + v + ").a)";
    if (arg & D3DTA_COMPLEMENT)
        v = "(vec4(1.0) - " + v + ")";
    return v;
}

// An operation of the stage over its three arguments; alpha ops read the .a of the result.
std::string Op(uint32_t op, const std::string& a1, const std::string& a2, const std::string& a0, int stage,
               bool hasTexture)
{
    // Arguments arrive as names, calls or bracketed terms, so they can be joined by operators as
    // they are. The joined result has no brackets of its own, so FragmentSource must add them
    // before taking .rgb or .a.
    const std::string texAlpha = hasTexture ? "tex" + N(stage) + ".a" : "1.0";
    switch (op) {
    case D3DTOP_SELECTARG1:
    case 17:  // premodulate: the next stage's work
        return a1;
    case D3DTOP_SELECTARG2:
        return a2;
    case D3DTOP_MODULATE:
        return a1 + " * " + a2;
    case D3DTOP_MODULATE2X:
        return a1 + " * " + a2 + " * 2.0";
    case D3DTOP_MODULATE4X:
        return a1 + " * " + a2 + " * 4.0";
    case D3DTOP_ADD:
        return a1 + " + " + a2;
    // Treats 0.5 as zero, so an argument can also darken: 0.75 + 0.25 - 0.5 = 0.5. Operation 9
    // doubles the result.
    case 8:
        return a1 + " + " + a2 + " - 0.5";
    case 9:
        return "(" + a1 + " + " + a2 + " - 0.5) * 2.0";
    case 10:
        return a1 + " - " + a2;
    // A sum that does not exceed 1 for inputs from 0 to 1: 0.5 + 0.5 - 0.25 = 0.75.
    case 11:
        return a1 + " + " + a2 + " - " + a1 + " * " + a2;
    // The blends put the second argument first in mix, so a factor of 1 selects the first argument
    // and 0 the second.
    case 12:
        return "mix(" + a2 + ", " + a1 + ", vDiffuse.a)";
    case D3DTOP_BLENDTEXTUREALPHA:
        return "mix(" + a2 + ", " + a1 + ", " + texAlpha + ")";
    case 14:
        return "mix(" + a2 + ", " + a1 + ", uFactor.a)";
    // The first argument is taken as already multiplied by its alpha, so only the second is
    // scaled.
    case 15:
        return a1 + " + " + a2 + " * (1.0 - " + texAlpha + ")";
    case 16:
        return "mix(" + a2 + ", " + a1 + ", current.a)";
    // Operations 18 to 21 mix colour and alpha of the first argument and pass its alpha through.
    // FragmentSource does not use them for alpha but selects the first argument instead.
    case 18:
        return "vec4(" + a1 + ".rgb + " + a1 + ".a * " + a2 + ".rgb, " + a1 + ".a)";
    case 19:
        return "vec4(" + a1 + ".rgb * " + a2 + ".rgb + " + a1 + ".a, " + a1 + ".a)";
    case 20:
        return "vec4((1.0 - " + a1 + ".a) * " + a2 + ".rgb + " + a1 + ".rgb, " + a1 + ".a)";
    case 21:
        return "vec4((vec3(1.0) - " + a1 + ".rgb) * " + a2 + ".rgb + " + a1 + ".a, " + a1 + ".a)";
    // Both colours are moved from 0..1 to signed values, and the 4 makes up for the halved range:
    // (0.5, 0.5, 1.0) with itself gives 4 * 0.25 = 1. The single result fills alpha as well.
    case 24:
        return "vec4(4.0 * dot(" + a1 + ".rgb - 0.5, " + a2 + ".rgb - 0.5))";
    case 25:
        return a0 + " + " + a1 + " * " + a2;
    case 26:
        return "mix(" + a2 + ", " + a1 + ", " + a0 + ")";
    default:  // the bump operations address the next stage and leave the colour
        return "current";
    }
}

bool IsBump(uint32_t op)
{
    return op == D3DTOP_BUMPENVMAP || op == D3DTOP_BUMPENVMAPLUMINANCE;
}

// Whether the fragment reads the specular colour: an unread one is not interpolated.
bool UsesSpecular(const tGlProgramKey& key)
{
    // Both generators ask this function, so the out and in declarations of vSpecular appear
    // together or not at all.
    if (key.m_bSpecularOn || key.m_nFog == 4)
        return true;
    // An argument counts even if its operation ignores it; at worst a varying is passed that
    // nothing reads.
    for (int i = 0; i < key.m_nStages; ++i)
        for (int a = 0; a < 3; ++a)
            if ((key.m_aStages[i].m_anColourArg[a] & D3DTA_SELECTMASK) == D3DTA_SPECULAR
                || (key.m_aStages[i].m_anAlphaArg[a] & D3DTA_SELECTMASK) == D3DTA_SPECULAR)
                return true;
    return false;
}

// The stage's coordinates in the fragment: divided by the last kept one when projected.
std::string Coord(const tGlStageKey& stage, int i)
{
    const std::string t = "vTex" + N(i);
    // A cube map is sampled by direction, so the length does not matter and no projection is
    // needed.
    if (stage.m_nKind == GL_TEXKIND_CUBE)
        return t + ".xyz";
    // The transform value is the number of coordinates kept and so picks the divisor: with 3, (2,
    // 4, 2) becomes (2, 4) / 2 = (1, 2). A single coordinate has nothing to be divided by.
    if (stage.m_bProjected && stage.m_nTransform > 1) {
        static const char* const kLast[] = { "", "x", "y", "z", "w" };
        return "(" + t + ".xy / " + t + "." + kLast[stage.m_nTransform] + ")";
    }
    return t + ".xy";
}

} // namespace

void DefaultState(tGlState* state)
{
    // What is not set below stays zero, which means off, none or black; this includes textures,
    // lights and the fog switch.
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
    // Float states are kept as bit patterns, which SendUniforms turns back into floats.
    rs[D3DRS_FOGEND] = 0x3F800000;      // 1.0
    rs[D3DRS_FOGDENSITY] = 0x3F800000;  // 1.0
    rs[D3DRS_STENCILFAIL] = rs[D3DRS_STENCILZFAIL] = rs[D3DRS_STENCILPASS] = 1;
    rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILMASK] = rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_CLIPPING] = 1;
    rs[D3DRS_LIGHTING] = 1;
    rs[D3DRS_COLORVERTEX] = 1;
    rs[D3DRS_LOCALVIEWER] = 1;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    for (uint32_t stage = 0; stage < kGlStages; ++stage) {
        uint32_t* tss = state->m_adwStage[stage];
        // Only the first stage works at first. KeyOf stops at the first disabled stage, so the
        // default key has exactly one.
        tss[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        tss[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        tss[D3DTSS_COLORARG1] = tss[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        tss[D3DTSS_COLORARG2] = tss[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        tss[D3DTSS_COLORARG0] = tss[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        tss[D3DTSS_RESULTARG] = D3DTA_CURRENT;
        // Stage n reads coordinate set n until told otherwise.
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
    // One pixel rather than none, so that sizes taken from the viewport are not zero.
    state->m_Viewport = { 0, 0, 1, 1, 0.0f, 1.0f };
    // A new program records serial 0 as sent, so starting at 1 makes its first draw send the
    // uniforms.
    state->m_dwTransformSerial = state->m_dwLightSerial = state->m_dwRenderSerial = 1;
}

// Folds in the key byte by byte, xor first and then multiply, so the same values in other places
// hash differently. Padding bytes are read too, which is why a key must be zeroed before it is
// filled, as KeyOf does.
size_t tGlProgramKeyHash::operator()(const tGlProgramKey& key) const
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&key);
    uint64_t hash = 1469598103934665603ull;
    for (size_t i = 0; i < sizeof(key); ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return size_t(hash);
}

// Builds the key in the order its parts depend on each other: the vertex format first, then
// lighting, which needs to know which colours the vertex holds, then fog, alpha test and stages.
tGlProgramKey KeyOf(const tGlState& state, uint32_t fvf)
{
    tGlProgramKey key;
    // Clears the padding as well as the fields, since the hash reads raw bytes. It also makes 0
    // the value of everything skipped below.
    memset(&key, 0, sizeof(key));
    const uint32_t* rs = state.m_adwRender;
    const uint32_t position = fvf & D3DFVF_POSITION_MASK;
    key.m_bRhw = position == D3DFVF_XYZRHW;
    if (position >= 6) {
        // XYZB1 to XYZB5; with bone bytes the last of them is no weight.
        const uint32_t betas = (position - 4) / 2;
        // Format 10 gives (10 - 4) / 2 = 3 weights, or 2 when the last beta holds bone bytes. One
        // attribute carries four at most.
        key.m_nWeights = uint8_t(std::min(4u, (fvf & D3DFVF_LASTBETA_UBYTE4) ? betas - 1 : betas));
    }
    key.m_bNormal = (fvf & D3DFVF_NORMAL) != 0;
    key.m_bDiffuse = (fvf & D3DFVF_DIFFUSE) != 0;
    key.m_bSpecular = (fvf & D3DFVF_SPECULAR) != 0;
    key.m_nTexSets = uint8_t(std::min(kGlStages, (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT));
    // Pre-transformed vertices are already on the screen, so blending, normals and lighting stay 0
    // whatever the render states say.
    if (!key.m_bRhw) {
        const uint32_t blend = rs[D3DRS_VERTEXBLEND];
        // Larger values are modes other than weighting and mean no blending here. The result stays
        // in 0..3, which the four world matrices can serve.
        key.m_nBlend = uint8_t(blend <= D3DVBF_3WEIGHTS ? blend : 0);
        key.m_bNormalize = rs[D3DRS_NORMALIZENORMALS] != 0;
        key.m_bLighting = rs[D3DRS_LIGHTING] != 0;
    }
    if (key.m_bLighting) {
        for (uint32_t i = 0; i < kGlLights; ++i) {
            const uint32_t type = state.m_aLights[i].Type;
            // A light that is off and one of an unknown type both become 0, so the generator
            // writes no code for either. 1 is a point light, 2 a spot and 3 a directional one.
            key.m_anLight[i] = uint8_t(state.m_abLightOn[i] && type >= 1 && type <= 3 ? type : 0);
        }
        static const eGfxRenderState kSources[4] = { D3DRS_DIFFUSEMATERIALSOURCE, D3DRS_AMBIENTMATERIALSOURCE,
                                                     D3DRS_SPECULARMATERIALSOURCE, D3DRS_EMISSIVEMATERIALSOURCE };
        for (int i = 0; i < 4; ++i) {
            // A source the vertex does not hold falls back to the material.
            const uint32_t source = rs[D3DRS_COLORVERTEX] ? rs[kSources[i]] : D3DMCS_MATERIAL;
            // A format without a specular colour turns a D3DMCS_COLOR2 source into the material,
            // so VertexSource cannot name an attribute it has not declared.
            const bool held = (source == D3DMCS_COLOR1 && key.m_bDiffuse) || (source == D3DMCS_COLOR2 && key.m_bSpecular);
            key.m_anSource[i] = uint8_t(held ? source : D3DMCS_MATERIAL);
        }
        key.m_bLocalViewer = rs[D3DRS_LOCALVIEWER] != 0;
    }
    key.m_bSpecularOn = rs[D3DRS_SPECULARENABLE] != 0;
    if (rs[D3DRS_FOGENABLE]) {
        const uint32_t table = rs[D3DRS_FOGTABLEMODE], vertex = rs[D3DRS_FOGVERTEXMODE];
        // Table fog wins over vertex fog and is worked out per pixel. Vertex fog needs a camera
        // space position, which pre-transformed vertices lack, so those fall through to the
        // specular alpha. 4 marks that last case and lies just past the API's own modes 1 to 3.
        if (table >= D3DFOG_EXP && table <= D3DFOG_LINEAR) {
            key.m_nFog = uint8_t(table);
            key.m_bPixelFog = 1;
        } else if (!key.m_bRhw && vertex >= D3DFOG_EXP && vertex <= D3DFOG_LINEAR) {
            key.m_nFog = uint8_t(vertex);
        } else if (key.m_bSpecular) {
            // The vertices carry their fog in the specular alpha.
            key.m_nFog = 4;
        }
    }
    const uint32_t alphaFunc = rs[D3DRS_ALPHAFUNC];
    // D3DCMP_ALWAYS discards nothing, so it leaves 0, as a disabled test does, and shares its
    // program.
    if (rs[D3DRS_ALPHATESTENABLE] && alphaFunc >= D3DCMP_NEVER && alphaFunc < D3DCMP_ALWAYS)
        key.m_nAlphaFunc = uint8_t(alphaFunc);
    for (uint32_t i = 0; i < kGlStages; ++i) {
        const uint32_t* tss = state.m_adwStage[i];
        const uint32_t colourOp = tss[D3DTSS_COLOROP];
        // The first disabled or unknown colour operation ends the chain. Later stages stay zero,
        // so leftover settings in them do not lead to separate programs.
        if (colourOp <= D3DTOP_DISABLE || colourOp > 26)
            break;
        tGlStageKey& stage = key.m_aStages[i];
        stage.m_nColourOp = uint8_t(colourOp);
        const uint32_t alphaOp = tss[D3DTSS_ALPHAOP];
        stage.m_nAlphaOp = uint8_t(alphaOp <= 26 ? alphaOp : D3DTOP_DISABLE);
        // The mask keeps the selector and the complement and alpha-replicate flags. The slots are
        // in the order Op takes its arguments: first, second, then the extra one,
        // D3DTSS_COLORARG0.
        stage.m_anColourArg[0] = uint8_t(tss[D3DTSS_COLORARG1] & 0x3F);
        stage.m_anColourArg[1] = uint8_t(tss[D3DTSS_COLORARG2] & 0x3F);
        stage.m_anColourArg[2] = uint8_t(tss[D3DTSS_COLORARG0] & 0x3F);
        stage.m_anAlphaArg[0] = uint8_t(tss[D3DTSS_ALPHAARG1] & 0x3F);
        stage.m_anAlphaArg[1] = uint8_t(tss[D3DTSS_ALPHAARG2] & 0x3F);
        stage.m_anAlphaArg[2] = uint8_t(tss[D3DTSS_ALPHAARG0] & 0x3F);
        stage.m_bToTemp = tss[D3DTSS_RESULTARG] == D3DTA_TEMP;
        stage.m_nKind = uint8_t(state.m_anTexture[i] ? (state.m_abCube[i] ? GL_TEXKIND_CUBE : GL_TEXKIND_2D) : GL_TEXKIND_NONE);
        // Coordinate settings matter only to a sampled stage; for the others they stay 0 and do
        // not split the key.
        if (stage.m_nKind != GL_TEXKIND_NONE) {
            const uint32_t index = tss[D3DTSS_TEXCOORDINDEX];
            // The low 16 bits are the coordinate set and the high ones the generation mode:
            // 0x00020001 is set 1 with mode 2. Values out of range fall back to set 0 and to no
            // generation.
            stage.m_nTexIndex = uint8_t((index & 0xFFFF) < kGlStages ? index & 0xFFFF : 0);
            const uint32_t gen = index >> 16;
            stage.m_nTexGen = uint8_t(gen <= GL_TEXGEN_REFLECTION ? gen : uint32_t(GL_TEXGEN_NONE));
            const uint32_t flags = tss[D3DTSS_TEXTURETRANSFORMFLAGS];
            // The low byte is the number of coordinates and a higher bit asks for projection:
            // 0x103 keeps 3 and divides by the third. Projection without a transform is dropped.
            stage.m_nTransform = uint8_t((flags & 0xFF) <= D3DTTFF_COUNT4 ? flags & 0xFF : 0);
            stage.m_bProjected = stage.m_nTransform && (flags & D3DTTFF_PROJECTED) != 0;
        }
        ++key.m_nStages;
    }
    return key;
}

// Writes the declarations the key calls for and then main, step by step: position, colours,
// texture coordinates, fog. Later steps read the position and normal variables, which stay zero
// unless the camera space path fills them.
std::string VertexSource(const tGlProgramKey& key)
{
    std::string s = "#version 330 core\nlayout(location = 0) in vec4 aPos;\n";
    if (key.m_bNormal)
        s += "layout(location = 1) in vec3 aNormal;\n";
    if (key.m_bDiffuse)
        s += "layout(location = 2) in vec4 aDiffuse;\n";
    if (key.m_bSpecular)
        s += "layout(location = 3) in vec4 aSpecular;\n";
    // Sets start at location 4, where SetVertexFormat puts them. Only sets the format holds are
    // declared, so the coordinate code below must check the set number before it names one.
    for (int i = 0; i < key.m_nTexSets; ++i)
        s += "layout(location = " + N(4 + i) + ") in vec2 aTex" + N(i) + ";\n";
    if (key.m_nBlend)
        s += "layout(location = 12) in vec4 aWeights;\n";
    // uClip is the projection followed by the fix-up to GL's clip space; uWorldViewClip
    // the whole way for a vertex that needs nothing of camera space.
    s += "uniform mat4 uWorldView[4];\nuniform mat4 uClip;\nuniform mat4 uWorldViewClip;\nuniform vec4 uScreen;\n"
         "uniform vec2 uPixelScale;\n"
         "uniform vec3 uFog;\n";
    const bool specularOn = key.m_bSpecularOn != 0;
    if (key.m_bLighting) {
        s += "uniform vec4 uAmbient;\nuniform vec4 uMatDiffuse, uMatAmbient, uMatSpecular, uMatEmissive;\n"
             "uniform float uPower;\nuniform vec3 uLightPos[8];\nuniform vec3 uLightDir[8];\n"
             "uniform vec4 uLightDiffuse[8];\nuniform vec4 uLightSpecular[8];\nuniform vec4 uLightAmbient[8];\n"
             "uniform vec4 uLightAtt[8];\nuniform vec3 uLightSpot[8];\n";
    }
    // The specular colour is always worked out into a plain variable, because fog may need its
    // alpha, and is copied to the varying only when the fragment reads it.
    const bool specularOut = UsesSpecular(key);
    s += "uniform mat4 uTexMatrix[8];\nout vec4 vDiffuse;\n";
    if (specularOut)
        s += "out vec4 vSpecular;\n";
    s += "vec4 specularColour;\n";
    for (int i = 0; i < key.m_nStages; ++i)
        if (key.m_aStages[i].m_nKind)
            s += "out vec4 vTex" + N(i) + ";\n";
    // The fragment takes either a finished fog factor or a depth to compute one from.
    // FragmentSource repeats both conditions and has to change with them.
    if (key.m_nFog == 4 || (key.m_nFog && !key.m_bPixelFog))
        s += "out float vFog;\n";
    if (key.m_nFog && key.m_bPixelFog)
        s += "out float vDepth;\n";
    s += "void main()\n{\n    vec3 position = vec3(0.0);\n    vec3 normal = vec3(0.0);\n    vec4 p;\n";
    if (key.m_bRhw) {
        // The vertex holds 1/w, so w is recovered first, with 0 read as 1. Pixels are mapped to
        // -1..1 and multiplied by w, which GL's divide takes out again while still interpolating
        // with perspective: x = 320 in a viewport 640 wide from 0 gives 0.
        s += "    float w = aPos.w != 0.0 ? 1.0 / aPos.w : 1.0;\n"
             "    p = vec4(((aPos.x - uScreen.x) / uScreen.z * 2.0 - 1.0) * w,\n"
             "             (1.0 - (aPos.y - uScreen.y) / uScreen.w * 2.0) * w, aPos.z * w, w);\n";
    } else {
        // Camera space is needed by lighting, blending, computed fog and generated coordinates.
        // Without them one matrix does the whole transform. Fog mode 4 comes with the vertex and
        // does not count.
        bool cameraSpace = key.m_bLighting || key.m_nBlend || (key.m_nFog && key.m_nFog != 4);
        for (int i = 0; i < key.m_nStages; ++i)
            cameraSpace = cameraSpace || (key.m_aStages[i].m_nKind && key.m_aStages[i].m_nTexGen);
        const std::string n = key.m_bNormal ? "aNormal" : "vec3(0.0)";
        if (!cameraSpace) {
            s += "    gl_Position = uWorldViewClip * vec4(aPos.xyz, 1.0);\n";
        } else if (!key.m_nBlend) {
            s += "    vec4 view = uWorldView[0] * vec4(aPos.xyz, 1.0);\n"
                 "    normal = mat3(uWorldView[0]) * " + n + ";\n";
        } else {
            // Each matrix by its weight, the last by what the others leave.
            s += "    float rest = 1.0;\n    vec4 view = vec4(0.0);\n";
            // With 2 weights of 0.6 and 0.3, the third matrix gets rest = 1 - 0.6 - 0.3 = 0.1, so
            // the shares sum to 1.
            for (int i = 0; i <= key.m_nBlend; ++i) {
                const std::string w = i < key.m_nBlend ? "aWeights[" + N(i) + "]" : "rest";
                s += "    view += " + w + " * (uWorldView[" + N(i) + "] * vec4(aPos.xyz, 1.0));\n"
                     "    normal += " + w + " * (mat3(uWorldView[" + N(i) + "]) * " + n + ");\n";
                if (i < key.m_nBlend)
                    s += "    rest -= " + w + ";\n";
            }
        }
        if (cameraSpace) {
            // The test keeps a zero normal, as from a format without one, from turning into NaN.
            if (key.m_bNormalize)
                s += "    normal = dot(normal, normal) > 0.0 ? normalize(normal) : normal;\n";
            s += "    position = view.xyz;\n    gl_Position = uClip * view;\n";
        }
    }
    if (key.m_bLighting) {
        // Indexed by the source value in the key: 1 is the vertex's diffuse colour and 2 its
        // specular. 0 takes the material's name instead.
        static const char* const kSource[3] = { "", "aDiffuse", "aSpecular" };
        const auto source = [&](int i, const char* material) {
            const uint32_t from = key.m_anSource[i];
            return std::string(from ? kSource[from] : material);
        };
        s += "    vec4 cd = " + source(0, "uMatDiffuse") + ";\n    vec4 ca = " + source(1, "uMatAmbient")
             + ";\n    vec4 cs = " + source(2, "uMatSpecular") + ";\n    vec4 ce = " + source(3, "uMatEmissive")
             + ";\n    vec3 ambient = uAmbient.rgb, diffuse = vec3(0.0), specular = vec3(0.0);\n";
        // The camera is at the origin looking along +z, so the vector to the viewer is -position.
        // Without a local viewer one fixed vector serves all vertices.
        s += key.m_bLocalViewer ? "    vec3 eye = dot(position, position) > 0.0 ? -normalize(position) : vec3(0.0, 0.0, -1.0);\n"
                                : "    vec3 eye = vec3(0.0, 0.0, -1.0);\n";
        for (int i = 0; i < int(kGlLights); ++i) {
            const int type = key.m_anLight[i];
            if (!type)
                continue;
            const std::string n = N(i);
            s += "    {\n        vec3 l;\n        float k = 1.0;\n";
            // A directional light has no position, so distance and cone do not apply and k stays
            // 1.
            if (type == 3) {
                s += "        l = -uLightDir[" + n + "];\n";
            } else {
                // k is 1 / (a0 + a1 * d + a2 * d * d) and 0 beyond the range: factors 1, 0 and
                // 0.25 at distance 2 give 1 / 2. A sum that is not positive leaves the light at
                // full strength.
                s += "        vec3 d = uLightPos[" + n + "] - position;\n        float dist = length(d);\n"
                     "        l = dist > 0.0 ? d / dist : vec3(0.0);\n"
                     "        float a = uLightAtt[" + n + "].x + uLightAtt[" + n + "].y * dist + uLightAtt[" + n
                     + "].z * dist * dist;\n"
                     "        k = dist > uLightAtt[" + n + "].w ? 0.0 : a > 0.0 ? 1.0 / a : 1.0;\n";
                // The cone holds the inner cosine, outer cosine and falloff. With 0.9, 0.5 and 1,
                // a rho of 0.7 gives (0.7 - 0.5) / 0.4 = 0.5.
                if (type == 2) {
                    // Full inside the inner cone, nothing outside the outer, the falloff's power between.
                    s += "        float rho = dot(-l, uLightDir[" + n + "]);\n"
                         "        vec3 cone = uLightSpot[" + n + "];\n"
                         "        k *= rho > cone.x ? 1.0 : rho <= cone.y ? 0.0\n"
                         "           : pow(clamp((rho - cone.y) / max(cone.x - cone.y, 1e-6), 0.0, 1.0), cone.z);\n";
                }
            }
            s += "        float nl = dot(normal, l);\n"
                 "        ambient += k * uLightAmbient[" + n + "].rgb;\n"
                 "        diffuse += k * max(nl, 0.0) * uLightDiffuse[" + n + "].rgb;\n";
            // Left out when specular is disabled. A surface facing away gets no highlight, and a
            // power of 0 is skipped because pow(0, 0) is undefined in GLSL.
            if (specularOn)
                s += "        vec3 h = normalize(l + eye);\n"
                     "        if (nl > 0.0 && uPower > 0.0)\n"
                     "            specular += k * pow(max(dot(normal, h), 0.0), uPower) * uLightSpecular[" + n + "].rgb;\n";
            s += "    }\n";
        }
        // Alpha comes from the diffuse source alone; lights change only the colour.
        s += "    vDiffuse = clamp(vec4(ce.rgb + ca.rgb * ambient + cd.rgb * diffuse, cd.a), 0.0, 1.0);\n"
             "    specularColour = clamp(vec4(cs.rgb * specular, cs.a), 0.0, 1.0);\n";
    } else {
        // Unlit vertices pass their own colours on. A missing diffuse is opaque white, which
        // leaves a modulated texture unchanged.
        s += std::string("    vDiffuse = ") + (key.m_bDiffuse ? "aDiffuse" : "vec4(1.0)") + ";\n";
        s += std::string("    specularColour = ") + (key.m_bSpecular ? "aSpecular" : "vec4(0.0)") + ";\n";
    }
    for (int i = 0; i < key.m_nStages; ++i) {
        const tGlStageKey& stage = key.m_aStages[i];
        if (!stage.m_nKind)
            continue;
        std::string t;
        switch (stage.m_nTexGen) {
        case GL_TEXGEN_NORMAL:
            t = "vec4(normal, 1.0)";
            break;
        case GL_TEXGEN_POSITION:
            t = "vec4(position, 1.0)";
            break;
        case GL_TEXGEN_REFLECTION:
            // Reflects the ray from the camera to the vertex about the normal. A vertex at the
            // origin has no such ray and uses +z, which avoids normalising zero.
            t = "vec4(reflect(dot(position, position) > 0.0 ? normalize(position) : vec3(0.0, 0.0, 1.0), normal), 1.0)";
            break;
        default:
            // The 1 sits in the third place, so the third row of a texture matrix moves a
            // two-float set. A set the format lacks reads as (0, 0).
            t = stage.m_nTexIndex < key.m_nTexSets ? "vec4(aTex" + N(stage.m_nTexIndex) + ", 1.0, 0.0)"
                                                   : "vec4(0.0, 0.0, 1.0, 0.0)";
            break;
        }
        if (stage.m_nTransform)
            t = "uTexMatrix[" + N(i) + "] * " + t;
        s += "    vTex" + N(i) + " = " + t + ";\n";
    }
    if (specularOut)
        s += "    vSpecular = specularColour;\n";
    if (key.m_nFog == 4) {
        s += "    vFog = specularColour.a;\n";
    } else if (key.m_nFog && !key.m_bPixelFog) {
        // The factor is 1 for no fog and 0 for full fog. Linear fog from 10 to 20 gives (20 - 15)
        // / 10 = 0.5 at z = 15; an equal start and end gives 1 instead of a division by zero.
        // Depths behind the camera count as 0.
        const std::string z = "max(position.z, 0.0)";
        s += key.m_nFog == D3DFOG_LINEAR ? "    vFog = clamp(uFog.y != uFog.x ? (uFog.y - " + z + ") / (uFog.y - uFog.x) : 1.0, 0.0, 1.0);\n"
             : key.m_nFog == D3DFOG_EXP  ? "    vFog = exp(-uFog.z * " + z + ");\n"
                                         : "    vFog = exp(-(uFog.z * " + z + ") * (uFog.z * " + z + "));\n";
    } else if (key.m_nFog) {
        // Pre-transformed vertices have no camera position, so the recovered w serves as the
        // depth.
        s += key.m_bRhw ? "    vDepth = w;\n" : "    vDepth = position.z;\n";
    }
    // The device API's clip space to GL's: depth 0..1 to -1..1, row 0 at the top of
    // every target, pixel centres on whole coordinates with the viewport (in uClip for the others).
    if (key.m_bRhw)
        s += "    gl_Position = vec4(p.x * uPixelScale.x, -p.y * uPixelScale.y, 2.0 * p.z - p.w, p.w);\n";
    s += "}\n";
    return s;
}

// Writes the texture stages as a chain over two registers, current and temp, where current starts
// as the diffuse colour. After the stages come specular, fog and the alpha test, in that order.
std::string FragmentSource(const tGlProgramKey& key)
{
    std::string s = "#version 330 core\nuniform vec4 uFactor;\nuniform vec4 uFogColour;\nuniform vec3 uFog;\n"
                    "uniform int uAlphaRef;\nuniform mat2 uBump[8];\nuniform vec2 uBumpLuminance[8];\n"
                    "in vec4 vDiffuse;\n";
    if (UsesSpecular(key))
        s += "in vec4 vSpecular;\n";
    for (int i = 0; i < key.m_nStages; ++i) {
        const tGlStageKey& stage = key.m_aStages[i];
        if (!stage.m_nKind)
            continue;
        s += std::string("uniform ") + (stage.m_nKind == GL_TEXKIND_CUBE ? "samplerCube" : "sampler2D") + " uTex" + N(i)
             + ";\nin vec4 vTex" + N(i) + ";\n";
    }
    if (key.m_nFog == 4 || (key.m_nFog && !key.m_bPixelFog))
        s += "in float vFog;\n";
    if (key.m_nFog && key.m_bPixelFog)
        s += "in float vDepth;\n";
    s += "out vec4 oColour;\nvoid main()\n{\n    vec4 current = vDiffuse;\n    vec4 temp = vec4(0.0);\n";
    for (int i = 0; i < key.m_nStages; ++i) {
        const tGlStageKey& stage = key.m_aStages[i];
        const std::string n = N(i);
        const bool hasTexture = stage.m_nKind != GL_TEXKIND_NONE;
        s += "    // stage " + n + "\n    {\n";
        if (hasTexture) {
            std::string coord = Coord(stage, i);
            const tGlStageKey* before = i > 0 ? &key.m_aStages[i - 1] : nullptr;
            // A bump stage shifts the lookup of the stage right after it. Both must be 2D
            // textures, because the offset is a vec2 and is read from the earlier stage's texel.
            const bool bumped = before && IsBump(before->m_nColourOp) && before->m_nKind == GL_TEXKIND_2D
                                && stage.m_nKind == GL_TEXKIND_2D;
            if (bumped)
                coord = "(" + coord + " + uBump[" + N(i - 1) + "] * tex" + N(i - 1) + ".rg)";
            s += "        tex" + n + " = texture(uTex" + n + ", " + coord + ");\n";
            // The bump texel's blue is scaled, offset and clamped to dim the texel just read: 0.5
            // * 1 + 0.25 gives 0.75.
            if (bumped && before->m_nColourOp == D3DTOP_BUMPENVMAPLUMINANCE)
                s += "        tex" + n + ".rgb *= clamp(tex" + N(i - 1) + ".b * uBumpLuminance[" + N(i - 1)
                     + "].x + uBumpLuminance[" + N(i - 1) + "].y, 0.0, 1.0);\n";
        }
        const auto arg = [&](uint32_t a) { return Arg(a, i, hasTexture); };
        const std::string colour = Op(stage.m_nColourOp, arg(stage.m_anColourArg[0]), arg(stage.m_anColourArg[1]),
                                      arg(stage.m_anColourArg[2]), i, hasTexture);
        std::string alpha;
        // The dot product writes alpha too, whatever the alpha operation is. A disabled or bump
        // alpha operation keeps the current alpha.
        if (stage.m_nColourOp == 24)
            alpha = "(" + colour + ").a";
        else if (stage.m_nAlphaOp <= D3DTOP_DISABLE || IsBump(stage.m_nAlphaOp))
            alpha = "current.a";
        else
            alpha = "(" + Op(stage.m_nAlphaOp >= 18 && stage.m_nAlphaOp <= 21 ? uint32_t(D3DTOP_SELECTARG1) : stage.m_nAlphaOp,
                             arg(stage.m_anAlphaArg[0]), arg(stage.m_anAlphaArg[1]), arg(stage.m_anAlphaArg[2]), i,
                             hasTexture)
                    + ").a";
        // Each stage is clamped to 0..1 before the next reads it. The register that is not the
        // target keeps its value for later stages.
        s += std::string("        ") + (stage.m_bToTemp ? "temp" : "current") + " = clamp(vec4((" + colour + ").rgb, "
             + alpha + "), 0.0, 1.0);\n    }\n";
    }
    // The textures are sampled where their stage is; declare them before the stages.
    std::string declarations;
    for (int i = 0; i < key.m_nStages; ++i)
        if (key.m_aStages[i].m_nKind)
            declarations += "    vec4 tex" + N(i) + ";\n";
    // The text searched for must match the line written at the start of main; if it is not found,
    // insert throws. Declaring the texels outside the stage blocks lets a bumped stage read the
    // texel of the one before.
    const size_t at = s.find("    vec4 temp = vec4(0.0);\n");
    s.insert(at, declarations);
    // Added after the last stage, so no texture operation changes the highlight. Alpha is left
    // alone.
    if (key.m_bSpecularOn)
        s += "    current.rgb = clamp(current.rgb + vSpecular.rgb, 0.0, 1.0);\n";
    if (key.m_nFog) {
        if (key.m_bPixelFog) {
            s += "    float z = max(vDepth, 0.0);\n";
            s += key.m_nFog == D3DFOG_LINEAR ? "    float f = clamp(uFog.y != uFog.x ? (uFog.y - z) / (uFog.y - uFog.x) : 1.0, 0.0, 1.0);\n"
                 : key.m_nFog == D3DFOG_EXP  ? "    float f = exp(-uFog.z * z);\n"
                                             : "    float f = exp(-(uFog.z * z) * (uFog.z * z));\n";
        } else {
            // The factor comes from the vertex shader, where it is either computed fog or the
            // specular alpha. The clamp keeps mix between the two colours.
            s += "    float f = clamp(vFog, 0.0, 1.0);\n";
        }
        s += "    current.rgb = mix(uFogColour.rgb, current.rgb, f);\n";
    }
    // Fog changes only rgb, so the test sees the alpha left by the stages. kCompare is indexed by
    // the API's comparison value, 1 to 7; KeyOf leaves 0 where no test is needed.
    if (key.m_nAlphaFunc) {
        static const char* const kCompare[] = { "", "false", "a < ref", "a == ref", "a <= ref",
                                                "a > ref", "a != ref", "a >= ref" };
        // Alpha is rounded to a whole number so that equality tests work: 0.5 gives floor(127.5 +
        // 0.5) = 128, which passes "a >= ref" for a reference of 128.
        s += "    float a = floor(current.a * 255.0 + 0.5);\n    float ref = float(uAlphaRef);\n"
             "    if (!(" + std::string(kCompare[key.m_nAlphaFunc]) + "))\n        discard;\n";
    }
    s += "    oColour = current;\n}\n";
    return s;
}

} // namespace platform::gfx::gl
