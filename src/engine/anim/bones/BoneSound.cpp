/*
 * Plays a random sound at a bone when its animation switches the bone visible, and in the step
 * variant one that fits the ground under the bone. Names come from Load or SetParam, PostLoad
 * turns them into handles, and Update calls SelectSound and Play on the change from hidden to
 * visible. Names, handles and surface indices are parallel arrays. Clones point to their source's
 * arrays, so the source has to outlive them.
 */
#include "engine/anim/bones/BoneSound.h"

#include <cstring>

#include "engine/anim/bones/BoneParam.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/RayHit.h"
#include "engine/core/system/Random.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/Model.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelManager.h"
#include "engine/object/ObjEntity.h"
#include "engine/object/ObjManager.h"
#include "engine/sound/SndManager.h"
#include "engine/sound/SndProperty.h"
#include "engine/world/LevelRays.h"

cModelReplicator cBoneSound::s_Replicator("BoneSoundRandom", cBoneSound::CreateModel, &cBone::s_Replicator);
cModelReplicator cBoneSoundStep::s_Replicator("BoneSoundStep", cBoneSoundStep::CreateModel,
                                              &cBoneSound::s_Replicator);

namespace {

constexpr uint32_t kProbeMask = 0x14FEB7;
// A squared distance: a bone within 0.1 of the last probed point reuses its result.
constexpr float kProbeMove2 = 0.01f;
// A further ray starts this far below the last hit, so that it does not meet the same surface
// again.
constexpr float kLookThrough = 0.02f;
// Counts and indices are 16 bits in the file; indices keep -1 for any surface.
constexpr long kMaxSurfaceIndex = 32767;
constexpr uint32_t kMaxSounds = 65535;

// One probe for every step bone: the point of the last ray and what it found.
struct tProbe
{
    tVect3 m_vPoint = g_vZero;
    tRayHit m_Hit = {};
} s_Probe;


template <typename T>
void Grow(T** array, uint32_t count)
{
    // The new last element is left unset and the count unchanged; the caller must fill the one and
    // raise the other. Elements are moved with memcpy, so only plain types will do.
    T* grown = new T[count + 1];
    if (*array)
        memcpy(grown, *array, sizeof(T) * count);
    delete[] *array;
    *array = grown;
}

bool SourceIsMine(cBoneSound* bone)
{
    // Play marks its sources disposable, so a remembered number may no longer be this bone's. The
    // id tells: it is the bone's address cut to int, which Play and this test have to cut alike.
    return bone->m_nSource != -1 && g_pSndManager->SourceHasId(bone->m_nSource, int(intptr_t(bone)));
}

} // namespace

void* cBoneSound::CreateModel()
{
    auto* bone = new cBoneSound;
    NewHelper(bone);
    return bone;
}

void cBoneSound::Destroy()
{
    DeleteHelper(this);
    delete this;
}

cBoneSound::~cBoneSound()
{
    if (m_bShared)
        return;
    for (uint16_t i = 0; i < m_wSoundCount; i++)
        FreeBoneText(&m_ppSoundNames[i]);
    delete[] m_ppSoundNames;
    if (g_pSndManager && m_pSoundHandles)
        for (uint16_t i = 0; i < m_wSoundCount; i++) {
            if (m_pSoundHandles[i] == -1)
                continue;
            // Sources still using the handle, a clone's included, go before the sound itself is
            // released. The loop relies on each pass deleting the source it found.
            for (int source; (source = g_pSndManager->FindSource(m_pSoundHandles[i])) != -1;) {
                g_pSndManager->Stop(source, 0);
                g_pSndManager->DeleteSource(source);
            }
            g_pSndManager->ReleaseSound(m_pSoundHandles[i]);
        }
    delete[] m_pSoundHandles;
}

void cBoneSound::AppendName(const char* name)
{
    // The handle array does not grow with the names, so names have to be in before PostLoad.
    Grow(&m_ppSoundNames, m_wSoundCount);
    m_ppSoundNames[m_wSoundCount] = DuplicateBoneText(name);
    m_wSoundCount++;
}

bool cBoneSound::Load(cModelFileLoad* file)
{
    guard(cBoneSound::Load);
    cBone::Load(file);
    const uint16_t count = file->ReadU16();
    file->CheckCount(count, 1, "Bone sound");
    m_ppSoundNames = new char*[count ? count : 1];
    // The member is the loop counter, so it never counts a name that is not yet filled in.
    for (m_wSoundCount = 0; m_wSoundCount < count; m_wSoundCount++) {
        m_ppSoundNames[m_wSoundCount] = nullptr;
        file->ReadString(&m_ppSoundNames[m_wSoundCount]);
        if (!m_ppSoundNames[m_wSoundCount])
            m_ppSoundNames[m_wSoundCount] = DuplicateBoneText("");
    }
    // The factor is in the file only when the flag is set, so the flags must be known by now; Save
    // writes in the same order.
    if (m_wFlags & FLAG_DOPPLER)
        m_fDoppler = file->ReadF32();
    return true;
    unguard;
}

bool cBoneSound::Save(cModelFileSave* file)
{
    guard(cBoneSound::Save);
    const bool ok = cBone::Save(file);
    file->WriteU16(m_wSoundCount);
    for (uint16_t i = 0; i < m_wSoundCount; i++)
        file->WriteString(m_ppSoundNames[i]);
    if (m_wFlags & FLAG_DOPPLER)
        file->Write(&m_fDoppler, 4);
    return ok && file->IsOk();
    unguard;
}

cBoneStatic* cBoneSound::Clone(cBoneSkeleton* skeleton, bool copyName)
{
    cBoneStatic* clone = cBone::Clone(skeleton, copyName);
    // The handles are copied as they stand, null if the source has not been through PostLoad.
    // m_bShared keeps the clone's destructor off the arrays.
    if (clone && clone->IsKindOf(&s_Replicator)) {
        auto* bone = static_cast<cBoneSound*>(clone);
        bone->m_wSoundCount = m_wSoundCount;
        bone->m_fDoppler = m_fDoppler;
        bone->m_ppSoundNames = m_ppSoundNames;
        bone->m_pSoundHandles = m_pSoundHandles;
        bone->m_bShared = true;
    }
    return clone;
}

void cBoneSound::PostLoad()
{
    if (m_pSoundHandles || m_wSoundCount == 0 || !g_pSndManager || !g_pModelManager ||
        (g_pModelManager->m_wLoadFlags & 1))
        return;
    m_pSoundHandles = new int32_t[m_wSoundCount];
    for (uint16_t i = 0; i < m_wSoundCount; i++) {
        m_pSoundHandles[i] = g_pSndManager->LoadSound(m_ppSoundNames[i]);
        // A failed sound keeps its -1, so that handle and name indices still match.
        if (m_pSoundHandles[i] == -1)
            Printf(CH_MESHMAN, "Could not load sound %s in BoneSound %s\n", m_ppSoundNames[i],
                   m_pName ? m_pName : "");
    }
}

void cBoneSound::SetParam(const char* name, const char* value)
{
    guard(cBoneSound::SetParam);
    const char* key = name ? name : "";
    if (strcmp(key, "sound") == 0) {
        AppendName(value);
    } else if (strcmp(key, "doppler") == 0) {
        ScanBoneFloats(value, &m_fDoppler, 1);
        m_wFlags |= FLAG_DOPPLER;
    } else {
        error_exit(CH_MESHMAN, "Invalid parameter %s:%s\n", key, value ? value : "");
    }
    unguard;
}

void cBoneSound::Play(int index)
{
    // The -1 of SelectSound ends here. FLAG_STARTED then stays clear, so Update tries again on
    // later calls while the bone is visible.
    if (index < 0 || index >= m_wSoundCount || !m_pSoundHandles || !g_pSndManager)
        return;
    const int source = g_pSndManager->NewSource(m_pSoundHandles[index]);
    if (source == -1)
        return;
    m_nSource = source;
    MakeTMCurrent();
    g_pSndManager->Set_tVect3(source, SNDPROP_POSITION, tVect3(m_TM[12], m_TM[13], m_TM[14]));
    g_pSndManager->Set_float(source, SNDPROP_DISPOSABLE, 1.0f);
    g_pSndManager->SourceSetId(source, int(intptr_t(this)));
    g_pSndManager->Play(source);
    m_wFlags |= FLAG_STARTED;
    if (m_wFlags & FLAG_DOPPLER)
        GetPos(&m_vLastPos);
}

void cBoneSound::Stop(bool release)
{
    if (!g_pSndManager)
        return;
    if (SourceIsMine(this)) {
        g_pSndManager->Stop(m_nSource, 0);
        if (release)
            g_pSndManager->DeleteSource(m_nSource);
        m_nSource = -1;
    }
    m_wFlags &= ~FLAG_STARTED;
}

int cBoneSound::SelectSound()
{
    if (m_wSoundCount <= 1)
        return m_nLastSound = m_wSoundCount == 1 ? 0 : -1;
    int pick;
    // With two or more sounds a different one exists to be drawn. After sound 1 of three, only 0
    // or 2 can follow.
    do
        pick = RandomInt() % m_wSoundCount;
    while (pick == m_nLastSound);
    return m_nLastSound = pick;
}

void cBoneSound::Update(float elapsed)
{
    // Decided at the first Update and then kept: sounds play only where the owner's object manager
    // is the server. A bone without an owner at that moment gets 0 and is not asked again here.
    if (m_nCanPlay == -1) {
        cModel* model = m_pSkeleton ? m_pSkeleton->GetModel() : nullptr;
        cObjEntity* owner = model ? model->GetOwner() : nullptr;
        m_nCanPlay = owner && owner->m_pObjManager && owner->m_pObjManager->IsServer() ? 1 : 0;
    }
    if (m_nCanPlay != 1 || !g_pSndManager)
        return;
    if (m_pAnimControl || (m_wFlags & FLAG_UPDATE_ALWAYS)) {
        if (m_wSoundCount == 0)
            return;
        // The mask has 64 bits, and a shift by 64 or more is undefined; index 5 sets bit 0x20.
        if (m_pSkeleton && m_byIndex < 64)
            m_pSkeleton->m_qwAnimMask |= uint64_t(1) << m_byIndex;
        UpdateAnimation();
        if (SourceIsMine(this)) {
            MakeTMCurrent();
            g_pSndManager->Set_tVect3(m_nSource, SNDPROP_POSITION, tVect3(m_TM[12], m_TM[13], m_TM[14]));
            // A step of no time has no velocity: the last one stands.
            if ((m_wFlags & FLAG_DOPPLER) && elapsed > 0.0f) {
                tVect3 pos;
                GetPos(&pos);
                // A move of 0.5 in 0.1 s with a factor of 2 gives a velocity of 0.5 * 2 / 0.1 =
                // 10.
                const float k = m_fDoppler / elapsed;
                const tVect3 velocity((pos.x - m_vLastPos.x) * k, (pos.y - m_vLastPos.y) * k,
                                      (pos.z - m_vLastPos.z) * k);
                m_vLastPos = pos;
                g_pSndManager->Set_tVect3(m_nSource, SNDPROP_VELOCITY, velocity);
            }
        }
        // Only a change matters: FLAG_STARTED remembers the state last acted on, and FLAG_VISIBLE
        // is read after UpdateAnimation.
        const bool nowOn = m_wFlags & FLAG_VISIBLE;
        const bool started = m_wFlags & FLAG_STARTED;
        if (nowOn == started)
            return;
        if (nowOn) {
            Play(SelectSound());
            return;
        }
    } else if (!(m_wFlags & FLAG_STARTED)) {
        // No animation drives it any more: a started sound counts as switched off.
        return;
    }
    // Reached when the bone was switched off or lost its animation. Without FLAG_STOP_ON_HIDE the
    // sound rings out, and clearing FLAG_STARTED lets the next switch-on play again.
    if (m_wFlags & FLAG_STOP_ON_HIDE)
        Stop(false);
    m_wFlags &= ~FLAG_STARTED;
}

void* cBoneSoundStep::CreateModel()
{
    auto* bone = new cBoneSoundStep;
    NewHelper(bone);
    return bone;
}

void cBoneSoundStep::Destroy()
{
    DeleteHelper(this);
    delete this;
}

cBoneSoundStep::~cBoneSoundStep()
{
    if (!m_bShared)
        delete[] m_pSoundIndices;
}

void cBoneSoundStep::ResetProbe()
{
    // Forgets the kept hit, entity pointer included, so that a bone near the old point does not
    // get a surface that no longer holds.
    s_Probe = tProbe();
}

void cBoneSoundStep::AddSound(const char* name, int16_t surface)
{
    // The index array has to grow first: AppendName raises m_wSoundCount, which is the insert
    // position in both.
    Grow(&m_pSoundIndices, m_wSoundCount);
    m_pSoundIndices[m_wSoundCount] = surface;
    AppendName(name);
}

bool cBoneSoundStep::Load(cModelFileLoad* file)
{
    guard(cBoneSoundStep::Load);
    cBoneSound::Load(file);
    m_pSoundIndices = new int16_t[m_wSoundCount ? m_wSoundCount : 1];
    for (uint16_t i = 0; i < m_wSoundCount; i++)
        m_pSoundIndices[i] = int16_t(file->ReadU16());
    return true;
    unguard;
}

bool cBoneSoundStep::Save(cModelFileSave* file)
{
    guard(cBoneSoundStep::Save);
    const bool ok = cBoneSound::Save(file);
    for (uint16_t i = 0; i < m_wSoundCount; i++)
        file->WriteU16(uint16_t(m_pSoundIndices[i]));
    return ok && file->IsOk();
    unguard;
}

cBoneStatic* cBoneSoundStep::Clone(cBoneSkeleton* skeleton, bool copyName)
{
    cBoneStatic* clone = cBoneSound::Clone(skeleton, copyName);
    if (clone && clone->IsKindOf(&s_Replicator))
        static_cast<cBoneSoundStep*>(clone)->m_pSoundIndices = m_pSoundIndices;
    return clone;
}

void cBoneSoundStep::SetParam(const char* name, const char* value)
{
    guard(cBoneSoundStep::SetParam);
    // The name is itself a list of surface numbers: "3,7-9" adds the sound for 3, 7, 8 and 9, each
    // with its own copy of the name.
    const char* expr = name ? name : "";
    const char* sound = value ? value : "";
    if (strcmp(expr, "sound") == 0)
        error_exit(CH_MESHMAN, "Parameter sound not supported by this bone!\n");
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // Digits up to the next ',' or '-'; false past the 16-bit range.
    auto number = [&](const char** p, long* out) {
        long n = 0;
        while (isDigit(**p)) {
            // Leaving as soon as n passes 32767 keeps the product small, so a long digit string
            // cannot overflow it.
            n = n * 10 + (**p - '0');
            if (n > kMaxSurfaceIndex)
                return false;
            ++*p;
        }
        while (**p && **p != ',' && **p != '-')
            ++*p;
        *out = n;
        return true;
    };
    const char* p = expr;
    while (*p) {
        if (*p == ',')
            p++;
        long first;
        const char* from = p;
        if (!isDigit(*p) || !number(&p, &first))
            error_exit(CH_MESHMAN, "Invalid BoneSounStep index expression %s at index %d sound name %s!\n", from,
                       int(from - expr) + 1, sound);
        if (m_wSoundCount >= kMaxSounds)
            error_exit(CH_MESHMAN, "Invalid BoneSoundStep interval expression %s at index %d sound name %s!\n",
                       p, int(p - expr) + 1, sound);
        AddSound(sound, int16_t(first));
        if (*p != '-')
            continue;
        const char* at = ++p;
        long last;
        // The whole interval is checked against the limit before the rest of it is added. A
        // reversed one such as 9-7 counts as 0 and leaves just the 9, which is already in.
        if (!isDigit(*p) || !number(&p, &last) || m_wSoundCount + uint32_t(last > first ? last - first : 0) > kMaxSounds)
            error_exit(CH_MESHMAN, "Invalid BoneSoundStep interval expression %s at index %d sound name %s!\n",
                       at, int(at - expr) + 1, sound);
        for (long k = first + 1; k <= last; k++)
            AddSound(sound, int16_t(k));
    }
    unguard;
}

int cBoneSoundStep::SelectIndexedSound(int16_t surface)
{
    auto count = [this](int16_t s) {
        int n = 0;
        for (uint16_t i = 0; i < m_wSoundCount; i++)
            n += m_pSoundIndices[i] == s;
        return n;
    };
    int candidates = count(surface);
    if (candidates == 0) {
        surface = ANY_SURFACE;
        candidates = count(surface);
    }
    if (candidates == 0)
        return -1;
    int pick = RandomInt() % candidates;
    // pick counts down only on matches: with indices 3, -1, 3, surface 3 and pick 1, entry 0
    // lowers it to 0 and entry 2 is returned.
    for (uint16_t i = 0; i < m_wSoundCount; i++)
        if (m_pSoundIndices[i] == surface && pick-- == 0)
            return i;
    return -1;
}

int cBoneSoundStep::ProbeSurface()
{
    tVect3 pos;
    GetPos(&pos);
    const tVect3 d(pos.x - s_Probe.m_vPoint.x, pos.y - s_Probe.m_vPoint.y, pos.z - s_Probe.m_vPoint.z);
    if (d.x * d.x + d.y * d.y + d.z * d.z <= kProbeMove2)
        return s_Probe.m_Hit.m_nMaterial;
    s_Probe.m_Hit = {};
    s_Probe.m_Hit.m_nMaterial = -1;
    s_Probe.m_vPoint = pos;
    if (!g_pLevel)
        return -1;
    cModel* model = m_pSkeleton ? m_pSkeleton->GetModel() : nullptr;
    cObjEntity* owner = model ? model->GetOwner() : nullptr;
    // Reaches half a unit below the owner's box: a bone at 1.2 over a box bottom of 0.9 gives 0.8.
    float length = owner ? pos.y - owner->m_AABB.min.y + 0.5f : 2.0f;
    const tVect3 down(-g_vAxisY.x, -g_vAxisY.y, -g_vAxisY.z);
    tRayHit& hit = s_Probe.m_Hit;
    if (BspRayHit(*g_pLevel, pos, down, length, &hit, kProbeMask) != 1)
        return -1;
    // Below the hit, into what the ray entered.
    auto lower = [&]() {
        const tVect3 from(hit.m_vPoint.x, hit.m_vPoint.y - kLookThrough, hit.m_vPoint.z);
        length -= pos.y - from.y;
        return from;
    };
    int surface = hit.m_nMaterial;
    bool entityRule = hit.m_nKind == RAYHIT_ENTITY;
    if (hit.m_nKind == RAYHIT_TERRAIN) {
        surface = SURFACE_TERRAIN;
    } else if (hit.m_nKind == RAYHIT_CONTENT) {
        // A content hit is judged by what the ray entered: 1 is water, 2 sends a second ray on to
        // what lies beneath, and other values keep the hit's material. The second hit counts by
        // its material, unless it is an entity.
        if (hit.m_nContentAfter == 1) {
            surface = SURFACE_WATER;
        } else if (hit.m_nContentAfter == 2) {
            const tVect3 from = lower();
            if (BspRayHit(*g_pLevel, from, down, length, &hit, kProbeMask) != 1)
                return -1;
            entityRule = hit.m_nKind == RAYHIT_ENTITY;
            surface = hit.m_nMaterial;
        }
    }
    if (entityRule) {
        cModel* other = hit.m_pEntity ? hit.m_pEntity->m_pModel : nullptr;
        // A brush entity is traced again against its own model to learn the material; other
        // entities keep that of the hit.
        if (other && other->GetModelType() == cModel::MODEL_BRUSH) {
            const tVect3 from = lower();
            const tVect3 to(from.x + down.x * length, from.y + down.y * length, from.z + down.z * length);
            if (other->RayHit(&from, &to, &hit, 0) != 1)
                return -1;
        }
        surface = hit.m_nMaterial;
    }
    // The next call may answer from the kept hit, so it has to hold the resolved surface and not
    // the raw material.
    hit.m_nMaterial = surface;
    return surface;
}

int cBoneSoundStep::SelectSound()
{
    // A lone sound plays on every surface, whatever its index, and needs no ray.
    if (m_wSoundCount == 1)
        return m_nLastSound = 0;
    const int surface = ProbeSurface();
    return surface == -1 ? -1 : SelectIndexedSound(int16_t(surface));
}
