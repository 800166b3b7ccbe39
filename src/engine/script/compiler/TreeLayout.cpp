// Class sizes and frame layout: byte sizes and offsets of class members,
// parameters and locals, and the call-stack words that break, continue and
// return drop on their way out of nested scopes.

#include "engine/script/compiler/TreeNod.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/compiler/TreeInternal.h"
#include "engine/script/vm/ScrTypes.h"

using namespace ScrTree;

namespace {

// Call-stack words a scope of that kind holds while its statements run: a
// block its two, a loop the two of its own block, a switch those two and the
// copy of its value.
int32_t ScopeWords(int32_t kind)
{
    if (kind == TN_BLOCK || IsLoopKind(kind))
        return 2;
    if (IsSwitchKind(kind))
        return 3;
    return 0;
}

} // namespace

int32_t cTreeNod::GetBaseSize(int32_t type)
{
    return ScrType::GetBaseSize(type);
}

int32_t cTreeNod::SizeOf(int32_t type)
{
    return ScrType::SizeOf(type);
}

int32_t cTreeNod::GetClSize(const cGlDef* def)
{
    if (!def)
        return 0;
    if (def->m_bKind == DEF_MANAGED)
        return 12;
    if (def->m_bKind == DEF_REF_PARAM)
        return 4;
    if (def->m_dwFlags & DEFF_IMPORTED_BASE) {
        const cImpTree* imported = ImpAt(def->m_iBaseClassIdx);
        return imported ? imported->m_iObjSize : 0;
    }
    const int32_t count = def->m_iBase > 0 ? def->m_iBase : 1;
    int32_t element;
    if (IsClassType(def->m_iType)) {
        const cGlDef* cls = ClassAt(def->m_iBaseClassIdx);
        element = cls ? cls->m_iSize : 0;
    } else {
        element = GetBaseSize(def->m_iType);
    }
    // A size past the range is no size: the class is reported unsizeable.
    const int64_t bytes = int64_t{ element } * count;
    return bytes <= INT32_MAX ? static_cast<int32_t>(bytes) : 0;
}

int cTreeNod::Sizes()
{
    guard(cTreeNod::Sizes);
    if (!m_pClassList)
        return 1;
    bool progress = true;
    while (progress) {
        progress = false;
        for (int32_t i = 0; i < m_pClassList->GetCount(); i++) {
            cGlDef* cls = *m_pClassList->GetAt(i);
            if (cls->m_bKind != DEF_CLASS || cls->m_iSize >= 1)
                continue;
            // Sizes come from the export file too; one past the range leaves the class unsized.
            int64_t size = 0;
            if (cls->m_bBaseKind == BASE_IMPORTED) {
                const cImpTree* base = ImpAt(cls->m_iBase);
                size = base ? base->m_iObjSize : 0;
            } else if (cls->m_bBaseKind == BASE_SCRIPT) {
                const cGlDef* base = ClassAt(cls->m_iBase);
                size = base ? base->m_iSize : 0;
                if (size < 1)
                    continue;
            }
            size = (size + 3) / 4 * 4 + 8;
            for (int32_t v = 0; cls->m_pVars && v < cls->m_pVars->GetCount(); v++) {
                cGlDef* var = *cls->m_pVars->GetAt(v);
                const int32_t bytes = GetClSize(var);
                if (bytes < 1 || size + bytes > INT32_MAX) {
                    size = 0;
                    break;
                }
                var->m_iGlIdx = static_cast<int32_t>(size);
                size += bytes;
            }
            if (size > INT32_MAX)
                size = 0;
            cls->m_iSize = static_cast<int32_t>(size);
            if (size >= 1)
                progress = true;
        }
    }
    for (int32_t i = 0; i < m_pClassList->GetCount(); i++) {
        const cGlDef* cls = *m_pClassList->GetAt(i);
        if (cls->m_bKind != DEF_CLASS || cls->m_iSize >= 1)
            continue;
        if (cls->m_pNode)
            return Report(cls->m_pNode, ERR_CLASS_SIZE, cls->m_iName);
        return ScrError(nullptr, cls->m_iFile, ERR_CLASS_SIZE, "", -1, cls->m_iName, "", -1);
    }
    return 1;
    unguard;
}

int cTreeNod::LayoutVariables(cGlDef* def)
{
    int32_t offset = m_iFrameOffset;
    for (int32_t i = 0; i < def->m_pVars->GetCount(); i++) {
        cGlDef* var = *def->m_pVars->GetAt(i);
        var->m_iGlIdx = offset;
        const int32_t bytes = GetClSize(var);
        if (bytes < 1) {
            offset = 0;
            break;
        }
        offset += bytes;
    }
    m_iFrameOffset = offset;
    if (offset > 0) {
        def->m_iSize = offset;
        def->m_iFrameSize = offset;
    }
    return 1;
}

int cTreeNod::OffsetsRec(int32_t& runningSize)
{
    guard(cTreeNod::OffsetsRec);
    if (m_tip == TN_CLASS) {
        runningSize = std::max(runningSize, m_iFrameOffset);
        return Offsets(m_pChild[0], runningSize);
    }
    const bool function = IsFunctionKind(m_tip);
    m_iFrameOffset = function || !m_pParent ? 0 : m_pParent->m_iFrameOffset;

    if (m_pDef && m_pDef->m_pVars) {
        LayoutVariables(m_pDef);
    } else if (m_tip == TN_BREAK) {
        // Leaves the nearest loop or switch: its own block is released there.
        int32_t words = 0;
        cTreeNod* node = m_pParent;
        for (; node && !IsLoopKind(node->m_tip) && !IsSwitchKind(node->m_tip); node = node->m_pParent)
            words += ScopeWords(node->m_tip);
        if (!node)
            return Report(this, ERR_NO_BREAKABLE);
        m_iUnwind = words;
    } else if (m_tip == TN_CONTINUE) {
        // Goes on with the nearest loop, inside that loop's own block: every
        // scope between, switches included, is left.
        int32_t words = 0;
        cTreeNod* node = m_pParent;
        for (; node && !IsLoopKind(node->m_tip); node = node->m_pParent)
            words += ScopeWords(node->m_tip);
        if (!node)
            return Report(this, ERR_NO_CONTINUE);
        m_iUnwind = words;
    } else if (m_tip == TN_RETURN) {
        int32_t words = 0;
        cTreeNod* node = m_pParent;
        for (; node && !IsFunctionKind(node->m_tip); node = node->m_pParent)
            words += ScopeWords(node->m_tip);
        if (!node)
            return Report(this, ERR_NO_RETURNING_FNC);
        m_iUnwind = words;
    }

    if (function)
        runningSize = m_iFrameOffset;
    else
        runningSize = std::max(runningSize, m_iFrameOffset);
    int result = 1;
    for (cTreeNod* child : m_pChild) {
        const int r = Offsets(child, runningSize);
        if (r < 0)
            return r;
    }
    if (function && m_pDef) {
        m_iFrameOffset = runningSize;
        m_pDef->m_iSize = runningSize;
        m_pDef->m_iFrameSize = runningSize;
    }
    return result;
    unguard;
}
