/*
 * Backs each successful lock with a zeroed scratch block that is never copied to the source data.
 */
#include "engine/render/null/RenderBufferNULL.h"

void cRenderBufferNULL::Init(int type, void* data, int count)
{
    m_nType = type;
    m_pSource = data;
    m_nCount = count;
    m_nStride = 0;
}

int cRenderBufferNULL::Lock(void** out, int offset, int size)
{
    if (!out || size < 0)
        return 0;
    // One byte at least, so a size of 0 still yields a real pointer.
    m_Block.assign(size > 0 ? size_t(size) : 1, 0);
    *out = m_Block.data();
    m_bLocked = 1;
    return 1;
}

void cRenderBufferNULL::UnLock()
{
    m_bLocked = 0;
}
