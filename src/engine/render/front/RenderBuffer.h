#pragma once
// A render buffer: a static array of vertices or 16-bit indices that a back end
// keeps where it draws from. The front end owns buffers by index; the back end
// makes them. Stand-in for the buffers of the back ends: the base keeps what it is
// made with; a back end's buffer adds its own storage.

#include <cstdint>

class cRenderBuffer
{
public:
    virtual ~cRenderBuffer() = default;

    // Type 0 is an index buffer; the data is borrowed and kept.
    virtual void Init(int type, void* data, int count) {}
    // A pointer to size bytes from offset; nonzero on success.
    virtual int Lock(void** out, int offset, int size) { return 0; }
    virtual void UnLock() {}
    virtual int GetCount() const { return m_nCount; }
    virtual int GetStride() const { return m_nStride; }
    virtual int GetSize() const { return GetCount() * GetStride(); }
    virtual int Nop(int) { return 0; }

    int GetType() const { return m_nType; }
    void* GetSource() const { return m_pSource; }
    int IsLocked() const { return m_bLocked; }

protected:
    int32_t m_nCount = 0;
    int32_t m_nStride = 0;
    int32_t m_bLocked = 0;
    int32_t m_nType = 0;
    void* m_pSource = nullptr;
};
