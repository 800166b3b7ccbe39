/*
 * Connects script objects to the entities they stand for and publishes the entity methods to
 * scripts. A call from a script usually passes through Bound, which yields the object's own entity
 * or logs its absence, and then forwards to the entity. Handles of other objects are resolved by
 * EntityOf, or by Other where an unknown id should be logged. WaitForAnim records what to wait
 * for, and LatentCare checks it until the wait ends. SetObjInstance stands apart from the class:
 * it fills a script reference in the script arena after checking the object's class.
 */
#include "common/objects/ScrEntity.h"

#include <cstring>

#include "common/objects/ObjScriptedEntity.h"
#include "engine/anim/Bone.h"
#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/model/Model.h"
#include "engine/modules/ModuleTables.h"
#include "engine/object/ObjManager.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/ObjRecord.h"
#include "engine/script/classes/ScrNative.h"
#include "engine/script/vm/ScrArena.h"
#include "engine/script/vm/ScrTypes.h"

IMPLEMENT_SCRIPT_CLASS(cScrEntity, "cScrEntity", cBaseClass::GetBaseReplicator())

static_assert(sizeof(cScrEntity) <= cObjRecord::DATA_WORDS * 4, "an entity object fits the data of a script object");

namespace {

// FindEntity searches for this kind alone, since its result has to be turned into a script object
// id.
constexpr const char* kScriptedKind = "obj_scripted_entity";

// ScrExport registers each row by looping over this table, so a new constant needs no other code
// there.
const struct { const char* name; int32_t value; } kConstants[] = {
    { "USE_ON", cScrEntity::USE_ON },       { "USE_OFF", cScrEntity::USE_OFF }, { "USE_TOGGLE", cScrEntity::USE_TOGGLE },
    { "HURT_ABS", cScrEntity::HURT_ABS },   { "HURT_PROC", cScrEntity::HURT_PROC },
};

// Replaces a null string by "", so that "%s" and the tag lookups are not handed a null pointer.
const char* TextOf(const char* text)
{
    return text ? text : "";
}

} // namespace

// ---- the id lookup

cObjScriptedEntity* cScrEntity::EntityOf(int32_t objectId, bool* exists)
{
    // Set to false up front, so that each early return below leaves the right answer behind. The
    // pointer may be null when the caller doesn't care.
    if (exists)
        *exists = false;
    cClassManager* manager = cClassManager::GetManager();
    // An id of -1 stands for no object. The record is checked before the object is looked up, and
    // it is the record that decides whether the id exists.
    if (objectId == -1 || !manager || !manager->GetRecord(objectId))
        return nullptr;
    if (exists)
        *exists = true;
    // An object of a script class not derived from cScrEntity gives a null entity, while exists
    // stays true. Callers can therefore tell an unknown id from an object that has no entity.
    auto* object = dynamic_cast<cScrEntity*>(manager->FindObject(objectId));
    return object ? object->m_pEntity : nullptr;
}

// The warning names the script method, which is why callers pass their own name as text. Callers
// must still test for null and then return a neutral value.
cObjScriptedEntity* cScrEntity::Bound(const char* method)
{
    if (!m_pEntity)
        Printf(CH_AI, "Warning: %s: script object %d has no entity\n", method, m_iObjectId);
    return m_pEntity;
}

// Returns false only for an id that is neither -1 nor known. True doesn't promise an entity: -1
// and an object without one both give true with *entity null, so callers that need an entity must
// test it too.
bool cScrEntity::Other(int32_t objectId, const char* method, cObjScriptedEntity** entity)
{
    bool exists = false;
    *entity = EntityOf(objectId, &exists);
    if (objectId == -1 || exists)
        return true;
    Printf(CH_AI, "Warning: %s: no script object %d\n", method, objectId);
    return false;
}

// ---- the class

void cScrEntity::DestroyClass()
{
    // Objects live in the script arena, which counts them itself.
    delete this;
}

// Handles the animation wait and leaves other kinds to the base class. Clearing m_bLatent and
// returning 1 ends the wait.
int cScrEntity::LatentCare()
{
    if (m_cLatentKind != LATENT_ANIM)
        return cBaseClass::LatentCare();
    // A missing entity counts as status -1, so a script can't wait forever for an animation nobody
    // plays.
    const float status = m_pEntity ? m_pEntity->GetAnimStatus() : -1.0f;
    // With a wait for 0.5, a status of 0.4 keeps waiting and 0.5 ends it. A negative status ends
    // the wait whatever value was asked for.
    if (m_fWaitAnimStatus <= status || status < 0.0f) {
        m_bLatent = 0;
        return 1;
    }
    return cBaseClass::LatentCare();
}

// Builds the script table on top of that of cBaseClass. In each record the first -1 ends the
// return type and the last one ends the arguments, so a method without arguments shows two in a
// row. The type lists are written by hand and must follow the C++ signatures.
cExportInf* cScrEntity::ScrExport()
{
    guard(cScrEntity::ScrExport);
    using namespace ScrType;
    using cThis = cScrEntity;
    cExportInf* table = cExportInf::GetExportInf(static_cast<int32_t>(sizeof(cScrEntity)), "cBaseClass");
    const auto fn = [table](const tNativeSig& native, cExportKey* record) { s_ExportFunction(table, native, record); };
    fn(ScrNative<&cThis::GetHealth>(), cExportKey::ExportFnc("GetHealth", 0, tFloat, -1, -1));
    fn(ScrNative<&cThis::IsDead>(), cExportKey::ExportFnc("IsDead", 0, tBool, -1, -1));
    fn(ScrNative<&cThis::IsPlayer>(), cExportKey::ExportFnc("IsPlayer", 0, tBool, -1, -1));
    fn(ScrNative<&cThis::SetModel>(), cExportKey::ExportFnc("SetModel", 0, tVoid, -1, tString, -1));
    fn(ScrNative<&cThis::PrecacheModel>(), cExportKey::ExportFnc("PrecacheModel", 0, tVoid, -1, tString, -1));
    fn(ScrNative<&cThis::Attach>(), cExportKey::ExportFnc("Attach", 0, tBool, -1, tInt, tString, -1));
    fn(ScrNative<&cThis::Detach>(), cExportKey::ExportFnc("Detach", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::LinkPart>(), cExportKey::ExportFnc("LinkPart", 0, tBool, -1, tInt, tString, -1));
    fn(ScrNative<&cThis::UnlinkPart>(), cExportKey::ExportFnc("UnlinkPart", 0, tBool, -1, -1));
    fn(ScrNative<&cThis::GetScrObjIdx>(), cExportKey::ExportFnc("GetScrObjIdx", 0, tInt, -1, -1));
    fn(ScrNative<&cThis::GetScrObjIdxParent>(), cExportKey::ExportFnc("GetScrObjIdxParent", 0, tInt, -1, -1));
    fn(ScrNative<&cThis::SetVisible>(), cExportKey::ExportFnc("SetVisible", 0, tVoid, -1, tBool, -1));
    fn(ScrNative<&cThis::SetRayHittable>(), cExportKey::ExportFnc("SetRayHittable", 0, tVoid, -1, tBool, -1));
    fn(ScrNative<&cThis::FindEntity>(), cExportKey::ExportFnc("FindEntity", 0, tInt, -1, tString, -1));
    fn(ScrNative<&cThis::SpawnEntity>(), cExportKey::ExportFnc("SpawnEntity", 0, tInt, -1, tString, tString, -1));
    fn(ScrNative<&cThis::Phys_CreateMover>(), cExportKey::ExportFnc("Phys_CreateMover", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::Phys_CreateBox>(), cExportKey::ExportFnc("Phys_CreateBox", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::Phys_CreateJoint>(), cExportKey::ExportFnc("Phys_CreateJoint", 0, tVoid, -1, -1));
    // Seven floats are declared because the C++ method takes seven, although it uses just the
    // first six.
    fn(ScrNative<&cThis::Phys_CreateHinge>(), cExportKey::ExportFnc("Phys_CreateHinge", 0, tVoid, -1, tFloat, tFloat,
                                                                   tFloat, tFloat, tFloat, tFloat, tFloat, -1));
    fn(ScrNative<&cThis::Phys_SetMass>(), cExportKey::ExportFnc("Phys_SetMass", 0, tVoid, -1, tFloat, -1));
    // The spelling "Colision" is part of the exported name; correcting it would change what
    // scripts have to call.
    fn(ScrNative<&cThis::Phys_TestColision>(), cExportKey::ExportFnc("Phys_TestColision", 0, tVoid, -1, tBool, -1));
    fn(ScrNative<&cThis::Phys_TestColisionObj>(),
       cExportKey::ExportFnc("Phys_TestColisionObj", 0, tVoid, -1, tBool, -1));
    fn(ScrNative<&cThis::Phys_SetPlayer>(), cExportKey::ExportFnc("Phys_SetPlayer", 0, tVoid, -1, tBool, -1));
    fn(ScrNative<&cThis::Phys_SetDimension>(),
       cExportKey::ExportFnc("Phys_SetDimension", 0, tVoid, -1, tFloat, tFloat, tFloat, -1));
    fn(ScrNative<&cThis::Phys_SetOffset>(),
       cExportKey::ExportFnc("Phys_SetOffset", 0, tVoid, -1, tFloat, tFloat, tFloat, -1));
    fn(ScrNative<&cThis::Phys_ResetDimension>(), cExportKey::ExportFnc("Phys_ResetDimension", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::Phys_ResetOffset>(), cExportKey::ExportFnc("Phys_ResetOffset", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::Phys_SetSpeedLimit>(), cExportKey::ExportFnc("Phys_SetSpeedLimit", 0, tVoid, -1, tFloat, -1));
    fn(ScrNative<&cThis::Phys_SetFly>(), cExportKey::ExportFnc("Phys_SetFly", 0, tVoid, -1, tBool, -1));
    fn(ScrNative<&cThis::Phys_SetCanSwim>(), cExportKey::ExportFnc("Phys_SetCanSwim", 0, tVoid, -1, tBool, -1));
    fn(ScrNative<&cThis::Phys_SignalCollision>(),
       cExportKey::ExportFnc("Phys_SignalCollision", 0, tVoid, -1, tBool, tBool, -1));
    fn(ScrNative<&cThis::Phys_UseAngles>(), cExportKey::ExportFnc("Phys_UseAngles", 0, tVoid, -1, tBool, -1));
    fn(ScrNative<&cThis::Phys_GetSpeed>(), cExportKey::ExportFnc("Phys_GetSpeed", 0, tFloat, -1, -1));
    fn(ScrNative<&cThis::BeginCamera>(), cExportKey::ExportFnc("BeginCamera", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::EndCamera>(), cExportKey::ExportFnc("EndCamera", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::GetPosX>(), cExportKey::ExportFnc("GetPosX", 0, tFloat, -1, -1));
    fn(ScrNative<&cThis::GetPosY>(), cExportKey::ExportFnc("GetPosY", 0, tFloat, -1, -1));
    fn(ScrNative<&cThis::GetPosZ>(), cExportKey::ExportFnc("GetPosZ", 0, tFloat, -1, -1));
    fn(ScrNative<&cThis::GetAngleX>(), cExportKey::ExportFnc("GetAngleX", 0, tFloat, -1, -1));
    fn(ScrNative<&cThis::GetAngleY>(), cExportKey::ExportFnc("GetAngleY", 0, tFloat, -1, -1));
    fn(ScrNative<&cThis::GetAngleZ>(), cExportKey::ExportFnc("GetAngleZ", 0, tFloat, -1, -1));
    fn(ScrNative<&cThis::SetPos>(), cExportKey::ExportFnc("SetPos", 0, tVoid, -1, tFloat, tFloat, tFloat, -1));
    fn(ScrNative<&cThis::Rotate>(), cExportKey::ExportFnc("Rotate", 0, tVoid, -1, tFloat, tFloat, tFloat, -1));
    fn(ScrNative<&cThis::GetDistance>(), cExportKey::ExportFnc("GetDistance", 0, tFloat, -1, tInt, -1));
    fn(ScrNative<&cThis::Use>(), cExportKey::ExportFnc("Use", 0, tVoid, -1, tInt, tInt, -1));
    fn(ScrNative<&cThis::GetTarget>(), cExportKey::ExportFnc("GetTarget", 0, tString, -1, -1));
    fn(ScrNative<&cThis::SetTarget>(), cExportKey::ExportFnc("SetTarget", 0, tVoid, -1, tString, -1));
    fn(ScrNative<&cThis::GetTargetNext>(), cExportKey::ExportFnc("GetTargetNext", 0, tString, -1, tInt, -1));
    fn(ScrNative<&cThis::GetTargetCount>(), cExportKey::ExportFnc("GetTargetCount", 0, tInt, -1, -1));
    fn(ScrNative<&cThis::GetTargetName>(), cExportKey::ExportFnc("GetTargetName", 0, tString, -1, -1));
    fn(ScrNative<&cThis::SetTargetName>(), cExportKey::ExportFnc("SetTargetName", 0, tVoid, -1, tString, -1));
    fn(ScrNative<&cThis::SetState>(), cExportKey::ExportFnc("SetState", 0, tBool, -1, tString, -1));
    fn(ScrNative<&cThis::SetAnim>(), cExportKey::ExportFnc("SetAnim", 0, tVoid, -1, tString, -1));
    // The second argument is 1 because this method sets m_bLatent; the calls that return at once
    // have 0.
    fn(ScrNative<&cThis::WaitForAnim>(), cExportKey::ExportFnc("WaitForAnim", 1, tVoid, -1, tFloat, -1));
    fn(ScrNative<&cThis::Hurt>(), cExportKey::ExportFnc("Hurt", 0, tVoid, -1, tInt, tInt, tInt, -1));
    // The name as scripts have always called it.
    fn(ScrNative<&cBaseClass::LatentKill>(), cExportKey::ExportFnc("LantentKill", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::SendGameMessage>(), cExportKey::ExportFnc("SendGameMessage", 0, tVoid, -1, tString, -1));
    fn(ScrNative<&cThis::Phys_SetJointAxis>(),
       cExportKey::ExportFnc("Phys_SetJointAxis", 0, tVoid, -1, tFloat, tFloat, tFloat, -1));
    // The static functions work without an object and so are exported outside the class table.
    s_ExportStaticFunction(ScrNative<&cThis::ConsoleExec>(),
                           cExportKey::ExportFnc("ConsoleExec", 0, tVoid, -1, tString, -1), 0);
    s_ExportStaticFunction(ScrNative<&cThis::ConsoleRealExec>(),
                           cExportKey::ExportFnc("ConsoleRealExec", 0, tVoid, -1, tString, -1), 0);
    s_ExportStaticFunction(ScrNative<&cThis::DebugMessage>(),
                           cExportKey::ExportFnc("DebugMessage", 0, tVoid, -1, tString, -1), 0);
    for (const auto& constant : kConstants)
        s_ExportConstantInt(constant.name, constant.value, 0);
    return table;
    unguard;
}

// ---- model, attachment and visibility

void cScrEntity::SendGameMessage(const char* text)
{
    // The function table slot may be empty, in which case the message is dropped. The object's
    // entity plays no part, so this works unbound too.
    if (g_EngineTable.EngSvSendTextMessage)
        g_EngineTable.EngSvSendTextMessage(TextOf(text), 0, -1);
}

void cScrEntity::SetModel(const char* name)
{
    if (cObjScriptedEntity* entity = Bound("SetModel"))
        entity->SetModel(name);
}

void cScrEntity::PrecacheModel(const char* name)
{
    cObjScriptedEntity* entity = Bound("PrecacheModel");
    // The entity, its manager and the name are all needed; if one is missing, nothing is loaded
    // and only a missing entity is logged.
    if (entity && entity->m_pObjManager && name)
        entity->m_pObjManager->PrecacheModel(name);
}

// Hangs this entity on a tag of the parent's model. A bad handle or a parent without a model is an
// error that names this entity first; a missing entity on either side or an unknown tag just
// returns false.
bool cScrEntity::Attach(int32_t parent, const char* tag)
{
    guard(cScrEntity::Attach);
    cObjScriptedEntity* entity = m_pEntity;
    if (!entity)
        return false;
    if (parent == -1) {
        entity->DumpIdentity();
        error_exit(0, "Couldn't attach entity to %d tag %s\n", parent, TextOf(tag));
    }
    // Needed to separate two null results: an id without a script object is an error, an object
    // without an entity is a plain false.
    bool exists = false;
    cObjScriptedEntity* parentEntity = EntityOf(parent, &exists);
    if (!exists) {
        entity->DumpIdentity();
        error_exit(0, "Couldn't attach entity to %d tag %s (no script class)\n", parent, TextOf(tag));
    }
    if (!parentEntity)
        return false;
    if (!parentEntity->m_pModel) {
        entity->DumpIdentity();
        error_exit(0, "Couldn't attach entity to %d tag %s (parent has no model)\n", parent, TextOf(tag));
    }
    // The tag is looked up before SetParent, so an unknown tag leaves the entity's present parent
    // as it was.
    const int tagIndex = parentEntity->m_pModel->GetTagIndex(TextOf(tag));
    if (tagIndex < 0)
        return false;
    entity->SetParent(parentEntity);
    return entity->Attach(parentEntity->GetSlot(), tagIndex, 1, g_vZero) != 0;
    unguard;
}

void cScrEntity::Detach()
{
    if (m_pEntity)
        m_pEntity->Detach();
}

// Makes a bone of the parent's model carry the first part of this entity's model. It neither sets
// a parent nor attaches the entity, unlike Attach. An unknown parent handle gives false without a
// log line.
bool cScrEntity::LinkPart(int32_t parent, const char* tag)
{
    guard(cScrEntity::LinkPart);
    cObjScriptedEntity* parentEntity = m_pEntity ? EntityOf(parent) : nullptr;
    if (!parentEntity || !parentEntity->m_pModel)
        return false;
    // GetTag may yield something that is no bone; the cast then gives null, as it does for a null
    // tag.
    auto* bone = dynamic_cast<cBone*>(parentEntity->m_pModel->GetTag(TextOf(tag)));
    if (!bone)
        return false;
    // An entity without a model stores null, which empties the bone, and the call still returns
    // true.
    bone->m_pPart = m_pEntity->m_pModel ? m_pEntity->m_pModel->GetPart(0) : nullptr;
    return true;
    unguard;
}

bool cScrEntity::UnlinkPart()
{
    guard(cScrEntity::UnlinkPart);
    cObjScriptedEntity* entity = m_pEntity;
    if (!entity || !entity->m_pObjManager)
        return false;
    // Parent and tag are taken from the entity's own state, since the script passes neither here.
    cObjEntity* parent = entity->m_pObjManager->GetEntity(entity->m_State.m_nParent);
    // A parent without a script object is refused before its model is read.
    if (cObjScriptedEntity::ScriptIdOf(parent) == -1 || !parent->m_pModel)
        return false;
    auto* bone = dynamic_cast<cBone*>(parent->m_pModel->GetTag(entity->m_State.m_nParentTag));
    if (!bone)
        return false;
    // Drops the bone's pointer only; the part itself is not freed here.
    bone->m_pPart = nullptr;
    return true;
    unguard;
}

void cScrEntity::SetVisible(bool visible)
{
    if (m_pEntity)
        m_pEntity->SetVisible(visible ? 1 : 0);
}

void cScrEntity::SetRayHittable(bool hittable)
{
    if (!m_pEntity)
        return;
    // Changes a single bit and keeps the other render flags. The cast in the second branch is
    // there because ~ works on a promoted int, while the flags are 16 bits wide.
    if (hittable)
        m_pEntity->m_wRenderFlags |= cObjScriptedEntity::FLAG_RAY_HITTABLE;
    else
        m_pEntity->m_wRenderFlags &= uint16_t(~cObjScriptedEntity::FLAG_RAY_HITTABLE);
}

// Asks the entity for the id it holds instead of returning this object's m_iObjectId. Unbound
// objects give -1, the same value that handle lookups read as no object.
int32_t cScrEntity::GetScrObjIdx()
{
    cObjScriptedEntity* entity = Bound("GetScrObjIdx");
    return entity ? entity->m_nScriptObject : -1;
}

int32_t cScrEntity::GetScrObjIdxParent()
{
    cObjScriptedEntity* entity = Bound("GetScrObjIdxParent");
    return entity ? cObjScriptedEntity::ScriptIdOf(entity->m_pParent) : -1;
}

// The result is a script handle, not an entity number, so it can be passed straight to methods
// such as Attach or GetDistance. An unbound object gives -1.
int32_t cScrEntity::FindEntity(const char* name)
{
    cObjScriptedEntity* entity = Bound("FindEntity");
    return entity ? cObjScriptedEntity::ScriptIdOf(entity->FindEntity(name, kScriptedKind)) : -1;
}

// Needs a bound entity and a level name, otherwise -1. The script class is passed on unchecked,
// null included.
int32_t cScrEntity::SpawnEntity(const char* levelName, const char* scriptClass)
{
    guard(cScrEntity::SpawnEntity);
    cObjScriptedEntity* entity = Bound("SpawnEntity");
    return entity && levelName ? cObjScriptedEntity::ScriptIdOf(entity->SpawnEntity(levelName, scriptClass)) : -1;
    unguard;
}

// ---- physics

void cScrEntity::Phys_CreateMover()
{
    // The physics methods share this pattern: without an entity, Bound logs the method's name and
    // the call has no effect.
    if (cObjScriptedEntity* entity = Bound("Phys_CreateMover"))
        entity->Phys_CreateMover();
}

void cScrEntity::Phys_CreateBox()
{
    if (cObjScriptedEntity* entity = Bound("Phys_CreateBox"))
        entity->Phys_CreateBox();
}

void cScrEntity::Phys_CreateJoint()
{
    if (cObjScriptedEntity* entity = Bound("Phys_CreateJoint"))
        entity->Phys_CreateJoint();
}

void cScrEntity::Phys_SetJointAxis(float x, float y, float z)
{
    if (cObjScriptedEntity* entity = Bound("Phys_SetJointAxis"))
        entity->Phys_SetJointAxis(tVect3(x, y, z));
}

// The six named floats form two vectors, in the order x, y, z. The seventh is left unnamed because
// it is not used, but it has to stay for the exported signature to fit.
void cScrEntity::Phys_CreateHinge(float x1, float y1, float z1, float x2, float y2, float z2, float)
{
    if (cObjScriptedEntity* entity = Bound("Phys_CreateHinge"))
        entity->Phys_CreateHinge(tVect3(x1, y1, z1), tVect3(x2, y2, z2));
}

void cScrEntity::Phys_TestColision(bool on)
{
    if (cObjScriptedEntity* entity = Bound("Phys_TestColision"))
        entity->Phys_TestColision(on);
}

void cScrEntity::Phys_TestColisionObj(bool on)
{
    if (cObjScriptedEntity* entity = Bound("Phys_TestColisionObj"))
        entity->Phys_TestColisionObj(on);
}

void cScrEntity::Phys_SetPlayer(bool on)
{
    if (cObjScriptedEntity* entity = Bound("Phys_SetPlayer"))
        entity->Phys_SetPlayer(on);
}

void cScrEntity::Phys_SetMass(float mass)
{
    if (cObjScriptedEntity* entity = Bound("Phys_SetMass"))
        entity->Phys_SetMass(mass);
}

void cScrEntity::Phys_SetDimension(float x, float y, float z)
{
    if (cObjScriptedEntity* entity = Bound("Phys_SetDimension"))
        entity->Phys_SetDimension(x, y, z);
}

void cScrEntity::Phys_SetOffset(float x, float y, float z)
{
    if (cObjScriptedEntity* entity = Bound("Phys_SetOffset"))
        entity->Phys_SetOffset(x, y, z);
}

void cScrEntity::Phys_ResetOffset()
{
    if (cObjScriptedEntity* entity = Bound("Phys_ResetOffset"))
        entity->Phys_ResetOffset();
}

void cScrEntity::Phys_ResetDimension()
{
    if (cObjScriptedEntity* entity = Bound("Phys_ResetDimension"))
        entity->Phys_ResetDimension();
}

void cScrEntity::Phys_SetSpeedLimit(float limit)
{
    if (cObjScriptedEntity* entity = Bound("Phys_SetSpeedLimit"))
        entity->Phys_SetSpeedLimit(limit);
}

void cScrEntity::Phys_SetFly(bool on)
{
    if (cObjScriptedEntity* entity = Bound("Phys_SetFly"))
        entity->Phys_SetFly(on);
}

void cScrEntity::Phys_SetCanSwim(bool on)
{
    if (cObjScriptedEntity* entity = Bound("Phys_SetCanSwim"))
        entity->Phys_SetCanSwim(on);
}

void cScrEntity::Phys_SignalCollision(bool first, bool second)
{
    if (cObjScriptedEntity* entity = Bound("Phys_SignalCollision"))
        entity->Phys_SignalCollision(first, second);
}

void cScrEntity::Phys_UseAngles(bool on)
{
    if (cObjScriptedEntity* entity = Bound("Phys_UseAngles"))
        entity->Phys_UseAngles(on);
}

// An unbound object gives 0, which a script can't tell from an entity at rest except by the
// warning.
float cScrEntity::Phys_GetSpeed()
{
    cObjScriptedEntity* entity = Bound("Phys_GetSpeed");
    return entity ? entity->Phys_GetSpeed() : 0.0f;
}

// ---- camera and placement

void cScrEntity::BeginCamera()
{
    if (cObjScriptedEntity* entity = Bound("BeginCamera"))
        entity->BeginCamera();
}

void cScrEntity::EndCamera()
{
    if (cObjScriptedEntity* entity = Bound("EndCamera"))
        entity->EndCamera();
}

// The position and angle getters read the entity's fields directly, one axis per call, and give 0
// without an entity.
float cScrEntity::GetPosX()
{
    cObjScriptedEntity* entity = Bound("GetPosX");
    return entity ? entity->m_vPos.x : 0.0f;
}

float cScrEntity::GetPosY()
{
    cObjScriptedEntity* entity = Bound("GetPosY");
    return entity ? entity->m_vPos.y : 0.0f;
}

float cScrEntity::GetPosZ()
{
    cObjScriptedEntity* entity = Bound("GetPosZ");
    return entity ? entity->m_vPos.z : 0.0f;
}

float cScrEntity::GetAngleX()
{
    cObjScriptedEntity* entity = Bound("GetAngleX");
    return entity ? entity->m_vAngles.x : 0.0f;
}

float cScrEntity::GetAngleY()
{
    cObjScriptedEntity* entity = Bound("GetAngleY");
    return entity ? entity->m_vAngles.y : 0.0f;
}

float cScrEntity::GetAngleZ()
{
    cObjScriptedEntity* entity = Bound("GetAngleZ");
    return entity ? entity->m_vAngles.z : 0.0f;
}

void cScrEntity::SetPos(float x, float y, float z)
{
    const tVect3 position(x, y, z);
    // Goes through Move instead of writing m_vPos, so the entity handles its own change of place.
    if (cObjScriptedEntity* entity = Bound("SetPos"))
        entity->Move(&position);
}

void cScrEntity::Rotate(float x, float y, float z)
{
    if (cObjScriptedEntity* entity = Bound("Rotate"))
        entity->Rotate(tVect3(x, y, z));
}

// Straight-line distance between the two entity positions. From (1, 2, 3) to (4, 6, 3) the gap is
// (3, 4, 0) and the result 5. Failures give 0, the same as two entities in one place.
float cScrEntity::GetDistance(int32_t other)
{
    cObjScriptedEntity* entity = Bound("GetDistance");
    cObjScriptedEntity* target = nullptr;
    if (!entity || !Other(other, "GetDistance", &target))
        return 0.0f;
    // Other accepts -1 and objects without an entity, so a null target has to be caught here
    // before its position is read.
    if (!target) {
        Printf(CH_AI, "Warning: GetDistance: script object %d has no entity\n", other);
        return 0.0f;
    }
    tVect3 gap;
    VecSub(&gap, &target->m_vPos, &entity->m_vPos);
    return VecLength(&gap);
}

// ---- targets

const char* cScrEntity::GetTarget()
{
    cObjScriptedEntity* entity = Bound("GetTarget");
    // Hands out the entity's own pointer, not a copy, so it is good only as long as the entity
    // keeps that string. Null without an entity; GetTargetName works the same way.
    return entity ? entity->m_szTarget : nullptr;
}

const char* cScrEntity::GetTargetName()
{
    cObjScriptedEntity* entity = Bound("GetTargetName");
    return entity ? entity->m_szTargetName : nullptr;
}

const char* cScrEntity::GetTargetNext(int32_t index)
{
    cObjScriptedEntity* entity = Bound("GetTargetNext");
    return entity ? entity->GetTargetNext(index) : nullptr;
}

// Gives 0 without an entity, so a script loop over GetTargetNext then has no rounds.
int32_t cScrEntity::GetTargetCount()
{
    cObjScriptedEntity* entity = Bound("GetTargetCount");
    return entity ? entity->GetTargetCount() : 0;
}

void cScrEntity::SetTarget(const char* target)
{
    if (cObjScriptedEntity* entity = Bound("SetTarget"))
        entity->SetTarget(target);
}

void cScrEntity::SetTargetName(const char* name)
{
    if (cObjScriptedEntity* entity = Bound("SetTargetName"))
        entity->SetTargetName(name);
}

// ---- use, hurt, health and state

void cScrEntity::Use(int32_t useType, int32_t activator)
{
    // An activator of -1 is allowed and reaches the entity as a null user. An unknown id is logged
    // and the use is dropped.
    guard(cScrEntity::Use);
    cObjScriptedEntity* entity = Bound("Use");
    cObjScriptedEntity* user = nullptr;
    if (entity && Other(activator, "Use", &user))
        entity->Use(useType, user);
    unguard;
}

void cScrEntity::Hurt(int32_t attacker, int32_t amount, int32_t type)
{
    guard(cScrEntity::Hurt);
    cObjScriptedEntity* entity = Bound("Hurt");
    cObjScriptedEntity* source = nullptr;
    // As with Use, -1 means damage without an attacker, while an unknown id cancels the damage.
    // The whole-number amount becomes a float, and g_vZero fills both vectors because scripts
    // supply none.
    if (entity && Other(attacker, "Hurt", &source))
        entity->OnHurt(source, static_cast<float>(amount), type, g_vZero, g_vZero);
    unguard;
}

float cScrEntity::GetHealth()
{
    cObjScriptedEntity* entity = Bound("GetHealth");
    return entity ? entity->m_fHealth : 0.0f;
}

// Looks at the dead flag, not at the health. An unbound object therefore reports a health of 0 and
// yet is not dead.
bool cScrEntity::IsDead()
{
    cObjScriptedEntity* entity = Bound("IsDead");
    return entity && (entity->m_wRenderFlags & cObjScriptedEntity::FLAG_DEAD);
}

bool cScrEntity::IsPlayer()
{
    cObjScriptedEntity* entity = Bound("IsPlayer");
    return entity && entity->IsPlayer();
}

bool cScrEntity::SetState(const char* state)
{
    guard(cScrEntity::SetState);
    cObjScriptedEntity* entity = Bound("SetState");
    // False means either that there is no entity or that the entity did not take the state.
    return entity && entity->SetState(state);
    unguard;
}

void cScrEntity::SetAnim(const char* animation)
{
    if (cObjScriptedEntity* entity = Bound("SetAnim"))
        entity->SetAnim(animation);
}

// Returns without waiting when there is no entity. Otherwise it stores the status to reach, and
// the kind that makes LatentCare compare against it.
void cScrEntity::WaitForAnim(float status)
{
    if (!Bound("WaitForAnim"))
        return;
    m_cLatentKind = LATENT_ANIM;
    m_fWaitAnimStatus = status;
    m_bLatent = 1;
}

// ---- static functions

void cScrEntity::ConsoleExec(const char* command)
{
    // Static, so there is no entity to check; without a console or a command nothing happens.
    if (g_pConsole && command)
        g_pConsole->Exec(command, 0);
}

void cScrEntity::ConsoleRealExec(const char* command)
{
    if (g_pConsole && command)
        g_pConsole->RealExec(command);
}

void cScrEntity::DebugMessage(const char* text)
{
    // The text is passed as an argument and not as the format, so a percent sign in it is printed
    // as it stands.
    Printf(CH_AI, "%s\n", TextOf(text));
}

// Fills a three-word script reference with the object's address, table and id, and returns 1. An
// unknown object, a reference outside the arena or a class that doesn't match gives 0, with
// nothing written.
int SetObjInstance(int32_t objectId, uint32_t reference, int32_t classKey)
{
    guard(SetObjInstance);
    cScrArena& arena = cScrArena::Get();
    cClassManager* manager = cClassManager::GetManager();
    cObjRecord* record = manager ? manager->GetRecord(objectId) : nullptr;
    // The 12 bytes are the three 4-byte words stored below; checking the whole range first avoids
    // a half-written reference.
    if (!record || !arena.Contains(reference, 12))
        return 0;
    const cBaseClass* object = manager->FindObject(objectId);
    bool matches = true;
    // The sign of classKey chooses the test. A positive key is compared with the record's class
    // id, and a negative one with the object's class index, so -7 asks for index 7 and needs a
    // live object. Zero accepts any class.
    if (classKey > 0)
        matches = classKey == record->m_nClassID;
    else if (classKey < 0)
        matches = object && -classKey == object->m_iClassIdx;
    if (!matches)
        return 0;
    // The first word is the data address if the record has a class, and the object cell if not.
    const uint32_t words[3] = { record->m_pClass ? record->GetDataAddr() : record->GetObjectCell(),
                                static_cast<uint32_t>(record->GetDataWord(cObjRecord::HEADER_TABLE)),
                                static_cast<uint32_t>(objectId) };
    // The words are stored 4 bytes apart: a reference at 0x100 gets them at 0x100, 0x104 and
    // 0x108.
    for (int i = 0; i < 3; i++)
        arena.Store32(reference + 4u * i, words[i]);
    return 1;
    unguard;
}
