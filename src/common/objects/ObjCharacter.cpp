/*
 * Runs the living side of a character: its brain, carried items, body status, damage and the
 * blocker it puts in the path finder. Update sets the order of a tick: queued picks, the status
 * word for the animation, impact damage, the item hand-over, then the brain and the parent's
 * update, which the frozen flags can hold back. Touching an item queues it, and ItemActivate fills
 * slots that HandOver works through over later ticks. Death and release both give up items, brain
 * and blocker. Save and Load share one field table, followed by raw bytes whose order must match.
 */
#include "common/objects/ObjCharacter.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "common/CommonDll.h"
#include "common/ai/AIBrain.h"
#include "common/ai/brains/AIBrainCharacter.h"
#include "common/objects/ObjHuman.h"
#include "common/objects/ObjItem.h"
#include "common/objects/PathBlocker.h"
#include "common/objects/ScrCharacter.h"
#include "engine/anim/BodyCommand.h"
#include "engine/anim/BodyStateMachine.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/Stream.h"
#include "engine/core/math/Vector.h"
#include "engine/core/save/SaveFields.h"
#include "engine/model/Model.h"
#include "engine/model/ModelDef.h"
#include "engine/nav/PathFinderInterface.h"
#include "engine/object/ObjManager.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/physics/object/PhysicsObject.h"
#include "engine/render/front/RenderCamera.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/world/Level.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

IMPLEMENT_ENTITY_CLASS(cObjCharacter, "obj_character", &cObjScriptedEntity::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjCharacter, cObjScriptedEntity, 2, 0x0000FF00, "generic character",
                       "model_name,script class name,target,target_name,link_to", tVect3(1.2f, 3.6f, 1.2f),
                       tVect3(-1.2f, -3.6f, -1.2f))

namespace {

constexpr uint16_t kCharacterBit = 0x800;
// Stored in the single task byte of a saved game when there is no task to name, which leaves 0 to
// 254 for real indices.
constexpr uint8_t kNoTask = 0xFF;
constexpr float kImpactThreshold = 7.75f;
constexpr float kMaxImpactDamage = 100.0f;
constexpr float kHardFallSpeed = -5.0f;
constexpr int32_t kGroundSteps = 50;
// Bounds this small or smaller, such as empty ones, get no path blocker.
constexpr float kLeastBlockerDiagonal = 0.1f;
// Physics dimensions are in millimetres.
constexpr float kDimensionToMetres = 0.001f;
// Model names are kept in buffers of 260 characters.
constexpr size_t kModelNameLimit = 260;

// Save, Load and EnumEntities share this table. The character flags are also written as raw bytes
// after it, and Load reads that copy later, so it is the one that counts.
const tSaveField s_aCharacterFields[] = {
    { SAVE_ENTITY_LIST, (intptr_t)offsetof(cObjCharacter, m_Items), 1, SaveFieldSize(sizeof(cSafePtrList<cObjEntity>)) },
    { SAVE_ENTITY_LIST, (intptr_t)offsetof(cObjCharacter, m_PendingPicks), 1,
      SaveFieldSize(sizeof(cSafePtrList<cObjEntity>)) },
    { SAVE_ENTITY_REF, (intptr_t)offsetof(cObjCharacter, m_pActivatingItem), 1, SaveFieldSize(sizeof(cObjEntity*)) },
    { SAVE_ENTITY_REF, (intptr_t)offsetof(cObjCharacter, m_pDeactivatingItem), 1, SaveFieldSize(sizeof(cObjEntity*)) },
    { SAVE_ENTITY_REF, (intptr_t)offsetof(cObjCharacter, m_pActiveItem), 1, SaveFieldSize(sizeof(cObjEntity*)) },
    { SAVE_FLOAT, (intptr_t)offsetof(cObjCharacter, m_fLastHealth), 1, SaveFieldSize(4) },
    { SAVE_DWORD, (intptr_t)offsetof(cObjCharacter, m_dwCharacterFlags), 1, SaveFieldSize(4) },
    { SAVE_FLOAT, (intptr_t)offsetof(cObjCharacter, m_fLadderTime), 1, SaveFieldSize(4) },
    { SAVE_INT, (intptr_t)offsetof(cObjCharacter, m_nTeam), 1, SaveFieldSize(4) },
    { SAVE_INT, (intptr_t)offsetof(cObjCharacter, m_nBlocker), 1, SaveFieldSize(4) },
    { SAVE_VECTOR, (intptr_t)offsetof(cObjCharacter, m_vBlockerExtent), 1, SaveFieldSize(sizeof(tVect3)) },
};
constexpr int kCharacterFieldCount = int(sizeof(s_aCharacterFields) / sizeof(s_aCharacterFields[0]));

bool FlaggedForRemoval(const cObjEntity* entity)
{
    return (entity->m_nEntityFlags & cObjEntity::ENTITY_REMOVE) != 0;
}

float Diagonal(const tAABB& box)
{
    tVect3 size;
    VecSub(&size, &box.max, &box.min);
    return VecLength(&size);
}

cObjItem* AsItem(cObjEntity* entity)
{
    return entity && entity->IsEntityKindOf("obj_item") ? static_cast<cObjItem*>(entity) : nullptr;
}

cObjScriptedEntity* AsScripted(cObjEntity* entity)
{
    return entity && entity->IsEntityKindOf("obj_scripted_entity") ? static_cast<cObjScriptedEntity*>(entity)
                                                                   : nullptr;
}

cScrEntity* ScriptObjectOf(cObjScriptedEntity* entity)
{
    // -1 marks an entity without a script object; the cast also gives null for an object of
    // another kind.
    if (entity->m_nScriptObject == -1 || !g_pClassManager)
        return nullptr;
    return dynamic_cast<cScrEntity*>(g_pClassManager->FindObject(entity->m_nScriptObject));
}

bool WriteBytes(cStream* stream, int size, const void* source)
{
    return stream->InternalWrite(size, source) != 0;
}

bool ReadBytes(cStream* stream, int size, void* destination)
{
    return stream->InternalRead(size, destination) != 0;
}

} // namespace

// The last health starts equal to the health, so an unchanged health is reported as neither a hurt
// nor a healing.
cObjCharacter::cObjCharacter()
    : m_fLastHealth(m_fHealth), m_vBlockerExtent(g_vZero), m_StaticBound(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f)
{
    m_wRenderFlags |= FLAG_RAY_HITTABLE | kCharacterBit;
    m_nEntityFlags |= ENTITY_SEEN_BY_AI;
    SetScriptClassName("cScrCharacter");
}

cObjCharacter::~cObjCharacter()
{
    DestroyItems();
    DestroyBrain();
}

void cObjCharacter::Destroy()
{
    cObjScriptedEntity::Destroy();
}

void cObjCharacter::DestroyPhysModel()
{
    cObjScriptedEntity::DestroyPhysModel();
}

int cObjCharacter::HandleKey(const char* key, const char* value)
{
    return cObjScriptedEntity::HandleKey(key, value);
}

void cObjCharacter::Precache()
{
    guard(cObjCharacter::Precache);
    DestroyItems();
    cObjScriptedEntity::Precache();
    unguard;
}

void cObjCharacter::Spawn()
{
    cObjScriptedEntity::Spawn();
}

void cObjCharacter::DrawDebug()
{
    if (m_pBrain)
        m_pBrain->Draw();
}

// Takes the middle of the bounds as the eye point; UpdateCamera looks from it and ItemDrop places
// items from it.
void cObjCharacter::GetEyePos(tVect3* out)
{
    *out = tVect3((m_AABB.min.x + m_AABB.max.x) * 0.5f, (m_AABB.min.y + m_AABB.max.y) * 0.5f,
                  (m_AABB.min.z + m_AABB.max.z) * 0.5f);
}

void cObjCharacter::UpdateCamera(cRenderCamera& camera)
{
    tVect3 eyes;
    GetEyePos(&eyes);
    camera.SetPosition(eyes);
    camera.SetRotation(GetEyeAngle());
}

void cObjCharacter::ClientCommand(const tUserCmd* command)
{
    // During a hand-over there is no active item, so commands are dropped until the next one is
    // ready.
    if (m_pActiveItem)
        m_pActiveItem->ClientCommand(command);
}

int cObjCharacter::IsOnLadder()
{
    return (m_dwCharacterFlags & CHAR_ON_LADDER) ? 1 : 0;
}

void cObjCharacter::SetOnLadder(int onLadder)
{
    if (onLadder) {
        m_fLadderTime = 0.0f;
        m_dwCharacterFlags |= CHAR_ON_LADDER;
    } else {
        m_dwCharacterFlags &= ~CHAR_ON_LADDER;
    }
}

void cObjCharacter::CharacterFreeze(int freeze)
{
    if (!freeze) {
        // Also ends a freeze set through CharacterBrainFreeze, since both bits go together.
        m_dwCharacterFlags &= ~(CHAR_BRAIN_FROZEN | CHAR_FROZEN);
        return;
    }
    m_dwCharacterFlags |= CHAR_BRAIN_FROZEN | CHAR_FROZEN;
    if (m_pPhysObj)
        USER_STOP(m_pPhysObj);
}

void cObjCharacter::CharacterBrainFreeze(int freeze)
{
    if (freeze)
        m_dwCharacterFlags |= CHAR_BRAIN_FROZEN;
    else
        m_dwCharacterFlags &= ~CHAR_BRAIN_FROZEN;
}

// ---- the tick

void cObjCharacter::Update(float frameTime)
{
    guard(cObjCharacter::Update);
    PickPending();
    // Health lost later in this tick, such as by an impact, shows in the status word of the next
    // tick.
    UpdateBodyState();
    // Counts on and off a ladder alike; SetOnLadder zeroes it on mounting, so it gives the time
    // since then.
    m_fLadderTime += frameTime;
    if (m_pPhysObj && m_pPhysObj->m_pBody) {
        if (m_pObjManager && m_pObjManager->IsServer() && m_pPhysObj->m_pBody->m_fDamage > 0.0f)
            ClearImpulse();
        // FreezePhysics only sets the flag; the object is removed here once its body is no longer
        // active. The pointer is tested again because the hurt just above may have released it.
        if ((m_dwCharacterFlags & CHAR_RELEASE_PHYSICS) && m_pPhysObj && !(m_pPhysObj->m_pBody->m_dwFlags & PHYS_ACTIVE) &&
            m_pPhysManager) {
            m_pPhysManager->RemoveObject(m_pPhysObj, 1, 1);
            m_pPhysObj = nullptr;
            m_dwCharacterFlags &= ~CHAR_RELEASE_PHYSICS;
        }
    }
    HandOver();
    // Tested here rather than earlier, as dying in this tick removes the brain.
    if (m_pBrain && !(m_dwCharacterFlags & CHAR_BRAIN_FROZEN))
        m_pBrain->Update(frameTime);
    if (!(m_dwCharacterFlags & CHAR_FROZEN))
        cObjScriptedEntity::Update(frameTime);
    if ((m_dwCharacterFlags & CHAR_BLOCKER) && m_nBlocker != -1)
        if (cPathFinderInterface* finder = PathFinder())
            finder->UpdateBlocker(m_nBlocker, &m_AABB);
    unguard;
}

void cObjCharacter::PickPending()
{
    guard(cObjCharacter::PickPending);
    while (m_PendingPicks.GetCount() > 0) {
        cObjEntity* item = m_PendingPicks[0];
        // An entry may be null or flagged for removal by the time its turn comes; it is then only
        // taken off the queue.
        if (item && !FlaggedForRemoval(item))
            RealItemPick(item);
        m_PendingPicks.Delete(0);
    }
    unguard;
}

void cObjCharacter::HandOver()
{
    guard(cObjCharacter::HandOver);
    // One step a tick: the old item is put away before the next comes into the hand.
    if (m_pDeactivatingItem) {
        cObjItem* leaving = AsItem(m_pDeactivatingItem);
        if (!leaving || leaving->GetState() == cObjItem::STATE_INACTIVE)
            DropRef(m_pDeactivatingItem);
        // Returning even after emptying the slot puts the start of the next item one tick later.
        return;
    }
    if (!m_pActivatingItem)
        return;
    cObjItem* coming = AsItem(m_pActivatingItem);
    // Something that is not an item has no states to pass through and counts as ready at once.
    const int state = coming ? coming->GetState() : cObjItem::STATE_ACTIVE;
    if (state == cObjItem::STATE_ACTIVE) {
        // The new slot takes its reference before the old one gives its own up, so the item stays
        // held throughout.
        HoldRef(m_pActiveItem, m_pActivatingItem);
        DropRef(m_pActivatingItem);
    } else if (state != cObjItem::STATE_ACTIVATING) {
        // Asked again each tick until the item reports that it is activating or active.
        coming->Activate(1);
    }
    unguard;
}

void cObjCharacter::UpdateBodyState()
{
    guard(cObjCharacter::UpdateBodyState);
    // The last health is left alone here, so a change is still reported once there is a model.
    if (!m_pModel)
        return;
    uint32_t word = 0;
    if (m_wRenderFlags & FLAG_DEAD)
        word |= BODYCMD_DEAD;
    // A change lasts for one word: health going from 100 to 80 sets hurt now, and the next tick
    // compares 80 with 80 and sets neither bit.
    if (m_fHealth < m_fLastHealth)
        word |= BODYCMD_HURT;
    else if (m_fHealth > m_fLastHealth)
        word |= BODYCMD_HEALED;
    m_fLastHealth = m_fHealth;
    if (m_pPhysObj && m_pPhysObj->m_pBody) {
        const cPhysObj* body = m_pPhysObj->m_pBody;
        const float v = body->m_vLinearSpeed.y;
        if (v > 0.0f)
            word |= BODYCMD_ASCENDING;
        else if (v < kHardFallSpeed)
            word |= BODYCMD_HARDFALL;
        if (m_pPhysObj->IsUnsupportedWithin(kGroundSteps) || (noClip && m_State.m_bEntityType == TYPE_CHEATABLE)) {
            word |= BODYCMD_ONGROUND;
            word &= ~BODYCMD_HARDFALL;
        }
        const float depth = body->m_fWaterLevel - m_vPos.y;
        const float halfHeight = m_pPhysObj->m_vDimensions.y;
        if ((body->m_dwFlags & PHYS_IN_WATER) && depth > halfHeight) {
            word &= ~BODYCMD_ONGROUND;
            word |= BODYCMD_INWATER;
            if (depth >= 2.0f * halfHeight)
                word |= BODYCMD_HARDFALL;
            else
                word &= ~BODYCMD_HARDFALL;
        }
    }
    // Applied after the water test, so a ladder gives the ground bit back even in deep water.
    if (IsOnLadder())
        word |= BODYCMD_ONLADDER | BODYCMD_ONGROUND;
    const int parts = m_pModel->GetPartCount();
    // The word was built from zero and overwrites the old one, so no bit carries over from an
    // earlier tick.
    for (int i = 0; i < parts; i++) {
        cModelPart* part = m_pModel->GetPart(i);
        if (part && part->m_pstmBody)
            part->m_pstmBody->m_dwStatus = word;
    }
    unguard;
}

void cObjCharacter::ClearImpulse()
{
    guard(cObjCharacter::ClearImpulse);
    if (!m_pPhysObj || !m_pPhysObj->m_pBody)
        return;
    const float v = m_pPhysObj->m_pBody->m_fDamage;
    // A weaker impact does no harm, and its value stays on the body.
    if (v < kImpactThreshold)
        return;
    // The curve is lowest at the threshold and rises from there: 7.75 gives about 30, 9 gives
    // about 48, and from about 10.25 the cap of 100 applies.
    float damage = ((v * v * 3.7484381f - v * 58.100792f) + 235.14056f) * 3.0f;
    if (damage > kMaxImpactDamage)
        damage = kMaxImpactDamage;
    const tVect3 up(0.0f, 1.0f, 0.0f);
    OnHurt(nullptr, damage, HURT_ABS, m_vPos, up);
    // The hurt may have released the physics object.
    if (m_pPhysObj && m_pPhysObj->m_pBody)
        m_pPhysObj->m_pBody->m_fDamage = 0.0f;
    unguard;
}

void cObjCharacter::OnHurt(cObjEntity* attacker, float amount, int type, const tVect3& point, const tVect3& direction)
{
    guard(cObjCharacter::OnHurt);
    // God mode spares a cheatable character the damage only; the brain still learns of the
    // attacker.
    if (!(m_State.m_bEntityType == TYPE_CHEATABLE && godMode))
        cObjScriptedEntity::OnHurt(attacker, amount, type, point, direction);
    // Tested after the parent's part, which may have ended in OnDie and taken the brain.
    if (m_pBrain)
        m_pBrain->OnHurt(attacker);
    unguard;
}

void cObjCharacter::OnHit(cObjEntity* other, const tVect3* point, const tVect3* direction)
{
    guard(cObjCharacter::OnHit);
    if (m_fHealth <= 0.0f)
        return;
    // Queued, not picked at once: PickPending does the work at the start of an update.
    if (other && other->IsEntityKindOf("obj_item"))
        ItemPick(other, 0);
    if (m_pBrain)
        m_pBrain->AddSenseSignal(SIGNAL_TOUCH, other);
    cObjScriptedEntity::OnHit(other, point, direction);
    unguard;
}

void cObjCharacter::OnDie()
{
    guard(cObjCharacter::OnDie);
    cObjScriptedEntity::OnDie();
    // Items with a slot are flagged for removal and hidden, so they do not stay behind to be
    // picked up.
    DestroyItems();
    RemoveBlocker();
    if (m_pBrain) {
        SetScriptTask(nullptr);
        m_pBrain = m_pBrain->Release();
    }
    if (m_pModel) {
        const int parts = m_pModel->GetPartCount();
        for (int i = 0; i < parts; i++)
            if (cModelPart* part = m_pModel->GetPart(i))
                part->Reset();
    }
    unguard;
}

void cObjCharacter::Release()
{
    guard(cObjCharacter::Release);
    RemoveBlocker();
    // Must precede the parent's release, which takes the script object whose task pointer is
    // cleared here.
    DestroyBrain();
    DestroyItems();
    cObjScriptedEntity::Release();
    unguard;
}

void cObjCharacter::UpdateAABB()
{
    // The fixed box also serves a character without a model. It is relative to the position: the
    // default half unit around x 10 gives 9.5 to 10.5.
    if (!(m_dwCharacterFlags & CHAR_STATIC_BOUND) && m_pModel) {
        cObjScriptedEntity::UpdateAABB();
        return;
    }
    VecAdd(&m_AABB.min, &m_vPos, &m_StaticBound.min);
    VecAdd(&m_AABB.max, &m_vPos, &m_StaticBound.max);
}

// ---- flags, brain, blocker, signals

void cObjCharacter::LockInput(int lock)
{
    if (lock)
        m_dwCharacterFlags |= CHAR_INPUT_LOCKED;
    else
        m_dwCharacterFlags &= ~CHAR_INPUT_LOCKED;
    if (m_pModel) {
        // No movement command of the parts stays in force.
        tBodyCommand none;
        m_pModel->SetCommand(&none);
    }
}

void cObjCharacter::FreezePhysics(int freeze)
{
    // A request that Update carries out once the body is inactive. Clearing it before then cancels
    // the removal; afterwards it brings nothing back.
    if (freeze)
        m_dwCharacterFlags |= CHAR_RELEASE_PHYSICS;
    else
        m_dwCharacterFlags &= ~CHAR_RELEASE_PHYSICS;
}

void cObjCharacter::SetStaticBound(const tAABB& bound)
{
    m_dwCharacterFlags |= CHAR_STATIC_BOUND;
    m_StaticBound = bound;
}

cAITask* cObjCharacter::GetScriptTask()
{
    auto* object = dynamic_cast<cScrCharacter*>(ScriptObjectOf(this));
    return object ? object->CurrentTask() : nullptr;
}

void cObjCharacter::SetScriptTask(cAITask* task)
{
    auto* object = dynamic_cast<cScrCharacter*>(ScriptObjectOf(this));
    if (!object)
        return;
    if (task)
        object->m_pCurrentTask = task;
    else
        object->ForgetTask();
}

void cObjCharacter::DestroyBrain()
{
    // The script's task belongs to the brain.
    SetScriptTask(nullptr);
    cAIBrain* brain = m_pBrain;
    // Cleared before Destroy, so code called from there cannot reach the dying brain through this
    // character.
    m_pBrain = nullptr;
    if (brain)
        brain->Destroy();
}

bool cObjCharacter::SetBrain(const char* replicatorName)
{
    guard(cObjCharacter::SetBrain);
    // The old brain goes even if no new one can be created; the character then has none and the
    // result is false.
    DestroyBrain();
    m_pBrain = CreateBrain(replicatorName);
    if (m_pBrain)
        m_pBrain->Init(this);
    return m_pBrain != nullptr;
    unguard;
}

cPathFinderInterface* cObjCharacter::PathFinder()
{
    return LevelPathFinder();
}

void cObjCharacter::RemoveBlocker()
{
    RemovePathBlocker(m_nBlocker);
}

void cObjCharacter::EnablePathFindingBlocker(int enable)
{
    guard(cObjCharacter::EnablePathFindingBlocker);
    if (!enable) {
        m_dwCharacterFlags &= ~CHAR_BLOCKER;
        RemoveBlocker();
        return;
    }
    m_dwCharacterFlags |= CHAR_BLOCKER;
    cPathFinderInterface* finder = PathFinder();
    // The flag stays set when no blocker can be made now, so a later call or a load tries again.
    // An existing blocker is kept, not doubled.
    if (m_nBlocker != -1 || !finder || Diagonal(m_AABB) <= kLeastBlockerDiagonal)
        return;
    tAABB box = m_AABB;
    if (m_pPhysObj) {
        // The dimensions are half sizes: 900 becomes 0.9, and a centre at height 1 gives a box
        // from 0.1 to 1.9.
        m_vBlockerExtent = m_pPhysObj->m_vDimensions;
        VecScale(&m_vBlockerExtent, kDimensionToMetres);
        const tVect3 centre = m_pPhysObj->m_pPosition ? *m_pPhysObj->m_pPosition : m_vPos;
        VecSub(&box.min, &centre, &m_vBlockerExtent);
        VecAdd(&box.max, &centre, &m_vBlockerExtent);
    }
    m_nBlocker = finder->AddBlocker(&box);
    unguard;
}

void cObjCharacter::SpreadSignal(uint32_t signal)
{
    guard(cObjCharacter::SpreadSignal);
    // The signal number decides who hears it: 0 to 3 go to registry 1, all others to registry 2.
    cList<cObjEntity*>* listeners = g_apCharacterRegistries[signal < 4 ? 1 : 2];
    if (!listeners)
        return;
    // Walking down keeps the indices still to come valid if the current entry leaves the list.
    for (int i = listeners->GetCount() - 1; i >= 0; i--) {
        cObjEntity* entity = *listeners->GetAt(i);
        if (!entity || entity == this || !entity->IsEntityKindOf("obj_character"))
            continue;
        if (cAIBrain* brain = static_cast<cObjCharacter*>(entity)->m_pBrain)
            brain->AddSenseSignal(signal, this);
    }
    unguard;
}

int cObjCharacter::GetRelation(cObjCharacter* other)
{
    if (!other)
        return REL_NEUTRAL;
    // Tested before the neutral case, so two characters of the neutral team are friends, while a
    // neutral one and a member of another team are neutral to each other.
    if (m_nTeam == other->m_nTeam)
        return REL_FRIEND;
    if (m_nTeam == TEAM_NEUTRAL || other->m_nTeam == TEAM_NEUTRAL)
        return REL_NEUTRAL;
    return REL_FOE;
}

// ---- items: the list edits; picking and the hand-over wait for the character-items work

void cObjCharacter::SetActiveItem(cObjEntity* item)
{
    // Bypasses the hand-over: no item is activated or put away, only the reference changes.
    HoldRef(m_pActiveItem, item);
}

int cObjCharacter::GetItemIndex(cObjEntity* item)
{
    for (int i = 0; i < m_Items.GetCount(); i++)
        if (m_Items[i] == item)
            return i;
    return -1;
}

bool cObjCharacter::AddItem(cObjEntity* item)
{
    if (GetItemIndex(item) != -1)
        return false;
    m_Items.Insert(item);
    return true;
}

bool cObjCharacter::RemoveItem(cObjEntity* item)
{
    const int index = GetItemIndex(item);
    if (index == -1)
        return false;
    m_Items.Delete(index);
    return true;
}

bool cObjCharacter::ItemPick(cObjEntity* item, int immediate)
{
    guard(cObjCharacter::ItemPick);
    if (!item || FlaggedForRemoval(item))
        return false;
    // Done before queueing, so rays pass through the item from now on although it may join the
    // list only later.
    item->m_wRenderFlags &= uint16_t(~FLAG_RAY_HITTABLE);
    if (immediate) {
        RealItemPick(item);
        return true;
    }
    // Repeated touches before the next update leave a single entry; false here means that the item
    // is already waiting.
    for (int i = 0; i < m_PendingPicks.GetCount(); i++)
        if (m_PendingPicks[i] == item)
            return false;
    m_PendingPicks.Insert(item);
    return true;
    unguard;
}

void cObjCharacter::RealItemPick(cObjEntity* item)
{
    guard(cObjCharacter::RealItemPick);
    AddAnimPakOf(item);
    cObjScriptedEntity* scripted = AsScripted(item);
    if (scripted) {
        scripted->SetParent(this);
        scripted->SetVisible(0);
    }
    // A picked item starts out inactive, whatever state it was in; ItemActivate brings it into the
    // hand.
    if (cObjItem* carried = AsItem(item))
        carried->ForceDeactivate();
    item->SetAngle(&g_vZero);
    if (item->m_pPhysObj) {
        static const float kIdentity[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
        item->m_pPhysObj->SetOrientation(kIdentity);
    }
    AddItem(item);
    // A carried item is not simulated.
    if (m_pPhysManager && item->m_pPhysObj && item->m_pPhysObj->m_pPhysManager)
        item->m_pPhysObj->m_pPhysManager->RemoveObject(item->m_pPhysObj, 0, 1);
    unguard;
}

void cObjCharacter::AddAnimPakOf(cObjEntity* item)
{
    guard(cObjCharacter::AddAnimPakOf);
    cModel* model = item->m_pModel;
    if (!model || model->GetModelType() != cModel::MODEL_MESH || !model->m_pDef)
        return;
    const char* pak = model->m_pDef->GetCustomProp("animpak");
    if (!pak || !*pak)
        return;
    const std::string current = m_pszModelName ? m_pszModelName : "";
    if (current.find(pak) != std::string::npos)
        return;
    // The pak follows the names in use after a comma: guard and pistol_anim give
    // guard,pistol_anim.
    const std::string combined = current + ',' + pak;
    // At most 259 characters fit, as the buffer needs one for the terminator.
    if (combined.size() >= kModelNameLimit) {
        Printf(CH_AI, "Warning: model name '%s' with the animation pak '%s' is too long; the model stays\n",
               current.c_str(), pak);
        return;
    }
    SetModel(combined.c_str());
    unguard;
}

void cObjCharacter::ItemDrop(cObjEntity* item)
{
    guard(cObjCharacter::ItemDrop);
    if (!item)
        return;
    // Held while it leaves the list, which may hold its last reference.
    item->AddRef();
    if (cObjItem* carried = AsItem(item))
        carried->ForceDeactivate();
    cObjScriptedEntity* scripted = AsScripted(item);
    // DestroyItems sets the flag beforehand to keep its items out of the physics, unseen and out
    // of reach of rays.
    if (!FlaggedForRemoval(item)) {
        // Picking took the object out of its manager but left it with the item, so here it only
        // has to be added again.
        if (m_pPhysManager && item->m_pPhysObj && !item->m_pPhysObj->m_pPhysManager)
            m_pPhysManager->AddObject(item->m_pPhysObj, 1);
        if (scripted)
            scripted->SetVisible(1);
        item->m_wRenderFlags |= FLAG_RAY_HITTABLE;
    }
    if (scripted) {
        if (cScrEntity* object = ScriptObjectOf(scripted)) {
            object->UnlinkPart();
            object->Detach();
        }
        scripted->SetParent(nullptr);
    }
    // Two units in front of the eyes along the view, one higher.
    const tVect3 view = cObjHuman::GetHumanViewAngle(this);
    const float p = view.x * DEG2RAD;
    const float y = view.y * DEG2RAD;
    tVect3 at;
    GetEyePos(&at);
    // With pitch 0 and yaw 90 the item lands 2 further along x and 1 up; a pitch of 30 lowers it
    // by 1 and so cancels the rise.
    at.x += 2.0f * std::sin(y) * std::cos(p);
    at.y += -2.0f * std::sin(p) + 1.0f;
    at.z += 2.0f * std::cos(y) * std::cos(p);
    item->Move(&at);
    RemoveItem(item);
    // Each of the three slots holds its own reference, so all that name the item must let go.
    if (m_pActiveItem == item)
        DropRef(m_pActiveItem);
    if (m_pActivatingItem == item)
        DropRef(m_pActivatingItem);
    if (m_pDeactivatingItem == item)
        DropRef(m_pDeactivatingItem);
    item->InternalRelease();
    unguard;
}

void cObjCharacter::ItemActivate(cObjEntity* item)
{
    guard(cObjCharacter::ItemActivate);
    // A null item passes this test and just empties the hand.
    if (item && (item == m_pActiveItem || item == m_pActivatingItem))
        return;
    // A switch begun earlier is cut short: its items are made inactive at once, since each
    // direction has a single slot.
    if (m_pActivatingItem) {
        if (cObjItem* activating = AsItem(m_pActivatingItem))
            activating->ForceDeactivate();
        DropRef(m_pActivatingItem);
    }
    if (m_pDeactivatingItem) {
        if (cObjItem* deactivating = AsItem(m_pDeactivatingItem))
            deactivating->ForceDeactivate();
        DropRef(m_pDeactivatingItem);
    }
    if (m_pActiveItem) {
        // With A in hand and B asked for, A moves to the deactivating slot and B to the activating
        // one. HandOver waits until A is inactive, drops it, starts B on a later tick and makes it
        // the active item once B reports that it is ready.
        HoldRef(m_pDeactivatingItem, m_pActiveItem);
        if (cObjItem* active = AsItem(m_pActiveItem))
            active->Activate(0);
        DropRef(m_pActiveItem);
    }
    HoldRef(m_pActivatingItem, item);
    unguard;
}

void cObjCharacter::DestroyItems()
{
    guard(cObjCharacter::DestroyItems);
    // A drop takes its item out of the list: walk a copy, each item held while handled.
    std::vector<cObjEntity*> items;
    for (int i = 0; i < m_Items.GetCount(); i++)
        if (cObjEntity* item = m_Items[i]) {
            item->AddRef();
            items.push_back(item);
        }
    for (cObjEntity* item : items) {
        if (item->GetSlot() == -1) {
            item->Release();
        } else {
            item->m_nEntityFlags |= ENTITY_REMOVE;
            ItemDrop(item);
            if (cObjScriptedEntity* scripted = AsScripted(item))
                scripted->SetVisible(0);
        }
        // Gives back the reference taken for the copy; the item may end here.
        item->InternalRelease();
    }
    DropRef(m_pActivatingItem);
    DropRef(m_pDeactivatingItem);
    DropRef(m_pActiveItem);
    m_Items.Empty();
    m_PendingPicks.Empty();
    unguard;
}

// ---- saved games

int cObjCharacter::Save(cStream* stream)
{
    guard(cObjCharacter::Save);
    if (!cObjScriptedEntity::Save(stream))
        return 0;
    const int result = SaveFields(stream, "cObjCharacter", this, s_aCharacterFields, kCharacterFieldCount);
    const uint8_t cheats[2] = { uint8_t(noClip ? 1 : 0), uint8_t(godMode ? 1 : 0) };
    WriteBytes(stream, 2, cheats);
    WriteBytes(stream, 4, &m_dwCharacterFlags);
    if (!m_pBrain) {
        // Two zero bytes stand where the brain's type would be; Load takes them as no brain and
        // then expects no task byte.
        const uint8_t none[2] = { 0, 0 };
        WriteBytes(stream, 2, none);
    } else {
        m_pBrain->GetReplicator()->WriteType(stream);
        m_pBrain->GameSave(stream);
        const int index = m_pBrain->GetTaskIndex(GetScriptTask());
        // The task is saved as its place in the brain's list, since a pointer would mean nothing
        // after loading.
        const uint8_t task = index < 0 || index >= kNoTask ? kNoTask : uint8_t(index);
        WriteBytes(stream, 1, &task);
    }
    // Written only with the flag; Load has read the flags by then and knows whether the box
    // follows.
    if (m_dwCharacterFlags & CHAR_STATIC_BOUND) {
        const float box[6] = { m_StaticBound.min.x, m_StaticBound.min.y, m_StaticBound.min.z,
                               m_StaticBound.max.x, m_StaticBound.max.y, m_StaticBound.max.z };
        WriteBytes(stream, sizeof box, box);
    }
    return result;
    unguard;
}

int cObjCharacter::Load(cStream* stream)
{
    guard(cObjCharacter::Load);
    if (!cObjScriptedEntity::Load(stream))
        return 0;
    // The loaded references are counted anew when they are relinked.
    DropRef(m_pActivatingItem);
    DropRef(m_pDeactivatingItem);
    DropRef(m_pActiveItem);
    const int result = LoadFields(stream, "cObjCharacter", this, s_aCharacterFields, kCharacterFieldCount);
    uint8_t cheats[2] = {};
    if (!ReadBytes(stream, 2, cheats) || !ReadBytes(stream, 4, &m_dwCharacterFlags))
        return 0;
    noClip = cheats[0];
    godMode = cheats[1];
    uint8_t type[2] = {};
    if (!ReadBytes(stream, 2, type))
        return 0;
    DestroyBrain();
    // Low byte first: the bytes 0x34 0x12 make 0x1234.
    const uint16_t typeId = uint16_t(type[0] | (type[1] << 8));
    if (typeId != 0) {
        m_pBrain = CreateBrain(typeId);
        if (!m_pBrain) {
            // The brain's data has no length: nothing after it can be read.
            cDebugSystem::AssertHelper("m_pBrain != NULL", __FILE__, __LINE__);
            return 0;
        }
        m_pBrain->InitLoadEntity(this);
        uint8_t task = kNoTask;
        // The brain must load its tasks before the byte can be turned back into one of them.
        if (!m_pBrain->GameLoad(stream) || !ReadBytes(stream, 1, &task))
            return 0;
        if (task != kNoTask && task < m_pBrain->m_Tasks.GetCount())
            SetScriptTask(*m_pBrain->m_Tasks.GetAt(task));
    }
    // A saved handle names no blocker of this level.
    m_nBlocker = -1;
    // The blocker is made anew from the current bounds, provided that the loaded flags ask for
    // one.
    if ((m_dwCharacterFlags & CHAR_BLOCKER) && Diagonal(m_AABB) > kLeastBlockerDiagonal)
        if (cPathFinderInterface* finder = PathFinder())
            m_nBlocker = finder->AddBlocker(&m_AABB);
    if (m_dwCharacterFlags & CHAR_STATIC_BOUND) {
        float box[6] = {};
        if (!ReadBytes(stream, sizeof box, box))
            return 0;
        m_StaticBound = tAABB(box[0], box[1], box[2], box[3], box[4], box[5]);
    }
    return result;
    unguard;
}

void cObjCharacter::EnumEntities(cList<cObjEntity*>* list)
{
    guard(cObjCharacter::EnumEntities);
    // The parent's entities come first, then those in the lists and slots of the field table; a
    // reference missing from that table would go unlisted.
    cObjScriptedEntity::EnumEntities(list);
    ::EnumEntities(list, this, s_aCharacterFields, kCharacterFieldCount);
    unguard;
}
