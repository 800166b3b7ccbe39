/*
 * Lets a script hang its rod on a tag of the owner's model and take it off again. Both methods
 * look at m_bAttached first, then get the rod through Rod, and change the flag only after the rod
 * has been dealt with.
 */
#include "game/play/script/ScrBaseRod.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/Model.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/ObjRecord.h"
#include "engine/script/classes/ScrNative.h"
#include "engine/script/vm/ScrTypes.h"
#include "game/play/tackle/ObjFishingRod.h"

IMPLEMENT_SCRIPT_CLASS(cScrBaseRod, "cScrBaseRod", &cScrEntity::s_Replicator)

static_assert(sizeof(cScrBaseRod) <= cObjRecord::DATA_WORDS * 4, "a rod's script object fits the data of a script object");

cExportInf* cScrBaseRod::ScrExport()
{
    guard(cScrBaseRod::ScrExport);
    using namespace ScrType;
    using cThis = cScrBaseRod;
    cExportInf* table = cExportInf::GetExportInf(static_cast<int32_t>(sizeof(cThis)), "cScrEntity");
    const auto fn = [table](const tNativeSig& native, cExportKey* record) { s_ExportFunction(table, native, record); };
    fn(ScrNative<&cThis::AttachToParent>(), cExportKey::ExportFnc("AttachToParent", 0, tVoid, -1, tString, -1));
    fn(ScrNative<&cThis::DettachFromParent>(), cExportKey::ExportFnc("DettachFromParent", 0, tVoid, -1, -1));
    return table;
    unguard;
}

void cScrBaseRod::DestroyClass()
{
    delete this;
}

// An entity of another class gives null and the warning; with no bound entity the result is null
// too, but this warning is not printed.
cObjFishingRod* cScrBaseRod::Rod(const char* method)
{
    cObjScriptedEntity* entity = Bound(method);
    auto* rod = dynamic_cast<cObjFishingRod*>(entity);
    if (entity && !rod)
        Printf(CH_AI, "Warning: %s: script object %d is not on a rod\n", method, m_iObjectId);
    return rod;
}

void cScrBaseRod::AttachToParent(const char* tag)
{
    guard(cScrBaseRod::AttachToParent);
    if (m_bAttached)
        return;
    cObjFishingRod* rod = Rod("AttachToParent");
    // The flag follows the answer of AttachAtTag, so after a refused tag the script can try
    // another.
    if (rod && rod->AttachAtTag(tag))
        m_bAttached = 1;
    unguard;
}

void cScrBaseRod::DettachFromParent()
{
    guard(cScrBaseRod::DettachFromParent);
    if (!m_bAttached)
        return;
    cObjFishingRod* rod = Rod("DettachFromParent");
    // Without a rod the flag stays set, so a later call tries to detach again.
    if (!rod)
        return;
    rod->DetachFromTag();
    m_bAttached = 0;
    unguard;
}
