#pragma once
// The export tables and records that the native numbers of compiled code
// name, inline for the native call's path: every member call looks its
// record up anew, since the maps and the registry may change between calls.

#include "engine/script/classes/BaseClass.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/classes/ClassReplicator.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/vm/ImportMaps.h"
#include "engine/script/vm/VMachine.h"

namespace ScrExports {

// The export table a class-map entry selects: -1 the root class's.
inline const cExportInf* TableOf(int32_t registryIndex)
{
    if (registryIndex == -1)
        return cBaseClass::GetBaseReplicator()->m_pExport;
    const cClassReplicator* record = cClassManager::GetReplicator(registryIndex);
    return record ? record->m_pExport : nullptr;
}

// The export table of a class-map number, or null for a number outside the map.
inline const cExportInf* MappedTable(int32_t number)
{
    const tImportMap* map = cImportMaps::s_pClassMap;
    if (!map || number < 0 || number >= map->Size())
        return nullptr;
    return TableOf(map->m_Entries[number]);
}

} // namespace ScrExports

inline cExportKey* cVMachine::ExportFunction(int32_t number, int32_t function)
{
    const cExportInf* table = ScrExports::MappedTable(number);
    if (!table || function < 0 || function >= static_cast<int32_t>(table->m_Functions.size()))
        return nullptr;
    return table->m_Functions[function];
}
