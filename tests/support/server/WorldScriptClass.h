#pragma once
// The game's world script class among the script classes a test set aside, exported
// and marked imported as a map's world script imports it.

#include "engine/script/classes/ClassManager.h"
#include "game/module/world/ScrGameWorld.h"
#include "support/script/ProbeClass.h"

namespace test {

inline void AddWorldScriptClass(cScriptClassesAside& classes)
{
    cClassReplicator* world = classes.AddClass("cScrGameWorld", sizeof(cScrGameWorld),
                                               []() -> cBaseClass* { return new cScrGameWorld; });
    g_pClassManager->ExportClasses(nullptr, 0);
    world->m_pExport->m_iImportTag |= 1;
}

} // namespace test
