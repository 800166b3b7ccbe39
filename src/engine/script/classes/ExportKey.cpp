/*
 * Creates the record of an exported function and ties it to its native implementation. ExportFnc
 * copies the name and parameter types into memory the record owns; Bind, called after it, checks
 * them against the native signature and takes over its function pointers. WordKindOf reduces a
 * script type to the word kind that this check compares.
 */
#include "engine/script/classes/ExportKey.h"

#include <cstdarg>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/vm/StrHash.h"

eScrWordKind WordKindOf(int32_t type)
{
    switch (type) {
    case ScrType::tInt:
    case ScrType::tBool:
    case ScrType::tChar:
    case ScrType::tShort: return WORD_INT;
    case ScrType::tFloat: return WORD_FLOAT;
    case ScrType::tString: return WORD_STRING;
    case ScrType::tVoid: return WORD_VOID;
    case ScrType::tObject: return WORD_OBJECT;
    // A type from 0 to just below kFirstBuiltin counts as an object; a negative or unlisted one
    // gives WORD_ANY.
    default: return type >= 0 && type < ScrType::kFirstBuiltin ? WORD_OBJECT : WORD_ANY;
    }
}

cExportKey::~cExportKey()
{
    if (m_pName)
        cDebugSystem::SafeFree(m_pName);
    if (m_pData)
        cDebugSystem::SafeFree(m_pData);
}

void cExportKey::Destroy()
{
    delete this;
}

cExportKey* cExportKey::GetExportKey()
{
    cExportKey* key = new cExportKey;
    return key;
}

void* cExportKey::AllocMem(size_t bytes)
{
    return cDebugSystem::SafeMalloc(bytes);
}

cExportKey* cExportKey::ExportFnc(const char* name, int32_t latent, int32_t returnType, int32_t index, ...)
{
    guard(cExportKey::ExportFnc);
    cExportKey* key = GetExportKey();
    key->m_iType = returnType;
    key->m_pName = ScrStrDup(name);
    key->m_iIndex = index;

    int32_t types[kMaxExportParams];
    int32_t count = 0;
    bool hasFloat = false;
    bool hasOther = false;
    va_list args;
    va_start(args, index);
    while (count < kMaxExportParams) {
        // The caller closes the types with -1. Without it, the loop would read arguments that were
        // never passed, up to kMaxExportParams.
        const int32_t type = va_arg(args, int32_t);
        if (type == -1)
            break;
        types[count++] = type;
        (type == ScrType::tFloat ? hasFloat : hasOther) = true;
    }
    va_end(args);
    if (hasFloat && hasOther)
        Printf(CH_SCRIPT, "WARNING Exported Function contains float and other type parameters %s\n", name ? name : "");

    key->m_iCount = count;
    key->m_pData = static_cast<int32_t*>(AllocMem(sizeof(int32_t) * (count ? count : 1)));
    if (count)
        std::memcpy(key->m_pData, types, sizeof(int32_t) * count);
    key->m_bLatent = latent;
    return key;
    unguard;
}

void cExportKey::Bind(const tNativeSig& native)
{
    guard(cExportKey::Bind);
    const char* name = m_pName ? m_pName : "";
    // The native function may take more parameters than declared, not fewer: 2 declared against 3
    // native passes, 3 against 2 is an error.
    if (native.m_iArity < m_iCount)
        error_exit(CH_SCRIPT, "Exported function %s takes %d parameters, its native function %d\n", name, m_iCount,
                   native.m_iArity);
    for (int32_t i = 0; i < m_iCount; i++) {
        const eScrWordKind want = WordKindOf(m_pData[i]);
        // Only WORD_ANY on the native side waives the check; a declared type that maps to WORD_ANY
        // still fails against a native WORD_INT.
        if (native.m_aArgs[i] != WORD_ANY && native.m_aArgs[i] != want)
            error_exit(CH_SCRIPT, "Exported function %s: parameter %d does not match its native type\n", name, i + 1);
    }
    const eScrWordKind result = WordKindOf(m_iType);
    // A result declared void accepts whatever the native function returns.
    if (result != WORD_VOID && native.m_eReturn != WORD_ANY && native.m_eReturn != result)
        error_exit(CH_SCRIPT, "Exported function %s: the result does not match its native type\n", name);
    m_pfnCall = native.m_pfnCall;
    m_pfnAccepts = native.m_pfnAccepts;
    // This is the native arity, which can exceed m_iCount.
    m_iNativeWords = native.m_iArity;
    unguard;
}
