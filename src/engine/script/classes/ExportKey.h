#pragma once
// One exported variable, constant or function of a native class or module.

#include <cstddef>
#include <cstdint>

#include "engine/script/classes/NativeThunk.h"
#include "engine/script/vm/ScrArena.h"
#include "engine/script/vm/ScrTypes.h"

inline constexpr int kMaxExportParams = 15;

class cExportKey
{
public:
    cExportKey() = default;
    virtual ~cExportKey();
    virtual void Destroy();
    cExportKey(const cExportKey&) = delete;
    cExportKey& operator=(const cExportKey&) = delete;

    static cExportKey* GetExportKey();
    static void* AllocMem(size_t bytes);

    // A function record: name, latent flag, return type, a word that is always
    // -1, then at most 15 parameter type codes ending with -1. A list that mixes
    // tFloat with other types is warned about and still built.
    static cExportKey* ExportFnc(const char* name, int32_t latent, int32_t returnType, int32_t index, ...);

    // Binds a function record to the thunk of its native function. The native
    // signature must take the exported parameters (and may take further words,
    // which the machine passes after them) and give the exported result; a
    // mismatch is an error, as every call would misread its words.
    void Bind(const tNativeSig& native);

    // The parameter types of a function record.
    const int32_t* GetParamTypes() const { return m_pData; }
    // The value of a constant record.
    int32_t GetConstant() const { return m_pData ? m_pData[0] : 0; }
    // The words a call passes: the parameters, and any further words the
    // native function takes after them.
    int32_t GetCallWords() const { return m_iNativeWords > m_iCount ? m_iNativeWords : m_iCount; }

    int32_t m_iType = ScrType::tVoid;  // variable or constant: its type; function: its return type
    char* m_pName = nullptr;
    int32_t m_iIndex = 0;              // member variable: byte offset; else: position in its list
    tScrAddr m_uAddress = 0;           // static variable: its script address
    tNativeThunk m_pfnCall = nullptr;  // function: the thunk of the native function
    tNativeAccepts m_pfnAccepts = nullptr;   // member function: the test of the object's class
    int32_t m_iNativeWords = 0;        // function: the words its native function takes
    int32_t m_iCount = 0;              // function: parameter count; constant: 1; variable: 0
    int32_t* m_pData = nullptr;        // function: parameter types; constant: its 4-byte value
    int32_t m_iBaseIndex = -1;         // base-function index for the root class's functions
    int32_t m_iTag = 0;
    int32_t m_bLatent = 0;             // the function starts or may run a latent wait
};
