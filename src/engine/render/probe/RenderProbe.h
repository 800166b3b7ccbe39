#pragma once
// Probing of the graphics device: what fills the render option tree and what
// turns a validated video configuration into the device configuration.
// - The gatherers add under the last item of each level of the tree (the api
//   item, then the last adapter, the last mode, the last depth), so they run in
//   their nesting order and each adds to what was added just before it.
// - The probes answer one question each; they write only what they find, so
//   their outputs are cleared by the caller beforehand.
// - Nothing here logs or throws; a check that fails leaves its item out.
// The entries the render interface calls are cRenderInterface::DXGatherInfo and
// cRenderInterface::DXGetParam, which make the device description for the call.

#include <cstdint>

#include "platform/gfx/GfxSystem.h"

class cRenderItemDesc;

// The tree below the root.
void DXGatherAdapter(cRenderItemDesc* root, uint32_t adapter, platform::gfx::System* system);
void DXGatherMode(cRenderItemDesc* root, uint32_t adapter, bool windowed, platform::gfx::System* system);
void DXGatherDisplay(cRenderItemDesc* root, uint32_t adapter, bool windowed, platform::gfx::System* system);
void DXGatherTripleBuffer(cRenderItemDesc* root, uint32_t adapter, bool windowed, platform::gfx::System* system,
                          platform::gfx::eGfxFormat display);
void DXGatherGamma(cRenderItemDesc* root, uint32_t adapter, bool windowed, platform::gfx::System* system,
                   platform::gfx::eGfxFormat display);
void DXGatherTFilter(cRenderItemDesc* root, uint32_t adapter, bool windowed, platform::gfx::System* system,
                     platform::gfx::eGfxFormat display);
void DXGatherRes(cRenderItemDesc* root, uint32_t adapter, bool windowed, platform::gfx::System* system,
                 platform::gfx::eGfxFormat display);
void DXGatherZBpp(cRenderItemDesc* root, uint32_t adapter, bool windowed, platform::gfx::System* system,
                  platform::gfx::eGfxFormat display);
void DXGatherTBpp(cRenderItemDesc* root, uint32_t adapter, bool windowed, platform::gfx::System* system,
                  platform::gfx::eGfxFormat display);
void DXGatherShadow(cRenderItemDesc* root, uint32_t adapter, bool windowed, platform::gfx::System* system,
                    platform::gfx::eGfxFormat display);
void DXGatherShadowMapRes(cRenderItemDesc* root, uint32_t adapter, bool windowed, platform::gfx::System* system,
                          platform::gfx::eGfxFormat display);
void DXGatherAAlias(cRenderItemDesc* root, uint32_t adapter, bool windowed, platform::gfx::System* system,
                    platform::gfx::eGfxFormat display, platform::gfx::eGfxFormat backBuffer);
void DXGatherPProcess(cRenderItemDesc* root, uint32_t adapter, bool windowed, platform::gfx::System* system,
                      platform::gfx::eGfxFormat display, platform::gfx::eGfxFormat backBuffer);

// Colour formats (ePixelFormat) of a depth in bits (0 any) for plain textures, cube textures,
// render-target textures and cube render targets: the first without alpha and the one with
// the most alpha bits.
void DXGetTexture(int32_t* format, int32_t* formatAlpha, int32_t depth, platform::gfx::System* system,
                  platform::gfx::eGfxFormat display, uint32_t adapter);
void DXGetCube(int32_t* format, int32_t* formatAlpha, int32_t depth, platform::gfx::System* system,
               platform::gfx::eGfxFormat display, uint32_t adapter);
void DXGetTextureTarget(int32_t* format, int32_t* formatAlpha, int32_t depth, platform::gfx::System* system,
                        platform::gfx::eGfxFormat display, uint32_t adapter);
void DXGetCubeTarget(int32_t* format, int32_t* formatAlpha, int32_t depth, platform::gfx::System* system,
                     platform::gfx::eGfxFormat display, uint32_t adapter);
// The bump format and the luminance bump format; the depth is not used.
void DXGetTextureLumEnvBum(int32_t* bump, int32_t* lumBump, int32_t depth, platform::gfx::System* system,
                           platform::gfx::eGfxFormat display, uint32_t adapter);
// The first depth-stencil format of the depth (0 any) that goes with the render-target format.
void DXGetTextureZ(int32_t* format, int32_t depth, platform::gfx::System* system, platform::gfx::eGfxFormat display,
                   platform::gfx::eGfxFormat target, uint32_t adapter);
