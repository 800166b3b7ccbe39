#pragma once
// The device's render states as the renderer last set them, addressed by an
// engine state index 0 to 37 that code throughout the renderer uses:
// - each entry holds the device state and the value last set for it; the value
//   RENDER_STATE_UNKNOWN means "not known", so the next set reaches the device
//   unless it asks for exactly that value, the one value the table cannot force;
// - DXSetRenderState calls the device only when the value differs, storing the
//   value first; the device's result is not examined;
// - ResetState marks every value not known again, whenever the device's state
//   must be assumed lost;
// - render states outside the table are set on the device directly, every time.
// One table for the process, without a lock: it belongs to the threads that share the device.

#include <cstdint>

#include "platform/gfx/GfxDevice.h"

constexpr int RENDER_STATE_COUNT = 38;
constexpr uint32_t RENDER_STATE_UNKNOWN = 0x12345678;

// The engine state index of each device state.
enum eRenderStateIndex : int
{
    RSI_ZENABLE,
    RSI_ZFUNC,
    RSI_ZWRITEENABLE,
    RSI_ZBIAS,
    RSI_CULLMODE,
    RSI_LIGHTING,
    RSI_SPECULARENABLE,
    RSI_DIFFUSEMATERIALSOURCE,
    RSI_TEXTUREFACTOR,
    RSI_ALPHABLENDENABLE,
    RSI_SRCBLEND,
    RSI_DESTBLEND,
    RSI_ALPHATESTENABLE,
    RSI_ALPHAREF,
    RSI_ALPHAFUNC,
    RSI_FOGENABLE,
    RSI_FOGCOLOR,
    RSI_FOGSTART,
    RSI_FOGEND,
    RSI_STENCILENABLE,
    RSI_STENCILFUNC,
    RSI_STENCILZFAIL,
    RSI_STENCILFAIL,
    RSI_STENCILREF,
    RSI_STENCILMASK,
    RSI_STENCILWRITEMASK,
    RSI_STENCILPASS,
    RSI_AMBIENT,
    RSI_VERTEXBLEND,
    RSI_FOGTABLEMODE,
    RSI_FOGVERTEXMODE,
    RSI_FILLMODE,
    RSI_SPECULARMATERIALSOURCE,
    RSI_AMBIENTMATERIALSOURCE,
    RSI_EMISSIVEMATERIALSOURCE,
    RSI_COLORVERTEX,
    RSI_DITHERENABLE,
    RSI_CLIPPING,
};
static_assert(RSI_CLIPPING == RENDER_STATE_COUNT - 1, "one index a state");

struct tRenderStateEntry
{
    platform::gfx::eGfxRenderState m_eState; // fixed
    uint32_t m_dwValue;                      // the value last set, RENDER_STATE_UNKNOWN when not known
};

extern tRenderStateEntry g_DXRenderState[RENDER_STATE_COUNT];

// The caller keeps the index inside the table.
void DXSetRenderState(platform::gfx::Device* device, int index, uint32_t value);
// Every value of the table not known.
void ResetState();
