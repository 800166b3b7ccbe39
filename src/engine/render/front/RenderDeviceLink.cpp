/*
 * Forwards each request through the function pointers of one function-local static link, built on
 * first use; an empty pointer yields a null device or makes the call do nothing.
 */
#include "engine/render/front/RenderDeviceLink.h"

tRenderDeviceLink& RenderDeviceLink()
{
    static tRenderDeviceLink link;
    return link;
}

platform::gfx::Device* GetRenderDevice()
{
    const auto device = RenderDeviceLink().m_pfnDevice;
    return device ? device() : nullptr;
}

void CountRenderDeviceObject(int object, int delta)
{
    if (const auto count = RenderDeviceLink().m_pfnCount)
        count(object, delta);
}

void SetRenderVertexShader(uint32_t handle)
{
    if (const auto set = RenderDeviceLink().m_pfnSetVertexShader)
        set(handle);
}
