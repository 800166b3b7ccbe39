#pragma once
// The device back end's render buffer: the array given to Init copied once into
// a device vertex buffer (types 1 to 11) or 16-bit index buffer (type 0),
// write-only in default memory, with the array kept as its system-memory copy.
// - Stride and vertex format come from the type; a type outside 0 to 11, a
//   negative count or a device that refuses makes no device buffer (size 0,
//   every lock fails).
// - Without data the buffer starts zeroed.
// - The two stamps are the draws' record of the last deformation written into it.

#include <cstdint>

#include "engine/render/front/RenderBuffer.h"
#include "platform/gfx/GfxDevice.h"

class cRenderDX;

class cRenderBufferDX : public cRenderBuffer
{
public:
    // Bytes an element of each type.
    static constexpr int32_t STRIDES[12] = { 2, 40, 24, 32, 36, 36, 56, 56, 48, 44, 56, 40 };

    explicit cRenderBufferDX(cRenderDX* owner);
    ~cRenderBufferDX() override;
    cRenderBufferDX(const cRenderBufferDX&) = delete;
    cRenderBufferDX& operator=(const cRenderBufferDX&) = delete;

    void Init(int type, void* data, int count) override;
    int Lock(void** out, int offset, int size) override;
    void UnLock() override;

    platform::gfx::VertexBuffer* GetVertexBuffer() const { return m_nType ? m_pVertices : nullptr; }
    platform::gfx::IndexBuffer* GetIndexBuffer() const { return m_nType ? nullptr : m_pIndices; }
    uint32_t GetFVF() const { return m_dwFVF; }

    // The frame counter and shader time of the last deformation written into the buffer.
    int32_t m_nDeformFrame = -1;
    float m_fDeformTime = 0.0f;

private:
    void Release();

    cRenderDX* m_pOwner;
    platform::gfx::Device* m_pDevice;
    platform::gfx::VertexBuffer* m_pVertices = nullptr;
    platform::gfx::IndexBuffer* m_pIndices = nullptr;
    uint32_t m_dwFVF = 0;
};
