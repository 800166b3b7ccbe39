/*
 * Implements the basic bone: a relative pose from which a world matrix is derived on demand, plus
 * a bind pose, a local box and a name. Pose setters only store values and mark the bone and its
 * descendants dirty in the skeleton's mask; MakeTMCurrent later recomputes a dirty bone, first
 * pulling its parent up to date. Matrices act on row vectors, with the translation in elements 12
 * to 14. Children are not stored but found by scanning the skeleton's array for their parent
 * pointer, while the descendant masks depend on indices and must be rebuilt when those change.
 */
#include "engine/model/BoneStatic.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "engine/core/data/DataItem.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/Stream.h"
#include "engine/core/math/Matrix.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/ModelFile.h"

cModelReplicator cBoneStatic::s_Replicator("BoneStatic", cBoneStatic::CreateModel, nullptr);

namespace {

// The single-precision values of pi / 180 and 180 / pi the angle conversions use.
constexpr float kDegToRad = 0.0174532924f;
constexpr float kRadToDeg = 57.2957763671875f;

uint32_t FloatBits(float value)
{
    return std::bit_cast<uint32_t>(value);
}

void WriteF32(cModelFileSave* file, float value)
{
    // Writes the bit pattern, so the value is stored without any rounding.
    file->WriteU32(FloatBits(value));
}

void ReadVect(cModelFileLoad* file, tVect3* v)
{
    v->x = file->ReadF32();
    v->y = file->ReadF32();
    v->z = file->ReadF32();
}

void WriteVect(cModelFileSave* file, const tVect3& v)
{
    WriteF32(file, v.x);
    WriteF32(file, v.y);
    WriteF32(file, v.z);
}

// The number of element k of a data-item node: the first value of its k-th child.
bool ItemNumber(cDataItemNode* node, int k, float* out)
{
    // Too short a list is answered with false, not read past: a "position" of two numbers fails at
    // k = 2.
    if (k >= node->GetCount())
        return false;
    cDataItem* item = node->m_Values[k];
    if (!item || item->GetCount() < 1)
        return false;
    if (item->GetType() == cDataItem::FLOAT) {
        *out = static_cast<cDataItemFloat*>(item)->m_Values[0];
        return true;
    }
    // Whole numbers in the data may be integers: 1 is read as 1.0. Other item types are refused.
    if (item->GetType() == cDataItem::INT) {
        *out = float(static_cast<cDataItemInt*>(item)->m_Values[0]);
        return true;
    }
    return false;
}

// The n numbers of a child node, false when it is not a node or holds fewer.
bool ChildNumbers(cDataItemNode* child, int n, float* out)
{
    if (child->GetType() != cDataItem::NODE)
        return false;
    // On failure the output may be partly filled, so it must not be used then.
    for (int k = 0; k < n; k++)
        if (!ItemNumber(child, k, &out[k]))
            return false;
    return true;
}

// Grows the bound by the exact bounds below every bone whose parent is the given one.
void GrowByChildren(cBoneStatic* parent, tAABB* out)
{
    cBoneSkeleton* skeleton = parent->m_pSkeleton;
    if (!skeleton)
        return;
    // Calls RecGetBoundExactAABB, which calls back here for its own children; together they walk
    // the whole subtree.
    for (uint16_t i = 0; i < skeleton->m_wBoneCount; i++) {
        cBoneStatic* bone = skeleton->m_ppBones[i];
        if (bone && bone != parent && bone->m_pParent == parent)
            bone->RecGetBoundExactAABB(out);
    }
}

} // namespace

// Angles are degrees: x pitch, y yaw, z roll. The 3 x 3 result is roll times pitch times yaw for
// row vectors. Yaw 90 alone gives the rows (0, 0, -1), (0, 1, 0) and (1, 0, 0).
void BoneAnglesToMatrix(const tVect3* angles, float* m)
{
    const float p = angles->x * kDegToRad, y = angles->y * kDegToRad, r = angles->z * kDegToRad;
    const float sp = FSin(p), cp = FCos(p), sy = FSin(y), cy = FCos(y), sr = FSin(r), cr = FCos(r);
    m[0] = cr * cy + sp * sy * sr;
    m[1] = sr * cp;
    m[2] = sp * sr * cy - cr * sy;
    m[3] = sp * sy * cr - sr * cy;
    m[4] = cr * cp;
    m[5] = sp * cy * cr + sr * sy;
    m[6] = sy * cp;
    m[7] = -sp;
    m[8] = cy * cp;
}

// Reads yaw and pitch from row 2, then undoes them on row 1 to find the roll. The cosine of the
// pitch is never negative, so pitch comes back within -90 to 90: a pitch of 120 returns as 60 with
// yaw and roll half a turn away. The matrix is the same, the angles need not be.
void BoneMatrixToAngles(const float* m, tVect3* angles)
{
    const float h = std::sqrt(m[6] * m[6] + m[8] * m[8]);
    const float length = std::sqrt(m[6] * m[6] + m[7] * m[7] + m[8] * m[8]);
    // A collapsed row 2 has no direction to read angles from.
    if (length == 0.0f) {
        *angles = g_vZero;
        return;
    }
    // If row 2 points straight along the y axis, yaw and roll turn about the same line; yaw is
    // then fixed at 0 and the roll takes the whole turn.
    float cy = 1.0f, sy = 0.0f;
    if (h != 0.0f) {
        cy = m[8] / h;
        sy = m[6] / h;
    }
    const float cp = h / length, sp = -m[7] / length;
    // Row 1 through the inverse of Rx(pitch) x Ry(yaw) leaves the roll alone.
    const float yp0[3] = { cy, 0.0f, -sy };
    const float yp1[3] = { sp * sy, cp, sp * cy };
    const float ux = m[3] * yp0[0] + m[4] * yp0[1] + m[5] * yp0[2];
    const float uy = m[3] * yp1[0] + m[4] * yp1[1] + m[5] * yp1[2];
    angles->x = std::atan2(sp, cp) * kRadToDeg;
    angles->y = std::atan2(sy, cy) * kRadToDeg;
    angles->z = std::atan2(-ux, uy) * kRadToDeg;
}

void AABBTransform(const tAABB* box, const float* m, tAABB* out)
{
    // Works on a copy, so box and out may be the same object.
    const tAABB in = *box;
    for (int j = 0; j < 3; j++) {
        float lo = m[12 + j], hi = m[12 + j];
        for (int i = 0; i < 3; i++) {
            const float c = m[i * 4 + j];
            // Each output axis sums the extremes per input axis, and a negative coefficient swaps
            // them. For an x range of -1 to 2, coefficient -1 and translation 5, the result is 3
            // to 6.
            if (c >= 0.0f) {
                lo += c * in.min[i];
                hi += c * in.max[i];
            } else {
                lo += c * in.max[i];
                hi += c * in.min[i];
            }
        }
        out->min[j] = lo;
        out->max[j] = hi;
    }
}

void* cBoneStatic::CreateModel()
{
    cBoneStatic* bone = new cBoneStatic;
    NewHelper(bone);
    return bone;
}

cBoneStatic::cBoneStatic()
{
    // Identity throughout, so a new bone adds no rotation until its pose is set.
    memcpy(m_TM, g_mIdentity44, sizeof m_TM);
    memcpy(m_InvInitTM, g_mIdentity44, sizeof m_InvInitTM);
    memcpy(m_RotRel, g_mIdentity33, sizeof m_RotRel);
}

cBoneStatic::~cBoneStatic()
{
    ReleaseName();
}

void cBoneStatic::ReleaseName()
{
    // A borrowed name belongs to the bone it was cloned from and is only forgotten here.
    if (m_pName && !(m_wFlags & FLAG_SHARED_NAME))
        cDebugSystem::SafeFree(m_pName);
    m_pName = nullptr;
    // The mark goes with the name, because the next one assigned may be the bone's own.
    m_wFlags &= ~FLAG_SHARED_NAME;
}

void cBoneStatic::Destroy()
{
    DeleteHelper(this);
    delete this;
}

void cBoneStatic::SetName(const char* name)
{
    guard(cBoneStatic::SetName);
    // The old name is released before the new one is copied, so the argument must not point to
    // this bone's own name.
    ReleaseName();
    if (name && *name)
        m_pName = sstrdup(name);
    // The duplicate check needs a skeleton. ChangeBoneType relies on this, naming the replacement
    // while the old bone still holds the same name.
    if (!m_pName || !m_pSkeleton)
        return;
    for (uint16_t i = 0; i < m_pSkeleton->m_wBoneCount; i++) {
        const cBoneStatic* other = m_pSkeleton->m_ppBones[i];
        if (other && other != this && other->m_pName && strcmp(other->m_pName, m_pName) == 0)
            error_exit(CH_MESHMAN, "A bone with this very name '%s' already exists!\n", m_pName);
    }
    unguard;
}

// The gate for every lazy update: returns at once when the bone's bit is clear. Bones without a
// skeleton or from index 64 on have no bit and recompute on each call.
void cBoneStatic::MakeTMCurrent()
{
    if (m_pSkeleton && m_byIndex < 64) {
        // The test for index < 64 also keeps the shift defined. Index 5 gives bit 32.
        const uint64_t bit = uint64_t(1) << m_byIndex;
        if (!(m_pSkeleton->m_qwDirtyMask & bit))
            return;
        m_pSkeleton->m_qwDirtyMask &= ~bit;
    }
    UpdateTM((m_wFlags & FLAG_IGNORE_PARENT) != 0);
}

void cBoneStatic::UpdateTM(bool ignoreParent)
{
    if (m_pParent && !ignoreParent) {
        // Climbs until it meets a bone that is current, has no parent or ignores its parent, then
        // computes on the way back down.
        m_pParent->MakeTMCurrent();
        const float* P = m_pParent->m_TM;
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++)
                m_TM[i * 4 + j] = m_RotRel[i * 3] * P[j] + m_RotRel[i * 3 + 1] * P[4 + j] + m_RotRel[i * 3 + 2] * P[8 + j];
        // The parent's rows already contain its scale, so offsets are scaled as well. A parent at
        // (0, 10, 0) scaled by 2 puts a child with offset (0, 3, 0) at (0, 16, 0).
        for (int j = 0; j < 3; j++)
            m_TM[12 + j] = m_PosRel.x * P[j] + m_PosRel.y * P[4 + j] + m_PosRel.z * P[8 + j] + P[12 + j];
    } else {
        SetTMFromRel();
    }
    FinishTM();
}

// Without a parent to consider, the relative pose is the world pose. Column 3 is left to FinishTM.
void cBoneStatic::SetTMFromRel()
{
    for (int row = 0; row < 3; row++)
        memcpy(&m_TM[row * 4], &m_RotRel[row * 3], 3 * sizeof(float));
    m_TM[12] = m_PosRel.x;
    m_TM[13] = m_PosRel.y;
    m_TM[14] = m_PosRel.z;
}

void cBoneStatic::FinishTM()
{
    m_TM[3] = m_TM[7] = m_TM[11] = 0.0f;
    m_TM[15] = 1.0f;
    for (int k = 0; k < 3; k++) {
        const float s = m_ScaleRel[k];
        // Scales within one percent of 1 count as 1: 1.005 leaves the row alone, 1.02 multiplies
        // it. The translation row is not touched, as a bone's own scale does not move its origin.
        if (s < 0.99f || s > 1.01f)
            for (int j = 0; j < 3; j++)
                m_TM[k * 4 + j] *= s;
    }
}

void cBoneStatic::InvalidateTM()
{
    // The descendants are marked too, as their world matrices contain this one. They are known
    // only through m_ChildMask, so a stale mask would leave some of them with old transforms.
    m_wFlags |= FLAG_TM_CHANGED;
    if (m_pSkeleton)
        // A bone's bit exists only below index 64; the bones above always recompute.
        m_pSkeleton->m_qwDirtyMask |= m_ChildMask | (m_byIndex < 64 ? uint64_t(1) << m_byIndex : 0);
}

void cBoneStatic::BuildMasks()
{
    m_ChildMask = 0;
    if (!m_pSkeleton)
        return;
    // Starting after the own index is enough because children always stand later in the array.
    for (int i = m_byIndex + 1; i < m_pSkeleton->m_wBoneCount; i++) {
        cBoneStatic* bone = m_pSkeleton->m_ppBones[i];
        if (!bone || bone->m_pParent != this)
            continue;
        bone->BuildMasks();
        // With bones 1 and 3 below bone 0 and bone 2 below bone 1, bone 1 gets mask 4 and bone 0
        // gets 2 + 4 + 8 = 14.
        m_ChildMask |= (i < 64 ? uint64_t(1) << i : 0) | bone->m_ChildMask;
    }
}

// Expects the type id to be read already, and skeleton, index and parent to be set by the caller,
// because the bind pose is derived from the world transform computed here.
bool cBoneStatic::Load(cModelFileLoad* file)
{
    guard(cBoneStatic::Load);
    char* name = nullptr;
    file->ReadString(&name);
    ReleaseName();
    m_pName = name;
    m_byPart = file->ReadU8();
    // The name just read is the bone's own, whatever the stored flags say. The flags must be in
    // place before the transform is made, since one of them decides whether the parent counts.
    m_wFlags = file->ReadU16() & ~FLAG_SHARED_NAME;
    ReadVect(file, &m_PosRel);
    tVect3 angles;
    ReadVect(file, &angles);
    BoneAnglesToMatrix(&angles, m_RotRel);
    ReadVect(file, &m_ScaleRel);
    InvalidateTM();
    MakeTMCurrent();
    ModelMatInv(m_InvInitTM, m_TM);
    return true;
    unguard;
}

// Writes the fields in the order Load reads them. The bind pose is not stored: Load takes it from
// the relative pose, so a skeleton saved in some pose comes back with that pose as its bind pose.
bool cBoneStatic::Save(cModelFileSave* file)
{
    guard(cBoneStatic::Save);
    GetReplicator()->WriteType(file);
    file->WriteString(m_pName);
    const uint8_t part = m_byPart;
    file->Write(&part, 1);
    file->WriteU16(m_wFlags);
    WriteVect(file, m_PosRel);
    tVect3 angles;
    // The rotation goes out as angles; they may differ from those once loaded but describe the
    // same rotation.
    GetRotRelAngles(&angles);
    WriteVect(file, angles);
    WriteVect(file, m_ScaleRel);
    return file->IsOk();
    unguard;
}

bool cBoneStatic::SaveState(cStream* stream)
{
    static_assert(std::endian::native == std::endian::little, "the state is the fields' little-endian bytes");
    uint8_t block[STATE_SIZE];
    uint8_t* at = block;
    auto put = [&at](const void* field, size_t size) {
        memcpy(at, field, size);
        at += size;
    };
    // The sizes add up to 190 bytes. RestoreState must take the same fields in the same order, as
    // nothing in the block identifies them.
    put(&m_wFlags, 2);
    put(&m_PosRel, 12);
    put(m_RotRel, 36);
    put(&m_ScaleRel, 12);
    put(m_TM, 64);
    put(m_InvInitTM, 64);
    return stream->InternalWrite(int(STATE_SIZE), block) != 0;
}

bool cBoneStatic::RestoreState(cStream* stream)
{
    uint8_t block[STATE_SIZE];
    // A failed read returns before any field is touched, so the bone keeps its current pose.
    if (stream->InternalRead(int(STATE_SIZE), block) == 0)
        return false;
    const uint8_t* at = block;
    auto get = [&at](void* field, size_t size) {
        memcpy(field, at, size);
        at += size;
    };
    const uint16_t shared = m_wFlags & FLAG_SHARED_NAME;
    get(&m_wFlags, 2);
    // Who owns the name is the bone's own business, not the saved state's.
    m_wFlags = uint16_t((m_wFlags & ~FLAG_SHARED_NAME) | shared);
    get(&m_PosRel, 12);
    get(m_RotRel, 36);
    get(&m_ScaleRel, 12);
    get(m_TM, 64);
    get(m_InvInitTM, 64);
    // Must follow the restored flags, which would otherwise overwrite the changed mark. It also
    // makes the descendants recompute from the restored pose.
    InvalidateTM();
    return true;
}

float* cBoneStatic::GetInitTM(float* out)
{
    // Only the inverse is stored, so the bind matrix itself is computed on each call.
    ModelMatInv(out, m_InvInitTM);
    return out;
}

void cBoneStatic::SetInvInitTM(const float* tm)
{
    memcpy(m_InvInitTM, tm, sizeof m_InvInitTM);
}

void cBoneStatic::SetPos(const tVect3* pos)
{
    // World and relative position are the same only without a parent; a bone that has one is
    // placed with SetPosRel.
    tassert(m_pParent == NULL);
    InvalidateTM();
    m_PosRel = *pos;
}

void cBoneStatic::GetPos(tVect3* out)
{
    MakeTMCurrent();
    *out = tVect3(m_TM[12], m_TM[13], m_TM[14]);
}

void cBoneStatic::SetRotAngles(const tVect3* angles)
{
    float rot[9];
    BoneAnglesToMatrix(angles, rot);
    SetRot(rot);
}

void cBoneStatic::SetRot(const float* rot)
{
    // The same condition as in SetPos: the world rotation is stored as the relative one.
    tassert(m_pParent == NULL);
    InvalidateTM();
    memmove(m_RotRel, rot, sizeof m_RotRel);
}

void cBoneStatic::GetRot(float* out)
{
    MakeTMCurrent();
    // The copied rows still contain the scale of this bone and its ancestors, so the result is a
    // pure rotation only for an unscaled chain.
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            out[i * 3 + j] = m_TM[i * 4 + j];
}

void cBoneStatic::GetRotAngles(tVect3* out)
{
    float rot[9];
    GetRot(rot);
    // A uniform scale does no harm here, because the conversion uses ratios of the elements.
    BoneMatrixToAngles(rot, out);
}

void cBoneStatic::SetPosRel(const tVect3* pos)
{
    InvalidateTM();
    m_PosRel = *pos;
}

void cBoneStatic::GetPosRel(tVect3* out)
{
    *out = m_PosRel;
}

void cBoneStatic::SetRotRelAngles(const tVect3* angles)
{
    BoneAnglesToMatrix(angles, m_RotRel);
    // Passes the bone's own array back in, which is why SetRotRel copies with memmove. The call is
    // needed for its invalidation.
    SetRotRel(m_RotRel);
}

void cBoneStatic::SetRotRel(const float* rot)
{
    InvalidateTM();
    memmove(m_RotRel, rot, sizeof m_RotRel);
}

void cBoneStatic::GetRotRelAngles(tVect3* out)
{
    BoneMatrixToAngles(m_RotRel, out);
}

void cBoneStatic::SetScaleRel(const tVect3* scale)
{
    InvalidateTM();
    m_ScaleRel = *scale;
}

// Returns the product along the whole parent chain, not just the stored value: own scale 2 below a
// parent of 3 gives 6. After SetScaleRel the answer can therefore differ from what was set.
void cBoneStatic::GetScaleRel(tVect3* out)
{
    tVect3 scale = m_ScaleRel;
    if (m_pParent) {
        tVect3 above;
        m_pParent->GetScaleRel(&above);
        scale = tVect3(scale.x * above.x, scale.y * above.y, scale.z * above.z);
    }
    *out = scale;
}

// Stores the matrix as the relative pose; the world matrix follows at the next MakeTMCurrent. For
// a bone with a parent, tm is thus relative to that parent. Scale inside the rows stays in the
// rotation part, and m_ScaleRel is unchanged.
void cBoneStatic::SetTM(const float* tm)
{
    InvalidateTM();
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            m_RotRel[i * 3 + j] = tm[i * 4 + j];
    m_PosRel = tVect3(tm[12], tm[13], tm[14]);
}

cBoneStatic* cBoneStatic::Clone(cBoneSkeleton* skeleton, bool copyName)
{
    guard(cBoneStatic::Clone);
    cBoneStatic* clone = CreateInstanceLike<cBoneStatic>(this);
    if (!clone)
        return nullptr;
    // The parent is left unset; cBoneSkeleton::Clone links the copy once its own parent's copy
    // exists.
    clone->m_pSkeleton = skeleton;
    clone->m_wFlags = m_wFlags & ~FLAG_SHARED_NAME;
    memcpy(clone->m_TM, m_TM, sizeof m_TM);
    memcpy(clone->m_InvInitTM, m_InvInitTM, sizeof m_InvInitTM);
    clone->m_PosRel = m_PosRel;
    memcpy(clone->m_RotRel, m_RotRel, sizeof m_RotRel);
    clone->m_ScaleRel = m_ScaleRel;
    clone->m_InitBound = m_InitBound;
    // Index and mask are valid only if the copy takes the same slot in a skeleton with the same
    // order.
    clone->m_byIndex = m_byIndex;
    clone->m_byPart = m_byPart;
    clone->m_ChildMask = m_ChildMask;
    if (copyName) {
        clone->SetName(m_pName);
    } else {
        // Borrows the string, so the source must keep its name for as long as the clone lives.
        clone->m_pName = m_pName;
        clone->m_wFlags |= FLAG_SHARED_NAME;
    }
    return clone;
    unguard;
}

void cBoneStatic::SetParam(const char* name, const char* value)
{
    guard(cBoneStatic::SetParam);
    // The basic bone has no parameters, so each call ends in the error exit.
    error_exit(CH_MESHMAN, "Bone %s doesn't support parameter %s\n", m_pName ? m_pName : "", name ? name : "");
    unguard;
}

// Applies the optional "position", "rotation" and "scale" entries; a missing one leaves that part
// of the pose as it is.
void cBoneStatic::Create(cDataItemNode* node)
{
    guard(cBoneStatic::Create);
    const char* name = m_pName ? m_pName : "";
    if (cDataItem* item = node->Get("position", nullptr, false)) {
        float v[3];
        // The cast happens before the type is known, but ChildNumbers checks for a node before it
        // reads any element.
        if (!ChildNumbers(static_cast<cDataItemNode*>(item), 3, v))
            error_exit(CH_MESHMAN, "Invalid position for bone %s\n", name);
        const tVect3 pos(v[0], v[1], v[2]);
        cBoneStatic* target = this;
        // A clavicle's position belongs to its companion bone "<name>Pos" when the skeleton has one.
        if (m_pName && strstr(m_pName, "Clavicle") && m_pSkeleton) {
            char companion[300];
            // A name too long for the buffer is cut off, and the position then goes to the
            // clavicle itself unless a bone has the shortened name.
            snprintf(companion, sizeof companion, "%sPos", m_pName);
            if (cBoneStatic* bone = m_pSkeleton->GetBone(companion))
                target = bone;
        }
        target->SetPosRel(&pos);
    }
    if (cDataItem* item = node->Get("rotation", nullptr, false)) {
        float q[4];
        if (!ChildNumbers(static_cast<cDataItemNode*>(item), 4, q))
            error_exit(CH_MESHMAN, "Invalid rotation for bone %s\n", name);
        // The order is x, y, z, w, and the values are not normalized, so a unit quaternion is
        // expected. (0, 0.7071, 0, 0.7071) gives the same matrix as a yaw of 90 degrees.
        const float x = q[0], y = q[1], z = q[2], w = q[3];
        if (x == 0.0f && y == 0.0f && z == 0.0f && w == 0.0f)
            error_exit(CH_MESHMAN, "Invalid rotation for bone %s\n", name);
        const float rot[9] = { 1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),
                               2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),
                               2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y) };
        SetRotRel(rot);
    }
    if (cDataItem* item = node->Get("scale", nullptr, false)) {
        float s[3];
        if (!ChildNumbers(static_cast<cDataItemNode*>(item), 3, s))
            error_exit(CH_MESHMAN, "Invalid scale for bone %s\n", name);
        const tVect3 scale(s[0], s[1], s[2]);
        // Only a vector of nearly zero length is refused; a single zero axis such as (1, 0, 1)
        // passes.
        if (VecLength(&scale) < 1.0e-7f)
            error_exit(CH_MESHMAN, "Invalid scale for bone %s\n", name);
        SetScaleRel(&scale);
    }
    unguard;
}

void cBoneStatic::SetFlagRec(uint16_t bits)
{
    m_wFlags |= bits;
    if (!m_pSkeleton)
        return;
    // Reaches descendants through the mask, so it needs current masks and covers indices 0 to 63.
    // The bound also keeps the shift below defined.
    for (int i = 0; i < m_pSkeleton->m_wBoneCount && i < 64; i++)
        if ((m_ChildMask >> i) & 1)
            if (cBoneStatic* bone = m_pSkeleton->m_ppBones[i])
                bone->m_wFlags |= bits;
}

void cBoneStatic::ResetFlagRec(uint16_t bits)
{
    m_wFlags &= ~bits;
    if (!m_pSkeleton)
        return;
    for (int i = 0; i < m_pSkeleton->m_wBoneCount && i < 64; i++)
        if ((m_ChildMask >> i) & 1)
            if (cBoneStatic* bone = m_pSkeleton->m_ppBones[i])
                bone->m_wFlags &= ~bits;
}

int cBoneStatic::GetChildrenCount() const
{
    if (!m_pSkeleton)
        return 0;
    int n = 0;
    for (uint16_t i = 0; i < m_pSkeleton->m_wBoneCount; i++)
        if (m_pSkeleton->m_ppBones[i] && m_pSkeleton->m_ppBones[i]->m_pParent == this)
            n++;
    return n;
}

cBoneStatic* cBoneStatic::GetChild(int n) const
{
    if (!m_pSkeleton || n < 0)
        return nullptr;
    for (uint16_t i = 0; i < m_pSkeleton->m_wBoneCount; i++) {
        cBoneStatic* bone = m_pSkeleton->m_ppBones[i];
        // The counter drops only for real children, because && stops earlier for other bones.
        // GetChild(1) passes over the first child and returns the second, in array order.
        if (bone && bone->m_pParent == this && n-- == 0)
            return bone;
    }
    return nullptr;
}

void cBoneStatic::UnlinkFromParent()
{
    // The relative pose is kept, so the bone's world position changes to that pose. The former
    // ancestors' masks still hold its bit until BuildMasks runs.
    m_pParent = nullptr;
    InvalidateTM();
}

void cBoneStatic::AddChild(cBoneStatic* bone)
{
    // Replaces an earlier parent without further steps, since parents keep no list of children.
    // Array order and masks are the caller's concern.
    bone->m_pParent = this;
    bone->InvalidateTM();
}

cBoneStatic* cBoneStatic::FindReversed(const char* name)
{
    if (!name || !*name)
        return nullptr;
    // Starts with the bone itself and may climb beyond the skeleton, because an instance's root
    // hangs below its model.
    for (cBoneStatic* bone = this; bone; bone = bone->m_pParent)
        if (bone->m_pName && strcmp(bone->m_pName, name) == 0)
            return bone;
    return nullptr;
}

cBoneStatic* cBoneStatic::FindBone(const char* name)
{
    if (!name || !*name)
        return nullptr;
    if (m_pName && strcmp(m_pName, name) == 0)
        return this;
    if (!m_pSkeleton)
        return nullptr;
    // Searches depth first, children in array order, and stays within this bone's subtree, unlike
    // the skeleton's own GetBone.
    for (uint16_t i = 0; i < m_pSkeleton->m_wBoneCount; i++) {
        cBoneStatic* bone = m_pSkeleton->m_ppBones[i];
        if (bone && bone != this && bone->m_pParent == this)
            if (cBoneStatic* found = bone->FindBone(name))
                return found;
    }
    return nullptr;
}

cBoneStatic* cBoneStatic::GetRoot()
{
    cBoneStatic* bone = this;
    // For a bone of an instance this climbs past bone 0 to the model and whatever that hangs
    // below.
    while (bone->m_pParent)
        bone = bone->m_pParent;
    return bone;
}

void cBoneStatic::GetBound_OOBB(tBoxCorners* out)
{
    // The stored box is in bone space, so the world matrix must be current before it is applied.
    MakeTMCurrent();
    AABB2OOBB(&m_InitBound, out, m_TM);
}

void cBoneStatic::GetBound_AABB(tAABB* out)
{
    MakeTMCurrent();
    AABBTransform(&m_InitBound, m_TM, out);
}

void cBoneStatic::GetInitBound_OOBB(tBoxCorners* out) const
{
    AABB2OOBB(&m_InitBound, out);
}

void cBoneStatic::SetInitBound_OOBB(const tBoxCorners* corners)
{
    OOBB2AABB(corners, &m_InitBound);
}

void cBoneStatic::GetExactBound(tAABB* out)
{
    *out = tAABB(EMPTY_BOUND, EMPTY_BOUND, EMPTY_BOUND, -EMPTY_BOUND, -EMPTY_BOUND, -EMPTY_BOUND);
    // Starts from an inverted box that the first real box replaces. This bone's own box is not
    // included, and without any contributing descendant the result stays inverted.
    GrowByChildren(this, out);
}

void cBoneStatic::RecGetBoundExactAABB(tAABB* out)
{
    if (m_wFlags & FLAG_VISIBLE) {
        tAABB box;
        GetBound_AABB(&box);
        int flat = 0;
        for (int k = 0; k < 3; k++)
            if (box.max[k] - box.min[k] < 0.0001f)
                flat++;
        // A box flat in two or three axes is a line or a point and is left out: size (2, 0, 3)
        // counts, (2, 0, 0) does not.
        if (flat < 2)
            for (int k = 0; k < 3; k++) {
                if (box.min[k] < out->min[k])
                    out->min[k] = box.min[k];
                if (box.max[k] > out->max[k])
                    out->max[k] = box.max[k];
            }
    }
    // Stands outside the visibility test, so a hidden bone still passes on the bounds of its
    // visible descendants.
    GrowByChildren(this, out);
}
