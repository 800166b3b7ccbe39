/*
 * Passes texture-stage states, textures and shader handles on to the device only when they differ
 * from the value last sent. The setters share process-wide caches: each compares, stores the new
 * value and then calls the device. AllocateManagedStages has to run before the stage setters,
 * which index the caches without checking, while ResetManagedStates makes the caches forget what
 * was sent. Indexed draws and the packing of colour words sit beside them and do not use the
 * caches.
 */
#include "engine/renderdx/DXStages.h"

#include "engine/render/tables/RenderStates.h"
#include "engine/renderdx/RenderDX.h"

using namespace platform::gfx;

tStageStateEntry (*g_pDXStageStates)[DX_STAGE_STATE_COUNT] = nullptr;
BaseTexture** g_ppDXStageTextures = nullptr;
uint32_t g_dwDXStageCount = 0;
uint32_t g_dwDXVertexShader = DX_SHADER_UNSET;
uint32_t g_dwDXPixelShader = DX_SHADER_UNSET;

namespace {

// In the order of eStageStateIndex: entry i is the device state for engine index i, so a swapped
// pair would send values to the wrong states.
constexpr eGfxTextureStageState kStageStates[DX_STAGE_STATE_COUNT] = {
    D3DTSS_TEXTURETRANSFORMFLAGS, D3DTSS_TEXCOORDINDEX, D3DTSS_ADDRESSU,     D3DTSS_ADDRESSV,
    D3DTSS_MIPFILTER,             D3DTSS_MINFILTER,     D3DTSS_MAGFILTER,    D3DTSS_COLOROP,
    D3DTSS_COLORARG1,             D3DTSS_COLORARG2,     D3DTSS_ALPHAOP,      D3DTSS_ALPHAARG1,
    D3DTSS_ALPHAARG2,             D3DTSS_BUMPENVMAT00,  D3DTSS_BUMPENVMAT01, D3DTSS_BUMPENVMAT10,
    D3DTSS_BUMPENVMAT11,          D3DTSS_BUMPENVLSCALE, D3DTSS_BUMPENVLOFFSET, D3DTSS_ADDRESSW,
    D3DTSS_COLORARG0,             D3DTSS_ALPHAARG0,     D3DTSS_RESULTARG,
};

// Retains the new texture before releasing the old, so setting the same texture again cannot drop
// its last reference in between.
void Hold(BaseTexture** slot, BaseTexture* texture)
{
    if (texture)
        texture->Retain();
    if (*slot)
        (*slot)->Release();
    *slot = texture;
}

} // namespace

void AllocateManagedStages(uint32_t stages)
{
    DeallocateManagedStages();
    // Zero stages still get one row, but the count stays 0, so the loops never visit it.
    g_pDXStageStates = new tStageStateEntry[stages ? stages : 1][DX_STAGE_STATE_COUNT];
    // The trailing parentheses null the slots; the reset below would otherwise release garbage
    // pointers.
    g_ppDXStageTextures = new BaseTexture*[stages ? stages : 1]();
    g_dwDXStageCount = stages;
    for (uint32_t stage = 0; stage < stages; ++stage)
        for (int i = 0; i < DX_STAGE_STATE_COUNT; ++i)
            g_pDXStageStates[stage][i].m_eState = kStageStates[i];
    // Comes after the pointers and the count are set, as it walks the arrays by them; it also
    // gives the state values their first content.
    ResetManagedStates();
}

void DeallocateManagedStages()
{
    // The references go back while the array and the count still stand. A second call finds a
    // count of 0 and null pointers and does nothing.
    for (uint32_t stage = 0; stage < g_dwDXStageCount; ++stage)
        Hold(&g_ppDXStageTextures[stage], nullptr);
    delete[] g_pDXStageStates;
    delete[] g_ppDXStageTextures;
    g_pDXStageStates = nullptr;
    g_ppDXStageTextures = nullptr;
    g_dwDXStageCount = 0;
}

void ResetManagedStates()
{
    ResetState();
    for (uint32_t stage = 0; stage < g_dwDXStageCount; ++stage) {
        for (tStageStateEntry& entry : g_pDXStageStates[stage])
            entry.m_dwValue = RENDER_STATE_UNKNOWN;
        Hold(&g_ppDXStageTextures[stage], nullptr);
    }
    g_dwDXVertexShader = DX_SHADER_UNSET;
    g_dwDXPixelShader = DX_SHADER_UNSET;
}

void DXSetTextureStageState(Device* device, uint32_t stage, int index, uint32_t value)
{
    tStageStateEntry& entry = g_pDXStageStates[stage][index];
    if (entry.m_dwValue == value)
        return;
    entry.m_dwValue = value;
    device->SetTextureStageState(stage, entry.m_eState, value);
}

void DXSetTexture(Device* device, uint32_t stage, BaseTexture* texture)
{
    BaseTexture*& cached = g_ppDXStageTextures[stage];
    // After a reset the slot is null, so binding null then counts as already done and makes no
    // device call.
    if (cached == texture)
        return;
    Hold(&cached, texture);
    device->SetTexture(stage, texture);
}

void DXSetVertexShader(Device* device, uint32_t shader)
{
    if (g_dwDXVertexShader == shader)
        return;
    g_dwDXVertexShader = shader;
    device->SetVertexShader(shader);
}

void DXSetPixelShader(Device* device, uint32_t shader)
{
    if (g_dwDXPixelShader == shader)
        return;
    g_dwDXPixelShader = shader;
    device->SetPixelShader(shader);
}

int32_t DXDrawIndexedPrimitive(eGfxPrimitiveType type, uint32_t minIndex, uint32_t vertexCount, uint32_t startIndex,
                               uint32_t primCount)
{
    if (!g_pDXDevice)
        return D3DERR_INVALIDCALL;
    cRender::s_anStats[RENDER_STAT_TRIS_BUFFER] += int32_t(primCount);
    return g_pDXDevice->DrawIndexedPrimitive(type, minIndex, vertexCount, startIndex, primCount);
}

uint32_t DXColourWord(float alpha, float red, float green, float blue)
{
    // The limits are tested before the cast, since converting a float outside the integer's range
    // is undefined. 0.5 gives 127.5 and so 127, 1.2 gives 255 and -0.1 gives 0.
    const auto byte = [](float c) -> uint32_t {
        const float scaled = c * 255.0f;
        // NaN fails both tests and ends as 0.
        return scaled >= 255.0f ? 255u : scaled > 0.0f ? uint32_t(scaled) : 0u;
    };
    return byte(alpha) << 24 | byte(red) << 16 | byte(green) << 8 | byte(blue);
}
