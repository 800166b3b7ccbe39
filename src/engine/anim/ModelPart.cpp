/*
 * Plays animations on the parts of a model and keeps linked parts in step. SetAnim picks an
 * animation, opens a blend window and binds the bones; Update then moves the clock each frame,
 * marks the bones for a new pose and runs the body state machine. A part may follow a master:
 * followers form a list through entity-counted links, and starts, stops and clock changes are
 * passed down it. The animation list and texts belong to a definition's part and are borrowed by
 * instances. A static initializer hands this behaviour to the model code as function tables, so it
 * runs before main.
 */
#include "engine/anim/ModelPart.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/anim/Bone.h"
#include "engine/anim/DynaSkeleton.h"
#include "engine/anim/ModelAnim.h"
#include "engine/anim/ModelPartUtil.h"
#include "engine/anim/ScriptedBodyStateMachine.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/Stream.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/save/SaveReferences.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/Model.h"
#include "engine/model/ModelAnimPak.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelMesh.h"
#include "engine/model/ModelUtil.h"
#include "engine/object/ObjEntity.h"
#include "engine/object/ObjManager.h"

cModelReplicator cModelPart::s_Replicator("ModelPart", cModelPart::CreateModel, nullptr);

namespace {

// Null and empty text both store null, so readers of the slot test for null alone.
void StoreText(char** slot, const char* text)
{
    if (*slot)
        cDebugSystem::SafeFree(*slot);
    *slot = text && *text ? sstrdup(text) : nullptr;
}

void FreeText(char** slot)
{
    if (*slot)
        cDebugSystem::SafeFree(*slot);
    *slot = nullptr;
}

// The model code reaches parts through these; blenders find the animations of a definition's parts here.
const bool s_bHooks = [] {
    tModelPartHooks hooks;
    hooks.Init = [](cModelPart* part) { return part->Init(); };
    hooks.SetCommand = [](cModelPart* part, tBodyCommand* command) { return part->SetCommand(command); };
    hooks.GetName = [](const cModelPart* part) { return part->GetName(); };
    hooks.GetBaseBone = [](const cModelPart* part) -> cBoneStatic* { return part->m_pBaseBone; };
    hooks.GetBound = [](cModelPart* part, tAABB* out) { part->GetBound(out); };
    // m_nSyncAnim remembers the source's index, not this part's. If the source plays 4 and the
    // same name sits at 2 here, m_nCurAnim becomes 2 and m_nSyncAnim 4, and later calls copy just
    // the clock and angles until the source changes animation.
    hooks.SyncWith = [](cModelPart* part, cModelPart* source) {
        if (source->m_nCurAnim != part->m_nSyncAnim) {
            const int16_t playing = source->m_nCurAnim;
            if (playing == -1) {
                part->StopAnimation(0);
            } else {
                const cModelAnimBone* anim = source->GetAnim(playing);
                // Matched by name because the two lists may be ordered differently. A name with no
                // match gives -1, which makes SetAnim stop this part.
                part->SetAnim(part->GetAnimIndex(anim ? anim->GetName() : nullptr), source->m_fClock, -1.0f);
            }
            // Must follow SetAnim and StopAnimation, since both can reset m_nSyncAnim to -1.
            part->m_nSyncAnim = playing;
        }
        part->SetAnimElapsedTime(source->m_fClock);
        tVect3 angles;
        part->SetRotAngles(*source->GetRotAngles(&angles));
    };
    hooks.GameSave = [](cModelPart* part, cStream* stream) { return part->GameSave(stream); };
    hooks.GameLoad = [](cModelPart* part, cStream* stream) { return part->GameLoad(stream); };
    hooks.Destroy = [](cModelPart* part) { part->Destroy(); };
    hooks.Load = [](cModelPart* part, cModelFileLoad* file) { return part->Load(file); };
    hooks.Save = [](cModelPart* part, cModelFileSave* file) { return part->Save(file); };
    hooks.FastGatherBones = [](cModelPart* part, cModelDef* def, uint8_t index) { part->FastGatherBones(def, index); };
    hooks.GatherBones = [](cModelPart* part, cModelDef* def, uint8_t index) { part->GatherBones(def, index); };
    hooks.Clone = [](cModelPart* part, cModel* instance) { return part->Clone(instance); };
    hooks.Update = [](cModelPart* part, float elapsed) { part->Update(elapsed); };
    hooks.GenerateAnimBounds = [](cModelPart* part) {
        for (int j = 0; j < part->m_wAnimCount; j++)
            if (cModelAnimBone* anim = part->GetAnim(j)) {
                // The index is set directly, without SetAnim, so no blend, clock change or
                // forwarding happens. After the loop it stays on the last animation present.
                part->m_nCurAnim = int16_t(j);
                anim->GenerateBound(part);
            }
    };
    hooks.SetScale = [](cModelPart* part, const tVect3& scale) { part->SetScale(scale); };
    hooks.ResetAnimSet = [](cModelPart* part) { part->ResetAnimSet(); };
    hooks.AddAnimPak = [](cModelPart* part, cModelAnimPak* pak) { part->AddAnimPak(pak); };
    hooks.RayHitBone = [](cModelPart* part, const tVect3& from, const tVect3& to, tVect3* hit,
                          tVect3* hitLocal) -> cBoneStatic* { return part->RayHitBone(from, to, hit, hitLocal); };
    cModel::SetPartHooks(&hooks);

    // Starts from the lookup already in force, so the pak entries survive whichever initializer
    // runs first.
    tAnimListLookup lookup = cModelAnim::GetAnimListLookup();
    // For a definition, the list number is the index of a part and the index is a place in that
    // part's animation list.
    lookup.GetDefAnim = [](cModelDef* def, uint16_t list, uint16_t index) -> cModelAnim* {
        const cModelPart* part = def->GetPart(list);
        return part ? part->GetAnim(index) : nullptr;
    };
    // Parts are searched in order and the first one holding the animation wins; *list is written
    // just on success.
    lookup.FindDefAnim = [](cModelDef* def, const cModelAnim* anim, uint16_t* list) -> uint16_t {
        for (uint16_t i = 0; i < def->GetPartCount(); i++)
            if (const cModelPart* part = def->GetPart(i))
                if (const int at = part->GetAnimIndex(anim); at >= 0) {
                    *list = i;
                    return uint16_t(at);
                }
        return cModelAnim::NO_INDEX;
    };
    cModelAnim::SetAnimListLookup(&lookup);
    return true;
}();

} // namespace

using namespace modelpart;

// ---- creation of machines

cBodyStateMachine* CreateBodyStateMachine(const char* className)
{
    const cModelReplicator* replicator = cModelReplicator::Find(className ? className : "");
    // The kind check is what makes the static_cast below valid: a registered class of another kind
    // gives null instead of a wrong pointer.
    if (!replicator || !replicator->IsKindOf(cBodyStateMachine::KIND))
        return nullptr;
    return static_cast<cBodyStateMachine*>(replicator->CreateInstance());
}

cBodyStateMachine* CreateBodyStateMachine(uint16_t typeId)
{
    const cModelReplicator* replicator = cModelReplicator::Find(typeId);
    if (!replicator || !replicator->IsKindOf(cBodyStateMachine::KIND))
        return nullptr;
    return static_cast<cBodyStateMachine*>(replicator->CreateInstance());
}

// ---- cModelPartLink

cModelPartLink::~cModelPartLink()
{
    Unlink();
}

// The fields are cleared before the reference is dropped, so code run by the release sees an empty
// link and a second Unlink releases nothing.
void cModelPartLink::Unlink()
{
    cObjEntity* entity = m_pEntity;
    m_pEntity = nullptr;
    m_nIndex = -1;
    if (entity)
        entity->InternalRelease();
}

// The index is checked against the current part count on each call, because the link holds the
// entity and not the part itself.
bool cModelPartLink::IsValid() const
{
    return m_pEntity && m_pEntity->m_pModel && m_nIndex >= 0 && m_nIndex < m_pEntity->m_pModel->GetPartCount();
}

cModelPartLink& cModelPartLink::operator=(const cModelPartLink& other)
{
    if (&other == this)
        return *this;
    // The source is read and its entity referenced before Unlink. If both links name the same
    // entity, its count cannot touch zero in between, and the copied values stay good even if the
    // release takes the other link with it.
    cObjEntity* entity = other.m_pEntity;
    const int32_t index = other.m_nIndex;
    if (entity)
        entity->AddRef();
    Unlink();
    m_pEntity = entity;
    m_nIndex = index;
    return *this;
}

// A null part, or one whose model has no owner, leaves the link empty. A part its model does not
// list gets index -1, so the entity is held but IsValid is false.
cModelPartLink& cModelPartLink::operator=(cModelPart* part)
{
    Unlink();
    cObjEntity* owner = part && part->m_pModel ? part->m_pModel->GetOwner() : nullptr;
    if (!owner)
        return *this;
    owner->AddRef();
    m_pEntity = owner;
    m_nIndex = part->GetPartIndex();
    return *this;
}

// Checks nothing: call it after IsValid. The conversion to a pointer below is the form that gives
// null for an invalid link.
cModelPart* cModelPartLink::operator->() const
{
    return m_pEntity->m_pModel->GetPart(m_nIndex);
}

cModelPartLink::operator cModelPart*() const
{
    return IsValid() ? m_pEntity->m_pModel->GetPart(m_nIndex) : nullptr;
}

// The record is a 4-byte reference, followed by a 1-byte part index unless the reference is -1.
// GameLoad must read the same shape.
bool cModelPartLink::GameSave(cStream* stream)
{
    const int32_t reference = IsValid() ? FindEntityReference(&m_pEntity) : -1;
    if (!WriteBytes(stream, 4, &reference))
        return false;
    if (reference == -1)
        return true;
    const uint8_t index = uint8_t(m_nIndex);
    return WriteBytes(stream, 1, &index);
}

bool cModelPartLink::GameLoad(cStream* stream)
{
    int32_t reference = -1;
    if (!ReadBytes(stream, 4, &reference))
        return false;
    // A saved -1 has no index byte after it, and the link is left as it was.
    if (reference == -1)
        return true;
    Unlink();
    // The pointer field holds the saved number, not an address, until it is relinked, so the link
    // must not be used or unlinked before then. Its own address is registered, so it must also
    // stay in place.
    m_pEntity = reinterpret_cast<cObjEntity*>(intptr_t(reference));
    AddEntityPtr4Relink(&m_pEntity);
    uint8_t index = 255;
    const bool read = ReadBytes(stream, 1, &index);
    m_nIndex = index;
    return read;
}

// ---- cModelPart: life

void* cModelPart::CreateModel()
{
    auto* part = new cModelPart;
    NewHelper(part);
    return part;
}

// Undoes CreateModel: DeleteHelper runs while the object is still whole, then the memory goes.
void cModelPart::Destroy()
{
    DeleteHelper(this);
    delete this;
}

cModelPart::~cModelPart()
{
    // Runs first because it needs the list and the definition test. Further down the bone array is
    // freed but not the bones, which the part merely points to.
    ReleaseAnims();
    if (IsDefinitionPart()) {
        FreeText(&m_pName);
        FreeText(&m_pBaseName);
        FreeText(&m_pBsmClass);
    }
    FreeBlock(m_ppBones);
    m_ppBones = nullptr;
    m_wBoneCount = 0;
    if (m_pstmBody)
        m_pstmBody->Destroy();
    m_pstmBody = nullptr;
}

// A definition's part owns its animations; an instance's part only its blender clones.
void cModelPart::ReleaseAnims()
{
    for (int i = int(m_wAnimCount) - 1; i >= 0; i--) {
        cModelAnimBone* anim = m_ppAnims[i];
        // An instance's list mixes borrowed animations with its own blender clones; destroying a
        // borrowed one would pull it from under the definition and other instances.
        if (anim && (IsDefinitionPart() || (anim->IsBlender() && anim->IsClone())))
            anim->Destroy();
    }
    FreeBlock(m_ppAnims);
    m_ppAnims = nullptr;
    m_wAnimCount = 0;
}

// Keeps the first entries; new ones are null; a count of 0 frees the list.
void cModelPart::ResizeAnims(uint16_t count)
{
    // Going from 5 entries to 3 keeps 0 to 2 and drops the other two pointers without destroying
    // them, so owned animations there must be dealt with first.
    cModelAnimBone** list = NewPointers<cModelAnimBone>(count);
    for (uint16_t i = 0; i < count && i < m_wAnimCount; i++)
        list[i] = m_ppAnims[i];
    FreeBlock(m_ppAnims);
    m_ppAnims = list;
    m_wAnimCount = count;
}

void cModelPart::SetName(const char* name)
{
    StoreText(&m_pName, name);
}

void cModelPart::SetBase(const char* name)
{
    StoreText(&m_pBaseName, name);
}

// Keys are case-sensitive and unknown ones are ignored. A null or empty value clears the text.
void cModelPart::SetParam(const char* key, const char* value)
{
    if (!key)
        return;
    if (strcmp(key, "base") == 0)
        StoreText(&m_pBaseName, value);
    else if (strcmp(key, "bsm") == 0)
        StoreText(&m_pBsmClass, value);
}

void cModelPart::SetScale(const tVect3& scale)
{
    for (uint16_t i = 0; i < m_wAnimCount; i++)
        if (m_ppAnims[i])
            m_ppAnims[i]->SetScale(scale);
}

void cModelPart::SetBones(cBone* const* bones, uint16_t count)
{
    // The old array is freed before the new one is read, so the caller must not pass this part's
    // own array.
    FreeBlock(m_ppBones);
    m_ppBones = NewPointers<cBone>(count);
    for (uint16_t i = 0; i < count; i++)
        m_ppBones[i] = bones[i];
    m_wBoneCount = count;
}

int cModelPart::GetPartIndex() const
{
    if (!m_pModel)
        return -1;
    for (int i = 0; i < m_pModel->GetPartCount(); i++)
        if (m_pModel->GetPart(i) == this)
            return i;
    return -1;
}

// A part is under physics while its mesh instance's dynamic skeleton is active.
bool cModelPart::IsUnderPhysics() const
{
    // The type test guards the cast below: other kinds of model have no dynamic skeleton to ask.
    if (!m_pModel || m_pModel->GetModelType() != cModel::MODEL_MESH)
        return false;
    const cDynaSkeleton* skeleton = static_cast<const cModelMesh*>(m_pModel)->m_pDynaSkeleton;
    return skeleton && skeleton->m_bPhysActive;
}

// ---- playing

void cModelPart::SetAnimSpeedFactor(float factor)
{
    m_fSpeed = factor;
    // At speed 0 Update adds nothing to the clock, so an open blend window would never end; it is
    // closed here instead.
    if (factor == 0.0f)
        m_fBlendStart = m_fBlendDuration = 0.0f;
}

// Returns 1 when the index is playing afterwards, else 0. A blend of -1 asks for the default
// window; another value is the window's length in seconds.
int cModelPart::SetAnim(int index, float time, float blend)
{
    if (!m_pBaseBone)
        return 0;
    cModelAnimBone* anim = GetAnim(index);
    if (!anim) {
        // A bad index is not ignored: it stops what is playing. Callers use -1 this way when a
        // name is not found.
        StopAnimation(0);
        return 0;
    }
    if (!(m_wFlags & FLAG_UNDER_PHYSICS) && IsUnderPhysics())
        return 0;
    // Asking for the current animation again just moves the clock, here and in the slaves, and
    // opens no new blend.
    if (index == m_nCurAnim) {
        SetAnimElapsedTime(time);
        return 1;
    }
    const cModelAnimBone* current = GetAnim(m_nCurAnim);
    if (time > 0.0f)
        SetAnimElapsedTime(time);
    else if (!current)
        SetAnimElapsedTime(0.0f);
    bool first = false;
    // Three cases. A given blend is used as it is. A stored duration of -1 means the part never
    // played or was reset, so there is no pose to blend from and the window is zero. Otherwise the
    // window is the new animation's blend-in plus the old one's blend-out: 0.2 and 0.3 give 0.5 s.
    if (blend != -1.0f) {
        m_fBlendStart = time;
        m_fBlendDuration = blend;
    } else if (m_fBlendDuration == -1.0f) {
        m_fBlendStart = m_fBlendDuration = 0.0f;
        first = true;
    } else {
        m_fBlendStart = time;
        m_fBlendDuration = anim->m_fBlendIn + (current ? current->m_fBlendOut : 0.0f);
        SetAnimElapsedTime(time);
    }
    // Comes before forwarding because a speed of 0 clears the window, and the slaves are given
    // that window's duration.
    SetAnimSpeedFactor(anim->m_fSpeed);
    ForwardToSlaves(anim);
    anim->Apply(this);
    m_nCurAnim = int16_t(index);
    m_nSyncAnim = -1;
    // Without a blend the bones are updated at once, so the first pose comes from the new
    // animation.
    if (first)
        for (uint16_t i = 0; i < m_wBoneCount; i++)
            if (m_ppBones[i])
                m_ppBones[i]->UpdateAnimation();
    // Root velocity is stored for speed factor 1, so it is scaled: 1.5 m/s at speed 2 gives a
    // target of 3 m/s.
    VecSet(&m_vTargetVelocity, anim->m_vVelocity.x * anim->m_fSpeed, anim->m_vVelocity.y * anim->m_fSpeed,
           anim->m_vVelocity.z * anim->m_fSpeed);
    m_vBlendFromVelocity = m_vVelocity;
    return 1;
}

// Within one model, or when the flagged part carries the physics flag, the name goes as it is.
// Across models it is prefixed with the master's name: "run" from part "legs" becomes "legs/run".
// The caller chooses whose flag counts. A cut-off name returns false.
bool cModelPart::ForwardName(const cModelPart* master, const cModelPart* slave, const cModelPart* flagged,
                             const char* anim, char* out, size_t size)
{
    const char* name = anim ? anim : "";
    int written;
    if (master->m_pModel == slave->m_pModel || (flagged->m_wFlags & FLAG_UNDER_PHYSICS))
        written = snprintf(out, size, "%s", name);
    else
        written = snprintf(out, size, "%s/%s", master->m_pName ? master->m_pName : "", name);
    return written >= 0 && size_t(written) < size;
}

void cModelPart::ForwardToSlaves(const cModelAnimBone* anim)
{
    guard(cModelPart::SetAnim);
    // The list starts at m_FirstSlave and goes on through m_NextSlave of each slave. SetAnim on a
    // slave forwards to its own slaves in turn.
    for (cModelPartLink* link = &m_FirstSlave; link->IsValid();) {
        cModelPart* slave = *link;
        char name[FORWARD_NAME_SIZE];
        // A name that does not fit finds nothing.
        const int found = ForwardName(this, slave, slave, anim->GetName(), name, sizeof name)
                              ? slave->GetAnimIndex(name)
                              : -1;
        // A missing prefixed name passes -1, which stops the slave and returns 0; the plain name
        // is then tried, so "legs/run" falls back to "run". An error is raised if that fails too.
        int ok = slave->SetAnim(found, m_fClock, m_fBlendDuration);
        if (!ok)
            ok = slave->SetAnim(slave->GetAnimIndex(anim->GetName()), m_fClock, m_fBlendDuration);
        if (!ok) {
            // Errors print on the system channel: the model channel gets the line too.
            const char* text = StaticPrintf("Could not forward animation %s from %s to %s model %s\n",
                                            anim->GetName() ? anim->GetName() : "", m_pName ? m_pName : "",
                                            slave->m_pName ? slave->m_pName : "",
                                            m_pModel && m_pModel->GetName() ? m_pModel->GetName() : "");
            Printf(CH_MESHMAN, "%s", text);
            error_exit(CH_MESHMAN, "%s", text);
        }
        link = &slave->m_NextSlave;
    }
    unguard;
}

int cModelPart::SetAnim(const char* name)
{
    const char* modelName = m_pModel && m_pModel->GetName() ? m_pModel->GetName() : "";
    if (!m_pBaseBone) {
        Printf(CH_MESHMAN, "Could not set anim '%s' there is no base bone, on model '%s'\n", name ? name : "",
               modelName);
        return 0;
    }
    // An unknown name also stops the animation that is playing, because it reaches SetAnim as -1.
    if (!SetAnim(GetAnimIndex(name), 0.0f, -1.0f)) {
        Printf(CH_MESHMAN, "Could not set anim '%s' on bone '%s' on model '%s'\n", name ? name : "",
               m_pBaseBone->GetName() ? m_pBaseBone->GetName() : "", modelName);
        return 0;
    }
    return 1;
}

// Unlike SetAnim by name, an unknown name leaves the current animation playing, and the name
// already playing keeps its clock instead of starting again at 0.
int cModelPart::SetAnimSmooth(const char* name)
{
    const cModelAnimBone* current = GetAnim(m_nCurAnim);
    if (!current)
        return SetAnim(name);
    const int index = GetAnimIndex(name);
    if (index == -1)
        return 0;
    if (index == m_nCurAnim)
        return 1;
    // Carries over the time within the current cycle: at clock 5 in a 2 s animation the status is
    // 2.5, its fraction 0.5, so the new one starts at 1 s.
    const float t = std::fmod(GetAnimStatus(), 1.0f) * current->m_fLength;
    return SetAnim(index, t, -1.0f);
}

void cModelPart::MarkBones()
{
    cBoneSkeleton* skeleton = m_pBaseBone ? m_pBaseBone->m_pSkeleton : nullptr;
    if (!skeleton && m_wBoneCount > 0 && m_ppBones[0])
        skeleton = m_ppBones[0]->m_pSkeleton;
    if (!skeleton)
        return;
    // The bits are added with OR because other parts share the skeleton. Dependent bones are
    // marked dirty but not animated: they move with this part's bones without having keys from it.
    skeleton->m_qwAnimMask |= m_qwBoneMask;
    skeleton->m_qwDirtyMask |= m_qwBoneMask | m_qwDependentMask;
}

void cModelPart::Update(float elapsed)
{
    // A part with a master leaves its machine idle, since the master decides what plays.
    if (m_pstmBody && !m_Master.IsValid()) {
        tBodyCommand command = m_pstmBody->m_CurCmd;
        command.m_vCommand = g_vZero;
        if (!m_pstmBody->m_bEvaluated) {
            // The command is sent again until the machine has evaluated once, and later when its
            // status differs from the command's upper 16 bits. The lower 16 are kept: 0x00020005
            // with status 0x00010000 becomes 0x00010005.
            SetCommand(&command);
        } else if ((command.m_dwCommand & 0xFFFF0000u) != m_pstmBody->m_dwStatus) {
            command.m_dwCommand = (command.m_dwCommand & 0xFFFFu) | m_pstmBody->m_dwStatus;
            SetCommand(&command);
        }
        m_pstmBody->Update(elapsed);
    }
    const bool active = IsUnderPhysics();
    const cModelAnimBone* anim = GetAnim(m_nCurAnim);
    // Under physics the bones can move with no animation set, so they are marked then as well.
    if (anim || active)
        MarkBones();
    InvalidateBound();
    if (!anim) {
        if (active)
            SetAnimElapsedTime(m_fClock + elapsed);
        return;
    }
    // A follower copies its master's clock instead of adding the elapsed time, so rounding or a
    // different speed cannot make them drift apart.
    if (m_Master.IsValid()) {
        SetAnimElapsedTime(m_Master->m_fClock);
    } else {
        const float d = elapsed * m_fSpeed;
        // A non-looping animation ends on the frame that would reach its length: at 0.95 of 1 s, a
        // step of 0.1 finishes it. A looping clock is not wrapped and runs past the length.
        if (!anim->m_bLoop && m_fClock + d >= anim->m_fLength) {
            SetAnimElapsedTime(FINISHED);
            OnAnimationFinished();
        } else {
            SetAnimElapsedTime(m_fClock + d);
        }
    }
    for (cModelPartLink* link = &m_FirstSlave; link->IsValid(); link = &(*link)->m_NextSlave)
        (*link)->SetAnimElapsedTime(m_fClock);
}

void cModelPart::SetAnimElapsedTime(float time)
{
    m_fClock = time;
    // Only a real window ends: -1 marks a part that never played (or was reset) and must stay.
    if (m_fBlendDuration > 0.0f && m_fBlendStart + m_fBlendDuration < time)
        m_fBlendStart = m_fBlendDuration = 0.0f;
    // Each slave does the same for its own slaves, so the whole tree shares one clock. The
    // recursion ends because SetSyncWith refuses loops.
    for (cModelPartLink* link = &m_FirstSlave; link->IsValid(); link = &(*link)->m_NextSlave)
        (*link)->SetAnimElapsedTime(time);
}

// Counts lengths played, so a looping animation goes above 1. A zero length returns 0 to avoid the
// division.
float cModelPart::GetAnimStatus()
{
    const cModelAnimBone* anim = GetAnim(m_nCurAnim);
    if (!anim)
        return FINISHED;
    if (anim->m_fLength == 0.0f)
        return 0.0f;
    return m_fClock / anim->m_fLength;
}

// The clock and the finish call are handled even when nothing plays; the rest needs a current
// animation. A non-zero resetBlend stores -1, so the next SetAnim starts without a blend.
void cModelPart::StopAnimation(int resetBlend)
{
    SetAnimElapsedTime(FINISHED);
    OnAnimationFinished();
    if (m_nCurAnim == -1)
        return;
    // Must come before m_nCurAnim is cleared, because it marks the bones just while an animation
    // is current.
    InvalidateAnim();
    for (uint16_t i = 0; i < m_wBoneCount; i++)
        if (m_ppBones[i])
            m_ppBones[i]->ReleaseAnimControl();
    m_nCurAnim = m_nSyncAnim = -1;
    m_vBlendFromVelocity = m_vVelocity;
    m_vTargetVelocity = g_vZero;
    if (resetBlend)
        m_fBlendDuration = -1.0f;
    for (cModelPartLink* link = &m_FirstSlave; link->IsValid(); link = &(*link)->m_NextSlave)
        (*link)->StopAnimation(resetBlend);
}

void cModelPart::InvalidateAnim()
{
    if (GetAnim(m_nCurAnim))
        MarkBones();
}

int cModelPart::GetAnimIndex(const char* name) const
{
    if (!name)
        return -1;
    // With a slave attached, the first slave's definition selects among animations of the same
    // name. If "run" exists as variants 1 and 2 and the file word is 2, the second is found.
    // Variant 0 fits any slave, and the earliest fit in the list wins. Without a slave, -1 turns
    // the filter off.
    int variant = -1;
    if (m_FirstSlave.IsValid()) {
        const cModelPart* slave = m_FirstSlave;
        const cModelDef* def = slave->m_pModel ? slave->m_pModel->m_pDef : nullptr;
        variant = def ? def->m_wFileWord : 0;
    }
    for (uint16_t i = 0; i < m_wAnimCount; i++) {
        const cModelAnimBone* anim = m_ppAnims[i];
        if (!anim || !anim->GetName() || strcmp(anim->GetName(), name) != 0)
            continue;
        if (variant == -1 || anim->m_byVariant == 0 || anim->m_byVariant == variant)
            return i;
    }
    return -1;
}

// Compares pointers, not names. Null finds nothing, even though the list may hold empty slots.
int cModelPart::GetAnimIndex(const cModelAnim* anim) const
{
    for (uint16_t i = 0; i < m_wAnimCount; i++)
        if (anim && m_ppAnims[i] == anim)
            return i;
    return -1;
}

void cModelPart::SetSyncWith(cModelPart* master)
{
    // A master that is this part, or follows it however far down, would drive itself.
    for (cModelPart* up = master; up; up = up->m_Master.IsValid() ? static_cast<cModelPart*>(up->m_Master) : nullptr)
        if (up == this) {
            Printf(CH_MESHMAN, "Part %s cannot follow a part that follows it\n", m_pName ? m_pName : "");
            // Refused before anything is changed, so the part keeps its present master.
            return;
        }
    if (m_Master.IsValid()) {
        cModelPart* old = m_Master;
        // Takes this part out of a singly linked list by pointing whatever led to it at its
        // successor: in A, B, C, removing B makes A lead to C. m_NextSlave is unlinked after that,
        // as it is the source of the copy.
        if (old->m_FirstSlave == this) {
            old->m_FirstSlave = m_NextSlave;
        } else {
            for (cModelPartLink* link = &old->m_FirstSlave; link->IsValid(); link = &(*link)->m_NextSlave)
                if ((*link)->m_NextSlave == this) {
                    (*link)->m_NextSlave = m_NextSlave;
                    break;
                }
        }
        m_NextSlave.Unlink();
        m_Master.Unlink();
    }
    // A null master means standing alone again: the animation stops and the part's own machine
    // starts over.
    if (!master) {
        StopAnimation(0);
        if (m_pstmBody)
            m_pstmBody->Begin();
        return;
    }
    m_Master = master;
    // New followers go in at the front, so the latest one becomes the first slave, whose variant
    // GetAnimIndex uses for the master.
    m_NextSlave = master->m_FirstSlave;
    master->m_FirstSlave = this;
    if (const cModelAnimBone* anim = master->GetAnim(master->m_nCurAnim)) {
        char name[FORWARD_NAME_SIZE];
        const int index = ForwardName(master, this, master, anim->GetName(), name, sizeof name) ? GetAnimIndex(name) : -1;
        // Joins the master's animation at its current time; a name not found here stops this part.
        SetAnim(index, master->m_fClock, -1.0f);
    }
}

// Returns 1 when a scripted machine is in place. The branch for an object manager that is not a
// server returns 0 even when it has created its plain machine.
int cModelPart::Init()
{
    if (m_wAnimCount == 1 && m_ppAnims[0] && m_ppAnims[0]->GetName() && strcmp(m_ppAnims[0]->GetName(), "default") == 0)
        SetAnim(0, 0.0f, -1.0f);
    cObjEntity* owner = m_pModel ? m_pModel->GetOwner() : nullptr;
    if (owner && owner->m_pObjManager && !owner->m_pObjManager->IsServer()) {
        if ((owner->m_nEntityFlags & 0x2000) && !m_pstmBody)
            if ((m_pstmBody = CreateBodyStateMachine(cBodyStateMachine::KIND)))
                m_pstmBody->m_pPart = this;
        return 0;
    }
    if (!m_pBsmClass || !*m_pBsmClass)
        return 0;
    // A machine from an earlier call is kept, so repeated calls do not replace it.
    if (m_pstmBody)
        return 1;
    cBodyStateMachine* machine = CreateBodyStateMachine("ScriptedBodyStateMachine");
    if (machine) {
        // Part and machine point at each other before Create runs, so code called from it can
        // already reach both. A failure below destroys the machine and clears the pointer.
        machine->m_pPart = this;
        m_pstmBody = machine;
        if (static_cast<cScriptedBodyStateMachine*>(machine)->Create(m_pBsmClass))
            return 1;
    }
    Printf(CH_MESHMAN, "Could not create scripted body state machine: %s\n", m_pBsmClass);
    if (machine)
        machine->Destroy();
    m_pstmBody = nullptr;
    return 0;
}

// Clears the command after the change of state, so nothing the change left there survives. The
// current animation and clock are not touched here.
void cModelPart::Reset()
{
    if (m_pstmBody) {
        m_pstmBody->GotoState("Idle");
        m_pstmBody->m_CurCmd.m_dwCommand = 0;
        m_pstmBody->m_CurCmd.m_vCommand = g_vZero;
    }
    SetRotAngles(g_vZero);
}

uint32_t cModelPart::SetCommand(tBodyCommand* command)
{
    // Without a machine the command is dropped and 0 returned.
    return m_pstmBody ? m_pstmBody->SetCommand(command) : 0;
}

tVect3* cModelPart::GetRotAngles(tVect3* out)
{
    *out = m_vRotAngles;
    // Returning the caller's own buffer lets the result be used in the same expression, as the
    // SyncWith hook does.
    return out;
}

void cModelPart::SetRotAngles(const tVect3& angles)
{
    m_vRotAngles = angles;
}
