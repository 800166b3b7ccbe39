/*
 * Registers the lure's script class on the entity's replicator and returns its export table
 * without adding a function to it.
 */
#include "game/play/script/ScrBait.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/classes/ExportInf.h"

IMPLEMENT_SCRIPT_CLASS(cScrBait, "cScrBait", &cScrEntity::s_Replicator)

cExportInf* cScrBait::ScrExport()
{
    guard(cScrBait::ScrExport);
    return cExportInf::GetExportInf(static_cast<int32_t>(sizeof(cScrBait)), "cScrEntity");
    unguard;
}

void cScrBait::DestroyClass()
{
    delete this;
}
