/*
 * Gives scripts the speed and wait of the way point entity bound to their object. Both getters
 * pass what Bound returns through WayPointOf, so an object with no entity, or with one of another
 * kind, answers 0.
 */
#include "common/objects/ScrWayPoint.h"

#include "common/objects/ObjWayPoint.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/ObjRecord.h"
#include "engine/script/classes/ScrNative.h"
#include "engine/script/vm/ScrTypes.h"

IMPLEMENT_SCRIPT_CLASS(cScrWayPoint, "cScrWayPoint", &cScrEntity::s_Replicator)

static_assert(sizeof(cScrWayPoint) <= cObjRecord::DATA_WORDS * 4, "a way point object fits the data of a script object");

namespace {

cObjWayPoint* WayPointOf(cObjScriptedEntity* entity)
{
    // The static_cast checks nothing itself, so the kind test must come first; null and entities
    // of another kind both give null.
    return entity && entity->IsEntityKindOf("info_way_point") ? static_cast<cObjWayPoint*>(entity) : nullptr;
}

} // namespace

void cScrWayPoint::DestroyClass()
{
    // Ends the object's own lifetime: it must have come from new, and nothing may touch it after
    // this call.
    delete this;
}

cExportInf* cScrWayPoint::ScrExport()
{
    guard(cScrWayPoint::ScrExport);
    using namespace ScrType;
    cExportInf* table = cExportInf::GetExportInf(static_cast<int32_t>(sizeof(cScrWayPoint)), "cScrEntity");
    s_ExportFunction(table, ScrNative<&cScrWayPoint::GetSpeed>(), cExportKey::ExportFnc("GetSpeed", 0, tFloat, -1, -1));
    s_ExportFunction(table, ScrNative<&cScrWayPoint::GetWait>(), cExportKey::ExportFnc("GetWait", 0, tFloat, -1, -1));
    return table;
    unguard;
}

float cScrWayPoint::GetSpeed()
{
    cObjWayPoint* point = WayPointOf(Bound("GetSpeed"));
    return point ? point->m_fSpeed : 0.0f;
}

float cScrWayPoint::GetWait()
{
    cObjWayPoint* point = WayPointOf(Bound("GetWait"));
    return point ? point->m_fWait : 0.0f;
}
