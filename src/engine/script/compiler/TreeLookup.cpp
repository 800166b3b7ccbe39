// Name lookup of the syntax tree: the searches of the symbol tables, the
// lookup from a node outward and the resolution of calls.

#include "engine/script/compiler/TreeNod.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/compiler/GlDef.h"
#include "engine/script/compiler/ImpTree.h"
#include "engine/script/compiler/ScrError.h"
#include "engine/script/compiler/ScrGlobals.h"
#include "engine/script/vm/ScrTypes.h"
#include "engine/script/vm/StrHash.h"
#include "engine/script/vm/StrTable.h"

namespace {

constexpr int ERR_LOCAL_INFO = -11;
constexpr int ERR_INVALID_CALL = -36;
constexpr int ERR_CLASS_TYPE = -37;
constexpr int ERR_GENERAL = -52;

const char* IdentText(int32_t name)
{
    // Null while no identifier table is set up, so the searches below test the text before
    // comparing it.
    return g_pScrIdents ? g_pScrIdents->GetText(name) : nullptr;
}

// An index outside the table, such as the -1 of a failed search, gives null, so a search result
// can be passed straight in. ClassAt keeps the same rule.
cImpTree* ImpAt(int32_t index)
{
    const cList<cImpTree*>* table = cTreeNod::m_pImpTable;
    return table && index >= 0 && index < table->GetCount() ? *table->GetAt(index) : nullptr;
}

cGlDef* ClassAt(int32_t index)
{
    const cList<cGlDef*>* classes = cTreeNod::m_pClassList;
    return classes && index >= 0 && index < classes->GetCount() ? *classes->GetAt(index) : nullptr;
}

// Every argument accepted by its parameter (no reverse conversion); with
// convert set, the argument types become the conversion codes.
bool Accepts(const int32_t* params, int32_t* argTypes, int32_t count, bool convert)
{
    // The whole list is tested before a single type is rewritten. A refused candidate therefore
    // leaves argTypes as it was, and the next function of the same name is tried against the real
    // argument types.
    for (int32_t i = 0; i < count; i++)
        if (ScrType::CheckType(params[i], argTypes[i], nullptr, false) == -1)
            return false;
    if (convert) {
        // From here on argTypes holds conversion codes, no longer types, so the array must not go
        // into a second lookup.
        for (int32_t i = 0; i < count; i++) {
            int32_t code = 0;
            ScrType::CheckType(params[i], argTypes[i], &code, false);
            argTypes[i] = code;
        }
    }
    return true;
}

// Follows a script class chain from start to its first imported class; null
// when the chain ends without one. A variable starts at its declared class.
cImpTree* FirstImported(const cGlDef* start)
{
    const cGlDef* record = start;
    // A chain without repeats can't be longer than the class list, so the step limit stops classes
    // that derive from each other in a circle; such a chain ends as null instead of looping for
    // good.
    const int32_t limit = cTreeNod::m_pClassList ? cTreeNod::m_pClassList->GetCount() + 1 : 1;
    for (int32_t step = 0; record && step <= limit; step++) {
        if (record->m_iBaseClassIdx < 0)
            return nullptr;
        // With this flag m_iBaseClassIdx counts in the import table, without it in the class list,
        // so the flag decides how the index is read.
        if (record->m_dwFlags & DEFF_IMPORTED_BASE)
            return ImpAt(record->m_iBaseClassIdx);
        record = ClassAt(record->m_iBaseClassIdx);
    }
    return nullptr;
}

int Report(const cTreeNod* node, int code, const char* text)
{
    return ScrError(nullptr, node->m_iFile, code, text, node->m_wLine, -1, "", -1);
}

} // namespace

// Compares text, since imported records store their names as strings and not as identifier
// indices. The first record of that name wins, whatever its kind.
int32_t cTreeNod::SearchImp(int32_t name)
{
    const char* text = IdentText(name);
    if (!text || !m_pImpTable)
        return -1;
    for (int32_t i = 0; i < m_pImpTable->GetCount(); i++) {
        const cImpTree* record = *m_pImpTable->GetAt(i);
        if (record->m_pName && std::strcmp(record->m_pName, text) == 0)
            return i;
    }
    return -1;
}

// Passes over imported classes, so a class doesn't hide a global import of the same name.
int32_t cTreeNod::SearchImpGl(int32_t name)
{
    const char* text = IdentText(name);
    if (!text || !m_pImpTable)
        return -1;
    for (int32_t i = 0; i < m_pImpTable->GetCount(); i++) {
        const cImpTree* record = *m_pImpTable->GetAt(i);
        if (record->m_bKind != IMP_CLASS && record->m_pName && std::strcmp(record->m_pName, text) == 0)
            return i;
    }
    return -1;
}

int32_t cTreeNod::SearchGl(int32_t name)
{
    if (!m_pClassList)
        return -1;
    for (int32_t i = 0; i < m_pClassList->GetCount(); i++)
        if ((*m_pClassList->GetAt(i))->m_iName == name)
            return i;
    return -1;
}

// The hash value is the function's index in m_pGlFncList. One answer per name comes back, so
// overloads have to be told apart by walking the bucket, as SearchPlainCall does.
int32_t cTreeNod::SearchGlFnc(int32_t name)
{
    const char* text = IdentText(name);
    if (!text || !m_pGlFncHash)
        return -1;
    return m_pGlFncHash->FindValue(text, -1);
}

// Tries imports, then script classes, then global functions. The index belongs to whichever table
// matched: def is written for the last two and left alone for an import, so a caller that must
// tell them apart has to set def to null first.
int32_t cTreeNod::SearchAll(int32_t name, cGlDef** def)
{
    int32_t at = SearchImp(name);
    if (at >= 0)
        return at;
    at = SearchGl(name);
    if (at >= 0) {
        if (def)
            *def = *m_pClassList->GetAt(at);
        return at;
    }
    at = SearchGlFnc(name);
    if (at >= 0 && m_pGlFncList && at < m_pGlFncList->GetCount()) {
        if (def)
            *def = *m_pGlFncList->GetAt(at);
        return at;
    }
    return -1;
}

// Here the script's own global functions come before the imports, so a script function hides an
// import of the same name; SearchAll asks in the opposite order.
int32_t cTreeNod::SearchGlAll(int32_t name, cGlDef** def)
{
    const int32_t at = SearchGlFnc(name);
    if (at >= 0 && m_pGlFncList && at < m_pGlFncList->GetCount()) {
        if (def)
            *def = *m_pGlFncList->GetAt(at);
        return at;
    }
    return SearchImpGl(name);
}

// Turns the outcome of a lookup into a reference kind. An imported entry outranks a script record,
// and localIndex is read as an import table index when both are null.
uint8_t cTreeNod::GetElt(int32_t localIndex, const cGlDef* def, const cImpTree* entry)
{
    if (entry) {
        if (entry->m_bKind == IMP_CLASS)
            return REF_IMP_CLASS;
        if (entry->m_bKind == IMP_FUNCTION)
            return REF_IMP_MEMBER_FNC;
        return REF_IMP_MEMBER_VAR;
    }
    if (def) {
        switch (def->m_bKind) {
        case DEF_CLASS: return REF_CLASS;
        case DEF_VARIABLE: return REF_VARIABLE;
        case DEF_FUNCTION: return def->m_pOwner ? REF_MEMBER_FNC : REF_GLOBAL_FNC;
        case DEF_STATE: return REF_STATE;
        case DEF_PARAM: return REF_PARAM;
        case DEF_REF_PARAM: return REF_REF_PARAM;
        case DEF_MANAGED: return REF_MANAGED;
        default: return REF_UNRESOLVED;
        }
    }
    if (const cImpTree* global = ImpAt(localIndex)) {
        if (global->m_bKind == IMP_VARIABLE)
            return REF_IMP_GLOBAL_VAR;
        if (global->m_bKind == IMP_CONSTANT)
            return REF_IMP_GLOBAL_CONST;
        return REF_IMP_GLOBAL_FNC;
    }
    return REF_UNRESOLVED;
}

// Resolves a name outward from this node. A node bound to a script record answers from that record
// alone; one bound to an imported record tries it and then the globals; an unbound node asks its
// own definition, then its parent, and reaches the globals when it is the root. Inner names thus
// hide outer ones.
int cTreeNod::FindLocal(int32_t name, int32_t* localIndex, cGlDef** def, cImpTree** entry)
{
    guard(cTreeNod::FindLocal);
    if (m_pResDef)
        return m_pResDef->FindLocal(name, localIndex, def, entry);
    if (m_pResEntry) {
        const char* text = IdentText(name);
        const int32_t at = text ? m_pResEntry->SearchAll(text, entry) : -1;
        *localIndex = at;
        if (at >= 0)
            return 1;
    } else {
        if (m_pDef && m_pDef->FindLocal(name, localIndex, def, entry))
            return 1;
        if (m_pParent)
            return m_pParent->FindLocal(name, localIndex, def, entry);
    }
    const int32_t at = SearchGlAll(name, def);
    *localIndex = at;
    return at >= 0 ? 1 : 0;
    unguard;
}

// Walks up to the enclosing class and lets its definition search. Outside a class the answer is a
// silent 0; a class node without a definition is reported and gives 0 as well.
int cTreeNod::FindState(int32_t name, cGlDef** def)
{
    guard(cTreeNod::FindState);
    cTreeNod* node = this;
    while (node && node->m_tip != TN_CLASS)
        node = node->m_pParent;
    if (!node)
        return 0;
    if (!node->m_pDef) {
        Report(this, ERR_LOCAL_INFO, "");
        return 0;
    }
    return node->m_pDef->FindState(name, def);
    unguard;
}

cTreeNod* cTreeNod::EnclosingClass()
{
    cTreeNod* node = this;
    while (node && node->m_tip != TN_CLASS)
        node = node->m_pParent;
    return node;
}

// Picks the first function whose name and parameter count are equal and whose parameters accept
// the arguments, so list order decides between overloads that would both fit. With convert set, a
// hit rewrites argTypes; a miss leaves it alone.
int32_t cTreeNod::Search_Fnc(cList<cImpTree*>* list, int32_t count, const char* name, cImpTree** record,
                             int32_t* argTypes, bool convert)
{
    if (!list || !name)
        return -1;
    for (int32_t i = 0; i < list->GetCount(); i++) {
        cImpTree* function = *list->GetAt(i);
        if (!function->m_pName || std::strcmp(function->m_pName, name) != 0 || function->m_iCount != count)
            continue;
        // Accepts reads the type list as soon as there is an argument, so a record without one can
        // match just an empty call.
        if (count > 0 && !function->m_pData)
            continue;
        if (Accepts(function->m_pData, argTypes, count, convert)) {
            if (record)
                *record = function;
            return i;
        }
    }
    return -1;
}

int32_t cTreeNod::Search_FncIdx(cList<cGlDef*>* list, int32_t count, const char* name, cGlDef** record,
                                int32_t* argTypes, bool convert)
{
    if (!list || !name)
        return -1;
    for (int32_t i = 0; i < list->GetCount(); i++) {
        cGlDef* function = *list->GetAt(i);
        const char* text = IdentText(function->m_iName);
        if (!text || std::strcmp(text, name) != 0 || function->m_iParCount != count)
            continue;
        if (count > 0 && !function->m_pParTypes)
            continue;
        if (Accepts(function->m_pParTypes, argTypes, count, convert)) {
            if (record)
                *record = function;
            return i;
        }
    }
    return -1;
}

// Moves *record one step up its base chain. A base number outside the table, -1 for example, makes
// it null, which is what ends the walks in SearchImportChain and SearchScrFnc.
void cTreeNod::SearchBaseImport(cImpTree** record)
{
    if (record && *record)
        *record = ImpAt((*record)->m_iBaseNumber);
}

// Looks in this node's own definition for a function with the name and parameter count of fn whose
// parameters accept those of fn. Entries with another owner are passed over. The answer is an
// index into m_pFunctions, or -1.
int32_t cTreeNod::FunctionInherited(const cGlDef* fn)
{
    if (!m_pDef || !m_pDef->m_pFunctions || !fn)
        return -1;
    const cList<cGlDef*>* list = m_pDef->m_pFunctions;
    for (int32_t i = 0; i < list->GetCount(); i++) {
        const cGlDef* other = *list->GetAt(i);
        if (other->m_pOwner != m_pDef || other->m_iName != fn->m_iName || other->m_iParCount != fn->m_iParCount)
            continue;
        bool same = true;
        for (int32_t k = 0; k < fn->m_iParCount && same; k++)
            same = ScrType::CheckType(other->m_pParTypes[k], fn->m_pParTypes[k], nullptr, false) != -1;
        if (same)
            return i;
    }
    return -1;
}

// Searches an imported record and its imported bases for a function. With
// matchSelf the records' own names are tried first (the record itself answers).
int32_t cTreeNod::SearchImportChain(cImpTree* record, const char* name, int32_t* argTypes, int32_t argCount,
                                    cImpTree** entry, bool matchSelf)
{
    // Ends walks over records whose base numbers form a circle. With 3 records the limit is 4, so
    // a chain through all of them still fits.
    const int32_t limit = m_pImpTable ? m_pImpTable->GetCount() + 1 : 1;
    if (matchSelf) {
        cImpTree* current = record;
        for (int32_t step = 0; current && step < limit; step++) {
            if (current->m_pName && std::strcmp(current->m_pName, name) == 0 && current->m_iCount == argCount &&
                (argCount == 0 || current->m_pData) && Accepts(current->m_pData, argTypes, argCount, true)) {
                if (entry)
                    *entry = current;
                // The index is the record's place in the import table here, whereas the second
                // walk returns a place in one class's m_pFunctions.
                for (int32_t i = 0; m_pImpTable && i < m_pImpTable->GetCount(); i++)
                    if (*m_pImpTable->GetAt(i) == current)
                        return i;
                return 0;
            }
            SearchBaseImport(&current);
        }
    }
    cImpTree* current = record;
    for (int32_t step = 0; current && step < limit; step++) {
        // A nearer class is searched in full before its base, so its function hides one of the
        // base that would fit too.
        const int32_t at = Search_Fnc(current->m_pFunctions, argCount, name, entry, argTypes, true);
        if (at >= 0)
            return at;
        SearchBaseImport(&current);
    }
    return -1;
}

// A member access with an object goes to SearchMemberCall, a name already bound to an imported
// global function is checked against that one record, and the rest goes to SearchPlainCall. On
// success argTypes holds conversion codes, and the index counts in the table or function list that
// matched.
int32_t cTreeNod::SearchFnc(const char* name, int32_t* argTypes, int32_t argCount, cGlDef** def, cImpTree** entry)
{
    guard(cTreeNod::SearchFnc);
    if (!name)
        return Report(this, ERR_GENERAL, "");
    if (m_pChild[0] && (m_tip == TN_MEMBER || m_tip == TN_MEMBER_INDEX))
        return SearchMemberCall(name, argTypes, argCount, def, entry);
    if (m_bRefKind == REF_IMP_GLOBAL_FNC) {
        cImpTree* global = ImpAt(m_iLocalIdx);
        if (!global || global->m_iCount != argCount || (argCount > 0 && !global->m_pData) ||
            !Accepts(global->m_pData, argTypes, argCount, true))
            return Report(this, ERR_INVALID_CALL, name);
        if (entry)
            *entry = global;
        return m_iLocalIdx;
    }
    return SearchPlainCall(name, argTypes, argCount, def, entry);
    unguard;
}

int32_t cTreeNod::SearchMemberCall(const char* name, int32_t* argTypes, int32_t argCount, cGlDef** def,
                                   cImpTree** entry)
{
    cTreeNod* object = m_pChild[0];
    // The binding of the member name settles that the function is imported. Which overload is
    // meant depends on the argument types, so the chain is searched anew from the object's class.
    if (m_pResEntry && m_pResEntry->m_bKind == IMP_FUNCTION) {
        cImpTree* start = nullptr;
        if (object->m_pResDef) {
            start = FirstImported(object->m_pResDef);
        } else if (object->m_pResEntry || object->m_bRefKind >= REF_IMP_GLOBAL_FNC) {
            if (object->m_iLocalIdx < 0)
                return Report(this, ERR_GENERAL, name);
            start = object->m_pResEntry && object->m_pResEntry->m_bKind == IMP_CLASS ? object->m_pResEntry
                                                                                   : ImpAt(object->m_iLocalIdx);
        }
        if (!start)
            return Report(this, ERR_CLASS_TYPE, name);
        const int32_t at = SearchImportChain(start, name, argTypes, argCount, entry, false);
        return at >= 0 ? at : Report(this, ERR_CLASS_TYPE, name);
    }
    if (!m_pResDef || m_pResDef->m_bKind != DEF_FUNCTION)
        return Report(this, ERR_GENERAL, name);

    // The list searched depends on what the object is.
    const cGlDef* target = object->m_pResDef;
    // For a class-typed object the type code is the identifier index of the class name, and its
    // sign is a reference mark, hence the absolute value before SearchGl. A code that names no
    // class gives -1 and then a null scope, which is reported below.
    const cGlDef* scope = nullptr;
    if (target && target->m_bKind == DEF_CLASS)
        scope = target;
    else if (target && (target->m_bKind == DEF_VARIABLE || target->m_bKind == DEF_PARAM ||
                        target->m_bKind == DEF_REF_PARAM || target->m_bKind == DEF_MANAGED))
        scope = ClassAt(SearchGl(std::abs(target->m_iType)));
    else if (target && target->m_bKind == DEF_STATE)
        scope = target;
    else
        scope = ClassAt(SearchGl(std::abs(object->m_iResultType)));
    const int32_t at = scope ? Search_FncIdx(scope->m_pFunctions, argCount, name, def, argTypes, true) : -1;
    return at >= 0 ? at : Report(this, ERR_GENERAL, name);
}

// Searches from the inside out: functions of the enclosing definitions up to the class, then
// global script functions, then the class's imported bases.
int32_t cTreeNod::SearchPlainCall(const char* name, int32_t* argTypes, int32_t argCount, cGlDef** def,
                                  cImpTree** entry)
{
    cImpTree* imported = nullptr;
    bool inClass = false;
    for (cTreeNod* node = m_pParent; node; node = node->m_pParent) {
        if (node->m_pDef && node->m_pDef->m_pFunctions) {
            const int32_t at = Search_FncIdx(node->m_pDef->m_pFunctions, argCount, name, def, argTypes, true);
            if (at >= 0)
                return at;
        }
        if (node->m_tip == TN_CLASS) {
            if (!node->m_pDef)
                return Report(this, ERR_LOCAL_INFO, name);
            // Kept for the last step, after the global functions. The chain of a class has to
            // reach an imported class for the search to go on.
            imported = FirstImported(node->m_pDef);
            if (!imported)
                return Report(this, ERR_GENERAL, name);
            inClass = true;
            break;
        }
    }

    // Global functions take exactly the argument types (a reference mark aside).
    if (m_pGlFncHash && m_pGlFncList) {
        const int32_t bucket = m_pGlFncHash->Key(name);
        // Several functions may share a name, so the whole bucket is walked instead of taking the
        // single answer of FindValue.
        for (const cHNod* node = m_pGlFncHash->GetBucket(bucket)->m_pNext; node; node = node->m_pNext) {
            if (!cStrHash::NamesMatch(node->m_pName, name))
                continue;
            const int32_t index = node->m_iValue;
            if (index < 0 || index >= m_pGlFncList->GetCount())
                continue;
            cGlDef* function = *m_pGlFncList->GetAt(index);
            if (function->m_iParCount != argCount)
                continue;
            bool exact = true;
            // Compares absolute values: a parameter of type -7 takes an argument of type 7, but no
            // conversion between different types is considered.
            for (int32_t i = 0; i < argCount && exact; i++)
                exact = std::abs(function->m_pParTypes[i]) == std::abs(argTypes[i]);
            if (exact) {
                // The match is settled; this call is there to put the conversion codes into
                // argTypes, as the other paths do.
                Accepts(function->m_pParTypes, argTypes, argCount, true);
                if (def)
                    *def = function;
                return index;
            }
        }
    }
    if (!inClass)
        return Report(this, ERR_GENERAL, name);
    const int32_t at = SearchImportChain(imported, name, argTypes, argCount, entry, true);
    return at >= 0 ? at : Report(this, ERR_INVALID_CALL, name);
}

// Unlike SearchPlainCall it starts at this node itself, leaves argTypes unchanged and doesn't look
// at global functions. A script function fills entryCode, def and frameSize, an imported one fills
// impClass. The index counts in the function list that matched, and -1 means not found.
int32_t cTreeNod::SearchScrFnc(const char* name, int32_t* argTypes, int32_t argCount, int32_t* frameSize,
                               int32_t* impClass, cIntCod*** entryCode, cGlDef** def)
{
    guard(cTreeNod::SearchScrFnc);
    for (cTreeNod* node = this; node; node = node->m_pParent) {
        if (node->m_pDef && node->m_pDef->m_pFunctions) {
            cGlDef* function = nullptr;
            const int32_t at = Search_FncIdx(node->m_pDef->m_pFunctions, argCount, name, &function, argTypes, false);
            if (at >= 0) {
                if (entryCode)
                    *entryCode = function->m_ppEntryCode;
                if (def)
                    *def = function;
                if (frameSize)
                    *frameSize = function->m_iFrameSize;
                return at;
            }
        }
        if (node->m_tip != TN_CLASS)
            continue;
        if (!node->m_pDef) {
            Report(this, ERR_LOCAL_INFO, name);
            return -1;
        }
        const int32_t limit = m_pImpTable ? m_pImpTable->GetCount() + 1 : 1;
        cImpTree* current = FirstImported(node->m_pDef);
        for (int32_t step = 0; current && step < limit; step++) {
            const int32_t at = Search_Fnc(current->m_pFunctions, argCount, name, nullptr, argTypes, false);
            if (at >= 0) {
                if (impClass) {
                    *impClass = -1;
                    // The table can't be null here, since current was taken from it through ImpAt.
                    for (int32_t i = 0; i < m_pImpTable->GetCount(); i++)
                        if (*m_pImpTable->GetAt(i) == current)
                            *impClass = i;
                }
                return at;
            }
            SearchBaseImport(&current);
        }
        // The innermost enclosing class decides; nodes above it are not searched.
        return -1;
    }
    return -1;
    unguard;
}
