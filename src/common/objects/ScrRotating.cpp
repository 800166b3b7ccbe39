/*
 * Lets a script drive a rotating object and wait for the end of its motion. Script calls pass
 * through Rotating, which turns the bound entity into a cObjRotating or gives null, and are then
 * forwarded. WaitForStop only records the wait in m_cLatentKind and m_bLatent; LatentCare later
 * tests the target, stops the object and clears the wait.
 */
#include "common/objects/ScrRotating.h"

#include "common/objects/ObjRotating.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/ObjRecord.h"
#include "engine/script/classes/ScrNative.h"
#include "engine/script/vm/ScrTypes.h"

IMPLEMENT_SCRIPT_CLASS(cScrRotating, "cScrRotating", &cScrEntity::s_Replicator)

static_assert(sizeof(cScrRotating) <= cObjRecord::DATA_WORDS * 4, "a rotating object fits the data of a script object");

void cScrRotating::DestroyClass()
{
    delete this;
}

cExportInf* cScrRotating::ScrExport()
{
    guard(cScrRotating::ScrExport);
    using namespace ScrType;
    using cThis = cScrRotating;
    cExportInf* table = cExportInf::GetExportInf(static_cast<int32_t>(sizeof(cScrRotating)), "cScrEntity");
    // The types between the two -1 marks follow the C++ parameters in order, so a changed
    // signature needs its record changed too.
    const auto fn = [table](const tNativeSig& native, cExportKey* record) { s_ExportFunction(table, native, record); };
    fn(ScrNative<&cThis::Stop>(), cExportKey::ExportFnc("Stop", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::Move>(), cExportKey::ExportFnc("Move", 0, tVoid, -1, tFloat, tFloat, -1));
    fn(ScrNative<&cThis::TargetReached>(), cExportKey::ExportFnc("TargetReached", 0, tBool, -1, -1));
    fn(ScrNative<&cThis::WaitForStop>(), cExportKey::ExportFnc("WaitForStop", 1, tVoid, -1, -1));
    return table;
    unguard;
}

cObjRotating* cScrRotating::Rotating(const char* method)
{
    cObjScriptedEntity* entity = Bound(method);
    // Bound reports a missing entity itself, so only an entity of another kind is logged here,
    // which keeps it to one message per call.
    if (!entity || !entity->IsEntityKindOf("obj_rotating")) {
        if (entity)
            Printf(CH_AI, "Warning: %s: script object %d is not on a rotating object\n", method, m_iObjectId);
        return nullptr;
    }
    return static_cast<cObjRotating*>(entity);
}

void cScrRotating::Stop()
{
    if (cObjRotating* rotating = Rotating("Stop"))
        rotating->Stop();
}

bool cScrRotating::TargetReached()
{
    cObjRotating* rotating = Rotating("TargetReached");
    return rotating && rotating->TargetReached();
}

void cScrRotating::Move(float angle, float speed)
{
    if (cObjRotating* rotating = Rotating("Move"))
        rotating->Move(angle, speed);
}

void cScrRotating::WaitForStop()
{
    // A target already reached returns before the latent fields are touched, so the script does
    // not wait.
    cObjRotating* rotating = Rotating("WaitForStop");
    if (rotating && rotating->TargetReached())
        return;
    m_cLatentKind = LATENT_STOP;
    m_bLatent = 1;
}

int cScrRotating::LatentCare()
{
    guard(cScrRotating::LatentCare);
    if (m_cLatentKind == LATENT_STOP) {
        // The entity is looked up directly rather than through Rotating, so repeated checks during
        // a wait do not log.
        cObjRotating* rotating = m_pEntity && m_pEntity->IsEntityKindOf("obj_rotating")
                                     ? static_cast<cObjRotating*>(m_pEntity)
                                     : nullptr;
        if (rotating && rotating->TargetReached()) {
            rotating->Stop();
            // The kind is read again after Stop: if it changed during that call, m_bLatent belongs
            // to another wait and must stay set.
            if (m_cLatentKind == LATENT_STOP)
                m_bLatent = 0;
            return 1;
        }
        return 0;
    }
    return cScrEntity::LatentCare();
    unguard;
}
