#pragma once
// Ends a script system that a test's "FixMemory" (or another restart) started, with its
// class-wide exports; the class registrations stay for the next test.

#include <cstdint>

#include "engine/script/ScriptSystem.h"
#include "engine/script/classes/BaseClass.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/classes/ClassReplicator.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/vm/ImportMaps.h"
#include "engine/script/vm/StrHash.h"

namespace test {

inline void ReleaseScriptSystem()
{
    ScripterShutdown();
    cExportLists::Release();
    cImportMaps::Release();
    for (int32_t i = 0; i < cClassManager::GetReplicatorCount(); ++i)
        if (cClassReplicator* record = cClassManager::GetReplicator(i); record && record->m_pExport) {
            record->m_pExport->Destroy();
            record->m_pExport = nullptr;
        }
    cClassReplicator* root = cBaseClass::GetBaseReplicator();
    if (root->m_pExport)
        root->m_pExport->Destroy();
    root->m_pExport = nullptr;
    delete cClassManager::s_pReplicatorHash;
    cClassManager::s_pReplicatorHash = nullptr;
    cClassManager::s_bBaseExported = 0;
}

} // namespace test
