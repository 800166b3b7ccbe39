#pragma once
// A function name resolved once, so that native code can call a script or
// native function later without searching again.

#include <cstdint>

class cFncHandle
{
public:
    cFncHandle() = default;
    virtual ~cFncHandle();
    virtual void Destroy();
    cFncHandle(const cFncHandle&) = delete;
    cFncHandle& operator=(const cFncHandle&) = delete;

    static cFncHandle* Create();

    char* m_pName = nullptr;     // counted; script functions only
    int32_t m_iKey = 0;          // cStrHash::GetKey(name, 4): the bucket in a state's function hash
    intptr_t m_pEntry = 0;       // script: the code address from the slot table; native: its export record
    int32_t m_iFrameSize = 0;
    int32_t m_iParamCount = 0;
    int32_t m_iReturnType = 0;
    int32_t m_iClass = -1;       // the class the handle was made for
    int32_t m_bNative = 0;
};

// A member variable resolved once: its byte offset in the object's script
// data, or in the native object when m_bNative is set.
struct tVarHandle
{
    int32_t m_iOffset = 0;
    int32_t m_bNative = 0;
};
