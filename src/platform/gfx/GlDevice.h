#pragma once
// The graphics device on OpenGL 3.3 core (through libepoxy), with the device
// API's conventions kept at its boundary:
// - it opens in the GL context of an SDL window, or, without a window, headless
//   on an EGL surfaceless display (Mesa's llvmpipe where no GPU is there);
// - the back buffer is the device's own framebuffer (RGBA8 with D24S8 or D16),
//   windowed and headless alike; Present copies it into a front framebuffer
//   (its contents kept, as the copy swap effect does) and, with a window, draws
//   that into the window through the gamma ramp, turned upright; GetFrontBuffer
//   reads the front framebuffer;
// - every program ends with one fix-up: matrices as given (row vectors), depth
//   z' = 2z - w, y negated so that row 0 of every target, texture and readback
//   is the top row, as the device API lays them out (only the window's copy
//   turns), centres of pixels on whole coordinates, colours as BGRA words;
// - the states are one logical state, applied when something is drawn;
// - one recursive lock for every call; each calling thread gets a context of
//   its own that shares the objects (the main and the loading-screen thread);
// - Release of the device frees every GL object and context it made; objects
//   still held afterwards keep answering, without a device behind them.
// Nothing of GL, EGL or SDL video is touched before CreateGlDevice.

#include <cstdint>

#include "platform/gfx/GfxDevice.h"

namespace platform::gfx {

// A device of the parameters' back buffer on the window (a platform window; null
// for headless). The capabilities and the texture memory are what GetDeviceCaps
// and GetAvailableTextureMem answer, lowered to what the GL context can do.
int32_t CreateGlDevice(void* window, const tGfxPresentParameters& params, const tGfxCaps& caps,
                       uint32_t textureMemory, Device** device);
// What the last failed CreateGlDevice of this thread could not do; "" after a success.
const char* GetGlDeviceError();

} // namespace platform::gfx
