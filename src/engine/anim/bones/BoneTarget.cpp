/*
 * Gives two kinds of target bone their set-up, binding and update. Create, Load and Copy store
 * bone names only; PostLoad then turns the names into skeleton indices, and UpdateTM works from
 * those indices alone, so a bone without an index array updates like a plain cBone. Clones receive
 * the index array by pointer, and m_bShared decides who frees it. A hook set during static
 * initialisation lets the skeleton code pass a limb set-up from one bone to another.
 */
#include "engine/anim/bones/BoneTarget.h"

#include <cmath>
#include <cstring>

#include "engine/anim/LimbSolver.h"
#include "engine/anim/bones/BoneParam.h"
#include "engine/core/data/DataItem.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/Model.h"
#include "engine/model/ModelFile.h"

cModelReplicator cBoneRefTarget::s_Replicator("BoneRefTarget", cBoneRefTarget::CreateModel, &cBone::s_Replicator);
// Copy looks its source up by this same text, so the two strings have to stay equal.
cModelReplicator cBoneLimbTarget::s_Replicator("BoneLimbTarget", cBoneLimbTarget::CreateModel, &cBone::s_Replicator);
// Indexed by bone index, so bones of different skeletons with the same index use the same counter.
// Between updates the counters rest at zero, because UpdateTM lowers exactly what it raised.
uint8_t cBoneRefTarget::s_aHolds[cBoneRefTarget::HOLD_COUNT];

namespace {

// A bone changed into a limb target takes over the set-up of the one it replaces.
const bool s_bHooks = [] {
    // The present hooks are fetched first and only CopyLimbTarget is replaced, which keeps hooks
    // that others have set.
    tBoneKindHooks hooks = cBoneSkeleton::GetBoneKindHooks();
    hooks.CopyLimbTarget = [](cBoneStatic* target, cBoneStatic* source) {
        // This test only makes the cast to cBone valid; Copy itself rejects sources that are not
        // limb targets. The target is cast without a test, so the caller must pass a limb target.
        if (source->IsKindOf(&cBone::s_Replicator))
            static_cast<cBoneLimbTarget*>(target)->Copy(static_cast<cBone*>(source));
    };
    cBoneSkeleton::SetBoneKindHooks(&hooks);
    return true;
}();

// The first value of a string item, null for none.
const char* TextOf(cDataItem* item)
{
    if (!item || (item->GetType() != cDataItem::STRING && item->GetType() != cDataItem::LITERAL) ||
        item->GetCount() < 1)
        return nullptr;
    return static_cast<cDataItemLiteral*>(item)->m_Values[0];
}

// Accepts a float or an integer item and takes its first value. A null, empty or differently typed
// item gives 0, which for an angle means no rotation.
float NumberOf(cDataItem* item)
{
    if (item && item->GetCount() >= 1) {
        if (item->GetType() == cDataItem::FLOAT)
            return static_cast<cDataItemFloat*>(item)->m_Values[0];
        if (item->GetType() == cDataItem::INT)
            return float(static_cast<cDataItemInt*>(item)->m_Values[0]);
    }
    return 0.0f;
}

// A copy of a non-empty text, null otherwise.
char* CopyName(const char* text)
{
    return text && *text ? DuplicateBoneText(text) : nullptr;
}

// Fills a 3x3 frame whose rows are the rotated axes. With 90 degrees the y row becomes (0, 0, 1)
// and the z row (0, -1, 0), up to rounding.
void RotationAboutX(float degrees, float* frame)
{
    const float a = degrees * DEG2RAD;
    const float c = std::cos(a), s = std::sin(a);
    const float rows[9] = { 1, 0, 0, 0, c, s, 0, -s, c };
    memcpy(frame, rows, sizeof rows);
}

// Touches elements 0 to 11, the three axis rows of four floats. The position in elements 12 to 14
// keeps its value.
void ScaleRows(float* tm, float factor)
{
    for (int i = 0; i < 12; i++)
        tm[i] *= factor;
}

tVect3 Cross(const tVect3& a, const tVect3& b)
{
    return tVect3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

} // namespace

// ---- reference targets

void* cBoneRefTarget::CreateModel()
{
    auto* bone = new cBoneRefTarget;
    NewHelper(bone);
    return bone;
}

cBoneRefTarget::cBoneRefTarget()
{
    // Clears the counters of every target, not just this one, so a target must not be constructed
    // while an UpdateTM is in progress.
    memset(s_aHolds, 0, sizeof s_aHolds);
}

void cBoneRefTarget::Destroy()
{
    DeleteHelper(this);
    delete this;
}

cBoneRefTarget::~cBoneRefTarget()
{
    // A clone has a maker count but no names; ResetNames tests the name array before it walks the
    // count.
    ResetNames(0);
    if (!m_bShared)
        delete[] m_pMakerIndex;
}

// Frees the old names by the old count, so m_wMakerCount may change only after the loop. The new
// entries start as null, and a count of 0 leaves no array.
void cBoneRefTarget::ResetNames(uint16_t count)
{
    if (m_ppMakerNames)
        for (uint16_t i = 0; i < m_wMakerCount; i++)
            FreeBoneText(&m_ppMakerNames[i]);
    delete[] m_ppMakerNames;
    m_ppMakerNames = count ? new char*[count]() : nullptr;
    m_wMakerCount = count;
}

void cBoneRefTarget::Create(cDataItemNode* node)
{
    cBone::Create(node);
    cDataItem* item = node ? node->Get("ref_makers", nullptr, false) : nullptr;
    if (!item)
        return;
    // The count is taken from the item whatever its type. If it holds no text, the entries stay
    // null.
    ResetNames(uint16_t(item->GetCount()));
    const bool text = item->GetType() == cDataItem::STRING || item->GetType() == cDataItem::LITERAL;
    for (uint16_t i = 0; text && i < m_wMakerCount; i++)
        m_ppMakerNames[i] = CopyName(static_cast<cDataItemLiteral*>(item)->m_Values[i]);
}

bool cBoneRefTarget::Load(cModelFileLoad* file)
{
    cBone::Load(file);
    const uint16_t count = file->ReadU16();
    // The count comes from the file, so it is checked before it sizes an allocation.
    file->CheckCount(count, 1, "Reference maker");
    ResetNames(count);
    for (uint16_t i = 0; i < count; i++)
        file->ReadString(&m_ppMakerNames[i]);
    return true;
}

bool cBoneRefTarget::Save(cModelFileSave* file)
{
    const bool ok = cBone::Save(file);
    // Names are written rather than indices, in the order Load reads them: the count, then that
    // many strings. PostLoad binds them again after loading.
    file->WriteU16(m_wMakerCount);
    for (uint16_t i = 0; i < m_wMakerCount; i++)
        file->WriteString(m_ppMakerNames[i]);
    return ok && file->IsOk();
}

// Runs after the skeleton has its bones. A clone has no names and returns at once, which keeps the
// array it shares.
void cBoneRefTarget::PostLoad()
{
    if (m_wMakerCount == 0 || !m_ppMakerNames || !m_pSkeleton)
        return;
    // A shared array is only let go of here, since the bone it came from still uses it.
    if (!m_bShared)
        delete[] m_pMakerIndex;
    m_bShared = false;
    m_pMakerIndex = new uint16_t[m_wMakerCount];
    for (uint16_t i = 0; i < m_wMakerCount; i++) {
        const int index = m_pSkeleton->GetBoneIndex(m_ppMakerNames[i]);
        // Tested while still signed: as uint16_t, -1 would turn into 65535 and look like an index.
        if (index < 0)
            error_exit_in("cBoneRefTarget::PostLoad", CH_MESHMAN, "Invalid reference maker(%s) for bone(%s)\n",
                          m_ppMakerNames[i] ? m_ppMakerNames[i] : "", m_pName ? m_pName : "");
        m_pMakerIndex[i] = uint16_t(index);
    }
}

void cBoneRefTarget::UpdateTM(bool ignoreParent)
{
    // Holds are taken before the base update, since that may run other targets holding the same
    // maker. If an outer and an inner target both list bone 5, its counter goes 1, 2, then back to
    // 1 when the inner one ends, and only the outer one reaches 0 and refreshes the bone. A maker
    // listed twice in one target is likewise refreshed once. Indices of 64 and above are neither
    // counted nor refreshed.
    if (m_pMakerIndex)
        for (uint16_t i = 0; i < m_wMakerCount; i++)
            if (m_pMakerIndex[i] < HOLD_COUNT)
                s_aHolds[m_pMakerIndex[i]]++;
    cBone::UpdateTM(ignoreParent);
    if (!m_pMakerIndex)
        return;
    // A maker still held by an outer target waits for that target's update.
    for (uint16_t i = 0; i < m_wMakerCount; i++)
        if (m_pMakerIndex[i] < HOLD_COUNT && --s_aHolds[m_pMakerIndex[i]] == 0)
            if (cBoneStatic* maker = m_pSkeleton ? m_pSkeleton->BoneAt(m_pMakerIndex[i]) : nullptr)
                maker->MakeTMCurrent();
}

// The clone points at this bone's index array and will not free it, so this bone has to outlive
// its clones.
cBoneStatic* cBoneRefTarget::Clone(cBoneSkeleton* skeleton, bool copyName)
{
    cBoneStatic* clone = cBone::Clone(skeleton, copyName);
    if (clone && clone->IsKindOf(&s_Replicator)) {
        auto* bone = static_cast<cBoneRefTarget*>(clone);
        bone->m_pMakerIndex = m_pMakerIndex;
        bone->m_wMakerCount = m_wMakerCount;
        bone->m_bShared = true;
    }
    return clone;
}

// ---- limb targets

void* cBoneLimbTarget::CreateModel()
{
    auto* bone = new cBoneLimbTarget;
    NewHelper(bone);
    return bone;
}

void cBoneLimbTarget::Destroy()
{
    DeleteHelper(this);
    delete this;
}

cBoneLimbTarget::~cBoneLimbTarget()
{
    if (m_ppLimbNames)
        for (int i = 0; i < LIMB_COUNT; i++)
            FreeBoneText(&m_ppLimbNames[i]);
    delete[] m_ppLimbNames;
    // The names belong to each bone alone, but the index array is freed only by the bone that made
    // it.
    if (!m_bShared)
        delete[] m_pLimbIndex;
}

void cBoneLimbTarget::ResetNames()
{
    if (m_ppLimbNames)
        for (int i = 0; i < LIMB_COUNT; i++)
            FreeBoneText(&m_ppLimbNames[i]);
    delete[] m_ppLimbNames;
    m_ppLimbNames = new char*[LIMB_COUNT]();
}

void cBoneLimbTarget::Create(cDataItemNode* node)
{
    cBone::Create(node);
    cDataItem* item = node ? node->Get("limb_info", nullptr, false) : nullptr;
    // Read by position: a short list would be read past its end.
    if (!item || item->GetType() != cDataItem::NODE || item->GetCount() < 7)
        error_exit_in("cBoneLimbTarget::Create", CH_MESHMAN, "Limb information not found!\n");
    cDataItemList<cDataItem*>& info = static_cast<cDataItemNode*>(item)->m_Values;
    ResetNames();
    // Items 0 to 2 are the upper, lower and space bone names, 3 and 4 the two lengths, 5 and 6 the
    // roll angles in degrees. An item that is not text leaves its name null.
    for (int i = 0; i < LIMB_COUNT; i++)
        m_ppLimbNames[i] = CopyName(TextOf(info[i]));
    m_fUpperLength = NumberOf(info[3]);
    m_fLowerLength = NumberOf(info[4]);
    RotationAboutX(NumberOf(info[5]), m_mUpperFrame);
    RotationAboutX(NumberOf(info[6]), m_mLowerFrame);
}

bool cBoneLimbTarget::Load(cModelFileLoad* file)
{
    cBone::Load(file);
    ResetNames();
    for (int i = 0; i < LIMB_COUNT; i++)
        file->ReadString(&m_ppLimbNames[i]);
    file->Read(&m_fUpperLength, 4);
    file->Read(&m_fLowerLength, 4);
    // Each frame is nine floats, 36 bytes. The transform space is not part of the file, so loading
    // leaves it as it was.
    file->Read(m_mUpperFrame, 36);
    file->Read(m_mLowerFrame, 36);
    return true;
}

bool cBoneLimbTarget::Save(cModelFileSave* file)
{
    const bool ok = cBone::Save(file);
    for (int i = 0; i < LIMB_COUNT; i++)
        file->WriteString(m_ppLimbNames ? m_ppLimbNames[i] : nullptr);
    file->Write(&m_fUpperLength, 4);
    file->Write(&m_fLowerLength, 4);
    file->Write(m_mUpperFrame, 36);
    file->Write(m_mLowerFrame, 36);
    return ok && file->IsOk();
}

void cBoneLimbTarget::PostLoad()
{
    if (!m_ppLimbNames || !m_pSkeleton)
        return;
    if (!m_bShared)
        delete[] m_pLimbIndex;
    m_bShared = false;
    m_pLimbIndex = new uint16_t[LIMB_COUNT];
    // A lookup result of -1 becomes 0xFFFF, which is NOT_FOUND. Unlike a missing reference maker
    // this is no error: without a space bone the model is used, and without an upper or lower bone
    // UpdateTM skips the limb.
    for (int i = 0; i < LIMB_COUNT; i++)
        m_pLimbIndex[i] = uint16_t(m_pSkeleton->GetBoneIndex(m_ppLimbNames[i]));
}

void cBoneLimbTarget::Copy(cBone* source)
{
    // Copying from itself has to be refused, because ResetNames would free the names before they
    // are read.
    if (!source || source == this || !source->IsKindOf("BoneLimbTarget"))
        return;
    const auto* limb = static_cast<const cBoneLimbTarget*>(source);
    m_fUpperLength = limb->m_fUpperLength;
    m_fLowerLength = limb->m_fLowerLength;
    memcpy(m_mUpperFrame, limb->m_mUpperFrame, sizeof m_mUpperFrame);
    memcpy(m_mLowerFrame, limb->m_mLowerFrame, sizeof m_mLowerFrame);
    m_nTransformSpace = limb->m_nTransformSpace;
    // The names are duplicated, so the source may go away afterwards. The indices are not touched;
    // PostLoad must run to bind the new names.
    ResetNames();
    for (int i = 0; i < LIMB_COUNT; i++)
        m_ppLimbNames[i] = CopyName(limb->m_ppLimbNames ? limb->m_ppLimbNames[i] : nullptr);
}

void cBoneLimbTarget::UpdateTM(bool ignoreParent)
{
    cBoneSkeleton* skeleton = m_pSkeleton;
    cBoneStatic* upper = m_pLimbIndex && skeleton ? skeleton->BoneAt(m_pLimbIndex[LIMB_UPPER]) : nullptr;
    cBoneStatic* lower = m_pLimbIndex && skeleton ? skeleton->BoneAt(m_pLimbIndex[LIMB_LOWER]) : nullptr;
    // A limb whose bones the skeleton lacks updates as a plain bone.
    if (!upper || !lower) {
        cBone::UpdateTM(ignoreParent);
        return;
    }
    if (m_nTransformSpace != 0) {
        cBoneStatic* parent = m_pParent;
        const uint16_t space = m_pLimbIndex[LIMB_SPACE];
        // The parent is swapped only for the base update and put back right after, so the
        // hierarchy itself stays unchanged.
        m_pParent = space == NOT_FOUND ? static_cast<cBoneStatic*>(skeleton->GetModel()) : skeleton->BoneAt(space);
        cBone::UpdateTM(ignoreParent);
        m_pParent = parent;
    } else {
        cBone::UpdateTM(ignoreParent);
    }
    // SolveLimb reads both joint positions from m_TM, so they must be current before it runs.
    upper->MakeTMCurrent();
    lower->MakeTMCurrent();
    SolveLimb(upper, lower);
}

void cBoneLimbTarget::SolveLimb(cBoneStatic* upper, cBoneStatic* lower)
{
    // One solver serves every limb: limbs update on the main thread only.
    static cLimbSolver solver;
    tVect3 scale;
    GetScaleRel(&scale);
    // Only the x scale is used, so the scale is taken to be uniform. With a scale of 2, a length
    // of 0.4 becomes 0.8, the goal's axes are halved for the solver, and the solved axes are
    // doubled again at the end.
    const float s = scale.x;
    solver.m_fUpperLen = s * m_fUpperLength;
    solver.m_fLowerLen = s * m_fLowerLength;
    // The solver gets only the positions of the two joints; their old rotations play no part.
    for (int j = 12; j < 15; j++) {
        solver.m_mUpper[j] = upper->m_TM[j];
        solver.m_mLower[j] = lower->m_TM[j];
    }
    memcpy(solver.m_mGoal, m_TM, sizeof solver.m_mGoal);
    if (s != 1.0f)
        ScaleRows(solver.m_mGoal, 1.0f / s);
    memcpy(solver.m_mUpperRoll, m_mUpperFrame, sizeof m_mUpperFrame);
    memcpy(solver.m_mLowerRoll, m_mLowerFrame, sizeof m_mLowerFrame);
    // The goal's y axis made perpendicular to the line from the upper joint to the goal.
    const float* g = solver.m_mGoal;
    const tVect3 y(g[4], g[5], g[6]);
    const tVect3 d(g[12] - upper->m_TM[12], g[13] - upper->m_TM[13], g[14] - upper->m_TM[14]);
    tVect3 hinge = y;
    if (std::fabs(y.x * d.x + y.y * d.y + y.z * d.z) > 0.0001f) {
        // The double product equals y(d·d) - d(d·y), which is y without its part along d. For y =
        // (0, 1, 0) and d = (0, 3, 4) it gives (0, 16, -12), normalised to (0, 0.8, -0.6). If y
        // lies along d the result is zero, and the length test avoids dividing by it.
        hinge = Cross(d, Cross(y, d));
        const float length = std::sqrt(hinge.x * hinge.x + hinge.y * hinge.y + hinge.z * hinge.z);
        if (length != 0.0f)
            hinge = tVect3(hinge.x / length, hinge.y / length, hinge.z / length);
    }
    solver.m_vHinge = hinge;
    solver.Solve();
    if (s != 1.0f) {
        ScaleRows(solver.m_mUpper, s);
        ScaleRows(solver.m_mLower, s);
    }
    memcpy(upper->m_TM, solver.m_mUpper, sizeof solver.m_mUpper);
    memcpy(lower->m_TM, solver.m_mLower, sizeof solver.m_mLower);
}

cBoneStatic* cBoneLimbTarget::Clone(cBoneSkeleton* skeleton, bool copyName)
{
    cBoneStatic* clone = cBone::Clone(skeleton, copyName);
    if (clone && clone->IsKindOf(&s_Replicator)) {
        auto* bone = static_cast<cBoneLimbTarget*>(clone);
        // The clone gets indices but no names, so a later PostLoad on it returns early and keeps
        // this shared array.
        bone->m_pLimbIndex = m_pLimbIndex;
        bone->m_fUpperLength = m_fUpperLength;
        bone->m_fLowerLength = m_fLowerLength;
        memcpy(bone->m_mUpperFrame, m_mUpperFrame, sizeof m_mUpperFrame);
        memcpy(bone->m_mLowerFrame, m_mLowerFrame, sizeof m_mLowerFrame);
        bone->m_nTransformSpace = m_nTransformSpace;
        bone->m_bShared = true;
    }
    return clone;
}
