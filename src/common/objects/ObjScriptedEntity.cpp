/*
 * Ties a level entity to a script object, known by its id in m_nScriptObject, with -1 for none.
 * The class and file keys, Precache and Spawn lead to CreateScriptEntity, which makes the object
 * and has BindScriptObject look up the event handles. OnHit, Use and ScrHurt run those cached
 * handles, while Precache and Spawn go through CallScript. Load binds again once the saved fields
 * are back. The camera holder is static, so the instances share it; it and the parent are counted
 * references.
 */
#include "common/objects/ObjScriptedEntity.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <strings.h>

#include "common/objects/ScrEntity.h"
#include "engine/anim/ModelPart.h"
#include "engine/anim/ScriptedBodyStateMachine.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/IoPath.h"
#include "engine/core/save/SaveFields.h"
#include "engine/model/Model.h"
#include "engine/modules/ModuleTables.h"
#include "engine/object/EntityDraw.h"
#include "engine/object/KeyProperty.h"
#include "engine/object/ObjManager.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/object/PhysicsObject.h"
#include "engine/render/front/Render.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/classes/ClassReplicator.h"
#include "engine/script/classes/ObjRecord.h"
#include "engine/script/vm/FncHandle.h"
#include "engine/script/vm/VMachine.h"
#include "engine/script/vm/prj/PrjFormat.h"
#include "engine/script/vm/tables/ScrClass.h"
#include "engine/world/LevelLinks.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

IMPLEMENT_ENTITY_CLASS(cObjScriptedEntity, "obj_scripted_entity", &cObjBaseEntity::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjScriptedEntity, cObjBaseEntity, 2, 0xFFFFFFFF, "generic scripted entity",
                       "script class name,model_name,target,target_name,health,link_to", tVect3(1, 1, 1),
                       tVect3(-1, -1, -1))

cObjEntity* cObjScriptedEntity::m_pCameraEntity = nullptr;

namespace {

cKeyStringProperty s_kScriptClassName("script class name", "script class name", "");
cKeyFileNameProperty s_kScriptFileName("script file name", "script file name", "");
cKeyStringProperty s_kLinkTo("link_to", "target_name of this entities parent", "");
cKeyFloatProperty s_kHealth("health", "initial health value", 100.0f);
// The variable exists for its initializer, which registers the keys during static construction. It
// must stay below the properties: objects of one source file are constructed in the order they are
// written.
[[maybe_unused]] const int s_nKeys =
    cObjScriptedEntity::s_KeyList.Add({ &s_kScriptClassName, &s_kScriptFileName, &s_kLinkTo, &s_kHealth });

constexpr const char* kScriptedKind = "obj_scripted_entity";
// Below this the entity is dead.
constexpr float kLeastHealth = 1.0f;
constexpr float kPercent = 0.01f;
constexpr uint32_t kActiveColour = 0xFFFF0000;
constexpr uint32_t kRestingColour = 0xFF00FF00;

// One table serves Save, Load and EnumEntities, so a row added here takes part in all three. The
// SAVE_ABSOLUTE rows hold the address of a static member, the others an offset into the entity.
// The event handles and m_pPhysManager have no row, as Load derives them again.
const tSaveField s_aScriptedFields[] = {
    { SAVE_STATIC_PTR, reinterpret_cast<intptr_t>(&cObjScriptedEntity::OnCollision), 1, SAVE_ABSOLUTE },
    { SAVE_ENTITY_REF, reinterpret_cast<intptr_t>(&cObjScriptedEntity::m_pCameraEntity), 1,
      SAVE_ABSOLUTE | SaveFieldSize(sizeof(cObjEntity*)) },
    { SAVE_STRING, (intptr_t)offsetof(cObjScriptedEntity, m_szScriptFileName), 1, SaveFieldSize(sizeof(char*)) },
    { SAVE_STRING, (intptr_t)offsetof(cObjScriptedEntity, m_szScriptClassName), 1, SaveFieldSize(sizeof(char*)) },
    { SAVE_VECTOR, (intptr_t)offsetof(cObjScriptedEntity, m_vPhysOffset), 1, SaveFieldSize(sizeof(tVect3)) },
    { SAVE_FLOAT, (intptr_t)offsetof(cObjScriptedEntity, m_fHealth), 1, SaveFieldSize(sizeof(float)) },
    { SAVE_PHYS_ITEM, (intptr_t)offsetof(cObjScriptedEntity, m_pJoint), 1, SaveFieldSize(sizeof(cJoint*)) },
    { SAVE_SCRIPT_NUMBER, (intptr_t)offsetof(cObjScriptedEntity, m_nScriptObject), 1, SaveFieldSize(4) },
    { SAVE_ENTITY_REF, (intptr_t)offsetof(cObjScriptedEntity, m_pParent), 1, SaveFieldSize(sizeof(cObjEntity*)) },
};
constexpr int kScriptedFieldCount = int(sizeof(s_aScriptedFields) / sizeof(s_aScriptedFields[0]));

// Ignores case, so "Health" and "health" are the same key.
bool IsKey(const char* key, const cKeyProperty& property)
{
    return strcasecmp(key, property.m_pszName) == 0;
}

// Shortens the text in place. Just the space character counts, so a trailing tab stays; a text of
// spaces alone becomes empty.
void TrimEnd(char* text)
{
    size_t length = strlen(text);
    while (length > 0 && text[length - 1] == ' ')
        text[--length] = '\0';
}

} // namespace

void cObjScriptedEntity::DestroyHandle(cFncHandle*& handle)
{
    if (handle)
        handle->Destroy();
    // The caller's own pointer is cleared, so releasing the handles a second time does nothing.
    handle = nullptr;
}

cObjScriptedEntity::cObjScriptedEntity() : m_vPhysOffset(g_vZero) {}

cObjScriptedEntity::~cObjScriptedEntity()
{
    // An entity going while it holds the camera itself has no reference left to drop.
    if (m_pCameraEntity == this) {
        if (g_EngineTable.EngSvEndCamera)
            g_EngineTable.EngSvEndCamera(this);
        // With the pointer cleared, the EndCamera below returns at once and drops no reference.
        m_pCameraEntity = nullptr;
    }
    // Acts when another entity holds the camera, and ends that one's. Being called from a
    // destructor, it runs this class's version even if a derived class overrides it.
    EndCamera();
    ReleaseHandles();
    RemoveScriptObject();
    FreeText(m_szScriptFileName);
    FreeText(m_szScriptClassName);
    FreeText(m_szLinkTo);
    DropRef(m_pParent);
    // The base's unlinking knows the body only: the joint goes here.
    UnlinkWithPhysics(1);
}

void cObjScriptedEntity::Destroy()
{
    cObjBaseEntity::Destroy();
}

void cObjScriptedEntity::DestroyPhysModel()
{
    cObjBaseEntity::DestroyPhysModel();
}

// The kind test is what makes the static_cast valid. A scripted entity that has no script object
// gives -1 as well, so a script cannot tell it from no entity.
int cObjScriptedEntity::ScriptIdOf(cObjEntity* entity)
{
    if (!entity || !entity->IsEntityKindOf(kScriptedKind))
        return -1;
    return static_cast<cObjScriptedEntity*>(entity)->m_nScriptObject;
}

// Returns 1 on each path. The keys of this class are tried before the base's, so they win if a
// name occurs in both.
int cObjScriptedEntity::HandleKey(const char* key, const char* value)
{
    guard(cObjScriptedEntity::HandleKey);
    if (!key)
        return 1;
    if (IsKey(key, s_kHealth)) {
        m_fHealth = s_kHealth.Read(value);
        return 1;
    }
    if (IsKey(key, s_kLinkTo)) {
        // The old text goes first, so a key given twice keeps the last value and leaks nothing.
        FreeText(m_szLinkTo);
        m_szLinkTo = s_kLinkTo.Read(value);
        return 1;
    }
    if (IsKey(key, s_kScriptClassName)) {
        FreeText(m_szScriptClassName);
        m_szScriptClassName = s_kScriptClassName.Read(value);
        // The class and file keys may come in either order. If the class cannot be made yet, the
        // id stays -1, and the file key loads the project and tries again.
        CreateScriptEntity();
        return 1;
    }
    if (IsKey(key, s_kScriptFileName)) {
        FreeText(m_szScriptFileName);
        m_szScriptFileName = s_kScriptFileName.Read(value);
        CreateScriptEntity();
        return 1;
    }
    if (cObjBaseEntity::HandleKey(key, value))
        return 1;
    // Taken without a new try at the script object. Unlike the tests above, this one heeds case.
    if (strcmp(key, "name") == 0)
        return 1;
    CreateScriptEntity();
    return 1;
    unguard;
}

// Made to be run repeatedly. A file that is refused or fails to load only prints a message; the
// class is still tried, since the manager may know it already.
void cObjScriptedEntity::CreateScriptEntity()
{
    guard(cObjScriptedEntity::CreateScriptEntity);
    if (m_szScriptFileName && *m_szScriptFileName) {
        // A level names files under the game's directories only.
        if (!IoToolIsSafeOutputName(m_szScriptFileName))
            Printf(CH_AI, "script file name '%s' refused: it leads outside the game's directories\n",
                   m_szScriptFileName);
        else if (!g_pVMachine || !g_pVMachine->SmartLoadPrj(m_szScriptFileName, kPrjGameFlags))
            Printf(CH_AI, "Could not read project file: %s\n", m_szScriptFileName);
    }
    if (!m_szScriptClassName || !*m_szScriptClassName || !g_pClassManager)
        return;
    if (m_nScriptObject != -1) {
        // The present class name comes from the record's script class or, without one, from the
        // replicator of the instance. If neither is found, current stays null and the object is
        // replaced.
        const char* current = nullptr;
        if (const cObjRecord* record = g_pClassManager->GetRecord(m_nScriptObject)) {
            if (record->m_pClass)
                current = record->m_pClass->m_pName;
            else if (cBaseClass* instance = record->GetObject())
                current = instance->GetReplicator()->m_szName;
        }
        // A match keeps the object and its state. Without this, the call from Spawn would replace
        // the object whose "Precache" function has just run.
        if (current && strcmp(current, m_szScriptClassName) == 0)
            return;
        RemoveScriptObject();
    }
    m_nScriptObject = g_pClassManager->CreateInstance(m_szScriptClassName, 1, nullptr);
    m_nScrObjIdx = m_nScriptObject;
    // After a failure the entity goes on without a script, and the next call tries again. Handles
    // of a removed object may still be held here; the id test in OnHit, Use and ScrHurt keeps them
    // from being run.
    if (m_nScriptObject == -1)
        return;
    BindScriptObject();
    unguard;
}

// Releases the old handles before any test, so that none of an earlier object survives even when
// the new one is not found.
void cObjScriptedEntity::BindScriptObject()
{
    guard(cObjScriptedEntity::BindScriptObject);
    ReleaseHandles();
    if (m_nScriptObject == -1 || !g_pClassManager)
        return;
    cBaseClass* instance = g_pClassManager->FindObject(m_nScriptObject);
    if (!instance)
        return;
    // Only an instance derived from cScrEntity has the back pointer to set; any other gets its
    // handles and nothing more.
    if (cScrEntity* scripted = dynamic_cast<cScrEntity*>(instance))
        scripted->m_pEntity = this;
    // A null handle is allowed for each event: the method that would run it then does nothing.
    m_hOnHit = g_pClassManager->GetFunctionHandle(m_nScriptObject, "OnHit");
    m_hOnUse = g_pClassManager->GetFunctionHandle(m_nScriptObject, "OnUse");
    m_hOnHurt = g_pClassManager->GetFunctionHandle(m_nScriptObject, "OnHurt");
    unguard;
}

void cObjScriptedEntity::ReleaseHandles()
{
    DestroyHandle(m_hOnHit);
    DestroyHandle(m_hOnUse);
    DestroyHandle(m_hOnHurt);
}

// Clearing the id lets this run twice: Release calls it, and the destructor calls it again. The
// base's copy of the id must be cleared along with it.
void cObjScriptedEntity::RemoveScriptObject()
{
    if (m_nScriptObject != -1 && g_pClassManager)
        g_pClassManager->RemoveObject(m_nScriptObject);
    m_nScriptObject = -1;
    m_nScrObjIdx = -1;
}

// Suits functions that run rarely, as each call looks the name up and destroys the handle again.
// Frequent events use the handles kept by BindScriptObject instead.
void cObjScriptedEntity::CallScript(const char* function, const cScrArgs& args)
{
    guard(cObjScriptedEntity::CallScript);
    if (m_nScriptObject == -1 || !g_pClassManager)
        return;
    cFncHandle* handle = g_pClassManager->GetFunctionHandle(m_nScriptObject, function);
    if (!handle)
        return;
    g_pClassManager->ExecuteByClass(handle, m_nScriptObject, args);
    handle->Destroy();
    unguard;
}

void cObjScriptedEntity::Precache()
{
    guard(cObjScriptedEntity::Precache);
    if (m_pszModelName && *m_pszModelName) {
        // Trimmed in the member itself, so Spawn later passes SetModel the same name that was
        // precached.
        TrimEnd(m_pszModelName);
        if (m_pObjManager)
            m_pObjManager->PrecacheModel(m_pszModelName);
    }
    // The object must exist before the call below, which does nothing while the id is -1.
    CreateScriptEntity();
    CallScript("Precache", {});
    unguard;
}

// The model and the parent come before the script's "Spawn", so that function finds both in place.
// SetModel passes the script id to the model's parts if the object exists by then, as it does
// after a Precache that made one.
void cObjScriptedEntity::Spawn()
{
    guard(cObjScriptedEntity::Spawn);
    if (m_pszModelName && *m_pszModelName) {
        // SetModel may replace the name it is given.
        const std::string name = m_pszModelName;
        SetModel(name.c_str());
    }
    if (m_szLinkTo && *m_szLinkTo) {
        // A parent that is not found gives a warning, and the entity spawns unattached.
        cObjEntity* parent = FindEntity(m_szLinkTo, "obj_base_entity");
        if (!parent) {
            Printf(CH_AI, "Warning: entity %s not found for 'link' relationship!\n", m_szLinkTo);
        } else {
            // The offset is this entity's place relative to the parent: 10 against the parent's 4
            // on one axis gives 6.
            tVect3 offset;
            VecSub(&offset, &m_vPos, &parent->m_vPos);
            Attach(parent->GetSlot(), -1, 1, offset);
        }
    }
    CreateScriptEntity();
    CallScript("Spawn", {});
    unguard;
}

void cObjScriptedEntity::SetModel(const char* modelName)
{
    guard(cObjScriptedEntity::SetModel);
    if (!modelName || !*modelName)
        return;
    // The caller's text may be constant: the trimmed name is a copy.
    std::string name = modelName;
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    cObjBaseEntity::SetModel(name.c_str());
    if (!m_pModel)
        Printf(CH_SYSTEM, "Model '%s' not found!\n", name.c_str());
    // Parts whose body state machine is itself scripted are told which entity they belong to:
    // their "SetEntity" gets this entity's script id. Without an id there is nothing to tell, so
    // the loop is skipped.
    if (m_nScriptObject == -1 || !m_pModel || !g_pClassManager)
        return;
    const int parts = m_pModel->GetPartCount();
    for (int i = 0; i < parts; i++) {
        const cModelPart* part = m_pModel->GetPart(i);
        const auto* machine = part ? dynamic_cast<const cScriptedBodyStateMachine*>(part->m_pstmBody) : nullptr;
        if (!machine || machine->m_nObjectId == -1)
            continue;
        // The handle is looked up on the machine's object, not on the entity's; a machine without
        // the function is passed over.
        cFncHandle* handle = g_pClassManager->GetFunctionHandle(machine->m_nObjectId, "SetEntity");
        if (!handle)
            continue;
        g_pClassManager->ExecuteByClass(handle, machine->m_nObjectId, { m_nScriptObject });
        handle->Destroy();
    }
    unguard;
}

void cObjScriptedEntity::Update(float frameTime)
{
    guard(cObjScriptedEntity::Update);
    // The base goes first, so the script's tick works on what the base has left for this frame.
    cObjBaseEntity::Update(frameTime);
    if (m_nScriptObject != -1 && g_pClassManager)
        g_pClassManager->UpdateOne(m_nScriptObject, frameTime);
    unguard;
}

void cObjScriptedEntity::Draw()
{
    guard(cObjScriptedEntity::Draw);
    // Names cObjEntity directly, so a Draw in cObjBaseEntity would be bypassed.
    cObjEntity::Draw();
    if (!rDrawPhysModel || !m_pPhysObj || !m_pPhysObj->m_pPhysManager || !g_pRender)
        return;
    const tOOBB* box = m_pPhysObj->GetBoundingBox();
    if (!box)
        return;
    // A physics object without an inner body counts as resting.
    const bool active = m_pPhysObj->m_pBody && (m_pPhysObj->m_pBody->m_dwFlags & PHYS_ACTIVE);
    g_pRender->DrawBox(box, active ? kActiveColour : kRestingColour);
    unguard;
}

// Runs the cached handle, so a hit costs no lookup by name. The handle is null if the script has
// no "OnHit".
void cObjScriptedEntity::OnHit(cObjEntity* other, const tVect3*, const tVect3*)
{
    guard(cObjScriptedEntity::OnHit);
    if (m_hOnHit && m_nScriptObject != -1 && g_pClassManager)
        g_pClassManager->ExecuteByClass(m_hOnHit, m_nScriptObject, { ScriptIdOf(other) });
    unguard;
}

void cObjScriptedEntity::Move(const tVect3* position)
{
    guard(cObjScriptedEntity::Move);
    // The entity moves first, because the body's place is worked out from m_vPos: a height of 10
    // with an offset of 2 puts the body at 12.
    SetPos(position);
    if (m_pPhysObj) {
        tVect3 body;
        VecAdd(&body, &m_vPos, &m_vPhysOffset);
        m_pPhysObj->SetPosition(body);
    }
    unguard;
}

// The base's part comes first, then this class's table. Load must keep the same order and the same
// record name.
int cObjScriptedEntity::Save(cStream* stream)
{
    guard(cObjScriptedEntity::Save);
    if (!cObjBaseEntity::Save(stream))
        return 0;
    return SaveFields(stream, "cObjScriptedEntity", this, s_aScriptedFields, kScriptedFieldCount);
    unguard;
}

int cObjScriptedEntity::Load(cStream* stream)
{
    guard(cObjScriptedEntity::Load);
    if (!cObjBaseEntity::Load(stream))
        return 0;
    // The loaded references are counted anew when they are relinked.
    DropRef(m_pParent);
    DropRef(m_pCameraEntity);
    // These handles belong to the object held before loading, so they go before the id is
    // overwritten.
    ReleaseHandles();
    // A failure returns 0 with the former parent, camera and handles already given up; they are
    // not restored.
    if (!LoadFields(stream, "cObjScriptedEntity", this, s_aScriptedFields, kScriptedFieldCount))
        return 0;
    // Taken from the loaded body, so it is null for an entity without one.
    m_pPhysManager = m_pPhysObj ? m_pPhysObj->m_pPhysManager : nullptr;
    m_nScrObjIdx = m_nScriptObject;
    // If the manager does not have the object at this point, the id is kept and the entity has no
    // event handles until BindScriptObject runs.
    if (m_nScriptObject != -1 && g_pClassManager && g_pClassManager->FindObject(m_nScriptObject))
        BindScriptObject();
    return 1;
    unguard;
}

// The second call needs its leading colons: the plain name would find this member, which hides the
// global function.
void cObjScriptedEntity::EnumEntities(cList<cObjEntity*>* list)
{
    guard(cObjScriptedEntity::EnumEntities);
    cObjBaseEntity::EnumEntities(list);
    ::EnumEntities(list, this, s_aScriptedFields, kScriptedFieldCount);
    unguard;
}

// The parent and the script object are given up first, since the base's Release may end this
// entity; no member is touched after it.
void cObjScriptedEntity::Release()
{
    guard(cObjScriptedEntity::Release);
    DropRef(m_pParent);
    RemoveScriptObject();
    cObjBaseEntity::Release();
    unguard;
}

// Leaves a pending latent call alone, unlike SetState, which kills it before the change.
int cObjScriptedEntity::GotoState(const char* stateName)
{
    guard(cObjScriptedEntity::GotoState);
    if (m_nScriptObject == -1 || !g_pClassManager)
        return 0;
    return g_pClassManager->SetState(m_nScriptObject, stateName);
    unguard;
}

void cObjScriptedEntity::SetParent(cObjEntity* parent)
{
    guard(cObjScriptedEntity::SetParent);
    HoldRef(m_pParent, parent);
    unguard;
}

void cObjScriptedEntity::OnHurt(cObjEntity* attacker, float amount, int type, const tVect3&, const tVect3&)
{
    guard(cObjScriptedEntity::OnHurt);
    if (m_fHealth <= 0.0f)
        return;
    // A percentage is taken from the present health, not the initial one: 25 percent of 80 is 20
    // and leaves 60, and the same hurt again takes 15. Other types take nothing here but still go
    // on to the script.
    if (type == HURT_ABS)
        m_fHealth -= amount;
    else if (type == HURT_PROC)
        m_fHealth -= amount * m_fHealth * kPercent;
    // Anything under 1 becomes exactly 0, so both 0.6 and -5 end there and the equality test below
    // can be relied on.
    if (m_fHealth < kLeastHealth)
        m_fHealth = 0.0f;
    // The flag keeps OnDie from running again for an entity already marked dead.
    if (m_fHealth == 0.0f && !(m_wRenderFlags & FLAG_DEAD))
        OnDie();
    // Comes last, so the script hears of the killing hurt too, with the health already settled.
    ScrHurt(attacker, amount, type);
    unguard;
}

// Only the attacker's id reaches the script; the amount and type stop here.
void cObjScriptedEntity::ScrHurt(cObjEntity* attacker, float, int)
{
    guard(cObjScriptedEntity::ScrHurt);
    if (m_hOnHurt && m_nScriptObject != -1 && g_pClassManager)
        g_pClassManager->ExecuteByClass(m_hOnHurt, m_nScriptObject, { ScriptIdOf(attacker) });
    unguard;
}

// Death is just a flag in this class: Update does not test it, so the script goes on ticking.
void cObjScriptedEntity::OnDie()
{
    m_wRenderFlags |= FLAG_DEAD;
}

// Makes no test of health, so a dead entity can still be used.
void cObjScriptedEntity::Use(int useType, cObjEntity* activator)
{
    guard(cObjScriptedEntity::Use);
    if (m_hOnUse && m_nScriptObject != -1 && g_pClassManager)
        g_pClassManager->ExecuteByClass(m_hOnUse, m_nScriptObject, { useType, ScriptIdOf(activator) });
    unguard;
}

// An object of the old class stays until CreateScriptEntity next compares the names. With a null
// name that method returns early and leaves the object as it is.
void cObjScriptedEntity::SetScriptClassName(const char* className)
{
    guard(cObjScriptedEntity::SetScriptClassName);
    FreeText(m_szScriptClassName);
    m_szScriptClassName = className ? sstrdup(className) : nullptr;
    unguard;
}

void cObjScriptedEntity::SetVisible(int visible)
{
    guard(cObjScriptedEntity::SetVisible);
    if (!visible) {
        m_wRenderFlags |= FLAG_HIDDEN;
        return;
    }
    m_wRenderFlags &= uint16_t(~FLAG_HIDDEN);
    // Showing, unlike hiding, also updates the entity in the level, provided it is linked there.
    if (m_bLinked && g_pLevel)
        BspUpdateEntity(*g_pLevel, this);
    unguard;
}

void cObjScriptedEntity::BeginCamera()
{
    guard(cObjScriptedEntity::BeginCamera);
    // The former holder is ended first, so its reference is dropped before the shared pointer is
    // overwritten.
    if (m_pCameraEntity)
        EndCamera();
    // This reference is the one EndCamera drops, whichever entity that is called on.
    AddRef();
    m_pCameraEntity = this;
    if (g_EngineTable.EngSvBeginCamera)
        g_EngineTable.EngSvBeginCamera(this);
    unguard;
}

void cObjScriptedEntity::EndCamera()
{
    guard(cObjScriptedEntity::EndCamera);
    if (!m_pCameraEntity)
        return;
    // The holder is passed rather than this, as they may differ. The engine is told before the
    // reference goes, since it may be the last.
    if (g_EngineTable.EngSvEndCamera)
        g_EngineTable.EngSvEndCamera(m_pCameraEntity);
    DropRef(m_pCameraEntity);
    unguard;
}

cObjScriptedEntity* cObjScriptedEntity::SpawnEntity(const char* levelName, const char* scriptClassName)
{
    guard(cObjScriptedEntity::SpawnEntity);
    cObjEntity* created = cObjManager::CreateEntity(levelName, 0);
    if (!created)
        return nullptr;
    if (!created->IsEntityKindOf(kScriptedKind)) {
        // Never entered into a table: the creator's reference is the only one.
        created->Release();
        return nullptr;
    }
    auto* entity = static_cast<cObjScriptedEntity*>(created);
    // The entity enters the table before its script runs. If the table takes it not, it is
    // released and nothing is spawned; with no object manager this step is skipped.
    if (m_pObjManager && m_pObjManager->AddEntity(entity) == -1) {
        entity->Release();
        return nullptr;
    }
    // The name must be set before Precache, which makes the script object from it.
    entity->SetScriptClassName(scriptClassName);
    entity->Precache();
    entity->Spawn();
    return entity;
    unguard;
}

// Sets the animation on each part, though GetAnimStatus asks the first part alone.
void cObjScriptedEntity::SetAnim(const char* animName)
{
    guard(cObjScriptedEntity::SetAnim);
    if (!m_pModel)
        return;
    const int parts = m_pModel->GetPartCount();
    for (int i = 0; i < parts; i++)
        if (cModelPart* part = m_pModel->GetPart(i))
            part->SetAnim(animName);
    unguard;
}

float cObjScriptedEntity::GetAnimStatus() const
{
    guard(cObjScriptedEntity::GetAnimStatus);
    cModelPart* first = m_pModel && m_pModel->GetPartCount() > 0 ? m_pModel->GetPart(0) : nullptr;
    return first ? first->GetAnimStatus() : -1.0f;
    unguard;
}

int cObjScriptedEntity::SetState(const char* stateName)
{
    guard(cObjScriptedEntity::SetState);
    if (m_nScriptObject == -1 || !g_pClassManager)
        return 0;
    // The instance itself is needed for LatentKill; an id the manager does not know gives 0.
    cBaseClass* instance = g_pClassManager->FindObject(m_nScriptObject);
    if (!instance)
        return 0;
    instance->LatentKill();
    return g_pClassManager->SetState(m_nScriptObject, stateName);
    unguard;
}

const char* cObjScriptedEntity::GetStateName()
{
    guard(cObjScriptedEntity::GetStateName);
    if (m_nScriptObject == -1 || !g_pClassManager)
        return "";
    const char* name = g_pClassManager->GetCurrentStateName(m_nScriptObject);
    // Null becomes an empty text, so callers can compare the result without a test.
    return name ? name : "";
    unguard;
}
