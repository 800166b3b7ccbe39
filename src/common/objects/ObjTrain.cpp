/*
 * Moves a platform along a straight rail by setting its body's speed. Move lays the rail and
 * stores the run's full velocity; Update then checks TargetReached on each tick and either lets
 * DriveBody set the speed or calls Stop. The stored velocity marks a run: while it is next to
 * zero, Update drives nothing and Stop returns at once. CheckPhysics brings the body's position
 * back to the entity, which stands m_vPhysOffset away from it. Changes of movement state and
 * sounds reach the local client companion through UpdateClient.
 */
#include "common/objects/ObjTrain.h"

#include <cstddef>
#include <strings.h>

#include "common/objects/ObjClTrain.h"
#include "common/objects/PathBlocker.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/save/SaveFields.h"
#include "engine/nav/PathFinderInterface.h"
#include "engine/object/KeyProperty.h"
#include "engine/object/ObjManager.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/constraint/Joint.h"
#include "engine/physics/constraint/Prismatic.h"
#include "engine/physics/object/PhysicsObject.h"
#include "engine/sound/SndManager.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

IMPLEMENT_ENTITY_CLASS(cObjTrain, "obj_train", &cObjScriptedEntity::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjTrain, cObjScriptedEntity, 4, 0x00000000, "generic train",
                       "attenuation,target,target_name,script class name,collision type,sound stop,sound start,sound loop",
                       tVect3(0, 0, 0), tVect3(0, 0, 0))

namespace {

cKeyChoiceProperty s_kCollisionType("collision type", "collision type to be used with this object",
                                    cObjTrain::COLLISION_BRUSH,
                                    NewItemListElement(cObjTrain::COLLISION_BOUND_BOX, "bound box",
                                                       NewItemListElement(cObjTrain::COLLISION_BRUSH, "brush",
                                                                          nullptr)));
cKeyFloatProperty s_kAttenuation("attenuation", "length in meters of the speed interpolation space", 0.0f);
cKeyStringProperty s_kSoundStart("sound start", "sound to play after begining to move", "");
cKeyStringProperty s_kSoundStop("sound stop", "sound to play before stop", "");
cKeyStringProperty s_kSoundLoop("sound loop", "sound to play while moving", "");
[[maybe_unused]] const int s_nKeys =
    cObjTrain::s_KeyList.Add({ &s_kCollisionType, &s_kAttenuation, &s_kSoundStart, &s_kSoundStop, &s_kSoundLoop });

// The sound names and the blocker's number are not in this table; Load registers a new blocker
// instead. The count below follows the table by itself.
const tSaveField s_aTrainFields[] = {
    { SAVE_VECTOR, (intptr_t)offsetof(cObjTrain, m_vVelocity), 1, SaveFieldSize(sizeof(tVect3)) },
    { SAVE_INT, (intptr_t)offsetof(cObjTrain, m_nCollisionType), 1, SaveFieldSize(sizeof(int32_t)) },
    { SAVE_FLOAT, (intptr_t)offsetof(cObjTrain, m_fAttenuation), 1, SaveFieldSize(sizeof(float)) },
};
constexpr int kTrainFieldCount = int(sizeof(s_aTrainFields) / sizeof(s_aTrainFields[0]));

constexpr const char* kScriptClass = "cScrTrain";
constexpr const char* kNoRail = "No joint created for train path!\n";
constexpr uint16_t kTrainRenderFlags = cObjScriptedEntity::FLAG_PHYS_ANGLES | cObjScriptedEntity::FLAG_RAY_HITTABLE;
// Below this a speed stands the train, and a squared velocity counts as none.
constexpr float kLeastSpeed = 0.0001f;
// Compared with a squared length, so it stands for a speed of about 0.032.
constexpr float kLeastVelocitySq = 0.001f;
constexpr float kLeastAttenuation = 0.001f;
// The arrival tolerance of a ramped run, which ends slowly, and of a run at full speed.
constexpr float kRampedTolerance = 0.01f;
constexpr float kFullSpeedTolerance = 0.1f;
// A run starts and ends at this share of its speed.
constexpr float kLeastSpeedShare = 0.1f;
// A box whose diagonal is no longer blocks no path.
constexpr float kLeastBlockerDiagonal = 0.1f;

bool IsKey(const char* key, const cKeyProperty& property)
{
    return strcasecmp(key, property.m_pszName) == 0;
}

float Distance(const tVect3& a, const tVect3& b)
{
    tVect3 gap;
    VecSub(&gap, &a, &b);
    return VecLength(&gap);
}

} // namespace

cObjTrain::cObjTrain() : m_vVelocity(g_vZero)
{
    m_wRenderFlags |= kTrainRenderFlags;
    m_State.m_bEntityType = ENTITY_TYPE_TRAIN;
    SetScriptClassName(kScriptClass);
}

// The train owns its client companion, its path blocker and the three sound names, and releases
// them here.
cObjTrain::~cObjTrain()
{
    delete m_pClient;
    RemoveBlocker();
    FreeText(m_szSoundStart);
    FreeText(m_szSoundStop);
    FreeText(m_szSoundLoop);
}

void cObjTrain::Destroy()
{
    cObjScriptedEntity::Destroy();
}

void cObjTrain::DestroyPhysModel()
{
    cObjScriptedEntity::DestroyPhysModel();
}

int cObjTrain::HandleKey(const char* key, const char* value)
{
    guard(cObjTrain::HandleKey);
    // IsKey compares text and cannot take a null key, so that case goes straight to the base.
    if (!key)
        return cObjScriptedEntity::HandleKey(key, value);
    if (IsKey(key, s_kCollisionType)) {
        m_nCollisionType = s_kCollisionType.Read(value);
        return 1;
    }
    if (IsKey(key, s_kAttenuation)) {
        m_fAttenuation = s_kAttenuation.Read(value);
        return 1;
    }
    // The two arrays pair each key with its member by position and must keep the same order.
    char** const sounds[] = { &m_szSoundStart, &m_szSoundStop, &m_szSoundLoop };
    const cKeyStringProperty* const keys[] = { &s_kSoundStart, &s_kSoundStop, &s_kSoundLoop };
    for (int i = 0; i < SOUND_SLOTS; i++)
        if (IsKey(key, *keys[i])) {
            // A key given twice replaces the earlier text, which would otherwise leak.
            FreeText(*sounds[i]);
            *sounds[i] = keys[i]->Read(value);
            return 1;
        }
    return cObjScriptedEntity::HandleKey(key, value);
    unguard;
}

int cObjTrain::Save(cStream* stream)
{
    guard(cObjTrain::Save);
    if (!cObjScriptedEntity::Save(stream))
        return 0;
    return SaveFields(stream, "cObjTrain", this, s_aTrainFields, kTrainFieldCount);
    unguard;
}

int cObjTrain::Load(cStream* stream)
{
    guard(cObjTrain::Load);
    if (!cObjScriptedEntity::Load(stream))
        return 0;
    if (!LoadFields(stream, "cObjTrain", this, s_aTrainFields, kTrainFieldCount))
        return 0;
    // Comes after the base's load and the fields.
    AddBlocker();
    return 1;
    unguard;
}

void cObjTrain::EnumEntities(cList<cObjEntity*>* list)
{
    cObjScriptedEntity::EnumEntities(list);
}

// Gives null for a hinge as well as for no joint, so callers test the result before a run.
cPrismatic* cObjTrain::Rail()
{
    return m_pJoint ? dynamic_cast<cPrismatic*>(m_pJoint->m_pConstraint) : nullptr;
}

void cObjTrain::PrecacheSound(int slot, const char* name)
{
    guard(cObjTrain::PrecacheSound);
    if (!name || !*name || !m_pObjManager || slot < 0 || slot >= SOUND_SLOTS)
        return;
    m_pObjManager->PrecacheSound(name, 1);
    const uint16_t index = m_pObjManager->GetSoundIndex(name, 0);
    // The shift by one keeps 0 free for "no sound": index 0 is stored as 1, index 4 as 5, and a
    // name that was not found as 0.
    SoundId(m_State, slot) = index == cObjManager::NO_SOUND_INDEX ? int16_t(0) : int16_t(index + 1);
    unguard;
}

// Makes its own body before anything calls Phys_CreateMover, which would otherwise build one that
// swims and collides with everything. The size and offset come next, since the body's position
// depends on the offset.
void cObjTrain::Spawn()
{
    guard(cObjTrain::Spawn);
    // A script class name that was cleared after construction falls back to the train's own.
    if (!m_szScriptClassName || !*m_szScriptClassName)
        SetScriptClassName(kScriptClass);
    PrecacheSound(SOUND_START, m_szSoundStart);
    PrecacheSound(SOUND_STOP, m_szSoundStop);
    PrecacheSound(SOUND_LOOP, m_szSoundLoop);
    if (!m_pPhysObj) {
        m_pPhysObj = new cPhysicsObject(0.0f, 0);
        HookCollision();
        m_pPhysObj->m_dwNotifyFlags = 1;
        m_pPhysObj->SetDimensions(1.0f, 1.0f, 1.0f);
        m_pPhysObj->m_pBody->m_dwFlags &= ~uint32_t(PHYS_SWIMS);
        // The rail carries it: it never meets the level.
        m_pPhysObj->m_dwTestMask = cPhysicsObject::MASK_NONE;
        m_pPhysObj->TakeDamage();
    }
    if (m_pJoint)
        m_pJoint->SetBodies(m_pPhysObj, nullptr);
    Phys_ResetDimension();
    Phys_ResetOffset();
    tVect3 body;
    // The body sits at the centre of the model's box, not at the entity's position.
    VecAdd(&body, &m_vPos, &m_vPhysOffset);
    m_pPhysObj->SetPosition(body);
    if (m_pPhysManager)
        LinkWithPhysics(m_pPhysManager);
    Phys_CreateJoint();
    Stop();
    cObjScriptedEntity::Spawn();
    unguard;
}

void cObjTrain::Move(const tVect3& target, float speed)
{
    guard(cObjTrain::Move);
    cPrismatic* rail = Rail();
    // Checked before anything is changed, since the lines below use the rail without another test.
    if (!rail)
        error_exit(0, "%s", kNoRail);
    MoveState(m_State) = speed > kLeastSpeed ? MOVE_RUNNING : MOVE_STOPPED;
    tVect3 start, end;
    VecAdd(&start, &m_vPos, &m_vPhysOffset);
    // The target is an entity position, while the rail holds body positions, so the offset is
    // added.
    VecAdd(&end, &target, &m_vPhysOffset);
    rail->Init(start, end);
    rail->m_fTolerance = m_fAttenuation > 0.0f ? kRampedTolerance : kFullSpeedTolerance;
    tVect3 direction;
    VecSub(&direction, &end, &m_vPos);
    // A vector of length zero cannot be normalised. It stays zero, and so does the velocity, so
    // Update does not drive the body.
    if (VecLength(&direction) != 0.0f)
        VecNormalize(&direction);
    m_vVelocity = direction;
    VecScale(&m_vVelocity, speed);
    // A run without a ramp gets its speed at once; a ramped one waits for DriveBody in the next
    // Update.
    if (m_fAttenuation < kLeastSpeed && m_pPhysObj)
        m_pPhysObj->SetLinearSpeed(m_vVelocity);
    unguard;
}

void cObjTrain::Translate(const tVect3& delta, float speed)
{
    guard(cObjTrain::Translate);
    tVect3 target;
    VecAdd(&target, &m_vPos, &delta);
    VecSub(&target, &m_vPhysOffset);
    Move(target, speed);
    unguard;
}

// Places body, entity and rail itself, because on a standing train the closing Stop returns
// without doing anything.
void cObjTrain::Teleport(const tVect3& position)
{
    guard(cObjTrain::Teleport);
    tVect3 body;
    VecAdd(&body, &position, &m_vPhysOffset);
    if (m_pPhysObj)
        m_pPhysObj->SetPosition(body);
    SetPos(&position);
    // A run's end becomes the new place, so that the stop leaves the train there.
    if (cPrismatic* rail = Rail())
        rail->Init(body, body);
    Stop();
    unguard;
}

// Called in mid-run it does not halt the train where it is: the train still jumps to the end of
// the rail. Teleport relies on this by moving that end first.
void cObjTrain::Stop()
{
    guard(cObjTrain::Stop);
    if (VecLengthSq(&m_vVelocity) <= kLeastVelocitySq)
        return;
    MoveState(m_State) = MOVE_STOPPED;
    if (cPrismatic* rail = Rail()) {
        // The rail's points are the body's; the entity stands its offset away.
        tVect3 at;
        // With a rail end at (0, 12, 0) and an offset of (0, 2, 0) the entity goes to (0, 10, 0).
        VecSub(&at, &rail->m_vEnd, &m_vPhysOffset);
        cObjScriptedEntity::Move(&at);
        // Worked out again from the entity's position after the move, so the zero-length rail
        // holds the body where the entity really stands.
        tVect3 body;
        VecAdd(&body, &m_vPos, &m_vPhysOffset);
        rail->Init(body, body);
    }
    // Clearing the velocity ends the run for Update and makes a second Stop harmless.
    m_vVelocity = g_vZero;
    if (m_pPhysObj)
        m_pPhysObj->SetLinearSpeed(g_vZero);
    unguard;
}

int32_t cObjTrain::TargetReached()
{
    guard(cObjTrain::TargetReached);
    cPrismatic* rail = Rail();
    if (!rail)
        error_exit(0, "%s", kNoRail);
    return rail->IsAt(2) ? 1 : 0;
    unguard;
}

void cObjTrain::DriveBody(cPrismatic& rail)
{
    // A constant speed also avoids dividing by an attenuation close to zero below.
    if (m_fAttenuation <= kLeastAttenuation) {
        m_pPhysObj->SetLinearSpeed(m_vVelocity);
        return;
    }
    const tVect3& at = m_pPhysObj->m_pBody->m_vPosition;
    float share = 1.0f;
    // With an attenuation of 2 and a body 0.5 from the start, the share is 0.1 + 0.9 * 0.5 / 2 =
    // 0.325, so a speed of 4 becomes 1.3. Where the two ramps overlap, the one at the start is
    // used.
    const float fromStart = Distance(at, rail.m_vStart);
    if (fromStart < m_fAttenuation) {
        // The share never falls below a tenth. At distance zero a share of 0 would leave the body
        // standing at its start for good.
        share = kLeastSpeedShare + (1.0f - kLeastSpeedShare) * fromStart / m_fAttenuation;
    } else {
        const float toEnd = Distance(at, rail.m_vEnd);
        if (toEnd < m_fAttenuation)
            share = kLeastSpeedShare + (1.0f - kLeastSpeedShare) * toEnd / m_fAttenuation;
    }
    // Scales a copy, so that m_vVelocity keeps the full speed and the shares do not multiply from
    // tick to tick.
    tVect3 velocity = m_vVelocity;
    VecScale(&velocity, share);
    m_pPhysObj->SetLinearSpeed(velocity);
}

void cObjTrain::Update(float frameTime)
{
    guard(cObjTrain::Update);
    cPrismatic* rail = Rail();
    // The rail is tested here because TargetReached raises an error without one.
    if (m_pPhysObj && m_pPhysObj->m_pBody && rail && VecLengthSq(&m_vVelocity) > kLeastVelocitySq) {
        if (TargetReached())
            Stop();
        else
            DriveBody(*rail);
    }
    cObjScriptedEntity::Update(frameTime);
    UpdateClient(frameTime);
    // A number of -1 means no blocker is registered. Otherwise the path finder gets the train's
    // current box on each tick, moving or not.
    if (m_nBlocker != -1)
        if (cPathFinderInterface* finder = LevelPathFinder())
            finder->UpdateBlocker(m_nBlocker, &m_AABB);
    unguard;
}

void cObjTrain::UpdateClient(float frameTime)
{
    // The server's train sounds for this process; a client's copy of it stays silent.
    if (!g_pSndManager || !m_pObjManager || !m_pObjManager->IsServer())
        return;
    if (!m_pClient)
        m_pClient = new cObjClTrain;
    tEntityState& seen = m_pClient->m_State;
    // Compares with the record last handed to the companion, so several changes between two
    // updates arrive as one.
    bool changed = MoveState(seen) != MoveState(m_State) || PortalValue(seen) != PortalValue(m_State);
    for (int slot = 0; slot < SOUND_SLOTS; slot++)
        changed = changed || SoundId(seen, slot) != SoundId(m_State, slot);
    // Position and box are copied on each update, because they change during a run without any
    // change in the record.
    m_pClient->m_vPos = m_vPos;
    m_pClient->m_AABB = m_AABB;
    if (changed) {
        // The record is copied before the call so that CustomDataChanged finds the new values in
        // it.
        seen = m_State;
        m_pClient->CustomDataChanged();
    }
    m_pClient->Update(frameTime);
}

// Takes the offset away unturned, unlike the base, and ignores FLAG_PHYS_ANGLES: a body at (0, 12,
// 0) with offset (0, 2, 0) puts the train at (0, 10, 0).
void cObjTrain::CheckPhysics()
{
    guard(cObjTrain::CheckPhysics);
    if (!m_pPhysObj || !m_pPhysObj->m_pBody)
        return;
    tVect3 position;
    VecSub(&position, &m_pPhysObj->m_pBody->m_vPosition, &m_vPhysOffset);
    SetPos(&position);
    unguard;
}

// Does nothing when a blocker is already registered, so the train holds one at most. A box too
// small to matter leaves the number at -1.
void cObjTrain::AddBlocker()
{
    cPathFinderInterface* finder = LevelPathFinder();
    if (!finder || m_nBlocker != -1)
        return;
    if (Distance(m_AABB.max, m_AABB.min) > kLeastBlockerDiagonal)
        m_nBlocker = finder->AddBlocker(&m_AABB);
}

void cObjTrain::RemoveBlocker()
{
    RemovePathBlocker(m_nBlocker);
}
