// The export chunk: every native class, static function and static variable a
// compiled project refers to by number is bound, by name, to what the running
// program registered.

#include "engine/script/vm/VMachine.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/classes/BaseClass.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/classes/ClassReplicator.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/vm/ImportMaps.h"
#include "engine/script/vm/prj/PrjReader.h"

namespace {

int32_t FindExport(const std::vector<cExportKey*>& list, const char* name)
{
    for (size_t i = 0; i < list.size(); i++) {
        if (list[i] && list[i]->m_pName && std::strcmp(list[i]->m_pName, name) == 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// The parent index and import tag of a class's export table, as the first
// project that binds the classes sets them.
void BindReplicator(int32_t index, uint32_t flags)
{
    cClassReplicator* replicator = cClassManager::GetReplicator(index);
    if (const cClassReplicator* base = replicator->m_pBase) {
        // Every match is taken, so the last one wins.
        for (int32_t j = 0; j < cClassManager::GetReplicatorCount(); j++) {
            const cClassReplicator* other = cClassManager::GetReplicator(j);
            if (!other || !other->m_szName || !base->m_szName || std::strcmp(other->m_szName, base->m_szName) != 0)
                continue;
            if (replicator->m_pExport)
                replicator->m_pExport->m_iParentIndex = static_cast<int32_t>(j);
            else
                Printf(CH_SCRIPT, "Replicator export member not found: %s\n", replicator->m_szName);
        }
    }
    if (replicator->m_pExport)
        replicator->m_pExport->m_iImportTag = static_cast<int32_t>(flags);
    else
        Printf(CH_SCRIPT, "Replicator export member not found: %s\n", replicator->m_szName);
}

} // namespace

// The first project binds the maps. A later one is compared with them record
// by record: a project compiled against other exports would otherwise call
// the wrong native classes and statics.
int cVMachine::LoadExp(cPrjReader& chunk)
{
    guard(cVMachine::LoadExp);
    int32_t total = 0, staticFncs = 0, staticVars = 0;
    if (!chunk.ReadExportCounts(total, staticFncs, staticVars))
        return 0;
    m_bBindExports = !cImportMaps::s_pClassMap;
    const int32_t classes = total - staticFncs - staticVars;
    m_aExportCounts[0] = classes;
    m_aExportCounts[1] = staticFncs;
    m_aExportCounts[2] = staticVars;
    if (m_bBindExports) {
        if (classes > 0)
            cImportMaps::Replace(cImportMaps::s_pClassMap, classes);
        if (staticFncs > 0)
            cImportMaps::Replace(cImportMaps::s_pStaticFncMap, staticFncs);
        if (staticVars > 0)
            cImportMaps::Replace(cImportMaps::s_pStaticVarMap, staticVars);
    }
    for (tImportMap* map : { cImportMaps::s_pClassMap, cImportMaps::s_pStaticFncMap, cImportMaps::s_pStaticVarMap }) {
        if (map)
            map->m_iFill = 0;
    }
    for (int32_t i = 0; i < total; i++) {
        if (!ImportClass(chunk)) {
            // Half-bound maps would pass for bound ones at the next load.
            if (m_bBindExports)
                cImportMaps::Release();
            return 0;
        }
    }
    return 1;
    unguard;
}

int cVMachine::ImportClass(cPrjReader& chunk)
{
    guard(cVMachine::ImportClass);
    tPrjExportRec record;
    if (!chunk.ReadExportRec(record))
        return 0;
    const char* name = record.m_Name.c_str();
    tImportMap* map = nullptr;
    int32_t kind = 0;   // 0 classes, 1 static functions, 2 static variables
    int32_t value = -1;
    switch (record.m_iKind) {
    case PRJ_EXPORT_CLASS:
        map = cImportMaps::s_pClassMap;
        if (record.m_Name == "cBaseClass") {
            if (cExportInf* root = cBaseClass::GetBaseReplicator()->m_pExport; root && m_bBindExports)
                root->m_iImportTag = static_cast<int32_t>(record.m_uFlags);
            break;
        }
        value = cClassManager::FindReplicator(name);
        if (value < 0) {
            Printf(CH_SCRIPT, "Loading Error: class invalid %s!\n", name);
            return 0;
        }
        if (m_bBindExports)
            BindReplicator(value, record.m_uFlags);
        break;
    case PRJ_EXPORT_FUNCTION:
        map = cImportMaps::s_pStaticFncMap;
        kind = 1;
        value = FindExport(cExportLists::GetStaticFncs(), name);
        if (value < 0) {
            Printf(CH_SCRIPT, "Loading Error: static function invalid %s!\n", name);
            return 0;
        }
        break;
    case PRJ_EXPORT_VARIABLE:
    case PRJ_EXPORT_CONSTANT:
        map = cImportMaps::s_pStaticVarMap;
        kind = 2;
        value = FindExport(cExportLists::GetStaticVars(), name);
        if (value < 0) {
            Printf(CH_SCRIPT, "Loading Error: static variabile invalid %s!\n", name);
            return 0;
        }
        break;
    default:
        Printf(CH_SCRIPT, "Loading Error: description invalid %s!\n", name);
        return 0;
    }
    // Each kind fills only as many entries as the chunk announced for it.
    const int32_t fill = map ? map->m_iFill : 0;
    if (fill >= m_aExportCounts[kind]) {
        Printf(CH_SCRIPT, "Loading Error: more records of kind %d than the export chunk announces: %s!\n",
               record.m_iKind, name);
        return 0;
    }
    if (!map || fill >= map->Size()) {
        Printf(CH_SCRIPT, "Loading Error: %s is not bound by the projects loaded before!\n", name);
        return 0;
    }
    int32_t& entry = map->m_Entries[map->m_iFill++];
    if (m_bBindExports) {
        entry = value;
        ScrVersion::Move();
    } else if (entry != value) {
        Printf(CH_SCRIPT, "Loading Error: %s is bound otherwise by the projects loaded before!\n", name);
        return 0;
    }
    return 1;
    unguard;
}
