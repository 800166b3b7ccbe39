/*
 * Lets a script move a train, ask about its arrival and wait for it. Script calls go through
 * Train, which checks the kind of the bound entity, and do nothing or answer false when it gives
 * null. WaitForStop records a wait in m_cLatentKind and m_bLatent, and LatentCare ends it on
 * arrival or once no train with a rail is left. Other entities are reached by script object id
 * through EntityOf.
 */
#include "common/objects/ScrTrain.h"

#include <cstring>

#include "common/objects/ObjTrain.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/ObjRecord.h"
#include "engine/script/classes/ScrNative.h"
#include "engine/script/vm/ScrTypes.h"

IMPLEMENT_SCRIPT_CLASS(cScrTrain, "cScrTrain", &cScrEntity::s_Replicator)

static_assert(sizeof(cScrTrain) <= cObjRecord::DATA_WORDS * 4, "a train object fits the data of a script object");

namespace {

constexpr const char* kTrainKind = "obj_train";
// MoveToEntity's speed is in hundredths.
constexpr float kSpeedUnit = 0.01f;

} // namespace

void cScrTrain::DestroyClass()
{
    delete this;
}

// Gives the bound entity as a train, or null after one logged message: Bound reports a missing
// entity, this method one of another kind. Callers must test the result before use.
cObjTrain* cScrTrain::Train(const char* method)
{
    cObjScriptedEntity* entity = Bound(method);
    if (!entity)
        return nullptr;
    if (!entity->IsEntityKindOf(kTrainKind)) {
        Printf(CH_AI, "Warning: %s: script object %d is not on a train\n", method, m_iObjectId);
        return nullptr;
    }
    return static_cast<cObjTrain*>(entity);
}

cExportInf* cScrTrain::ScrExport()
{
    guard(cScrTrain::ScrExport);
    using namespace ScrType;
    using cThis = cScrTrain;
    static constexpr char kParent[] = "cScrEntity";
    cExportInf* table = cExportInf::GetExportInf();
    table->m_iSize = static_cast<int32_t>(sizeof(cScrTrain));
    // The name goes into memory from the export allocator, with sizeof counting the closing zero.
    table->m_pParentName = static_cast<char*>(cExportInf::AllocMem(sizeof kParent));
    memcpy(table->m_pParentName, kParent, sizeof kParent);
    const auto fn = [table](const tNativeSig& native, cExportKey* record) { s_ExportFunction(table, native, record); };
    fn(ScrNative<&cThis::Stop>(), cExportKey::ExportFnc("Stop", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::Translate>(),
       cExportKey::ExportFnc("Translate", 0, tVoid, -1, tFloat, tFloat, tFloat, tFloat, -1));
    fn(ScrNative<&cThis::Teleport>(), cExportKey::ExportFnc("Teleport", 0, tVoid, -1, tFloat, tFloat, tFloat, -1));
    fn(ScrNative<&cThis::Move>(), cExportKey::ExportFnc("Move", 0, tVoid, -1, tFloat, tFloat, tFloat, tFloat, -1));
    fn(ScrNative<&cThis::MoveToEntity>(), cExportKey::ExportFnc("MoveToEntity", 0, tVoid, -1, tInt, tInt, -1));
    fn(ScrNative<&cThis::TargetReached>(), cExportKey::ExportFnc("TargetReached", 0, tBool, -1, -1));
    fn(ScrNative<&cThis::PlayerIn>(), cExportKey::ExportFnc("PlayerIn", 0, tBool, -1, tInt, -1));
    // The 1 after the name sets this latent method apart from the others, which pass 0.
    fn(ScrNative<&cThis::WaitForStop>(), cExportKey::ExportFnc("WaitForStop", 1, tVoid, -1, -1));
    return table;
    unguard;
}

int cScrTrain::LatentCare()
{
    guard(cScrTrain::LatentCare);
    if (m_cLatentKind == LATENT_STOP) {
        // Looked up without Train, so that checks repeated during a wait stay silent.
        cObjTrain* train = m_pEntity && m_pEntity->IsEntityKindOf(kTrainKind) ? static_cast<cObjTrain*>(m_pEntity)
                                                                                : nullptr;
        // A train that lost its rail, or its entity, answers at once.
        if (!train || !train->HasRail() || train->TargetReached()) {
            // Stop is also called on a train without a rail; only a missing train skips it.
            if (train)
                train->Stop();
            // Stop may leave another kind of wait behind; m_bLatent is cleared only while the kind
            // is still this one.
            if (m_cLatentKind == LATENT_STOP)
                m_bLatent = 0;
            return 1;
        }
    }
    // A train still on its way also comes here with kind LATENT_STOP, so the base decides the
    // answer for it as well as for the other kinds.
    return cScrEntity::LatentCare();
    unguard;
}

void cScrTrain::Stop()
{
    if (cObjTrain* train = Train("Stop"))
        train->Stop();
}

bool cScrTrain::TargetReached()
{
    cObjTrain* train = Train("TargetReached");
    return train && train->TargetReached() != 0;
}

void cScrTrain::Translate(float x, float y, float z, float speed)
{
    if (cObjTrain* train = Train("Translate"))
        train->Translate(tVect3(x, y, z), speed);
}

void cScrTrain::Move(float x, float y, float z, float speed)
{
    if (cObjTrain* train = Train("Move"))
        train->Move(tVect3(x, y, z), speed);
}

void cScrTrain::Teleport(float x, float y, float z)
{
    if (cObjTrain* train = Train("Teleport"))
        train->Teleport(tVect3(x, y, z));
}

// Sends the train to the position the target entity has at the time of the call. The whole-number
// speed is scaled first, so 250 moves at 2.5. An id that reaches no entity, -1 included, leaves
// the train as it is.
void cScrTrain::MoveToEntity(int32_t entity, int32_t speed)
{
    cObjTrain* train = Train("MoveToEntity");
    cObjScriptedEntity* target = train ? EntityOf(entity) : nullptr;
    if (target)
        train->Move(target->m_vPos, float(speed) * kSpeedUnit);
}

// Tells whether the other entity's box lies wholly within the train's box, seen from above: x and
// z are compared, y is not. Touching edges count as inside. With a train from x 0 to 10, a box
// from 2 to 4 passes on x, while one from 9 to 11 fails. The entity may be of any kind, as nothing
// here tests for a player.
bool cScrTrain::PlayerIn(int32_t entity)
{
    cObjTrain* train = Train("PlayerIn");
    cObjScriptedEntity* other = train ? EntityOf(entity) : nullptr;
    if (!other)
        return false;
    const tAABB& inner = other->m_AABB;
    const tAABB& outer = train->m_AABB;
    return inner.min.x >= outer.min.x && inner.min.z >= outer.min.z && inner.max.x <= outer.max.x
           && inner.max.z <= outer.max.z;
}

void cScrTrain::WaitForStop()
{
    cObjTrain* train = Train("WaitForStop");
    // These are the conditions under which LatentCare would end the wait, tested first so that no
    // wait starts when there is nothing to wait for.
    if (!train || !train->HasRail() || train->TargetReached())
        return;
    // LatentCare picks its branch by the kind, so it is set together with the flag.
    m_cLatentKind = LATENT_STOP;
    m_bLatent = 1;
}
