/*
 * Looks up names for the compiler's definitions and releases what a definition holds. FindLocal
 * and FindState try the definition's own lists first, then recurse into the base class or the
 * owner, finding classes by index in the tables of cTreeNod. Searches by number compare identifier
 * indices, while searches by text need g_pScrIdents and find nothing without it.
 */
#include "engine/script/compiler/GlDef.h"

#include <cstring>

#include "engine/script/compiler/ImpTree.h"
#include "engine/script/compiler/ScrGlobals.h"
#include "engine/script/compiler/TreeNod.h"
#include "engine/script/vm/StrTable.h"

// While this is true, the destructor frees only the entries and leaves the parameter types, the
// auto table and the three member lists alone.
bool cGlDef::m_bBulkRelease = false;

namespace {

// A missing list counts as empty. With duplicate names the lowest index wins.
int32_t SearchByIndex(const cList<cGlDef*>* list, int32_t name)
{
    if (!list)
        return -1;
    for (int32_t i = 0; i < list->GetCount(); i++)
        if ((*list->GetAt(i))->m_iName == name)
            return i;
    return -1;
}

int32_t SearchByText(const cList<cGlDef*>* list, const char* text)
{
    if (!list || !text || !g_pScrIdents)
        return -1;
    for (int32_t i = 0; i < list->GetCount(); i++) {
        const char* name = g_pScrIdents->GetText((*list->GetAt(i))->m_iName);
        if (name && std::strcmp(name, text) == 0)
            return i;
    }
    return -1;
}

const char* IdentText(int32_t name)
{
    return g_pScrIdents ? g_pScrIdents->GetText(name) : nullptr;
}

} // namespace

// Copies pointers, not what they point to, so both definitions share the same lists, parameter
// types and auto table. m_pEntries is left out of the copy.
cGlDef::cGlDef(const cGlDef& other)
{
    guard(cGlDef::cGlDef);
    m_iName = other.m_iName;
    m_iBase = other.m_iBase;
    m_bKind = other.m_bKind;
    m_iSize = other.m_iSize;
    m_bBaseKind = other.m_bBaseKind;
    m_dwFlags = other.m_dwFlags;
    m_iType = other.m_iType;
    m_iParCount = other.m_iParCount;
    m_pParTypes = other.m_pParTypes;
    m_iFile = other.m_iFile;
    m_pStates = other.m_pStates;
    m_pFunctions = other.m_pFunctions;
    m_pVars = other.m_pVars;
    m_pAutoTable = other.m_pAutoTable;
    m_ppEntryCode = other.m_ppEntryCode;
    m_pOwner = other.m_pOwner;
    m_pSelf = other.m_pSelf;
    m_pNode = other.m_pNode;
    m_iClassIdx = other.m_iClassIdx;
    m_iGlIdx = other.m_iGlIdx;
    m_iFrameSize = other.m_iFrameSize;
    m_iStateIdx = other.m_iStateIdx;
    m_iBaseClassIdx = other.m_iBaseClassIdx;
    unguard;
}

cGlDef::~cGlDef()
{
    // The entries go before the bulk test, so they are freed in either mode. Each element is freed
    // first, as the list is needed to reach them.
    if (m_pEntries) {
        for (int32_t i = 0; i < m_pEntries->GetCount(); i++)
            cDebugSystem::SafeFree(*m_pEntries->GetAt(i));
        delete m_pEntries;
    }
    if (m_bBulkRelease)
        return;
    if (m_pParTypes)
        cDebugSystem::SafeFree(m_pParTypes);
    if (m_pAutoTable)
        cDebugSystem::SafeFree(m_pAutoTable);
    delete m_pStates;
    delete m_pFunctions;
    delete m_pVars;
}

int32_t cGlDef::SearchState(int32_t name) const { return SearchByIndex(m_pStates, name); }
int32_t cGlDef::SearchState(const char* text) const { return SearchByText(m_pStates, text); }
int32_t cGlDef::SearchVar(int32_t name) const { return SearchByIndex(m_pVars, name); }
int32_t cGlDef::SearchVar(const char* text) const { return SearchByText(m_pVars, text); }
int32_t cGlDef::SearchFnc(int32_t name) const { return SearchByIndex(m_pFunctions, name); }
int32_t cGlDef::SearchFnc(const char* text) const { return SearchByText(m_pFunctions, text); }

// Variables come before functions and functions before states, so a variable hides a function of
// the same name. A base in the class list settles the search, since the recursion also covers that
// base's own bases and owner. A miss in an imported base, or a base index outside its table, goes
// on to this definition's owner.
int cGlDef::FindLocal(int32_t name, int32_t* localIndex, cGlDef** def, cImpTree** entry)
{
    guard(cGlDef::FindLocal);
    int32_t at = SearchVar(name);
    if (at >= 0) {
        if (def)
            *def = *m_pVars->GetAt(at);
        return 1;
    }
    at = SearchFnc(name);
    if (at >= 0) {
        if (def)
            *def = *m_pFunctions->GetAt(at);
        return 1;
    }
    at = SearchState(name);
    if (at >= 0) {
        if (def)
            *def = *m_pStates->GetAt(at);
        return 1;
    }

    if (m_iBaseClassIdx >= 0) {
        if (m_dwFlags & DEFF_IMPORTED_BASE) {
            const cList<cImpTree*>* table = cTreeNod::m_pImpTable;
            if (table && m_iBaseClassIdx < table->GetCount()) {
                cImpTree* base = *table->GetAt(m_iBaseClassIdx);
                // An import entry holds its name as text, so the identifier index has to be turned
                // into text before comparing.
                const char* text = IdentText(name);
                if (text && base->m_pName && std::strcmp(base->m_pName, text) == 0) {
                    *localIndex = 2;
                    if (entry)
                        *entry = base;
                    return 1;
                }
                if (text && base->SearchAll(text, entry) >= 0) {
                    *localIndex = 2;
                    return 1;
                }
            }
        } else {
            const cList<cGlDef*>* classes = cTreeNod::m_pClassList;
            if (classes && m_iBaseClassIdx < classes->GetCount()) {
                cGlDef* base = *classes->GetAt(m_iBaseClassIdx);
                // FindLocal does not test the name of the definition it is called on, so the
                // base's own name is compared before recursing.
                if (base->m_iName == name) {
                    if (def)
                        *def = base;
                    *localIndex = 0;
                    return 1;
                }
                // Cyclic class chains are refused by the inheritance pass.
                if (base != this)
                    return base->FindLocal(name, localIndex, def, entry);
                // A class that is its own base ends as not found instead of recursing forever.
                return 0;
            }
        }
    }

    if (!m_pOwner)
        return 0;
    // Only an owner that is a class can be found by its own name here; for other owners the search
    // goes straight to their contents.
    if (m_pOwner->m_iName == name && m_pOwner->m_bKind == DEF_CLASS) {
        if (def)
            *def = m_pOwner;
        return 1;
    }
    return m_pOwner->FindLocal(name, localIndex, def, entry);
    unguard;
}

// Follows a path like FindLocal's for states alone. Imported bases are not searched, so a class
// with one continues at its owner. Unlike in FindLocal, a base index outside the class list ends
// the search with 0.
int cGlDef::FindState(int32_t name, cGlDef** def)
{
    guard(cGlDef::FindState);
    const int32_t at = SearchState(name);
    if (at >= 0) {
        if (def)
            *def = *m_pStates->GetAt(at);
        return 1;
    }
    if (m_iBaseClassIdx >= 0 && !(m_dwFlags & DEFF_IMPORTED_BASE) && m_bKind == DEF_CLASS) {
        const cList<cGlDef*>* classes = cTreeNod::m_pClassList;
        if (classes && m_iBaseClassIdx < classes->GetCount()) {
            cGlDef* base = *classes->GetAt(m_iBaseClassIdx);
            return base != this ? base->FindState(name, def) : 0;
        }
        return 0;
    }
    return m_pOwner ? m_pOwner->FindState(name, def) : 0;
    unguard;
}

// The array grows by one element per call and may move, so a pointer to it must not be kept across
// calls. With two types present, it is resized to 12 bytes, the new type goes to element 2 and the
// count becomes 3. A negative count is taken as 0.
void cGlDef::AddParamType(int32_t type)
{
    guard(cGlDef::AddParamType);
    const size_t count = static_cast<size_t>(m_iParCount < 0 ? 0 : m_iParCount);
    m_pParTypes = static_cast<int32_t*>(cDebugSystem::SafeRealloc(sizeof(int32_t) * (count + 1), m_pParTypes));
    m_pParTypes[count] = type;
    m_iParCount = static_cast<int32_t>(count + 1);
    unguard;
}
