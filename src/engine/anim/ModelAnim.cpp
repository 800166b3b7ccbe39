/*
 * Holds animations in three layers: shared header data, a table with one control per bone, and a
 * blender that mixes other animations by weight. Loading fills the table with controls the
 * animation owns or borrows from its base animation; Apply then hands them to a part's bones.
 * Clones share names, controls and bounds with their source, so the source has to outlive them,
 * and ownership is tested before anything is freed. Blenders refer to their inputs by list and
 * index in files and find them through a replaceable set of lookup functions.
 */
#include "engine/anim/ModelAnim.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "engine/anim/AnimBlendControl.h"
#include "engine/anim/AnimChannel.h"
#include "engine/anim/AnimControl.h"
#include "engine/anim/AnimKeyCopy.h"
#include "engine/anim/Bone.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/ModelAnimPak.h"
#include "engine/model/ModelDataPool.h"
#include "engine/model/ModelFile.h"

cModelReplicator cModelAnim::s_Replicator("ModelAnim", cModelAnim::CreateModel, nullptr);
cModelReplicator cModelAnimBone::s_Replicator("ModelAnimBone", cModelAnimBone::CreateModel, &cModelAnim::s_Replicator);
cModelReplicator cModelAnimBlender::s_Replicator("ModelAnimBlender", cModelAnimBlender::CreateModel,
                                                 &cModelAnimBone::s_Replicator);

namespace {

// Defined ahead of s_bPakHooks on purpose: statics of one file are initialised in order, and the
// initialiser below fills this record.
tAnimListLookup s_Lookup;

// The pak reaches its animations through these, and blenders in a pak its lists.
const bool s_bPakHooks = [] {
    tPakAnimHooks hooks;
    hooks.Destroy = [](cModelAnim* anim) { anim->Destroy(); };
    hooks.Load = [](cModelAnim* anim, cModelFileLoad* file) { return anim->Load(file); };
    hooks.Save = [](cModelAnim* anim, cModelFileSave* file) { return anim->Save(file); };
    hooks.SetScale = [](cModelAnim* anim, const tVect3& scale) { anim->SetScale(scale); };
    hooks.GetBaseAnim = [](const cModelAnim* anim) { return anim->GetBaseAnim(); };
    hooks.SetBaseAnim = [](cModelAnim* anim, cModelAnim* base) { anim->m_pBaseAnim = base; };
    cModelAnimPak::SetAnimHooks(&hooks);
    s_Lookup.GetPakAnim = [](cModelAnimPak* pak, uint16_t list, uint16_t index) { return pak->GetAnim(list, index); };
    // Searches the lists in order and gives the first hit. On a miss *list is left untouched, so
    // the caller must have set it beforehand.
    s_Lookup.FindPakAnim = [](cModelAnimPak* pak, const cModelAnim* anim, uint16_t* list) -> uint16_t {
        for (uint16_t l = 0; l < pak->GetListCount(); l++)
            if (const uint16_t at = pak->GetAnimIndex(l, anim); at != cModelAnim::NO_INDEX) {
                *list = l;
                return at;
            }
        return cModelAnim::NO_INDEX;
    };
    return true;
}();

constexpr float kFlat = 0.0001f;

void WriteU8(cModelFileSave* file, uint8_t value)
{
    file->Write(&value, 1);
}

void WriteF32(cModelFileSave* file, float value)
{
    file->WriteU32(std::bit_cast<uint32_t>(value));
}

// True when at least two of the box's three extents are below the flat limit.
bool IsFlat(const tAABB& box)
{
    // A box of 1 by 0 by 0 is flat, one of 1 by 1 by 0 is not. Negative extents count as flat too,
    // so an inside-out box is caught as well.
    int flat = 0;
    for (int k = 0; k < 3; k++)
        if (box.max[k] - box.min[k] < kFlat)
            flat++;
    return flat >= 2;
}

// The elements are value-initialised, so pointers start null and floats start at 0. FreeArray runs
// no destructors, which limits this to types that need none.
template <class T>
T* AllocArray(uint32_t count)
{
    auto* block = static_cast<T*>(cDebugSystem::SafeMalloc(sizeof(T) * count));
    for (uint32_t i = 0; i < count; i++)
        new (&block[i]) T();
    return block;
}

void FreeArray(void* block)
{
    if (block)
        cDebugSystem::SafeFree(block);
}

// The old text is freed before the new one is copied, so text must not point into the slot's own
// string. Empty text is stored as null, which readers have to expect.
const char* StoreText(char** slot, const char* text)
{
    if (*slot) {
        cDebugSystem::SafeFree(*slot);
        *slot = nullptr;
    }
    if (text && *text)
        *slot = sstrdup(text);
    return *slot;
}

} // namespace

// ---- cModelAnim

void* cModelAnim::CreateModel()
{
    auto* anim = new cModelAnim;
    NewHelper(anim);
    return anim;
}

cModelAnim::~cModelAnim()
{
    // A clone's name pointers were copied from its source, which frees them.
    if (IsClone())
        return;
    StoreText(&m_pName, nullptr);
    StoreText(&m_pFileName, nullptr);
}

void cModelAnim::Destroy()
{
    DeleteHelper(this);
    delete this;
}

// Replaces the whole record, including the pak functions set at start-up; null clears it, after
// which sub-animations can no longer be found.
void cModelAnim::SetAnimListLookup(const tAnimListLookup* lookup)
{
    s_Lookup = lookup ? *lookup : tAnimListLookup();
}

const tAnimListLookup& cModelAnim::GetAnimListLookup()
{
    return s_Lookup;
}

const char* cModelAnim::SetName(const char* name)
{
    return StoreText(&m_pName, name);
}

const char* cModelAnim::SetFileName(const char* name)
{
    return StoreText(&m_pFileName, name);
}

// Save writes the type ahead of these fields, and reading starts after it. Both functions must
// keep the same field order.
bool cModelAnim::Load(cModelFileLoad* file)
{
    file->ReadString(&m_pName);
    m_bLoop = file->ReadU8();
    m_byVariant = file->ReadU8();
    m_fSpeed = file->ReadF32();
    m_fLength = file->ReadF32();
    m_vVelocity.x = file->ReadF32();
    m_vVelocity.y = file->ReadF32();
    m_vVelocity.z = file->ReadF32();
    return true;
}

bool cModelAnim::Save(cModelFileSave* file)
{
    GetReplicator()->WriteType(file);
    file->WriteString(m_pName);
    WriteU8(file, m_bLoop);
    WriteU8(file, m_byVariant);
    WriteF32(file, m_fSpeed);
    WriteF32(file, m_fLength);
    WriteF32(file, m_vVelocity.x);
    WriteF32(file, m_vVelocity.y);
    WriteF32(file, m_vVelocity.z);
    return file->IsOk();
}

void cModelAnim::SetScale(const tVect3& scale)
{
    VecSet(&m_vVelocity, m_vVelocity.x * scale.x, m_vVelocity.y * scale.y, m_vVelocity.z * scale.z);
}

// The new object has the same class as this one, which is what lets the CopyInto overrides cast
// the clone down to their own type.
cModelAnim* cModelAnim::Clone()
{
    cModelAnim* clone = CreateInstanceLike<cModelAnim>(this);
    if (clone)
        CopyInto(clone);
    return clone;
}

void cModelAnim::CopyInto(cModelAnim* clone)
{
    clone->m_pName = m_pName;
    clone->m_pFileName = m_pFileName;
    clone->m_fLength = m_fLength;
    clone->m_vVelocity = m_vVelocity;
    clone->m_fSpeed = m_fSpeed;
    clone->m_pBaseAnim = m_pBaseAnim;
    clone->m_bLoop = m_bLoop;
    clone->m_byVariant = m_byVariant;
    // A clone of a clone points at the first original, not at the clone in between, so the
    // intermediate one can go first.
    clone->m_pCloneSource = m_pCloneSource ? m_pCloneSource : this;
}

// ---- cModelAnimBone

void* cModelAnimBone::CreateModel()
{
    auto* anim = new cModelAnimBone;
    NewHelper(anim);
    return anim;
}

// The bounds are shared with clones in the same way as the controls, so a clone just forgets its
// pointer.
cModelAnimBone::~cModelAnimBone()
{
    ReleaseControls();
    if (!IsClone())
        FreeArray(m_pBounds);
    m_pBounds = nullptr;
    m_wBoundCount = 0;
}

void cModelAnimBone::ReleaseControls()
{
    // The key copy belongs to this object even when it is a clone, so it is dropped before the
    // ownership test.
    DropKeyCopy();
    // A clone's table is its source's.
    if (!IsClone() && m_ppControls) {
        for (uint16_t i = 0; i < m_wControlCount; i++)
            if (cAnimControl* control = m_ppControls[i]; control && control->m_pOwner == this)
                control->Destroy();
        FreeArray(m_ppControls);
    }
    m_ppControls = nullptr;
    m_wControlCount = 0;
}

// Old controls go first. The new table starts with null entries, and a count of 0 leaves no table
// at all.
void cModelAnimBone::Create(uint16_t count)
{
    ReleaseControls();
    m_wControlCount = count;
    if (count > 0)
        m_ppControls = AllocArray<cAnimControl*>(count);
}

// Builds the copy on first use and again whenever the key edition has moved on. The returned
// pointer is good until such a rebuild or a change of controls, so callers should not hold on to
// it.
const cAnimKeyCopy* cModelAnimBone::GetKeyCopy() const
{
    const uint32_t edition = AnimKeyEdition();
    if (m_pKeyCopy && m_pKeyCopy->m_nEdition == edition)
        return m_pKeyCopy;
    delete m_pKeyCopy;
    m_pKeyCopy = new cAnimKeyCopy(this, edition);
    return m_pKeyCopy;
}

void cModelAnimBone::DropKeyCopy()
{
    delete m_pKeyCopy;
    m_pKeyCopy = nullptr;
}

uint8_t cModelAnimBone::GetControlKind(uint16_t index) const
{
    const cAnimControl* control = GetControl(index);
    if (!control)
        return KIND_NONE;
    // In a clone the controls still name the source as owner, so they count as shared there.
    return control->m_pOwner == this ? KIND_OWN : KIND_SHARED;
}

void cModelAnimBone::SetControl(int index, cAnimControl* control)
{
    if (index < 0 || index >= m_wControlCount || !m_ppControls) {
        cDebugSystem::AssertHelper("nIndex >= 0 && nIndex < m_wControlCount", __FILE__, __LINE__);
        return;
    }
    cAnimControl* old = m_ppControls[index];
    // Setting the same control again must not destroy it, hence the comparison with the old one.
    if (old && old != control && old->m_pOwner == this)
        old->Destroy();
    m_ppControls[index] = control;
    // The key copy was built from the previous controls and would be out of date.
    DropKeyCopy();
}

bool cModelAnimBone::Load(cModelFileLoad* file)
{
    cModelAnim::Load(file);
    m_fBlendIn = file->ReadF32();
    m_fBlendOut = file->ReadF32();
    const uint16_t count = file->ReadU16();
    file->CheckCount(count, 1, "Animation control");
    Create(count);
    // The base animation has to be set before loading; without it the shared entries end up null.
    const auto* base = (m_pBaseAnim ? m_pBaseAnim->AsBone() : nullptr);
    for (uint16_t i = 0; i < count; i++) {
        const uint8_t kind = file->ReadU8();
        if (kind == KIND_NONE)
            continue;
        if (kind == KIND_SHARED) {
            // A shared control is taken from the same slot of the base, so both animations must
            // number their bones alike.
            m_ppControls[i] = base ? base->GetControl(i) : nullptr;
            continue;
        }
        if (kind != KIND_OWN) {
            Printf(CH_MESHMAN, "Animation \"%s\": control %u has kind %u\n", m_pName ? m_pName : "", i, kind);
            ModelErrorExit();
        }
        const uint16_t typeId = file->ReadU16();
        const cModelReplicator* replicator = cModelReplicator::Find(typeId);
        if (!replicator) {
            Printf(CH_MESHMAN, "Animation \"%s\": control type id %04x names no registered class\n",
                   m_pName ? m_pName : "", typeId);
            // The lines below use replicator at once, so this call must not return.
            ModelErrorExit();
        }
        // The cast below is valid just for classes derived from cAnimControl, and the type id
        // comes from the file.
        if (!replicator->IsKindOf(&cAnimControl::s_Replicator)) {
            Printf(CH_MESHMAN, "Animation \"%s\": control type id %04x names %s, which is no animation control\n",
                   m_pName ? m_pName : "", typeId, replicator->GetName());
            ModelErrorExit();
        }
        auto* control = static_cast<cAnimControl*>(replicator->CreateInstance());
        // With the owner set, ReleaseControls will destroy this control along with the table.
        control->m_pOwner = this;
        // Held before it loads, so that a refused record leaves nothing behind.
        m_ppControls[i] = control;
        control->Load(file);
    }
    return true;
}

bool cModelAnimBone::Save(cModelFileSave* file)
{
    cModelAnim::Save(file);
    // The ground speed serves the log line alone. A velocity of (3, 0, 4) at speed factor 2 gives
    // sqrt(36 + 64) = 10.
    const float speed = std::sqrt(m_vVelocity.x * m_fSpeed * m_vVelocity.x * m_fSpeed +
                                  m_vVelocity.y * m_fSpeed * m_vVelocity.y * m_fSpeed +
                                  m_vVelocity.z * m_fSpeed * m_vVelocity.z * m_fSpeed);
    Printf(CH_MESHMAN, "Write anim%3d %4.3fs %3.2fm/s \"%s\"\n", m_wControlCount, m_fLength, speed,
           m_pName ? m_pName : "");
    WriteF32(file, m_fBlendIn);
    WriteF32(file, m_fBlendOut);
    file->WriteU16(m_wControlCount);
    for (uint16_t i = 0; i < m_wControlCount; i++) {
        const uint8_t kind = GetControlKind(i);
        WriteU8(file, kind);
        // Shared and empty slots are stored as the kind byte alone. Load expects a type id after
        // the byte of an owned control, so the control's Save has to begin with it.
        if (kind == KIND_OWN)
            m_ppControls[i]->Save(file);
    }
    return file->IsOk();
}

void cModelAnimBone::SetScale(const tVect3& scale)
{
    cModelAnim::SetScale(scale);
    for (uint16_t i = 0; i < m_wControlCount; i++)
        if (GetControlKind(i) == KIND_OWN)
            m_ppControls[i]->SetScale(scale);
}

// Copies pointers, not contents, so the clone plays the very controls of its source. The key copy
// is left out and the clone builds its own on demand.
void cModelAnimBone::CopyInto(cModelAnim* clone)
{
    cModelAnim::CopyInto(clone);
    auto* bone = static_cast<cModelAnimBone*>(clone);
    bone->m_fBlendIn = m_fBlendIn;
    bone->m_fBlendOut = m_fBlendOut;
    bone->m_wBoundCount = m_wBoundCount;
    bone->m_pBounds = m_pBounds;
    bone->m_wControlCount = m_wControlCount;
    bone->m_ppControls = m_ppControls;
}

void cModelAnimBone::Apply(cModelPart* part)
{
    // Bone i is matched with control i. A bone without a control is released, or it would go on
    // following the animation applied before.
    for (uint16_t i = 0; i < part->m_wBoneCount; i++) {
        cBone* bone = part->m_ppBones[i];
        if (!bone)
            continue;
        if (cAnimControl* control = GetControl(i))
            bone->SetAnimControl(control);
        else
            bone->ReleaseAnimControl();
    }
}

void cModelAnimBone::GenerateBound(cModelPart* part)
{
    // Without a base bone nothing is sampled and the earlier bounds remain.
    cBone* base = part->m_pBaseBone;
    if (!base)
        return;
    if (!IsClone())
        FreeArray(m_pBounds);
    // Four samples per second of length: 2.6 seconds give trunc(10.4) = 10. Anything under a
    // quarter second gets one, and the count is capped at what 16 bits can hold.
    const float steps = std::trunc(m_fLength * 4.0f);
    m_wBoundCount = steps >= 1.0f ? (steps < 65535.0f ? uint16_t(steps) : uint16_t(65535)) : uint16_t(1);
    m_pBounds = AllocArray<tAABB>(m_wBoundCount);
    cBoneSkeleton* skeleton = base->m_pSkeleton;
    // Sampling really plays the animation on the live skeleton, so its pose is saved here and
    // restored at the end.
    if (skeleton)
        skeleton->SaveState();
    Apply(part);
    base->MakeTMCurrent();
    float inverse[16];
    // Taken once, before the first step, so the boxes are relative to where the base bone starts
    // and include its later travel.
    MatInverse(inverse, base->m_TM);
    for (uint16_t i = 0; i < m_wBoundCount; i++) {
        part->CalcBound(&m_pBounds[i], inverse);
        // A degenerate box is replaced by a cube of side 0.2 around the origin, so that GetBound
        // does not reject it.
        if (IsFlat(m_pBounds[i]))
            m_pBounds[i] = tAABB(-0.1f, -0.1f, -0.1f, 0.1f, 0.1f, 0.1f);
        // The part moves on after its box is taken, so sample 0 shows the starting pose.
        part->Update(SAMPLE_STEP);
    }
    part->StopAnimation(1);
    if (skeleton)
        skeleton->RestoreState();
}

// Blends the two samples around the time and wraps at the end of the animation. False means that
// there are no bounds or that the box is flat; out is written in either case.
bool cModelAnimBone::GetBound(tAABB* out, float time)
{
    const uint16_t n = m_wBoundCount;
    if (n == 0 || !m_pBounds) {
        *out = tAABB(EMPTY_BOUND, EMPTY_BOUND, EMPTY_BOUND, -EMPTY_BOUND, -EMPTY_BOUND, -EMPTY_BOUND);
        return false;
    }
    // Without a positive length (a blender of weights 0) there is no phase: the first sample.
    if (n == 1 || !(m_fLength > 0.0f)) {
        *out = m_pBounds[0];
        return !IsFlat(*out);
    }
    // Negative times are treated as 0, since fmod would otherwise give a negative index.
    const float t = time > 0.0f ? time : 0.0f;
    // With 4 samples, a length of 2 and a time of 1.75, x is 3.5: sample 3 is mixed half and half
    // with sample 0, which follows it through the modulo below.
    const float x = std::fmod(t, m_fLength) / m_fLength * float(n);
    int i = int(x);
    float f = x - float(i);
    // Rounding may carry a time just below the length to the count itself.
    if (i >= n) {
        i = 0;
        f = 0.0f;
    }
    const int j = (i + 1) % n;
    const tAABB& a = m_pBounds[i];
    const tAABB& b = m_pBounds[j];
    for (int k = 0; k < 3; k++) {
        out->min[k] = a.min[k] + (b.min[k] - a.min[k]) * f;
        out->max[k] = a.max[k] + (b.max[k] - a.max[k]) * f;
    }
    return !IsFlat(*out);
}

// ---- cModelAnimBlender

void* cModelAnimBlender::CreateModel()
{
    auto* anim = new cModelAnimBlender;
    NewHelper(anim);
    return anim;
}

cModelAnimBlender::~cModelAnimBlender()
{
    ReleaseSubAnims();
}

// Sub-animations are referenced, not owned, apart from the nested clones. The two arrays belong to
// this object in a clone too, because CopyInto allocates new ones.
void cModelAnimBlender::ReleaseSubAnims()
{
    // A clone made the clones of its nested blenders itself.
    if (IsClone() && m_ppSubAnims)
        for (uint16_t i = 0; i < m_wSubAnimCount; i++)
            if (cModelAnim* sub = m_ppSubAnims[i]; sub && sub->IsBlender()) {
                sub->Destroy();
                m_ppSubAnims[i] = nullptr;
            }
    FreeArray(m_ppSubAnims);
    FreeArray(m_pWeights);
    m_ppSubAnims = nullptr;
    m_pWeights = nullptr;
    m_wSubAnimCount = 0;
}

void cModelAnimBlender::SetSubAnimCount(uint16_t count)
{
    ReleaseSubAnims();
    m_wSubAnimCount = count;
    if (count == 0)
        return;
    m_ppSubAnims = AllocArray<cModelAnim*>(count);
    m_pWeights = AllocArray<float>(count);
    // The other weights start at 0, so a fresh blender stands for its first sub-animation.
    m_pWeights[0] = 1.0f;
}

void cModelAnimBlender::SetSubAnim(int index, cModelAnim* anim)
{
    if (index < 0 || index >= m_wSubAnimCount) {
        cDebugSystem::AssertHelper("nIndex >= 0 && nIndex < m_wSubAnimCount", __FILE__, __LINE__);
        return;
    }
    m_ppSubAnims[index] = anim;
    // Length and velocity are brought up to date here, but the table of blend controls is not;
    // Create rebuilds that.
    UpdateBlend();
}

void cModelAnimBlender::SetSubAnimWeight(int index, float weight)
{
    if (index < 0 || index >= m_wSubAnimCount) {
        cDebugSystem::AssertHelper("nIndex >= 0 && nIndex < m_wSubAnimCount", __FILE__, __LINE__);
        return;
    }
    m_pWeights[index] = weight;
    UpdateBlend();
}

// Length and velocity become weighted means over the sub-animations present. Lengths 1 and 2 with
// weights 1 and 3 give (1 + 6) / 4 = 1.75, so the weights need not add up to 1.
void cModelAnimBlender::UpdateBlend()
{
    float length = 0.0f, total = 0.0f;
    tVect3 velocity = g_vZero;
    for (uint16_t i = 0; i < m_wSubAnimCount; i++) {
        const cModelAnim* sub = m_ppSubAnims[i];
        if (!sub)
            continue;
        const float w = m_pWeights[i];
        length += sub->m_fLength * w;
        // Each sub-animation's own speed factor goes into the velocity, while its length is taken
        // as stored.
        const float k = sub->m_fSpeed * w;
        VecSet(&velocity, velocity.x + sub->m_vVelocity.x * k, velocity.y + sub->m_vVelocity.y * k,
               velocity.z + sub->m_vVelocity.z * k);
        total += w;
    }
    // Weights that cancel out would divide by 0; with weights of 0 throughout, length and velocity
    // simply stay 0.
    if (total != 0.0f) {
        length /= total;
        VecSet(&velocity, velocity.x / total, velocity.y / total, velocity.z / total);
    }
    m_fLength = length;
    m_vVelocity = velocity;
}

// Sizes the table after the sub-animation with the most controls and puts a blend control wherever
// at least one of them drives the bone. The other slots stay null, so Apply releases those bones.
void cModelAnimBlender::Create()
{
    ReleaseControls();
    uint16_t count = 0;
    for (uint16_t k = 0; k < m_wSubAnimCount; k++)
        if (const auto* sub = (m_ppSubAnims[k] ? m_ppSubAnims[k]->AsBone() : nullptr); sub && sub->m_wControlCount > count)
            count = sub->m_wControlCount;
    cModelAnimBone::Create(count);
    for (uint16_t i = 0; i < count; i++) {
        bool driven = false;
        for (uint16_t k = 0; k < m_wSubAnimCount && !driven; k++)
            if (const auto* sub = (m_ppSubAnims[k] ? m_ppSubAnims[k]->AsBone() : nullptr))
                driven = sub->GetControl(i) != nullptr;
        if (!driven)
            continue;
        auto* control = CreateInstance<cAnimBlendControl>(&cAnimBlendControl::s_Replicator);
        // Being the owner makes ReleaseControls destroy these controls with the table.
        control->m_pOwner = this;
        control->m_wBoneIndex = i;
        m_ppControls[i] = control;
    }
}

bool cModelAnimBlender::Load(cModelFileLoad* file)
{
    cModelAnimBone::Load(file);
    const uint16_t count = file->ReadU16();
    // A record takes 8 bytes, two 16-bit indices and a 32-bit weight; the count is checked before
    // the arrays are allocated for it.
    file->CheckCount(count, 8, "Sub-animation");
    SetSubAnimCount(count);
    for (uint16_t i = 0; i < count; i++) {
        const uint16_t list = file->ReadU16();
        const uint16_t index = file->ReadU16();
        // The animation must already be in the current model definition or pak, as the pointer is
        // resolved at once and not looked up again later.
        m_ppSubAnims[i] = GetSubAnimByIndex(list, index);
        m_pWeights[i] = file->ReadF32();
    }
    // Replaces the controls that the base Load has just read with new ones fitted to the
    // sub-animations. Length and velocity stay as stored, since UpdateBlend is not called.
    Create();
    return true;
}

bool cModelAnimBlender::Save(cModelFileSave* file)
{
    cModelAnimBone::Save(file);
    file->WriteU16(m_wSubAnimCount);
    for (uint16_t i = 0; i < m_wSubAnimCount; i++) {
        // A sub-animation that is null or not found is written as a pair of NO_INDEX, which Load
        // turns back into null.
        uint16_t list = NO_INDEX;
        const uint16_t index = GetSubAnimIndex(m_ppSubAnims[i], &list);
        file->WriteU16(list);
        file->WriteU16(index);
        WriteF32(file, m_pWeights[i]);
    }
    return file->IsOk();
}

void cModelAnimBlender::CopyInto(cModelAnim* clone)
{
    // The base copy comes first because it marks the object as a clone, which ReleaseSubAnims
    // later relies on.
    cModelAnimBone::CopyInto(clone);
    auto* blender = static_cast<cModelAnimBlender*>(clone);
    blender->SetSubAnimCount(m_wSubAnimCount);
    for (uint16_t i = 0; i < m_wSubAnimCount; i++) {
        cModelAnim* sub = m_ppSubAnims[i];
        // Nested blenders are cloned so that their weights can change without touching the source;
        // plain animations are shared.
        blender->m_ppSubAnims[i] = sub && sub->IsBlender() ? sub->Clone() : sub;
        blender->m_pWeights[i] = m_pWeights[i];
    }
}

uint16_t cModelAnimBlender::GetSubAnimIndex(const cModelAnim* anim, uint16_t* list) const
{
    *list = NO_INDEX;
    if (!anim)
        return NO_INDEX;
    uint16_t index = NO_INDEX;
    // The pak is searched when there is no model definition or no function for one. A miss in the
    // definition does not fall back to the pak.
    if (cModelDef* def = GetCurrentModelDef(); def && s_Lookup.FindDefAnim)
        index = s_Lookup.FindDefAnim(def, anim, list);
    else if (cModelAnimPak* pak = GetCurrentAnimPak(); pak && s_Lookup.FindPakAnim)
        index = s_Lookup.FindPakAnim(pak, anim, list);
    if (index == NO_INDEX)
        *list = NO_INDEX;
    return index;
}

// The counterpart of GetSubAnimIndex. It has to choose between definition and pak in the same
// order, or saved indices would be read against the wrong lists.
cModelAnim* cModelAnimBlender::GetSubAnimByIndex(uint16_t list, uint16_t index) const
{
    if (list == NO_INDEX || index == NO_INDEX)
        return nullptr;
    if (cModelDef* def = GetCurrentModelDef(); def && s_Lookup.GetDefAnim)
        return s_Lookup.GetDefAnim(def, list, index);
    if (cModelAnimPak* pak = GetCurrentAnimPak(); pak && s_Lookup.GetPakAnim)
        return s_Lookup.GetPakAnim(pak, list, index);
    return nullptr;
}
