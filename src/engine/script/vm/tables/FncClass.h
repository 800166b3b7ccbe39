#pragma once
// One function of a script class, of a state, or of the project's globals.

#include <cstdint>

class cFncClass
{
public:
    cFncClass() = default;
    virtual ~cFncClass();
    cFncClass(const cFncClass&) = delete;
    cFncClass& operator=(const cFncClass&) = delete;

    char* m_pName = nullptr;            // counted
    int32_t m_iReturnType = 0;
    int32_t m_iParamCount = 0;
    int32_t m_iSlot = 0;                // class or state function: its slot; global: its code address
    int32_t m_iFrameSize = 0;
    int32_t m_iReserved = 0;
    int32_t* m_pParamTypes = nullptr;   // counted, m_iParamCount codes
};

// One variable of a script class.
class cVarClass
{
public:
    cVarClass() = default;
    virtual ~cVarClass();
    cVarClass(const cVarClass&) = delete;
    cVarClass& operator=(const cVarClass&) = delete;

    char* m_pName = nullptr;   // counted
    int32_t m_iWord = 0;       // copied from the compiled record, not used at run time
    int32_t m_iOffset = 0;     // byte offset in the object's script data
    int32_t m_iReserved = 0;
};
