#pragma once
// The device back end's shadow of the device's texture stages and programs, so
// that code which restates a whole stage set-up for every pass reaches the
// device only for values that change:
// - per stage 23 entries (device stage state, value last set), addressed by an
//   engine stage-state index 0 to 22, and the texture last bound;
// - RENDER_STATE_UNKNOWN marks a value the cache does not hold, so the next set
//   of any other value reaches the device; after ResetManagedStates every stage
//   state is unknown, every stage texture null and both programs unset;
// - a bound texture is held by the cache (one reference), so a texture made
//   anew can never share the address of the one the cache holds;
// - the caller keeps the stage below the allocated count and the index below 23.
// One set of caches for the process, guarded by the render lock of their callers.

#include <cstdint>

#include "platform/gfx/GfxDevice.h"

constexpr int DX_STAGE_STATE_COUNT = 23;
constexpr uint32_t DX_SHADER_UNSET = 0xFFFFFFFF;

// The engine stage-state indices.
enum eStageStateIndex : int
{
    TSI_TEXTURETRANSFORMFLAGS,
    TSI_TEXCOORDINDEX,
    TSI_ADDRESSU,
    TSI_ADDRESSV,
    TSI_MIPFILTER,
    TSI_MINFILTER,
    TSI_MAGFILTER,
    TSI_COLOROP,
    TSI_COLORARG1,
    TSI_COLORARG2,
    TSI_ALPHAOP,
    TSI_ALPHAARG1,
    TSI_ALPHAARG2,
    TSI_BUMPENVMAT00,
    TSI_BUMPENVMAT01,
    TSI_BUMPENVMAT10,
    TSI_BUMPENVMAT11,
    TSI_BUMPENVLSCALE,
    TSI_BUMPENVLOFFSET,
    TSI_ADDRESSW,
    TSI_COLORARG0,
    TSI_ALPHAARG0,
    TSI_RESULTARG,
};
static_assert(TSI_RESULTARG == DX_STAGE_STATE_COUNT - 1, "one index a stage state");

struct tStageStateEntry
{
    platform::gfx::eGfxTextureStageState m_eState;  // fixed
    uint32_t m_dwValue;                             // RENDER_STATE_UNKNOWN when not known
};

// The stages' caches; null and 0 while no device is open.
extern tStageStateEntry (*g_pDXStageStates)[DX_STAGE_STATE_COUNT];
extern platform::gfx::BaseTexture** g_ppDXStageTextures;
extern uint32_t g_dwDXStageCount;
// The programs last set on the device, DX_SHADER_UNSET when not known.
extern uint32_t g_dwDXVertexShader;
extern uint32_t g_dwDXPixelShader;

void AllocateManagedStages(uint32_t stages);
// Drops the textures held and frees the caches.
void DeallocateManagedStages();
// Render states, stage states, stage textures and programs not known.
void ResetManagedStates();

// A colour of four components as a device colour word: each times 255, truncated and
// held to 0..255, so that a component outside 0..1 never spills into its neighbour.
uint32_t DXColourWord(float alpha, float red, float green, float blue);

void DXSetTextureStageState(platform::gfx::Device* device, uint32_t stage, int index, uint32_t value);
void DXSetTexture(platform::gfx::Device* device, uint32_t stage, platform::gfx::BaseTexture* texture);
void DXSetVertexShader(platform::gfx::Device* device, uint32_t shader);
void DXSetPixelShader(platform::gfx::Device* device, uint32_t shader);

// An indexed draw from the bound buffers on the back end's device; its primitives
// count as triangles drawn from buffers whether or not the device draws them. With
// no device nothing is drawn or counted.
int32_t DXDrawIndexedPrimitive(platform::gfx::eGfxPrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                               uint32_t startIndex, uint32_t primCount);
