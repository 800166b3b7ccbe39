/*
 * Builds and frees syntax tree nodes, holds the symbol tables that the tree's passes share, and
 * starts those passes over lists of sibling nodes. A node's constructor takes finished child
 * lists, links them to itself and picks its checks; Release later takes the tree apart. The tables
 * are static, so one set serves all nodes, and ResetInfTable and ResetClassTable have to run
 * before lookups can find anything. Check, Offsets, GetDef and GetInheritance call the matching
 * method on the nodes of a list and fold the answers into one, where a negative value means an
 * error.
 */
#include "engine/script/compiler/TreeNod.h"

#include <algorithm>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/compiler/ExternLink.h"
#include "engine/script/compiler/GlDef.h"
#include "engine/script/compiler/ImpTree.h"
#include "engine/script/compiler/ScrGlobals.h"
#include "engine/script/vm/ScrTypes.h"
#include "engine/script/vm/StrHash.h"
#include "engine/script/vm/StrTable.h"

// These pointers are null until the reset functions below fill them, and the lookups test for
// that.
cList<cGlDef*>* cTreeNod::m_pClassList = nullptr;
cList<cGlDef*>* cTreeNod::m_pGlFncList = nullptr;
cStrHash* cTreeNod::m_pGlFncHash = nullptr;
cList<cExternLink*>* cTreeNod::m_pLinkList = nullptr;
cList<cImpTree*>* cTreeNod::m_pImpTable = nullptr;
cList<tIncludeEntry>* cTreeNod::m_pIncludeList = nullptr;
cList<cGlDef*>* cTreeNod::m_pInheritedStates = nullptr;
int32_t cTreeNod::m_iAutoCount = -1;

namespace {

// The lowest answer over the list, 1 when it is empty; the walk stops at the
// first negative one, an error past which the later nodes are not looked at.
template <typename Walk>
int WorstOfList(cTreeNod* list, Walk walk)
{
    // Answers of 1, 0, -17 and 1 give -17, and the fourth node is not visited. As the start value
    // is 1, a larger answer comes back as 1.
    int result = 1;
    for (cTreeNod* node = list; node; node = node->m_pNext) {
        const int r = walk(node);
        if (r < result)
            result = r;
        if (r < 0)
            break;
    }
    return result;
}

// The first mask combines eCheckBits. Category 8, for instance, sets 0x30, which is CK_INDEX_C1
// (0x10) with CK_BIX_C2 (0x20).
struct tCheckMasks
{
    uint8_t m_bCategory;
    uint32_t m_dwChecks;
    uint32_t m_dwChecks2;
};

// The masks a check category sets; every other category leaves both 0.
const tCheckMasks CHECK_MASKS[] = {
    { 3, 0x00000004, 0 },  { 5, 0x00000800, 0 },  { 6, 0x00000008, 0 },  { 7, 0x00000010, 0 },
    { 8, 0x00000030, 0 },  { 9, 0x00000040, 0 },  { 10, 0x00000100, 0 }, { 11, 0x00000100, 0 },
    { 12, 0x00000080, 0 }, { 13, 0x00000200, 0 }, { 14, 0x00000400, 0 }, { 15, 0x00000002, 0 },
    { 16, 0x00000012, 0 }, { 17, 0x00001002, 0 }, { 18, 0x00003002, 0 }, { 19, 0x40404000, 0 },
    { 20, 0x00030000, 0 }, { 21, 0x00008000, 0 }, { 22, 0x00080080, 0 }, { 23, 0x41014000, 0 },
    { 24, 0x00034000, 0 }, { 25, 0x00444000, 0 }, { 26, 0x00404080, 0 }, { 27, 0x00100000, 0 },
    { 28, 0x00200000, 0 }, { 29, 0x00020000, 0 }, { 30, 0x02000000, 0 }, { 31, 0x06080000, 0 },
    { 32, 0x40014000, 0 }, { 33, 0x10000000, 0 }, { 34, 0x06000000, 0 }, { 35, 0x08000000, 0 },
    { 36, 0x20100000, 0 }, { 37, 0x00014000, 0 }, { 38, 0x80000000, 0 }, { 39, 0x00800000, 0 },
    { 40, 0x04800000, 8 }, { 41, 0x02000000, 2 }, { 42, 0x02000000, 2 }, { 43, 0x00020000, 8 },
};

} // namespace

cTreeNod::cTreeNod()
{
    // The file is taken from the global at creation, so a node has to be built while its own
    // source file is the current one.
    m_iFile = g_iScrCurFile;
}

cTreeNod::cTreeNod(uint8_t checkCategory, int32_t kind, int32_t category, int32_t idx, int32_t bix, uint16_t line,
                   cTreeNod* child1, cTreeNod* child2, cTreeNod* child3, cTreeNod* child4, cTreeNod* child5)
{
    m_iFile = g_iScrCurFile;
    m_tip = kind;
    m_iCategory = category;
    m_iIdx = idx;
    m_iBix = bix;
    m_wLine = line;
    m_pChild[0] = child1;
    m_pChild[1] = child2;
    m_pChild[2] = child3;
    m_pChild[3] = child4;
    m_pChild[4] = child5;
    for (const tCheckMasks& masks : CHECK_MASKS) {
        if (masks.m_bCategory == checkCategory) {
            m_dwChecks = masks.m_dwChecks;
            m_dwChecks2 = masks.m_dwChecks2;
        }
    }
    // A child slot holds a whole sibling list, and its nodes all get this parent. The lists must
    // be complete by now, as a node linked in later gets neither parent nor depth from here.
    // Children of depth 0 and 2 make this node's depth 3.
    for (cTreeNod* child : m_pChild) {
        for (cTreeNod* node = child; node; node = node->m_pNext) {
            node->m_pParent = this;
            m_iDepth = std::max(m_iDepth, node->m_iDepth + 1);
        }
    }
}

// Frees the definition at most, not children or siblings; those need Release first.
cTreeNod::~cTreeNod()
{
    if (!(m_wFlags & NF_DEF_NOT_OWNED) || (m_wFlags & NF_OWNS_FORWARD))
        delete m_pDef;
}

// Deletes everything reachable through children and following siblings but not this node, which
// stays with the caller.
void cTreeNod::Release()
{
    guard(cTreeNod::Release);
    // A list of what is still to delete, not recursion: the tree being
    // released may be the one that was refused for its depth.
    std::vector<cTreeNod*> pending;
    auto take = [&pending](cTreeNod* node) {
        // Links are cleared as they are queued, so nothing points at a node once it is deleted.
        for (cTreeNod*& child : node->m_pChild) {
            if (child)
                pending.push_back(child);
            child = nullptr;
        }
        if (node->m_pNext)
            pending.push_back(node->m_pNext);
        node->m_pNext = nullptr;
    };
    take(this);
    while (!pending.empty()) {
        cTreeNod* node = pending.back();
        pending.pop_back();
        take(node);
        delete node;
    }
    unguard;
}

const char* cTreeNod::GetIdxStr()
{
    if (m_iIdx == -1)
        return nullptr;
    // An integer constant gets this fixed text whatever its m_iIdx holds, so the value can't be
    // read from it.
    if (m_tip == TN_INT_CONST)
        return "-1";
    const cStrTable* table = m_tip == TN_STRING_CONST ? g_pScrStrings : g_pScrIdents;
    return table ? table->GetText(m_iIdx) : nullptr;
}

const char* cTreeNod::GetBixStr()
{
    guard(cTreeNod::GetBixStr);
    if (m_iBix == -1)
        return nullptr;
    // For these declaration kinds m_iBix is a type code; for the others it is an identifier index.
    if (m_tip == TN_PARAM || m_tip == TN_VAR || m_tip == TN_ARRAY_VAR || m_tip == TN_REF_PARAM) {
        switch (m_iBix) {
        case ScrType::tVect3: return "tVect3";
        case ScrType::tVect2: return "tVect2";
        case ScrType::tString: return "tString";
        case ScrType::tFloat: return "tFloat";
        case ScrType::tInt: return "tInt";
        default:
            Printf(CH_SCRIPT, "m_tip: %i (%c)\n", m_tip, m_tip);
            return "wrong";
        }
    }
    return g_pScrIdents ? g_pScrIdents->GetText(m_iBix) : nullptr;
    unguard;
}

const char* cTreeNod::GetDesc(uint8_t kind)
{
    switch (kind) {
    case DEF_CLASS: return "CLASS";
    case DEF_STATE: return "STATE";
    case DEF_FUNCTION: return "FUNCTION";
    case DEF_VARIABLE: return "VARIABILE";
    case DEF_PARAM: return "PARAMETER";
    case DEF_REF_PARAM: return "CLASS PAR";
    case DEF_MANAGED: return "VAR. MNG.";
    default: return "UNKNOWN";
    }
}

// Frees the old records along with the table, so pointers to them, such as a node's m_pResEntry,
// must not be used afterwards.
void cTreeNod::ResetInfTable()
{
    guard(cTreeNod::ResetInfTable);
    DeleteInfTable();
    m_pImpTable = new cList<cImpTree*>(1, 1);
    unguard;
}

void cTreeNod::DeleteInfTable()
{
    guard(cTreeNod::DeleteInfTable);
    if (!m_pImpTable)
        return;
    for (int32_t i = 0; i < m_pImpTable->GetCount(); i++)
        delete *m_pImpTable->GetAt(i);
    delete m_pImpTable;
    m_pImpTable = nullptr;
    unguard;
}

// The tables are renewed together because the values in m_pGlFncHash are indices into
// m_pGlFncList; one without the other would give wrong functions.
void cTreeNod::ResetClassTable()
{
    guard(cTreeNod::ResetClassTable);
    DeleteClassTable();
    m_pLinkList = new cList<cExternLink*>(1, 1);
    m_pClassList = new cList<cGlDef*>(1, 1);
    m_pGlFncList = new cList<cGlDef*>(1, 1);
    m_pGlFncHash = new cStrHash(64);
    unguard;
}

void cTreeNod::DeleteClassTable()
{
    guard(cTreeNod::DeleteClassTable);
    if (m_pLinkList) {
        for (int32_t i = 0; i < m_pLinkList->GetCount(); i++)
            delete *m_pLinkList->GetAt(i);
        delete m_pLinkList;
        m_pLinkList = nullptr;
    }
    // The definition records belong to the nodes that define them.
    delete m_pClassList;
    m_pClassList = nullptr;
    delete m_pGlFncList;
    m_pGlFncList = nullptr;
    delete m_pGlFncHash;
    m_pGlFncHash = nullptr;
    unguard;
}

void cTreeNod::DeleteIncludeList()
{
    delete m_pIncludeList;
    m_pIncludeList = nullptr;
}

// Goes on after an error, unlike the other passes, so later siblings are checked too. Without an
// error the first node's answer counts: 5 and 2 give 5, while 5, -17 and 1 give -17.
int cTreeNod::Check(cTreeNod* list)
{
    guard(cTreeNod::Check);
    int first = 1;
    int smallest = 1;
    for (cTreeNod* node = list; node; node = node->m_pNext) {
        const int r = node->CheckRec();
        if (node == list)
            first = r;
        if (r < smallest)
            smallest = r;
    }
    return smallest < 0 ? smallest : first;
    unguard;
}

// The siblings share runningSize, which OffsetsRec raises to the largest offset seen within a
// function. Two sibling blocks that end at 12 and 20 leave it at 20, since both start from their
// parent's offset and reuse the same space.
int cTreeNod::Offsets(cTreeNod* list, int32_t& runningSize)
{
    guard(cTreeNod::Offsets);
    return WorstOfList(list, [&](cTreeNod* node) { return node->OffsetsRec(runningSize); });
    unguard;
}

int cTreeNod::GetDef(cTreeNod* list, int32_t context)
{
    guard(cTreeNod::GetDef);
    return WorstOfList(list, [](cTreeNod* node) { return node->GetDefRec(); });
    unguard;
}

int cTreeNod::GetInheritance(cTreeNod* list)
{
    guard(cTreeNod::GetInheritance);
    return WorstOfList(list, [](cTreeNod* node) { return node->GetInheritanceRec(); });
    unguard;
}
