/*
 * Turns shader descriptions into Direct3D fixed-function state. Compile works out one record of
 * device values for each stage of a pass, and the pass's SetStates later sends those records with
 * the cull, depth, colour and blend states. At draw time cShaderDX::SetStates has to run first: it
 * picks the pass set, evaluates the parameter functions whose values the passes read, and sends
 * the states the passes share. SetPassStates then sets up one pass at a time, and PassDrawsNothing
 * tells whether a pass would leave the target unchanged.
 */
#include "engine/renderdx/ShaderDX.h"

#include <cstring>

#include "engine/render/front/Render.h"
#include "engine/render/tables/RenderStates.h"
#include "engine/render/tables/RenderTables.h"
#include "engine/renderdx/DXStages.h"
#include "engine/renderdx/RenderDX.h"
#include "engine/renderdx/TextureDX.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/deform/ShaderTextureDeformation.h"
#include "engine/shader/deform/ShaderVertexDeformation.h"
#include "engine/shader/function/ShaderFunction.h"
#include "engine/shader/function/ShaderFunctionManager.h"
#include "engine/shader/manager/TextureManager.h"
#include "engine/shader/model/ShaderInterfaceStage.h"
#include "engine/shader/stage/ShaderBlend.h"
#include "engine/shader/stage/ShaderColorGen.h"
#include "engine/shader/stage/ShaderStage.h"
#include "engine/shader/stage/ShaderTexture.h"

using namespace platform::gfx;

namespace {

constexpr uint32_t kZBufferFalse = 0, kZBufferTrue = 1, kZBufferW = 2;
// These modes are bits and can be combined: 9 is lit with vertex colour, 12 is custom with vertex
// colour. Tests with == therefore mean the plain mode alone, tests with & also take the
// combinations.
constexpr int32_t kColorGenLit = 1, kColorGenCustom = 4, kColorGenVertexColor = 8;

// Mapping sources of the stage coordinates; bit 3 is world space.
constexpr int32_t kMapDefault = 0, kMapLightMap = 1, kMapEnv = 2, kMapPlanarEnv = 3, kMapCameraPos = 4,
                  kMapProjective = 5, kMapWorld = 8;

// The device takes float states as the raw bits of the float in a 32-bit word: 1.0f must arrive as
// 0x3F800000, where a plain cast would send 1.
uint32_t Bits(float value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Reads the value of the last evaluation without evaluating again; a missing function counts as 0.
float ValueOf(const cShaderFunction* function)
{
    return function ? function->m_fValue : 0.0f;
}

bool UsesSourceAlpha(int32_t factor)
{
    return factor == SHADER_SRCALPHA || factor == SHADER_INVSRCALPHA;
}

bool IsBumpOp(int32_t op)
{
    return op == SHADER_ENVBUMP || op == SHADER_LUMENVBUMP;
}

uint32_t StageOp(int32_t op)
{
    return op >= 0 && op < 8 ? g_DXStageOp[op] : uint32_t(D3DTOP_DISABLE);
}

void SetState(int index, uint32_t value)
{
    DXSetRenderState(g_pDXDevice, index, value);
}

void SetStage(uint32_t stage, int index, uint32_t value)
{
    DXSetTextureStageState(g_pDXDevice, stage, index, value);
}

// Skips functions whose last input equals this one exactly, so an unchanged parameter costs one
// comparison for each function. A null list is allowed.
void EvaluateChanged(cList<cShaderFunction*>* functions, float input)
{
    for (int i = 0; functions && i < functions->GetCount(); ++i) {
        cShaderFunction* function = *functions->GetAt(i);
        if (function->m_fLastInput != input)
            function->Evaluate(input);
    }
}

// The colour of a generator, (alpha, red, green, blue): its constant, or its functions' values.
void ColourOf(const cShaderColorGen& gen, float out[4])
{
    // The choice is made for each channel, so a generator can animate its alpha by a function
    // while channels without one keep their constants.
    for (int i = 0; i < 4; ++i)
        out[i] = gen.m_bConstant || !gen.m_pDiffuse[i] ? gen.m_fConstant[i] : gen.m_pDiffuse[i]->m_fValue;
}

// Also reports how many texture coordinates the texture needs, 3 for a three-dimensional one and
// otherwise 2. The result is null when there is no manager or the entry is not a cTextureDX.
platform::gfx::BaseTexture* DeviceTextureOf(int index, int* coordinates)
{
    *coordinates = 2;
    const cTextureDX* texture =
        g_pTextureManager ? dynamic_cast<const cTextureDX*>(g_pTextureManager->GetTexture(index)) : nullptr;
    if (!texture)
        return nullptr;
    if (texture->m_nDimension == 3)
        *coordinates = 3;
    return texture->GetDeviceTexture();
}

} // namespace

// Stage records hold filter slots rather than device filters, and the table is read each time a
// pass is set. A slot of 3 or more gives no filtering.
uint32_t DXFilterOf(uint32_t slot)
{
    return slot < 3 ? g_adwDXFilter[slot] : uint32_t(D3DTEXF_NONE);
}

cDXDrawShader* DXFindShader(int index)
{
    if (!g_pShaderManager)
        return nullptr;
    return dynamic_cast<cShaderDX*>(g_pShaderManager->GetShader(index));
}

// ---------------------------------------------------------------------------
// The shader

cShader* cShaderDX::InstanceShaderDX()
{
    return new cShaderDX;
}

// Must run before the passes are counted or set, since it chooses between the two pass sets. A
// shader without light map slots keeps its current set.
void cShaderDX::SetStates()
{
    if (m_pLightMapSlots) {
        if (m_nLightMap == -1) {
            m_wPassSet &= uint16_t(~1u);
            m_pCurrentPasses = m_pPasses[0];
        } else {
            // The light map number is written through the stored pointers before any pass is set,
            // so that the passes pick it up as they bind their textures.
            for (int i = 0; i < m_pLightMapSlots->GetCount(); ++i)
                **m_pLightMapSlots->GetAt(i) = m_nLightMap;
            m_wPassSet |= 1u;
            m_pCurrentPasses = m_pPasses[1];
        }
    }
    // Done before the device check, so the function values are brought up to date even when there
    // is nothing to send states to.
    EvaluateChanged(m_pParam1Functions, m_fParam1);
    EvaluateChanged(m_pParam2Functions, m_fParam2);
    if (!g_pDXDevice || !g_pRender)
        return;
    const cRender& render = *g_pRender;
    if (!render.m_bFogEnabled) {
        SetState(RSI_FOGENABLE, 0);
    } else {
        SetState(RSI_FOGENABLE, 1);
        SetState(RSI_FOGCOLOR, render.m_dwFogColour);
        SetState(RSI_FOGSTART, Bits(render.m_fFogStart));
        SetState(RSI_FOGEND, Bits(render.m_fFogEnd));
        // Fog is worked out linearly at the vertices, so the per-pixel table mode is switched off.
        SetState(RSI_FOGTABLEMODE, D3DFOG_NONE);
        SetState(RSI_FOGVERTEXMODE, D3DFOG_LINEAR);
    }
    SetState(RSI_AMBIENT, render.m_dwAmbient);
    SetState(RSI_DITHERENABLE, uint32_t(render.GetConfig().m_bDithering));
    // A pixel shader left bound would replace the texture stages that the passes set up.
    DXSetPixelShader(g_pDXDevice, kNoShader);
    SetState(RSI_ZBIAS, 0);
    SetState(RSI_STENCILENABLE, 0);
    SetState(RSI_CLIPPING, 1);
}

// Counts the passes of the set last chosen by SetStates, so the answer can change with the light
// map.
int cShaderDX::GetPassCount() const
{
    return m_pCurrentPasses ? m_pCurrentPasses->GetCount() : 0;
}

void cShaderDX::SetPassStates(int pass)
{
    if (pass >= 0 && pass < GetPassCount())
        (*m_pCurrentPasses->GetAt(pass))->SetStates();
}

// An index out of range, or a pass of another class, gives false, so the caller does not take it
// for one that can be skipped.
bool cShaderDX::PassDrawsNothing(int pass)
{
    if (pass < 0 || pass >= GetPassCount())
        return false;
    auto* dx = dynamic_cast<cShaderPassDX*>(*m_pCurrentPasses->GetAt(pass));
    return dx && dx->DrawsNothing();
}

float cShaderDX::GetTime() const
{
    return g_pShaderFunctionManager ? g_pShaderFunctionManager->GetTime() : 0.0f;
}

// Without a vertex deformation the output arrays are left untouched.
void cShaderDX::Deform(const tDXDeformation& d)
{
    if (m_pVertexDeformation)
        m_pVertexDeformation->Deform(d.m_pPosition, d.m_pNormal, d.m_pTexture, d.m_pOutPosition, d.m_pOutNormal,
                                     d.m_nStride, d.m_nCount);
}

// ---------------------------------------------------------------------------
// The pass

cShaderPassDX::~cShaderPassDX()
{
    delete[] m_pStageStates;
}

cShaderPass* cShaderPassDX::InstanceShaderPassDX()
{
    return new cShaderPassDX;
}

// Has to run before SetStates, which sends no stage records while the array is null, and again
// after a stage changes, because the records are copies. A pass without stages is left as it was.
void cShaderPassDX::Compile()
{
    const int stages = GetNumStages();
    if (stages <= 0)
        return;
    delete[] m_pStageStates;
    m_pStageStates = new tDXStageStates[size_t(stages)];
    bool alphaFromColorGen = false;
    int alphaStages = 0;
    for (int i = 0; i < stages; ++i) {
        const cShaderStage& s = *GetStage(i);
        tDXStageStates& r = m_pStageStates[i];
        // The values go by position and must follow the field order of tDXStageStates. Both
        // operations start disabled, and the bump matrix starts as the 2 x 2 identity.
        r = { D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_DIFFUSE,
              D3DTADDRESS_WRAP, 0, { 1.0f, 0.0f, 0.0f, 1.0f }, 2.0f, 0.0f,
              { DX_FILTER_MIN, DX_FILTER_MAG, DX_FILTER_MIP }, 0 };
        const bool textured = s.m_pTexture != nullptr;
        const bool alphaSource = (s.m_dwFlags & SHADER_STAGE_ALPHASOURCE) != 0;
        if (textured)
            r.m_dwFlags |= DX_STAGE_TEXTURED;
        // The first stage has no earlier result to combine with, so it works on the texture and
        // the diffuse colour. A first stage with a bump operation takes the other branch.
        if (i == 0 && !IsBumpOp(s.m_nOp)) {
            r.m_dwColorArg1 = D3DTA_TEXTURE;
            r.m_dwColorArg2 = D3DTA_DIFFUSE;
            r.m_dwColorOp = textured ? D3DTOP_SELECTARG1 : D3DTOP_SELECTARG2;
            r.m_dwAlphaArg1 = D3DTA_TEXTURE;
            r.m_dwAlphaArg2 = D3DTA_DIFFUSE;
            r.m_dwAlphaOp = alphaSource ? D3DTOP_SELECTARG1 : D3DTOP_SELECTARG2;
            if (m_pColorGen) {
                const int32_t mode = m_pColorGen->m_nMode;
                if (textured)
                    r.m_dwColorOp = D3DTOP_MODULATE;
                // Plain custom mode takes both colour and alpha from the texture factor. A
                // combined mode such as 12 (4 | 8) takes only its alpha from there and leaves the
                // colour to the diffuse argument.
                if (mode & kColorGenCustom) {
                    r.m_dwAlphaArg2 = D3DTA_TFACTOR;
                    if (mode == kColorGenCustom)
                        r.m_dwColorArg2 = D3DTA_TFACTOR;
                }
                // Notes that the alpha so far comes from the generator alone. A later stage with
                // its own alpha source clears this again.
                if (!alphaSource && (mode == kColorGenCustom || mode == kColorGenLit))
                    alphaFromColorGen = true;
                if (alphaSource)
                    r.m_dwAlphaOp = D3DTOP_MODULATE;
            }
        } else {
            r.m_dwColorArg1 = D3DTA_TEXTURE;
            r.m_dwColorArg2 = D3DTA_CURRENT;
            r.m_dwColorOp = StageOp(s.m_nOp);
            r.m_dwAlphaArg1 = D3DTA_TEXTURE;
            r.m_dwAlphaArg2 = D3DTA_CURRENT;
            // By default a later stage hands on the alpha it receives; only a stage marked as an
            // alpha source brings in its texture's alpha.
            r.m_dwAlphaOp = D3DTOP_SELECTARG2;
            if (alphaSource) {
                alphaFromColorGen = false;
                r.m_dwAlphaOp = m_pColorGen ? D3DTOP_MODULATE : D3DTOP_SELECTARG1;
            }
            // A bump stage shifts the coordinates of the stage after it. With operation 0 that
            // next stage shows its texture alone instead of using the table's entry.
            if (i > 0 && s.m_nOp == 0 && IsBumpOp(GetStage(i - 1)->m_nOp))
                r.m_dwColorOp = D3DTOP_SELECTARG1;
        }
        r.m_dwAddress = s.m_nAddress >= 0 && s.m_nAddress < 3 ? g_DXAddress[s.m_nAddress] : D3DTADDRESS_WRAP;
        // The world bit is masked off here and handled after the switch: mapping 10 is 2 | 8, so
        // it takes the environment case and then gets DX_STAGE_WORLD as well.
        switch (s.m_nMapping & ~kMapWorld) {
        case kMapDefault:
            r.m_dwTexCoordIndex = 0;
            break;
        case kMapLightMap:
            r.m_dwTexCoordIndex = 1;
            break;
        case kMapEnv:
            r.m_dwTexCoordIndex = D3DTSS_TCI_CAMERASPACENORMAL;
            break;
        case kMapPlanarEnv:
            r.m_dwTexCoordIndex = D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR;
            break;
        case kMapCameraPos:
            r.m_dwTexCoordIndex = D3DTSS_TCI_CAMERASPACEPOSITION + 4;
            r.m_dwFlags |= DX_STAGE_POSITION;
            break;
        case kMapProjective:
            r.m_dwTexCoordIndex = D3DTSS_TCI_CAMERASPACEPOSITION;
            r.m_dwFlags |= DX_STAGE_POSITION | DX_STAGE_PROJECTED;
            break;
        default:
            r.m_dwTexCoordIndex = 0;
            break;
        }
        if (s.m_nMapping & kMapWorld)
            r.m_dwFlags |= DX_STAGE_WORLD;
        if (s.m_dwFlags & SHADER_STAGE_NOMIPMAP)
            r.m_adwFilter[2] = DX_FILTER_NONE;
        // The first alpha source keeps the operation chosen above; each further one combines alpha
        // by the stage's own operation. This has to follow the branches above, since it overwrites
        // their choice.
        if (alphaSource && ++alphaStages > 1)
            r.m_dwAlphaOp = StageOp(s.m_nOp);
    }
    // Where the alpha comes from matters only if a blend factor uses it. SetBlendStates reads this
    // flag to turn blending off while the alpha is 1.
    if (alphaFromColorGen && m_pBlend && (m_pBlend->m_nType & SHADER_BLEND_TYPE)
        && (UsesSourceAlpha(m_pBlend->m_nSrc) || UsesSourceAlpha(m_pBlend->m_nDst)))
        m_bAlphaFromColorGen = 1;
    // The depth mode is fixed at compile time from the renderer's capabilities; without a renderer
    // it is the plain depth buffer.
    m_nZEnable = g_pRender && g_pRender->GetCaps().m_bWBuffer ? int32_t(kZBufferW) : int32_t(kZBufferTrue);
}

void cShaderPassDX::SetStates()
{
    if (!g_pDXDevice || !g_pRender)
        return;
    const cRender& render = *g_pRender;
    // Fog is switched on again for passes that want it, because an earlier pass of the same shader
    // may have switched it off.
    if (m_dwFlags & SHADER_PASSFLAG_NOFOG)
        SetState(RSI_FOGENABLE, 0);
    else if (render.m_bFogEnabled)
        SetState(RSI_FOGENABLE, 1);
    const int cull = m_nCull >= 0 && m_nCull < 3 ? m_nCull : SHADER_CCW;
    // The table holds three normal cull modes and then three for mirrored drawing, so mode 1 reads
    // entry 1 or, when mirrored, entry 4.
    SetState(RSI_CULLMODE, g_DXCull[(g_bMirrorCull ? 3 : 0) + cull]);
    SetState(RSI_ZFUNC, g_DXCmpFunc[m_nZFunc >= 0 && m_nZFunc < 8 ? m_nZFunc : SHADER_LESSEQUAL]);
    SetState(RSI_ZWRITEENABLE, m_dwFlags & SHADER_PASSFLAG_NOZWRITE ? 0 : 1);
    SetState(RSI_ZENABLE, render.GetDefaultTarget().m_pDepthSurface ? uint32_t(m_nZEnable) : kZBufferFalse);
    // Comes before SetBlendStates, which reads the alpha that the unlit path stores in the
    // generator's m_fConstant[0].
    SetColorGenStates();
    const int stages = GetNumStages();
    for (int i = 0; m_pStageStates && i < stages && uint32_t(i) < g_dwDXStageCount; ++i)
        SetStageStates(i, m_pStageStates[i]);
    // The device stops at the first disabled stage, so disabling the one after the last is enough
    // to cut off stages left from a longer pass.
    if (stages < render.GetCaps().m_nMaxStages && uint32_t(stages) < g_dwDXStageCount) {
        SetStage(uint32_t(stages), TSI_COLOROP, D3DTOP_DISABLE);
        SetStage(uint32_t(stages), TSI_ALPHAOP, D3DTOP_DISABLE);
        DXSetTexture(g_pDXDevice, uint32_t(stages), nullptr);
    }
    SetBlendStates();
}

bool cShaderPassDX::DrawsNothing()
{
    const cShaderBlend* blend = m_pBlend;
    cShaderColorGen* gen = m_pColorGen;
    const int stages = GetNumStages();
    // With these factors an alpha of 0 leaves the target as it is: source x 0 + target x 1, for
    // either destination factor. Depth writes must be off as well, or the pass would still change
    // the depth buffer.
    if (!blend || !(blend->m_nType & SHADER_BLEND_TYPE) || (blend->m_nType & SHADER_ALPHATEST_TYPE)
        || !(m_dwFlags & SHADER_PASSFLAG_NOZWRITE) || blend->m_nSrc != SHADER_SRCALPHA
        || (blend->m_nDst != SHADER_ONE && blend->m_nDst != SHADER_INVSRCALPHA) || !gen || gen->m_nMode != kColorGenCustom
        || !m_pStageStates || stages <= 0 || uint32_t(stages) > g_dwDXStageCount)
        return false;
    // The first stage's alpha is the factor's, alone or times its texture's; every later one keeps it.
    const auto has = [](const tDXStageStates& r, uint32_t arg) { return r.m_dwAlphaArg1 == arg || r.m_dwAlphaArg2 == arg; };
    for (int i = 0; i < stages; ++i) {
        const tDXStageStates& r = m_pStageStates[i];
        const uint32_t kept = i == 0 ? uint32_t(D3DTA_TFACTOR) : uint32_t(D3DTA_CURRENT);
        // Selecting a zero alpha keeps it zero, and multiplying by it gives zero whatever the
        // other argument is. Other operations could raise it, so they end the test.
        const bool zero = (r.m_dwAlphaOp == D3DTOP_SELECTARG2 && r.m_dwAlphaArg2 == kept)
                          || (r.m_dwAlphaOp == D3DTOP_SELECTARG1 && r.m_dwAlphaArg1 == kept)
                          || (r.m_dwAlphaOp == D3DTOP_MODULATE && has(r, kept));
        if (!zero)
            return false;
    }
    float colour[4];
    ColourOf(*gen, colour);
    // Tested after the same conversion that SetColorGenStates uses for the texture factor, so the
    // answer matches the alpha the device would get.
    if (DXColourWord(colour[0], 0.0f, 0.0f, 0.0f) != 0u)
        return false;
    // What SetColorGenStates keeps of the colour, kept as if the pass had been set.
    if (!gen->m_bConstant)
        gen->m_fConstant[0] = colour[0];
    return true;
}

void cShaderPassDX::SetColorGenStates()
{
    cShaderColorGen* gen = m_pColorGen;
    // Unlit modes send their colour as the texture factor, except plain vertex colour, which needs
    // none. Lit modes send a material instead.
    if (!gen || !(gen->m_nMode & kColorGenLit)) {
        SetState(RSI_LIGHTING, 0);
        SetState(RSI_SPECULARENABLE, 0);
        if (!gen)
            return;
        if (gen->m_nMode == kColorGenVertexColor) {
            SetState(RSI_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
            return;
        }
        float colour[4];
        ColourOf(*gen, colour);
        // Stores the evaluated alpha where SetBlendStates looks for it; a constant generator
        // already has it there.
        if (!gen->m_bConstant)
            gen->m_fConstant[0] = colour[0];
        SetState(RSI_TEXTUREFACTOR, DXColourWord(colour[0], colour[1], colour[2], colour[3]));
        return;
    }
    SetState(RSI_LIGHTING, 1);
    float colour[4];
    ColourOf(*gen, colour);
    tGfxMaterial material = {};
    // ColourOf puts alpha first while the material wants it last, hence the shifted indices.
    material.Diffuse = { colour[1], colour[2], colour[3], colour[0] };
    material.Ambient = material.Diffuse;
    material.Specular = { ValueOf(gen->m_pSpecular[0]), ValueOf(gen->m_pSpecular[1]), ValueOf(gen->m_pSpecular[2]),
                          1.0f };
    material.Emissive = { ValueOf(gen->m_pEmissive[0]), ValueOf(gen->m_pEmissive[1]), ValueOf(gen->m_pEmissive[2]),
                          1.0f };
    material.Power = ValueOf(gen->m_pShines);
    g_pDXDevice->SetMaterial(&material);
    SetState(RSI_SPECULARENABLE,
             material.Specular.r == 0.0f ? 0u : uint32_t(g_pRender->GetConfig().m_bSpecular));
    // In lit mode with vertex colour, such as 9 (1 | 8), the vertex colour replaces only the
    // ambient part; diffuse still comes from the material.
    if (gen->m_nMode & kColorGenVertexColor) {
        SetState(RSI_COLORVERTEX, 1);
        SetState(RSI_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1);
    } else {
        SetState(RSI_COLORVERTEX, 0);
        SetState(RSI_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL);
    }
    // Set each time, because an unlit vertex colour pass leaves the diffuse source at the vertex
    // colour.
    SetState(RSI_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    SetState(RSI_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
    SetState(RSI_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL);
}

void cShaderPassDX::SetStageStates(int i, const tDXStageStates& r)
{
    const uint32_t stage = uint32_t(i);
    SetStage(stage, TSI_COLOROP, r.m_dwColorOp);
    SetStage(stage, TSI_COLORARG1, r.m_dwColorArg1);
    SetStage(stage, TSI_COLORARG2, r.m_dwColorArg2);
    SetStage(stage, TSI_ALPHAOP, r.m_dwAlphaOp);
    SetStage(stage, TSI_ALPHAARG1, r.m_dwAlphaArg1);
    SetStage(stage, TSI_ALPHAARG2, r.m_dwAlphaArg2);
    if (r.m_dwColorOp == D3DTOP_BUMPENVMAP || r.m_dwColorOp == D3DTOP_BUMPENVMAPLUMINANCE) {
        SetStage(stage, TSI_BUMPENVMAT00, Bits(r.m_afBumpEnvMat[0]));
        SetStage(stage, TSI_BUMPENVMAT01, Bits(r.m_afBumpEnvMat[1]));
        SetStage(stage, TSI_BUMPENVMAT10, Bits(r.m_afBumpEnvMat[2]));
        SetStage(stage, TSI_BUMPENVMAT11, Bits(r.m_afBumpEnvMat[3]));
        SetStage(stage, TSI_BUMPENVLSCALE, Bits(r.m_fBumpEnvLScale));
        SetStage(stage, TSI_BUMPENVLOFFSET, Bits(r.m_fBumpEnvLOffset));
    }
    // An untextured stage needs no transform, addressing or filters. The return also protects the
    // code below, which uses s.m_pTexture without a null check and relies on the flag Compile set.
    if (!(r.m_dwFlags & DX_STAGE_TEXTURED)) {
        DXSetTexture(g_pDXDevice, stage, nullptr);
        return;
    }
    cShaderStage& s = *GetStage(i);
    int coordinates = 2;
    DXSetTexture(g_pDXDevice, stage, DeviceTextureOf(s.m_pTexture->GetTexture(), &coordinates));
    float matrix[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    // Generated coordinates are in camera space, and the camera matrix takes them to world space.
    // Positions need the whole matrix with its translation; normals and reflection vectors are
    // directions, so only the 3 x 3 part is copied.
    if (r.m_dwFlags & DX_STAGE_WORLD) {
        const float* camera = g_pRender->GetCamera().m_mCamera;
        if (r.m_dwFlags & DX_STAGE_POSITION) {
            memcpy(matrix, camera, sizeof(matrix));
        } else {
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column)
                    matrix[row * 4 + column] = camera[row * 4 + column];
        }
    }
    // The deformations work in list order on the same matrix, on top of any world transform.
    for (int d = 0; s.m_pDeformations && d < s.m_pDeformations->GetCount(); ++d)
        (*s.m_pDeformations->GetAt(d))->Apply(matrix);
    // The counts 2 and 3 equal the device's flags for two and three coordinates. Projected stages
    // always send three, and the device divides the first two by the third.
    SetStage(stage, TSI_TEXTURETRANSFORMFLAGS,
             r.m_dwFlags & DX_STAGE_PROJECTED ? D3DTTFF_COUNT3 | D3DTTFF_PROJECTED : uint32_t(coordinates));
    g_pDXDevice->SetTransform(eGfxTransformState(D3DTS_TEXTURE0 + stage), matrix);
    SetStage(stage, TSI_ADDRESSU, r.m_dwAddress);
    SetStage(stage, TSI_ADDRESSV, r.m_dwAddress);
    SetStage(stage, TSI_ADDRESSW, r.m_dwAddress);
    SetStage(stage, TSI_MIPFILTER, DXFilterOf(r.m_adwFilter[2]));
    SetStage(stage, TSI_MINFILTER, DXFilterOf(r.m_adwFilter[0]));
    SetStage(stage, TSI_MAGFILTER, DXFilterOf(r.m_adwFilter[1]));
    SetStage(stage, TSI_TEXCOORDINDEX, r.m_dwTexCoordIndex);
}

void cShaderPassDX::SetBlendStates()
{
    const cShaderBlend* blend = m_pBlend;
    if (!blend) {
        SetState(RSI_ALPHABLENDENABLE, 0);
        SetState(RSI_ALPHATESTENABLE, 0);
        return;
    }
    const bool fromColorGen = m_bAlphaFromColorGen == 1;
    // With source alpha and inverse source alpha, an alpha of 1 gives source x 1 + target x 0, the
    // plain source, so blending can be off.
    if (fromColorGen && m_pColorGen && m_pColorGen->m_fConstant[0] == 1.0f) {
        SetState(RSI_ALPHABLENDENABLE, 0);
        SetState(RSI_ALPHATESTENABLE, 0);
        return;
    }
    if (blend->m_nType & SHADER_BLEND_TYPE) {
        SetState(RSI_ALPHABLENDENABLE, 1);
        // Factors outside the table fall back to one and zero, which simply replaces the target.
        SetState(RSI_SRCBLEND, g_DXBlend[blend->m_nSrc >= 0 && blend->m_nSrc < 10 ? blend->m_nSrc : SHADER_ONE]);
        SetState(RSI_DESTBLEND, g_DXBlend[blend->m_nDst >= 0 && blend->m_nDst < 10 ? blend->m_nDst : SHADER_ZERO]);
        // Replaces the renderer's fog colour for this pass; it stays on the device until another
        // fog colour is sent.
        if (!fromColorGen && blend->m_dwFogColor != cShaderBlend::kNoFogColor)
            SetState(RSI_FOGCOLOR, blend->m_dwFogColor);
    } else {
        SetState(RSI_ALPHABLENDENABLE, 0);
    }
    if (blend->m_nType & SHADER_ALPHATEST_TYPE) {
        SetState(RSI_ALPHATESTENABLE, 1);
        SetState(RSI_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        // The reference is cut to a whole number, so 128.7 becomes 128. Without a function it is
        // 0, and every pixel passes the greater-or-equal test.
        SetState(RSI_ALPHAREF, uint32_t(int32_t(ValueOf(blend->m_pAlphaRef))));
    } else {
        SetState(RSI_ALPHATESTENABLE, 0);
    }
}
