#pragma once
// The compiler's shared state for one test: the two string tables, the symbol
// tables of the syntax tree, the counters; and a way to parse a text.

#include <string>
#include <vector>

#include "engine/script/compiler/ImpTree.h"
#include "engine/script/compiler/Parser.h"
#include "engine/script/compiler/ScrError.h"
#include "engine/script/compiler/ScrGlobals.h"
#include "engine/script/compiler/ScrLex.h"
#include "engine/script/compiler/TreeNod.h"
#include "engine/script/vm/StrHash.h"
#include "engine/script/vm/StrTable.h"

namespace test {

// The text count times over.
inline std::string Repeat(const std::string& text, int count)
{
    std::string out;
    for (int i = 0; i < count; i++)
        out += text;
    return out;
}

class cCompilerState
{
public:
    cCompilerState()
    {
        m_Idents.AddHash();
        g_pScrIdents = &m_Idents;
        g_pScrStrings = &m_Strings;
        g_iScrLine = 1;
        g_iScrCurFile = 0;
        g_iScrErrors = 0;
        g_iScrWarnings = 0;
        g_pScrErrorFiles = nullptr;
        g_pScrParseRoot = nullptr;
        g_iScrParseError = 0;
        cTreeNod::ResetClassTable();
        cTreeNod::ResetInfTable();
    }
    ~cCompilerState()
    {
        ReleaseTree();
        cTreeNod::DeleteClassTable();
        cTreeNod::DeleteInfTable();
        g_pScrIdents = nullptr;
        g_pScrStrings = nullptr;
    }
    cCompilerState(const cCompilerState&) = delete;
    cCompilerState& operator=(const cCompilerState&) = delete;

    // Parses one more text into the global tree; the parser's result.
    int Parse(const std::string& text)
    {
        std::string buffer = text;
        buffer.push_back('\0');
        buffer.push_back('\0');
        g_iScrLine = 1;
        tScrLexBuffer* scan = ScrLexScanBuffer(buffer.data(), buffer.size());
        const int result = Parser();
        ScrLexDeleteBuffer(scan);
        return result;
    }
    // The passes up to the type check over the tree parsed so far; the first negative result.
    static int CheckTree()
    {
        int result = cTreeNod::GetDef(g_pScrParseRoot);
        if (result >= 0)
            result = cTreeNod::GetInheritance(g_pScrParseRoot);
        if (result >= 0)
            result = cTreeNod::Check(g_pScrParseRoot);
        return result;
    }
    void ReleaseTree()
    {
        if (g_pScrParseRoot) {
            g_pScrParseRoot->Release();
            delete g_pScrParseRoot;
            g_pScrParseRoot = nullptr;
        }
    }
    int32_t Id(const char* name)
    {
        const int32_t index = m_Idents.Search(name);
        return index >= 0 ? index : m_Idents.Add(name);
    }
    // An imported class (or global) record appended to the imported-class table.
    cImpTree* Import(const char* name, uint8_t kind = IMP_CLASS, int32_t base = -1)
    {
        cImpTree* record = new cImpTree;
        record->m_pName = ScrStrDup(name);
        record->m_bKind = kind;
        record->m_iBaseNumber = base;
        if (kind == IMP_CLASS)
            record->m_iType = cImpTree::kClassType;
        cTreeNod::m_pImpTable->Add(record);
        return record;
    }
    static cImpTree* Member(cImpTree* owner, const char* name, uint8_t kind, std::initializer_list<int32_t> params = {})
    {
        cImpTree* record = new cImpTree;
        record->m_pName = ScrStrDup(name);
        record->m_bKind = kind;
        record->m_pOwner = owner;
        record->m_iCount = static_cast<int32_t>(params.size());
        if (params.size()) {
            record->m_pData = static_cast<int32_t*>(cDebugSystem::SafeMalloc(sizeof(int32_t) * params.size()));
            int i = 0;
            for (int32_t type : params)
                record->m_pData[i++] = type;
        }
        auto*& list = kind == IMP_FUNCTION ? owner->m_pFunctions : owner->m_pVars;
        if (!list)
            list = new cList<cImpTree*>(1, 1);
        list->Add(record);
        return record;
    }

    cStrTable m_Idents;
    cStrTable m_Strings;
};

// Every node of the kind below the list, in tree order.
inline void CollectNodes(cTreeNod* list, int32_t kind, std::vector<cTreeNod*>& found)
{
    for (cTreeNod* node = list; node; node = node->m_pNext) {
        if (node->m_tip == kind)
            found.push_back(node);
        for (cTreeNod* child : node->m_pChild)
            CollectNodes(child, kind, found);
    }
}

inline std::vector<cTreeNod*> AllNodes(int32_t kind)
{
    std::vector<cTreeNod*> found;
    CollectNodes(g_pScrParseRoot, kind, found);
    return found;
}

} // namespace test
