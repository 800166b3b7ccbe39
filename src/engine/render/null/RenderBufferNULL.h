#pragma once
// The null back end's render buffer: it keeps its type, borrowed data and count
// and has no device storage (its stride, and so its size, is 0). A lock hands out
// a zeroed block of the size asked for, so that a caller may write what it locked.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/front/RenderBuffer.h"

class cRenderBufferNULL : public cRenderBuffer
{
public:
    void Init(int type, void* data, int count) override;
    // 0 for a negative size or no out pointer.
    int Lock(void** out, int offset, int size) override;
    void UnLock() override;

private:
    std::vector<uint8_t> m_Block;
};
