#pragma once
// The intermediate instruction of the script compiler: what code generation
// makes, the resolution pass rewrites and the driver turns into the 8-byte
// instructions of a compiled module. Every instruction is also entered into
// one registry, so that the driver frees all of them, also those that a
// failed generation left outside the code list.

#include <cstdint>

class cGlDef;

class cIntCod
{
public:
    cIntCod(uint8_t group, uint8_t opcode, int32_t operand, cIntCod* next, cIntCod* branch);
    cIntCod(const cIntCod&) = delete;
    cIntCod& operator=(const cIntCod&) = delete;
    virtual ~cIntCod();

    // Deletes every instruction made since the last call.
    static void DeleteAll();
    static int32_t GetLiveCount();

    int32_t m_iOperand = 0;
    uint8_t m_cGroup = 0;
    uint8_t m_cOpcode = 0;
    cGlDef* m_pDef = nullptr;      // the function a call or an entry refers to
    int32_t m_iModule = -1;        // module of the code that made it
    int32_t m_iFile = -1;
    int32_t m_iLine = -1;
    // Index within its module. 32 bits: branch operands are 32-bit words, so a
    // module of any size keeps its targets.
    int32_t m_iNumber = 0;
    cIntCod* m_pNext = nullptr;
    cIntCod* m_pBranch = nullptr;
    // The class operand is an imported class: no module owns it, nothing relocates it.
    bool m_bImportedClass = false;

private:
    cIntCod* m_pPrevLive = nullptr;
    cIntCod* m_pNextLive = nullptr;
};

// The source position new instructions take; -1 once code generation is over.
extern int32_t g_iScrCodeFile;
extern int32_t g_iScrCodeLine;

cIntCod* new_int_cod(uint8_t group, uint8_t opcode, int32_t operand, cIntCod* next = nullptr,
                     cIntCod* branch = nullptr);
