#pragma once
// The device back end's graphics device for the render objects that sit below it
// and make device objects of their own (stream data, pipelines):
// - the device is null while no device is open and always with the null back end;
// - the back end's counters of device objects rise by one before each attempt to
//   make one and fall by one when one is released;
// - the vertex program goes through the back end's cache, so that no device call
//   is made when the cached program already matches.
// The back end fills the link before main; with none filled everything is a no-op.

#include <cstdint>

namespace platform::gfx {
class Device;
}

enum eRenderDeviceObject : int
{
    RENDER_OBJECT_VERTEX_BUFFER,
    RENDER_OBJECT_INDEX_BUFFER,
    RENDER_OBJECT_VERTEX_SHADER,
    RENDER_OBJECT_PIXEL_SHADER,
};

struct tRenderDeviceLink
{
    platform::gfx::Device* (*m_pfnDevice)() = nullptr;
    void (*m_pfnCount)(int object, int delta) = nullptr;
    void (*m_pfnSetVertexShader)(uint32_t handle) = nullptr;
};
tRenderDeviceLink& RenderDeviceLink();

platform::gfx::Device* GetRenderDevice();
void CountRenderDeviceObject(int object, int delta);
void SetRenderVertexShader(uint32_t handle);
