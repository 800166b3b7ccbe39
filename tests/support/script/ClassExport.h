#pragma once
// What a registered script class exports, as the tests compare it: its parent, its
// data size, and its functions and variables by name in order.

#include <string>
#include <vector>

#include "engine/script/classes/ClassManager.h"
#include "engine/script/classes/ClassReplicator.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"

namespace test {

struct tClassExport
{
    bool found = false;  // registered, with its export record
    std::string parent;
    int32_t size = 0;
    std::vector<std::string> functions, latent, variables;  // latent: the latent functions alone
};

inline tClassExport ClassExport(const char* name)
{
    tClassExport out;
    const cClassReplicator* record = cClassManager::GetReplicator(cClassManager::FindReplicator(name));
    if (!record || !record->m_pExport)
        return out;
    const cExportInf& table = *record->m_pExport;
    out.found = true;
    out.parent = table.m_pParentName ? table.m_pParentName : "";
    out.size = table.m_iSize;
    for (const cExportKey* key : table.m_Functions) {
        out.functions.push_back(key->m_pName);
        if (key->m_bLatent)
            out.latent.push_back(key->m_pName);
    }
    for (const cExportKey* key : table.m_Variables)
        out.variables.push_back(key->m_pName);
    return out;
}

} // namespace test
