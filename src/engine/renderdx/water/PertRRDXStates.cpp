// The water pipeline's layer set-ups and the two steps of the refraction copy.
// A set-up assumes nothing of earlier drawing: it states every render state,
// program, constant, texture and stage state its layer reads.

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/interface/RenderInterface.h"
#include "engine/render/pipeline/RenderPipelineScriptParam.h"
#include "engine/render/tables/RenderStates.h"
#include "engine/render/texture/Texture.h"
#include "engine/renderdx/DXStages.h"
#include "engine/renderdx/RenderDX.h"
#include "engine/renderdx/TextureDX.h"
#include "engine/renderdx/water/PertRRDX.h"
#include "engine/renderdx/water/PertRRDXDraw.h"
#include "engine/shader/manager/TextureManager.h"
#include "engine/shader/rsd/RSDPertRRDX.h"
#include "platform/gfx/GfxColour.h"

using namespace platform::gfx;
using namespace pertrr;

namespace {

enum eLayer
{
    LAYER_REFRACTION,
    LAYER_ENVIRONMENT,
    LAYER_REFLECTION,
};

// A screen vertex of the copy: position with 1/w, one coordinate pair.
struct tCopyVertex
{
    float x, y, z, rhw, u, v;
};
static_assert(sizeof(tCopyVertex) == 24, "the copy's vertex stride");

// The device's count of textures a pass can read, within the stages the caches hold.
uint32_t SimultaneousTextures()
{
    const int32_t textures = g_pRender ? g_pRender->GetCaps().m_nMaxStages : 0;
    return textures < 0 ? 0 : uint32_t(textures) < g_dwDXStageCount ? uint32_t(textures) : g_dwDXStageCount;
}

void SetAddress(Device* d, uint32_t stage, uint32_t mode)
{
    DXSetTextureStageState(d, stage, TSI_ADDRESSU, mode);
    DXSetTextureStageState(d, stage, TSI_ADDRESSV, mode);
    DXSetTextureStageState(d, stage, TSI_ADDRESSW, mode);
}

// The three stages a shader layer reads: the normal map, the pad coordinates and the looked-up texture.
void SetLayerStages(Device* d, eLayer layer, BaseTexture* normalMap, BaseTexture* lookup)
{
    DXSetTexture(d, 0, normalMap);
    DXSetTextureStageState(d, 0, TSI_TEXTURETRANSFORMFLAGS, layer == LAYER_ENVIRONMENT ? D3DTTFF_DISABLE : D3DTTFF_PROJECTED);
    DXSetTextureStageState(d, 0, TSI_TEXCOORDINDEX, 0);
    SetSampling(0, D3DTADDRESS_WRAP);
    DXSetTextureStageState(d, 1, TSI_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    DXSetTextureStageState(d, 1, TSI_TEXCOORDINDEX, 1);
    DXSetTexture(d, 2, lookup);
    DXSetTextureStageState(d, 2, TSI_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    DXSetTextureStageState(d, 2, TSI_TEXCOORDINDEX, 2);
    SetSampling(2, layer == LAYER_ENVIRONMENT ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP);
    const uint32_t textures = SimultaneousTextures();
    for (uint32_t stage = 3; stage < textures; ++stage) {
        DXSetTextureStageState(d, stage, TSI_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        DXSetTextureStageState(d, stage, TSI_TEXCOORDINDEX, stage);
    }
}

void SetLayerConstants(Device* d, const tPertRRConstants& constants, bool fog)
{
    d->SetVertexShaderConstant(5, constants.m_afValues, 5);
    if (fog)
        d->SetVertexShaderConstant(13, constants.m_afValues + 20, 1);
}

// c0 of the two blending layers: the tint and the base opacity held to the pixel programs' range.
void SetTint(Device* d, const cRenderPipelineScriptParam* script, float maxValue)
{
    const float tint[4] = { Function(script, 16), Function(script, 17), Function(script, 18),
                            TintAlpha(Function(script, 23), maxValue < 1.0f ? 1.0f : maxValue) };
    d->SetPixelShaderConstant(0, tint, 1);
}

// c1 of the environment layer: the water's own colour, which its underside shows from below;
// under the surface the scene's fog is the water's, and without fog the water shows black.
void SetWaterColour(Device* d)
{
    float colour[4] = { 0.0f, 0.0f, 0.0f, 1.0f };
    if (g_pRender && g_pRender->m_bFogEnabled) {
        UnpackArgb(g_pRender->m_dwFogColour, colour);
        colour[3] = 1.0f;
    }
    d->SetPixelShaderConstant(1, colour, 1);
}

// The render states every shader layer starts with.
void SetLayerBase(Device* d)
{
    DXSetRenderState(d, RSI_LIGHTING, 0);
}

// Tested against the scene, never written, both faces: the water hides nothing drawn after it.
void SetSurfaceDepth(Device* d)
{
    DXSetRenderState(d, RSI_ZENABLE, kDepthOn);
    DXSetRenderState(d, RSI_ZFUNC, D3DCMP_LESSEQUAL);
    DXSetRenderState(d, RSI_ZWRITEENABLE, 0);
    DXSetRenderState(d, RSI_CULLMODE, D3DCULL_NONE);
}

// The scene fog's switch and, when it is on, the colour (255 for the scene's own).
void SetLayerFog(Device* d, uint32_t colour)
{
    const bool fog = g_pRender && g_pRender->m_bFogEnabled;
    DXSetRenderState(d, RSI_FOGENABLE, fog ? 1 : 0);
    if (fog)
        DXSetRenderState(d, RSI_FOGCOLOR, colour == 255 ? g_pRender->m_dwFogColour : colour);
}

void SetLayerEnd(Device* d)
{
    DXSetRenderState(d, RSI_STENCILENABLE, 0);
    DXSetRenderState(d, RSI_VERTEXBLEND, D3DVBF_DISABLE);
}

} // namespace

void cPertRRDX::SetRefractiveStates(const tPertRRConstants& constants, cRenderPipelineScriptParam* scriptParams)
{
    guard(cPertRRDX::SetRefractiveStates);
    Device* d = g_pDXDevice;
    if (!d)
        return;
    SetLayerBase(d);
    SetSurfaceDepth(d);
    DXSetRenderState(d, RSI_ALPHABLENDENABLE, 0);
    // Only the screen the water cleared passes: its alpha is below 16.
    DXSetRenderState(d, RSI_ALPHATESTENABLE, 1);
    DXSetRenderState(d, RSI_ALPHAFUNC, D3DCMP_LESS);
    DXSetRenderState(d, RSI_ALPHAREF, 16);
    DXSetRenderState(d, RSI_FOGENABLE, 0);
    SetLayerEnd(d);
    SetLayerConstants(d, constants, false);
    DXSetPixelShader(d, m_hRefractionPS);
    SetLayerStages(d, LAYER_REFRACTION, ScriptTexture(scriptParams, 2), m_pRefractionTexture);
    unguard;
}

void cPertRRDX::SetEnvStates(const tPertRRConstants& constants, cRenderPipelineScriptParam* scriptParams)
{
    guard(cPertRRDX::SetEnvStates);
    Device* d = g_pDXDevice;
    if (!d)
        return;
    DXSetVertexShader(d, m_hEnvReflectionVS);
    SetLayerConstants(d, constants, false);
    SetLayerBase(d);
    SetSurfaceDepth(d);
    // Always blends, even for (ONE, ZERO).
    DXSetRenderState(d, RSI_ALPHABLENDENABLE, 1);
    DXSetRenderState(d, RSI_SRCBLEND, BlendOf(State(scriptParams, 6)));
    DXSetRenderState(d, RSI_DESTBLEND, BlendOf(State(scriptParams, 7)));
    DXSetRenderState(d, RSI_ALPHATESTENABLE, 0);
    SetLayerFog(d, 255);
    SetLayerEnd(d);
    DXSetPixelShader(d, m_hReflectionAlphaPS);
    SetTint(d, scriptParams, m_fMaxPixelShaderValue);
    SetWaterColour(d);
    SetLayerStages(d, LAYER_ENVIRONMENT, ScriptTexture(scriptParams, 2), ScriptTexture(scriptParams, 1));
    unguard;
}

void cPertRRDX::SetReflectiveStates(const tPertRRConstants& constants, cRenderPipelineScriptParam* scriptParams)
{
    guard(cPertRRDX::SetReflectiveStates);
    Device* d = g_pDXDevice;
    if (!d)
        return;
    SetLayerBase(d);
    SetDepth(State(scriptParams, 9), State(scriptParams, 10));
    DXSetRenderState(d, RSI_CULLMODE, D3DCULL_NONE);
    SetBlend(State(scriptParams, 6), State(scriptParams, 7));
    DXSetRenderState(d, RSI_ALPHATESTENABLE, 0);
    SetLayerFog(d, State(scriptParams, 8));
    SetLayerEnd(d);
    SetLayerConstants(d, constants, true);
    DXSetPixelShader(d, m_hReflectionPS);
    SetTint(d, scriptParams, m_fMaxPixelShaderValue);
    SetLayerStages(d, LAYER_REFLECTION, ScriptTexture(scriptParams, 2), m_pReflectionTexture);
    unguard;
}

void cPertRRDX::DeleteAlpha(const tPipelineDrawData* draw, cRSDPertRRDX* rsd)
{
    guard(cPertRRDX::DeleteAlpha);
    Device* d = g_pDXDevice;
    if (!d)
        return;
    DXSetPixelShader(d, kNoShader);
    DXSetVertexShader(d, kStreamFvf);
    SetLayerBase(d);
    SetSurfaceDepth(d);
    DXSetRenderState(d, RSI_ALPHABLENDENABLE, 0);
    DXSetRenderState(d, RSI_ALPHATESTENABLE, 0);
    DXSetRenderState(d, RSI_FOGENABLE, 0);
    SetLayerEnd(d);
    // White with alpha 0, written into the alpha channel alone.
    DXSetRenderState(d, RSI_TEXTUREFACTOR, 0x00FFFFFF);
    d->SetRenderState(D3DRS_COLORWRITEENABLE, kWriteAlpha);
    DXSetTexture(d, 0, nullptr);
    SetStage0Ops(D3DTOP_SELECTARG1, D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_DIFFUSE);
    EndAfterStage0();
    if (draw && rsd)
        DrawVisibleMeshes(*draw, *rsd);
    d->SetRenderState(D3DRS_COLORWRITEENABLE, kWriteAll);
    unguard;
}

void cPertRRDX::RefractionCopyBackBuffer(const tPipelineDrawData*, cRSDPertRRDX*)
{
    guard(cPertRRDX::RefractionCopyBackBuffer);
    Device* d = g_pDXDevice;
    if (!m_bRefractionCopyPending || !d)
        return;
    // The screen copy: the post-processing target texture of the render interface.
    const int index = g_pRenderInterface ? g_pRenderInterface->m_nTargetTexture : -1;
    cTexture* copy = g_pTextureManager && index >= 0 ? g_pTextureManager->GetTexture(index) : nullptr;
    const auto* copyDX = dynamic_cast<const cTextureDX*>(copy);
    Surface* refraction = nullptr;
    if (!copyDX || !copyDX->GetDeviceTexture() || !copy->m_pRenderTarget || !m_pRefractionTexture || !g_pRender
        || Failed(m_pRefractionTexture->GetSurfaceLevel(0, &refraction))) {
        // Nothing to copy from or into: the refraction keeps what it holds.
        m_bRefractionCopyPending = 0;
        return;
    }
    const float s = float(m_nTargetSize);
    // Drawn upside down into the square; 1.005 repeats the copy's last texels at the right and the top.
    const tCopyVertex quad[4] = { { 0, s, 0.5f, 1.0f, 0, 0 },
                                  { 0, 0, 0.5f, 1.0f, 0, 1.005f },
                                  { s, 0, 0.5f, 1.0f, 1.005f, 1.005f },
                                  { s, s, 0.5f, 1.0f, 1.005f, 0 } };
    g_pRender->CopySurface(g_pRender->GetDefaultTarget().m_pSurface, copy->m_pRenderTarget->m_pSurface);

    SetLayerBase(d);
    DXSetRenderState(d, RSI_ZENABLE, kDepthOff);
    DXSetRenderState(d, RSI_ZWRITEENABLE, 0);
    DXSetRenderState(d, RSI_CULLMODE, D3DCULL_NONE);
    DXSetRenderState(d, RSI_ALPHABLENDENABLE, 0);
    DXSetRenderState(d, RSI_ALPHATESTENABLE, 0);
    DXSetRenderState(d, RSI_FOGENABLE, 0);
    SetLayerEnd(d);
    DXSetTexture(d, 0, copyDX->GetDeviceTexture());
    DXSetTextureStageState(d, 0, TSI_MIPFILTER, D3DTEXF_NONE);
    DXSetTextureStageState(d, 0, TSI_MINFILTER, D3DTEXF_LINEAR);
    DXSetTextureStageState(d, 0, TSI_MAGFILTER, D3DTEXF_LINEAR);
    SetStage0Ops(D3DTOP_SELECTARG1, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    DXSetTextureStageState(d, 0, TSI_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    DXSetTextureStageState(d, 0, TSI_TEXCOORDINDEX, 0);
    SetAddress(d, 0, D3DTADDRESS_CLAMP);
    DXSetTexture(d, 1, nullptr);
    DXSetTextureStageState(d, 1, TSI_COLOROP, D3DTOP_DISABLE);
    DXSetTextureStageState(d, 1, TSI_ALPHAOP, D3DTOP_DISABLE);
    DXSetPixelShader(d, kNoShader);
    DXSetVertexShader(d, D3DFVF_XYZRHW | D3DFVF_TEX1);

    Surface* target = nullptr;
    Surface* depth = nullptr;
    d->GetRenderTarget(&target);
    d->GetDepthStencilSurface(&depth);
    d->SetRenderTarget(refraction, nullptr);
    d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(tCopyVertex));
    d->SetRenderTarget(target, depth);
    for (Surface* surface : { target, depth, refraction })
        if (surface)
            surface->Release();
    m_bRefractionCopyPending = 0;
    unguard;
}
