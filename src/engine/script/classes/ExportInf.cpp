/*
 * Builds, searches and destroys a class's export table, and empties the process-wide export lists.
 * A table comes from GetExportInf and ends in Destroy, which takes the records it holds with it.
 * Both searches share one linear scan, and both ways of emptying a list share one helper.
 */
#include "engine/script/classes/ExportInf.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/vm/ScrVersion.h"

namespace {

int32_t SearchList(const std::vector<cExportKey*>& list, const char* name)
{
    if (!name)
        return -1;
    for (size_t i = 0; i < list.size(); i++) {
        // A record without a name never matches but still counts, so the result stays a position
        // in the list.
        if (list[i]->m_pName && std::strcmp(list[i]->m_pName, name) == 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void DestroyAll(std::vector<cExportKey*>& list)
{
    // The list holds bare pointers, so clearing it without this loop would leak the records.
    for (cExportKey* key : list)
        key->Destroy();
    list.clear();
}

} // namespace

int32_t cExportLists::s_iHighestBaseIndex = -1;

cExportInf::cExportInf()
{
    m_Functions.reserve(1);
    m_Variables.reserve(1);
}

cExportInf::~cExportInf()
{
    DestroyAll(m_Functions);
    DestroyAll(m_Variables);
    if (m_pParentName)
        cDebugSystem::SafeFree(m_pParentName);
}

int32_t cExportInf::SearchFnc(const char* name) const
{
    return SearchList(m_Functions, name);
}

int32_t cExportInf::SearchVar(const char* name) const
{
    return SearchList(m_Variables, name);
}

void cExportInf::Destroy()
{
    delete this;
}

cExportInf* cExportInf::GetExportInf()
{
    cExportInf* table = new cExportInf;
    return table;
}

// The parent name must not be null. It is copied, so the caller keeps its own string.
cExportInf* cExportInf::GetExportInf(int32_t size, const char* parentName)
{
    cExportInf* table = GetExportInf();
    table->m_iSize = size;
    const size_t bytes = std::strlen(parentName) + 1;
    table->m_pParentName = static_cast<char*>(AllocMem(bytes));
    std::memcpy(table->m_pParentName, parentName, bytes);
    return table;
}

void* cExportInf::AllocMem(size_t bytes)
{
    return cDebugSystem::SafeMalloc(bytes);
}

void cExportLists::Release()
{
    ScrVersion::Move();
    DestroyAll(GetStaticVars());
    DestroyAll(GetStaticFncs());
    // The lists' blocks too, so that they do not outlive the script system.
    std::vector<cExportKey*>().swap(GetStaticVars());
    // Swapping with an empty temporary gives back the capacity that clear() keeps.
    std::vector<cExportKey*>().swap(GetStaticFncs());
    s_iHighestBaseIndex = -1;
}
