/*
 * Runs a fishing rod whose bending particle skeleton is joined at its tip to the reel's line of
 * particles, with the lure at the line's other end, particle 0. Update stores the frame time and
 * smooths the line tension; CheckPhysics steps the cast or the idle line, places the lure and then
 * lets the drag give line, with that stored time. One rigid link, kept by id in m_nTipLink, ties
 * skeleton and line, and UpdateDynaSkel aims it anew after a cast step, a trim or a retrieve.
 * Reset empties the line and drops this link, so Activate and Prepare call PrepareReel after it.
 * The lure's state picks whether the line carries the lure, is pulled by it in the water, or
 * follows it with a fish.
 */
#include "game/play/tackle/ObjFishingRod.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

#include "engine/anim/BodyStateMachine.h"
#include "engine/anim/Bone.h"
#include "engine/anim/DynaControlLink.h"
#include "engine/anim/DynaSkeletonComplex.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/dynamics/PhysBridge.h"
#include "engine/dynamics/collide/CollManager.h"
#include "engine/dynamics/collide/CollModel.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/ModelMesh.h"
#include "engine/physics/pointmass/PhysBaseLink.h"
#include "engine/physics/pointmass/PhysComplex.h"
#include "engine/physics/pointmass/PhysMan.h"
#include "engine/render/front/Render.h"
#include "engine/world/BspPasses.h"
#include "game/base/core/FontMod.h"
#include "game/base/core/GeomFuncs.h"
#include "game/base/core/Orientation.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/LineItem.h"
#include "game/base/data/RodItem.h"
#include "game/base/module/GameConsoleVars.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fx/FFManager.h"
#include "game/play/host/WorldState.h"
#include "game/play/tackle/ModelPaths.h"
#include "game/play/tackle/Reel.h"
#include "game/play/tackle/TackleAngler.h"

IMPLEMENT_ENTITY_CLASS(cObjFishingRod, "obj_fishing_rod", &cObjDynaItem::s_Replicator)

namespace {

// Index of the rest length among a link's parameters, the same for the skeleton's springs and the
// rigid tip link. A spring also keeps its stiffness at index 0 and its damping at index 1.
constexpr int kRestLenParam = 4;
constexpr float kTrailRate = 0.05f;
constexpr float kTipNearZero = 0.00001f;
constexpr float kBunching = 0.45f;
constexpr float kStraightened = 0.3f;
constexpr float kStopDistance = 0.3f;
// Passed to the reel as its lower limit by an ordinary retrieve or trim; RetrieveAll passes 0
// instead to empty the line.
constexpr int kTrimFloor = 3;
constexpr int kTrimPasses = 128;
constexpr float kWaterContact = 0.05f;
constexpr float kSpringStiffness = 100.0f;
constexpr float kSpringDamping = 2.0f;
constexpr float kLureReaction = 10.0f;
constexpr float kReactionThreshold = 0.1f;
constexpr float kDeadZone = 0.01f;
constexpr float kSmoothing = 6.0f;
constexpr float kShakeLimit = 0.8f;
constexpr float kShakeStep = 94.24778f * 0.033333335f;
constexpr float kShakeAmplitude = 0.01f;
constexpr float kRumbleLimit = 0.5f;
constexpr float kDragOvershoot = 0.1f;
constexpr float kSlackRatio = 0.9f;
constexpr float kFastRetrieve = 5.0f;
constexpr float kRetrieveAccel = 0.5f;
constexpr float kFullRetrieve = 150.0f;
// A line shorter than this has no length to measure a stretch against.
constexpr float kShortestLine = 1e-6f;
constexpr float kDebugTextScale = 0.3f;
constexpr uint32_t kDebugRed = 0xFFFF0000u;
constexpr uint32_t kDebugWhite = 0xFFFFFFFFu;

cPhysMan* WorldPhysMan()
{
    return g_pPhysBridge ? g_pPhysBridge->GetPhysMan() : nullptr;
}

tVect3 PosOf(cPhysBase* model)
{
    tVect3 p;
    model->GetPosition(&p);
    return p;
}

// Both positions move together, so no difference is left between them that a step could take for
// speed.
void PlaceAtRest(cPhysBase* model, const tVect3& pos)
{
    model->SetPosition(pos);
    model->SetPrevPosition(pos);
}

// The force acts at the particle's own position and is added to whatever else acts on it, unlike
// PlaceAtRest, which overrides the motion.
void AddForce(cPhysBase* model, const tVect3& force)
{
    tPhysForce f;
    f.m_vForce = force;
    f.m_vPoint = PosOf(model);
    model->AddInstForce(f);
}

float Length(const tVect3& v)
{
    return VecLength(&v);
}

// The point through the row-vector transform: rows 0 to 2 the axes, row 3 the origin.
tVect3 TransformPoint(const float* tm, const tVect3& p)
{
    return tVect3(p.x * tm[0] + p.y * tm[4] + p.z * tm[8] + tm[12], p.x * tm[1] + p.y * tm[5] + p.z * tm[9] + tm[13],
                  p.x * tm[2] + p.y * tm[6] + p.z * tm[10] + tm[14]);
}

// The n-th spring link of the body, counted among the spring links only.
cPhysBaseLink* SpringLink(cPhysComplex* body, int index)
{
    int count = 0;
    for (int i = 0; cPhysBaseLink* link = body->GetLink(i); ++i) {
        if (link->GetTypeId() != PHYS_LINK_SPRING)
            continue;
        if (count++ == index)
            return link;
    }
    return nullptr;
}

} // namespace

cObjFishingRod::cObjFishingRod() = default;

cObjFishingRod::~cObjFishingRod()
{
    // The tip link goes first because it holds a particle of the reel's line, which must still
    // exist while the link does.
    RemoveTipLink();
    DestroyReel();
}

void cObjFishingRod::Destroy()
{
    // The object is gone after this call, so a caller must not touch the rod again.
    delete this;
}

void cObjFishingRod::DestroyPhysModel()
{
    cObjDynaItem::DestroyPhysModel();
}

// Asks the current parent at every call, so a change of owner needs no update here. Null both
// without a parent and with one that is no angler.
cTackleAngler* cObjFishingRod::Angler() const
{
    return dynamic_cast<cTackleAngler*>(m_pParent);
}

cDynaSkeletonComplex* cObjFishingRod::DynaSkeleton() const
{
    // Null at any missing stage: no model, a model that is not a mesh, or a mesh whose skeleton is
    // of another kind. The callers treat that as a rod that does not bend.
    auto* mesh = dynamic_cast<cModelMesh*>(m_pModel);
    return mesh ? dynamic_cast<cDynaSkeletonComplex*>(mesh->m_pDynaSkeleton) : nullptr;
}

// ---- life cycle ----

void cObjFishingRod::Spawn()
{
    guard(cObjFishingRod::Spawn);
    SetScriptClassName("cScrBaseRod");
    cObjDynaItem::Spawn();
    if (!m_pModel)
        SetModel(DEFAULT_SKIN);
    m_State.m_wFlags |= 0x08 | 0x10;
    // Looked up after the default model may have been set, so the bone belongs to the model the
    // rod really has. The pointer is kept, not searched for again, and is good only as long as
    // that model.
    m_pTipBone = GetLastBone();
    CreateReel();
    // The rod is drawn unblended whatever its model asked for.
    m_wRenderFlags &= uint16_t(~RENDER_BLEND9);
    unguard;
}

cBoneStatic* cObjFishingRod::GetLastBone()
{
    return m_pModel ? m_pModel->FindBone(TIP_BONE) : nullptr;
}

void cObjFishingRod::CreateReel()
{
    // A second call keeps the present reel and the line on it.
    if (m_pReel)
        return;
    m_pReel = new cReel(this);
    m_pReel->Spawn();
}

void cObjFishingRod::DestroyReel()
{
    delete m_pReel;
    m_pReel = nullptr;
}

void cObjFishingRod::RemoveTipLink()
{
    // An id of -1 means no link. Without a physics manager there is nothing to remove it from, but
    // the id is still forgotten, so the next UpdateDynaSkel asks for a new link.
    if (m_nTipLink != -1)
        if (cPhysMan* manager = WorldPhysMan())
            manager->RemoveLink(m_nTipLink, 1);
    m_pTipLink = nullptr;
    m_nTipLink = -1;
}

void cObjFishingRod::PrepareReel()
{
    if (!m_pReel)
        return;
    // The anchor is set before PrepareCast so that the line is prepared from where the tip is now.
    m_pReel->m_vAnchor = GetTipPos();
    m_pReel->PrepareCast();
}

void cObjFishingRod::Activate(int on)
{
    guard(cObjFishingRod::Activate);
    cObjItem::Activate(on);
    // Runs for both directions, on and off: the line is emptied and the lure put back to its stay
    // state before the skeleton's physics starts or stops.
    Reset(0);
    cDynaSkeletonComplex* skeleton = DynaSkeleton();
    if (on) {
        PrepareReel();
        if (skeleton) {
            // The rod's particles keep out of the level's hit cache and test nothing: the
            // line's particles are the same.
            cCollModel* coll = skeleton->GetCollModel();
            if (coll)
                coll->m_dwState &= ~uint32_t(COLL_STATE_HIT_CACHE);
            skeleton->PhysActivate(1, 1);
            // Reset has just started the count of reset ticks, so this call normally takes the
            // reset branch and lays the rod straight from the hand.
            UpdateDynaSkelPos(skeleton);
            if (coll) {
                coll->m_dwState |= COLL_STATE_OFF;
                if (auto* manager = dynamic_cast<cCollManager*>(coll))
                    for (int i = 0; i < manager->GetModelCount(); ++i)
                        if (cCollModel* sub = manager->GetModel(i))
                            sub->m_dwState |= COLL_STATE_OFF;
            }
        }
    } else if (skeleton) {
        skeleton->PhysDeactivate(1);
    }
    unguard;
}

void cObjFishingRod::ForceDeactivate()
{
    guard(cObjFishingRod::ForceDeactivate);
    // Keeps the lure in its present state, where Activate(0) would send it back to stay.
    Reset(1);
    cObjItem::ForceDeactivate();
    unguard;
}

void cObjFishingRod::ResetAnim()
{
    if (!m_pModel)
        return;
    if (cModelPart* part = m_pModel->GetPart(0))
        part->SetAnimElapsedTime(0.0f);
    m_pModel->Update(1.0f);
}

void cObjFishingRod::Reset(int bKeepLure)
{
    guard(cObjFishingRod::Reset);
    m_bFishOn = 0;
    // Ends a running cast and removes the tip link as well, so the skeleton is straightened below
    // without the line pulling at it.
    if (m_pReel)
        RetrieveAll();
    ResetAnim();
    ResetDynaSkelPos();
    // Makes the coming calls of UpdateDynaSkelPos hold the rod straight for a while, one tick used
    // up by each.
    m_nSkelResetTicks = SKEL_RESET_TICKS;
    if (!bKeepLure && m_pLure)
        m_pLure->SetLureState(LURESTATE_STAY);
    UpdateLurePos();
    unguard;
}

void cObjFishingRod::Prepare(int bKeepLure)
{
    guard(cObjFishingRod::Prepare);
    const int state = GetState();
    // A rod that is neither active nor being activated keeps its line and lure as they are.
    if (state != STATE_ACTIVE && state != STATE_ACTIVATING)
        return;
    Reset(bKeepLure);
    PrepareReel();
    unguard;
}

// The lure is borrowed: the rod's destructor leaves it alone. A null lure only clears the pointer
// here, and the tension then drops to 0 at the next update.
void cObjFishingRod::SetLure(cObjFishingBait* lure)
{
    m_pLure = lure;
    if (lure)
        lure->RodMount(this, 1);
}

bool cObjFishingRod::IsFight() const
{
    return m_pLure && m_pLure->m_pBiteFish;
}

tVect3 cObjFishingRod::GetTipPos() const
{
    // A rod model without its tip bone casts from the rod itself.
    if (!m_pTipBone)
        return m_vPos;
    tVect3 tip;
    m_pTipBone->GetPos(&tip);
    return tip;
}

void cObjFishingRod::SetAttachTag(const char* tag)
{
    cObjEntity* owner = m_pParent;
    // A null or empty tag, or an owner without a model, clears the bone. PlaceButt then fails and
    // the skeleton is no longer placed from the hand.
    m_pAttachBone = tag && *tag && owner && owner->m_pModel ? owner->m_pModel->FindBone(tag) : nullptr;
}

bool cObjFishingRod::AttachAtTag(const char* tag)
{
    cObjEntity* owner = m_pParent;
    if (!owner || !owner->m_pModel || !tag)
        return false;
    const int index = owner->m_pModel->GetTagIndex(tag);
    constexpr float kOffset = 0.001f;
    // The bone is set only after the attachment succeeded, so on failure the rod keeps the attach
    // bone it had.
    if (index < 0 || !Attach(owner->GetSlot(), index, 1, tVect3(kOffset, kOffset, kOffset)))
        return false;
    SetAttachTag(tag);
    return true;
}

void cObjFishingRod::DetachFromTag()
{
    Detach();
    SetAttachTag(nullptr);
}

// ---- drawing ----

void cObjFishingRod::Draw()
{
    guard(cObjFishingRod::Draw);
    if (!BspDrawingMainPass())
        return;
    cObjScriptedEntity::Draw();
    if (!m_pReel)
        return;
    // The reel draws between these two points, so both must be set before its Draw. Without a
    // lure, particle 0 stands in as the line's far end.
    m_pReel->m_vRodTip = GetTipPos();
    tVect3 end = g_vZero;
    // A lure model without its "line" bone ties the line to the lure itself.
    if (m_pLure)
        end = m_pLure->LinePoint();
    else if (cPhysBase* first = m_pReel->GetModel(0))
        end = PosOf(first);
    m_pReel->m_vLineEnd = end;
    m_pReel->Draw();
    unguard;
}

void cObjFishingRod::HUD_Draw()
{
    guard(cObjFishingRod::HUD_Draw);
    cObjScriptedEntity::Draw();
    unguard;
}

void cObjFishingRod::DrawDebug()
{
    guard(cObjFishingRod::DrawDebug);
    cDynaSkeletonComplex* skeleton = DynaSkeleton();
    cPhysComplex* body = skeleton ? skeleton->GetChain() : nullptr;
    if (!body)
        return;
    cFontMod* font = g_pFontMod;
    if (font) {
        font->m_fScaleX = font->m_fScaleY = kDebugTextScale;
        font->m_dwColor = kDebugRed;
    }
    for (int i = 0; cPhysBaseLink* link = body->GetLink(i); ++i) {
        if (link->GetTypeId() != PHYS_LINK_SPRING || !link->GetFirst() || !link->GetSecond())
            continue;
        const tVect3 a = PosOf(link->GetFirst());
        const tVect3 b = PosOf(link->GetSecond());
        if (g_pRender)
            g_pRender->DrawLine3D(&a, &b, kDebugRed);
        // The label at the middle of the spring is its rest length, not its present length, so a
        // stretched spring shows against the drawn line.
        if (font)
            font->Printf3D(VecTimes(VecSum(a, b), 0.5f), "%g", double(link->GetParams()[kRestLenParam]));
    }
    if (!font)
        return;
    font->m_dwColor = kDebugWhite;
    const auto name = [font](cBoneStatic* bone) {
        if (!bone || !bone->GetName())
            return;
        tVect3 at;
        bone->GetPos(&at);
        font->Printf3D(at, "%s", bone->GetName());
    };
    for (int i = 0; i < skeleton->m_wControlCount; ++i) {
        cDynaControl* control = skeleton->GetControlAt(i);
        if (!control)
            continue;
        name(control->m_pBone);
        if (auto* link = dynamic_cast<cDynaControlLink*>(control))
            name(link->m_pBone2);
    }
    unguard;
}

// ---- the tick ----

void cObjFishingRod::Update(float dt)
{
    guard(cObjFishingRod::Update);
    // Kept for the later steps that get no time of their own: tension smoothing, the tip's
    // trailing, the drag and the retrieve. It must be set before CalcLineTension.
    m_fFrameTime = dt;
    CalcLineTension();
    if (m_fLineTension > kShakeLimit) {
        m_fShakePhase += kShakeStep;
        // PlaceButt adds this offset in the attach bone's frame, so it moves the rod's butt and
        // through it the whole skeleton.
        m_State.m_vAttachOffset.y = kShakeAmplitude * std::sin(m_fShakePhase);
    }
    cObjItem::Update(dt);
    if (m_pReel)
        m_pReel->UpdateReel(dt);
    if (g_pFFManager) {
        if (m_bFishOn && m_fLineTension > kRumbleLimit)
            g_pFFManager->SetCurrentLureProps(m_fLineTension - kRumbleLimit, 3, 3.0f, 0);
        else if (m_bFishOn || g_pFFManager->m_nMode == cFFManager::FFMODE_MOTORS)
            // With a fish on the rod's rumble owns the controller: at a half or less nothing
            // plays. Without one only its own rumble stops: the lure's pulses run their time.
            g_pFFManager->StopFF();
    }
    unguard;
}

void cObjFishingRod::CheckPhysics()
{
    guard(cObjFishingRod::CheckPhysics);
    const int state = GetState();
    if (state == STATE_ACTIVE || state == STATE_ACTIVATING) {
        // Taken once, before the skeleton is moved, so the reel's anchor and the idle line work
        // from the same point.
        const tVect3 tip = GetTipPos();
        if (m_pReel)
            m_pReel->m_vAnchor = tip;
        if (m_bLaunched)
            UpdateLaunched();
        else
            UpdateUnlaunched(&tip);
        UpdateLurePos();
    }
    // The particles have just moved, so bone transforms computed earlier are marked stale. This
    // also runs for an inactive rod.
    if (m_pModel)
        if (cBoneStatic* root = m_pModel->GetSkeleton())
            if (cBoneSkeleton* bones = root->GetBoneSkel())
                bones->InvalidateAll();
    // Comes after the line was stepped: the flag it sets is read by UpdateUnlaunched at the next
    // CheckPhysics, which needs it still standing.
    UpdateReelDrag();
    cObjScriptedEntity::CheckPhysics();
    unguard;
}

void cObjFishingRod::UpdateAABB()
{
    if (!m_pLure) {
        cObjItem::UpdateAABB();
        return;
    }
    // The box spans rod and lure, so the line between them counts too. Rod at (0, 0, 0) and lure
    // at (6, 0, 8) give the centre (3, 0, 4) and a half size of 5. Half the distance is at least
    // half the difference on any axis, so both ends fit.
    const tVect3 centre = VecTimes(VecSum(m_vPos, m_pLure->m_vPos), 0.5f);
    const float h = 0.5f * Length(VecDiff(m_pLure->m_vPos, m_vPos));
    m_AABB.Set(centre, h);
}

// ---- items ----

int cObjFishingRod::UseRodGameItem(int id)
{
    guard(cObjFishingRod::UseRodGameItem);
    // The range is tested before the cast, which would otherwise wrap: 65536 would look up item 0.
    cGameItem* found = g_pGameDataManager && id >= 0 && id <= 0xFFFF
                           ? g_pGameDataManager->GetGameItem(static_cast<uint16_t>(id))
                           : nullptr;
    if (!found || found->m_cType != ITEM_TYPE_ROD)
        return -2;
    char name[256] = {};
    float scale = 1.0f;
    // An item covers a run of ids and the offset into it is the variant: with a first index of 40,
    // id 42 asks for variant 2.
    if (!found->GetModelName(id - found->GetFirstIndex(), name, sizeof name, &scale))
        return -2;
    char path[MODEL_NAME_SIZE] = {};
    if (!GetRodsPath(name, path, sizeof path))
        return -2;
    // Reached only when every lookup succeeded, so a result of -2 leaves the old model name in
    // place.
    CopyString(&m_pszModelName, path);
    return id;
    unguard;
}

int cObjFishingRod::UseLineGameItem(int id)
{
    guard(cObjFishingRod::UseLineGameItem);
    cGameItem* found = g_pGameDataManager && id >= 0 && id <= 0xFFFF
                           ? g_pGameDataManager->GetGameItem(static_cast<uint16_t>(id))
                           : nullptr;
    auto* line = dynamic_cast<cLineItem*>(found);
    if (!line || line->m_cType != ITEM_TYPE_LINE)
        return -2;
    // The breaking weight divides the fish's mass in CalcLineTension: a stronger line feels the
    // same fish less. On a failed lookup all three values stay as they were.
    m_fBreakingWeight = line->GetBreakingWeight(id);
    m_fLineSpeedFactor = line->GetSpeedFactor(id);
    m_fLineLaunchFactor = line->GetLaunchFactor(id);
    return id;
    unguard;
}

// ---- the bending skeleton ----

bool cObjFishingRod::PlaceButt(cDynaSkeletonComplex* skeleton, tRodTip* tip)
{
    cPhysComplex* body = skeleton ? skeleton->GetChain() : nullptr;
    if (!body || !m_pAttachBone)
        return false;
    cPhysBase* butt = body->GetModel(0);
    cPhysBase* next = body->GetModel(1);
    cPhysBaseLink* first = body->GetLink(0);
    cPhysBaseLink* second = body->GetLink(1);
    tip->m_pParticle = body->GetModel(2);
    if (!butt || !next || !tip->m_pParticle || !first || !second)
        return false;
    // Only the rod places the butt and the next point: no force or link moves them.
    butt->SetMass(0.0f);
    next->SetMass(0.0f);
    // The matrix must be brought up to date before it is read, or the butt would lag behind the
    // hand.
    m_pAttachBone->MakeTMCurrent();
    const float* tm = m_pAttachBone->GetTM();
    tip->m_vButt = TransformPoint(tm, m_State.m_vAttachOffset);
    PlaceAtRest(butt, tip->m_vButt);
    tip->m_vAxis = tVect3(tm[0], tm[1], tm[2]);
    // The rod leaves the hand along the bone's first axis. With the butt at (0, 1, 0), the axis
    // (1, 0, 0) and rest lengths 0.5 and 1.5, the base lands at (0.5, 1, 0) and a straight tip at
    // (2, 1, 0).
    tip->m_vBase = VecSum(tip->m_vButt, VecTimes(tip->m_vAxis, first->GetParams()[kRestLenParam]));
    PlaceAtRest(next, tip->m_vBase);
    tip->m_fLength = second->GetParams()[kRestLenParam];
    return true;
}

void cObjFishingRod::UpdateDynaSkelPos(cDynaSkeletonComplex* skeleton)
{
    guard(cObjFishingRod::UpdateDynaSkelPos);
    if (!skeleton || !skeleton->GetChain() || !m_pAttachBone)
        return;
    if (m_nSkelResetTicks > 0) {
        --m_nSkelResetTicks;
        ResetDynaSkelPos();
        return;
    }
    tRodTip tip;
    // The butt is placed even when the next test returns, so the handle follows the hand during a
    // fight while the tip is left to the forces.
    if (!PlaceButt(skeleton, &tip))
        return;
    // While a fish is fought the tip is the physics' alone: the line bends it.
    if (cTackleAngler* angler = Angler(); angler && angler->CanDrag())
        return;
    const tVect3 toTip = VecDiff(PosOf(tip.m_pParticle), tip.m_vButt);
    const float d = Length(toTip);
    tVect3 dir = tip.m_vAxis;
    // Small on purpose of the rate: a frame of 0.02 s gives 0.001, so the tip keeps nearly all its
    // direction and creeps back to the axis. A tip lying on the butt has no direction, and it then
    // takes the axis outright.
    const float t = m_fFrameTime * kTrailRate;
    if (d > kTipNearZero && t < 1.0f)
        LerpDirs(VecTimes(toTip, 1.0f / d), &tip.m_vAxis, t, &dir);
    // The direction is measured from the butt but laid off from the base at the second link's rest
    // length, so the tip segment is neither stretched nor squeezed.
    PlaceAtRest(tip.m_pParticle, VecSum(tip.m_vBase, VecTimes(dir, tip.m_fLength)));
    unguard;
}

void cObjFishingRod::ResetDynaSkelPos()
{
    guard(cObjFishingRod::ResetDynaSkelPos);
    tRodTip tip;
    if (PlaceButt(DynaSkeleton(), &tip))
        PlaceAtRest(tip.m_pParticle, VecSum(tip.m_vBase, VecTimes(tip.m_vAxis, tip.m_fLength)));
    unguard;
}

void cObjFishingRod::SetRodParams(int index, float damping, float stiffness)
{
    cDynaSkeletonComplex* skeleton = DynaSkeleton();
    cPhysComplex* body = skeleton ? skeleton->GetChain() : nullptr;
    cPhysBaseLink* link = body ? SpringLink(body, index) : nullptr;
    if (!link)
        return;
    float params[PHYS_LINK_PARAMS];
    // The whole set is copied first because SetParams replaces all of it; the rest length in
    // particular must survive a change of stiffness.
    std::copy_n(link->GetParams(), PHYS_LINK_PARAMS, params);
    params[0] = stiffness;
    params[1] = damping;
    link->SetParams(params);
}

// Leaves both outputs untouched when there is no such spring, so callers should set them
// beforehand.
void cObjFishingRod::GetRodParams(int index, float* damping, float* stiffness)
{
    cDynaSkeletonComplex* skeleton = DynaSkeleton();
    cPhysComplex* body = skeleton ? skeleton->GetChain() : nullptr;
    cPhysBaseLink* link = body ? SpringLink(body, index) : nullptr;
    if (!link)
        return;
    *damping = link->GetParams()[1];
    *stiffness = link->GetParams()[0];
}

// ---- the cast, the tip link and the lure at the line end ----

int cObjFishingRod::Launch(int bTarget, tVect3 target)
{
    guard(cObjFishingRod::Launch);
    const tVect3 tip = GetTipPos();
    if (!m_pReel)
        return 0;
    m_pReel->MoveBodyTo(tip);
    m_pReel->m_vAnchor = tip;
    // The line is already at the tip by now, so a refused cast still leaves it there; EndLaunch
    // clears the launched flag.
    if (!CanLaunch()) {
        EndLaunch(0);
        return 0;
    }
    m_bLaunched = 1;
    tVect3 velocity = g_vZero;
    if (cTackleAngler* angler = Angler())
        velocity = VecTimes(angler->GetLaunchDir(), angler->GetLaunchSpeed());
    m_pReel->Prelaunch(&velocity, bTarget, target);
    m_pReel->Launch(&velocity, 0);
    // During a cast the link goes to the particle one before the last bone, at one bone spacing.
    // Elsewhere it goes to the last bone itself at length 0.
    UpdateDynaSkel(DynaSkeleton(), m_pReel->m_fBoneSpacing, 1);
    if (m_pLure)
        m_pLure->SetLureState(LURESTATE_LAUNCH);
    return 1;
    unguard;
}

void cObjFishingRod::UpdateLaunched()
{
    guard(cObjFishingRod::UpdateLaunched);
    cDynaSkeletonComplex* skeleton = DynaSkeleton();
    UpdateDynaSkelPos(skeleton);
    if (!m_pReel)
        return;
    // Without a tip bone the identity stays, and the line runs out along +X. Otherwise the tip's
    // first axis is used, the same one that PlaceButt lays the rod along.
    float rot[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    if (m_pTipBone)
        m_pTipBone->GetRot(rot);
    const tVect3 v(rot[0], rot[1], rot[2]);
    // A successful step may have changed the reel's last bone, so the tip link is aimed again. A
    // failed one is reported to the angler as an invalid hit.
    if (m_pReel->Launch(&v, 0))
        UpdateDynaSkel(skeleton, m_pReel->m_fBoneSpacing, 1);
    else if (cTackleAngler* angler = Angler())
        angler->InvalidHit();
    unguard;
}

void cObjFishingRod::UpdateUnlaunched(const tVect3* tip)
{
    guard(cObjFishingRod::UpdateUnlaunched);
    if (!m_pReel)
        return;
    // Pins the rod end of the line to the tip, overriding what the forces did to it.
    if (cPhysBase* last = m_pReel->GetModel(m_pReel->m_nModels - 1))
        PlaceAtRest(last, *tip);
    cDynaSkeletonComplex* skeleton = DynaSkeleton();
    UpdateDynaSkelPos(skeleton);
    // The idle line hangs from the tip of this update, not from the tip last drawn: a
    // dedicated server draws nothing.
    m_pReel->m_vRodTip = *tip;
    m_pReel->UpdateIdle();
    // The drag gave line at the previous CheckPhysics, so the link is moved to the present last
    // bone, once per release.
    if (m_bDragging) {
        UpdateDynaSkel(skeleton, 0.0f, 0);
        m_bDragging = 0;
    }
    unguard;
}

void cObjFishingRod::UpdateDynaSkel(cDynaSkeletonComplex* skeleton, float restLen, int back)
{
    guard(cObjFishingRod::UpdateDynaSkel);
    cPhysComplex* body = skeleton ? skeleton->GetChain() : nullptr;
    if (!body || !m_pReel)
        return;
    // With the last bone at 12, back 0 takes particle 12 and back 1 takes particle 11.
    cPhysBase* bone = m_pReel->GetModel(m_pReel->m_nLastBone - back);
    cPhysBase* tip = body->GetModel(2);
    cPhysMan* manager = WorldPhysMan();
    if (!bone || !tip || !manager)
        return;
    // One link is made and then reused with new ends and length; a failed AddLink leaves -1, so
    // the next call tries again.
    if (m_nTipLink == -1) {
        m_nTipLink = manager->AddLink(PHYS_LINK_RIGID);
        if (m_nTipLink == -1)
            return;
    }
    m_pTipLink = manager->GetLink(m_nTipLink);
    if (!m_pTipLink)
        return;
    float params[PHYS_LINK_PARAMS] = {};
    // All other parameters are zero; for this rigid link only the rest length is given.
    params[kRestLenParam] = restLen;
    m_pTipLink->SetParams(params);
    m_pTipLink->SetAtoms(tip, bone);
    unguard;
}

// Takes the slack out of a cast line. It walks from the lure end, spreads particles that lie
// bunched, and stops where a spread point comes close to the rod end; the path beyond that point
// is then reeled in. A line whose last bone is below 3 is left alone.
void cObjFishingRod::EndLaunch(int bTrim)
{
    guard(cObjFishingRod::EndLaunch);
    m_bLaunched = 0;
    if (!m_pReel)
        return;
    int n = m_pReel->m_nLastBone;
    cPhysBase* rodEnd = m_pReel->GetModel(n);
    if (n < 3 || !rodEnd)
        return;
    const tVect3 e = PosOf(rodEnd);
    tVect3 q = e;
    bool straightened = false;
    int i = 0;
    for (; i < n - 1; ++i) {
        cPhysBase* a = m_pReel->GetModel(i);
        cPhysBase* b = m_pReel->GetModel(i + 1);
        cPhysBase* c = m_pReel->GetModel(i + 2);
        if (!a || !b || !c)
            continue;
        const tVect3 pa = PosOf(a);
        const tVect3 d = VecDiff(PosOf(c), pa);
        const float l = Length(d);
        if (l > 0.0f && l < kBunching) {
            // The middle particle goes 0.3 from the first, toward the third. With the outer two
            // 0.4 apart it lies 0.1 short of the third; with 0.2 it lands 0.1 past it, which
            // pushes the bunch outward.
            q = VecSum(pa, VecTimes(d, kStraightened / l));
            PlaceAtRest(b, q);
            straightened = true;
        }
        if (straightened && Length(VecDiff(q, e)) < kStopDistance)
            break;
    }
    // No spread point came near the rod end, so there is no slack to trim.
    if (i >= n - 1)
        return;
    for (int pass = 0; pass < kTrimPasses; ++pass) {
        float s = 0.0f;
        for (int j = i; j < n; ++j) {
            cPhysBase* a = m_pReel->GetModel(j);
            cPhysBase* b = m_pReel->GetModel(j + 1);
            if (a && b)
                s += Length(VecDiff(PosOf(b), PosOf(a)));
        }
        // The slack is the path along the particles less the straight way from the spread point to
        // the rod end: a path of 1.0 over a gap of 0.2 gives 0.8 to retrieve.
        s -= Length(VecDiff(q, e));
        if (s < 0.0f)
            break;
        m_pReel->Retrieve(s, kTrimFloor);
        UpdateDynaSkel(DynaSkeleton(), 0.0f, 0);
        // Read again because retrieving can lower the last bone. Without bTrim one pass is enough;
        // with it the passes go on until the line is shorter than i, and the pass limit ends the
        // loop if the reel stops giving way.
        n = m_pReel->m_nLastBone;
        if (!bTrim || i >= n - 1)
            break;
    }
    unguard;
}

void cObjFishingRod::UpdateLurePos()
{
    guard(cObjFishingRod::UpdateLurePos);
    if (!m_pLure || !m_pReel || m_pReel->m_nLastBone < 1)
        return;
    m_pLure->RodMount(this, 1);
    if (m_pLure->m_nLureState == LURESTATE_BITE) {
        m_bLaunched = 0;
        HoldBaitToFish();
        return;
    }
    cPhysBase* end = m_pReel->GetModel(0);
    // The cast ends when the line's end comes within 0.05 of the water, before the lure itself is
    // tested. The lure is set on the surface, so the next call finds it low enough for the water
    // branch below.
    if (m_pLure->m_nLureState == LURESTATE_LAUNCH && end && PosOf(end).y <= g_fWaterLevel + kWaterContact) {
        EndLaunch(1);
        m_pLure->m_vPos.y = g_fWaterLevel;
        return;
    }
    // The lure floats on its own body up to two half heights above the water: with 0.02 and the
    // water at 0, up to 0.04. A lure in its stay state is carried by the line however low it
    // hangs.
    if (m_pLure->m_nLureState != LURESTATE_STAY && m_pLure->m_vPos.y <= g_fWaterLevel + 2.0f * m_pLure->m_vHalfSize.y) {
        m_pLure->CreatePhysObject(true);
        HoldLineToBait();
        return;
    }
    m_pLure->CreatePhysObject(false);
    cPhysBase* next = m_pReel->GetModel(1);
    if (!end || !next)
        return;
    const tVect3 p0 = PosOf(end);
    tVect3 dir = VecDiff(PosOf(next), p0);
    const float l = Length(dir);
    // Two line particles at the same point give no direction, so the lure then hangs as if the
    // line ran straight down.
    dir = l > 0.0f ? VecTimes(dir, 1.0f / l) : g_vAxisNegY;
    tVect3 eye = m_pLure->m_vPos;
    if (m_pLure->m_pLineBone)
        m_pLure->m_pLineBone->GetPos(&eye);
    // Shifts the lure so that its line eye, not its origin, sits on the line's end. With the lure
    // at (1, 0, 0), the eye at (1, 0.1, 0) and the end at (2, 3, 0), the lure goes to (2, 2.9, 0).
    m_pLure->m_vPos = VecSum(p0, VecDiff(m_pLure->m_vPos, eye));
    float angles[3];
    GetOrientationAngle(&dir, angles);
    m_pLure->m_vAngles = tVect3(angles[0], angles[1], angles[2]);
    unguard;
}

void cObjFishingRod::HoldLineToBait()
{
    cPhysBase* end = m_pReel ? m_pReel->GetModel(0) : nullptr;
    if (!end || !m_pLure)
        return;
    tVect3 eye = m_pLure->m_vPos;
    if (m_pLure->m_pLineBone)
        m_pLure->m_pLineBone->GetPos(&eye);
    const tVect3 d = VecDiff(eye, PosOf(end));
    if (Length(d) < kDeadZone)
        return;
    tVect3 speed;
    end->GetLinearSpeed(&speed);
    // A damped spring draws the line's end to the lure, and the lure gets a tenth of the spring's
    // pull back. A gap of 0.05 pulls the end with 5 and the lure with 0.5, before damping.
    AddForce(end, VecDiff(VecTimes(d, kSpringStiffness), VecTimes(speed, kSpringDamping)));
    const tVect3 g = VecTimes(d, -kLureReaction);
    if (Length(g) > kReactionThreshold)
        m_pLure->SetForce(cObjFishingBait::FORCE_LINE, g.x, g.y, g.z);
}

// The line only follows here: no force goes back to the lure, because the fish decides where it
// is.
void cObjFishingRod::HoldBaitToFish()
{
    cPhysBase* end = m_pReel ? m_pReel->GetModel(0) : nullptr;
    if (!end || !m_pLure)
        return;
    const tVect3 d = VecDiff(m_pLure->m_vPos, PosOf(end));
    if (Length(d) >= kDeadZone && m_pLure->m_pBiteFish)
        AddForce(end, VecTimes(d, kSpringStiffness));
}

bool cObjFishingRod::GetCastPos(tVect3* out) const
{
    if (!m_pReel || !out)
        return false;
    m_pReel->GetCastPos(out);
    return true;
}

// The straight distance from tip to lure, not the line paid out; tension and retrieve compare the
// two. Without a lure it is 0.
float cObjFishingRod::GetThrowDist() const
{
    return m_pLure ? Length(VecDiff(m_pLure->m_vPos, GetTipPos())) : 0.0f;
}

// ---- tension, drag and retrieving ----

float cObjFishingRod::GetLineLen() const
{
    return m_pReel ? m_pReel->GetLineLen() : 0.0f;
}

bool cObjFishingRod::IsReelComplete() const
{
    return m_pReel && m_pReel->IsReelComplete();
}

void cObjFishingRod::CalcLineTension()
{
    if (!m_pLure) {
        m_fLineTension = 0.0f;
        return;
    }
    // An emptied line has no length to be stretched beyond: no pull.
    const float length = GetLineLen();
    // The stretch as a share of the line's length: 10 of line with the lure 11 away gives 0.1. A
    // fish as heavy as the breaking weight doubles that to 0.2. A slack line comes out negative
    // and is clamped to 0.
    float target = length < kShortestLine ? 0.0f : (GetThrowDist() - length) / length;
    if (cObjBaseFish* fish = m_pLure->m_pBiteFish) {
        fish->CalculateMass();
        target *= fish->m_fMass / m_fBreakingWeight + 1.0f;
    }
    target = std::clamp(target, 0.0f, 1.0f);
    const float old = m_fLineTension;
    float next = old + m_fFrameTime * kSmoothing * (target - old);
    // Frames longer than a sixth of a second would step past the target. From 0.5 toward 0.2 with
    // 0.25 s the step gives 0.05, so the tension is set to 0.2.
    if ((next < target && next < old) || (next > target && next > old))
        next = target;
    m_fLineTension = next;
}

void cObjFishingRod::UpdateReelDrag()
{
    guard(cObjFishingRod::UpdateReelDrag);
    m_bDragging = 0;
    cTackleAngler* angler = Angler();
    if (angler && angler->CanDrag() && m_pReel) {
        // The setting is clamped because it indexes the thresholds, 1 to 5 for entries 0 to 4.
        const int setting = std::clamp(int(m_nDrag), 1, 5);
        const float excess = m_fLineTension - DRAG_THRESHOLDS[setting - 1];
        if (excess >= 0.0f) {
            // The extra 0.1 makes the drag slip even exactly at its threshold. At 0.2 above it, a
            // frame of 0.02 s releases 0.006.
            m_pReel->ReleaseReel((excess + kDragOvershoot) * m_fFrameTime);
            m_bDragging = 1;
        }
    }
    // The angler is told at every call, also when nothing slipped, so it hears when the drag
    // stops.
    if (angler)
        angler->Dragging(m_bDragging);
    unguard;
}

void cObjFishingRod::UpdateRetrieveSpeed()
{
    // Speeds up by 0.5 a second to the limit of g_fReelSpeed. A negative limit is raised to 0,
    // since std::clamp needs its bounds in order.
    m_fRetrieveSpeed = std::clamp(m_fRetrieveSpeed + m_fFrameTime * kRetrieveAccel, 0.0f, std::max(0.0f, g_fReelSpeed));
}

void cObjFishingRod::Retrieve()
{
    guard(cObjFishingRod::Retrieve);
    if (m_bLaunched)
        EndLaunch(0);
    if (!m_pReel)
        return;
    const float length = GetLineLen();
    const float ratio = length < kShortestLine ? 0.0f : GetThrowDist() / length;
    // Below nine tenths of its length the line is slack and comes in at 5 at once. When it
    // tightens, UpdateRetrieveSpeed clamps that speed to the reel's own limit.
    if (ratio > kSlackRatio)
        UpdateRetrieveSpeed();
    else
        m_fRetrieveSpeed = kFastRetrieve;
    m_pReel->Retrieve(m_fRetrieveSpeed * m_fFrameTime, kTrimFloor);
    // Retrieving can change which particle is last, so the tip link is tied to the new one.
    UpdateDynaSkel(DynaSkeleton(), 0.0f, 0);
    unguard;
}

void cObjFishingRod::Break(int arg)
{
    guard(cObjFishingRod::Break);
    if (m_bLaunched)
        EndLaunch(0);
    if (m_pReel)
        m_pReel->Brake(float(arg));
    Retrieve();
    unguard;
}

void cObjFishingRod::RetrieveAll()
{
    guard(cObjFishingRod::RetrieveAll);
    EndLaunch(0);
    if (m_pReel)
        while (m_pReel->m_nLastBone >= 0)
            m_pReel->Retrieve(kFullRetrieve, 0);
    RemoveTipLink();
    unguard;
}

void cObjFishingRod::ReelIn()
{
    cModelPart* part = m_pModel ? m_pModel->GetPart(0) : nullptr;
    cBodyStateMachine* machine = part ? part->m_pstmBody : nullptr;
    // Only an idle rod changes state, so repeated calls do not start the reeling animation over.
    if (machine && strcasecmp(machine->GetCurrentState(), "Idle") == 0)
        machine->GotoState("Reel");
}

void cObjFishingRod::ReelOff()
{
    guard(cObjFishingRod::ReelOff);
    cModelPart* part = m_pModel ? m_pModel->GetPart(0) : nullptr;
    cBodyStateMachine* machine = part ? part->m_pstmBody : nullptr;
    if (machine && strcasecmp(machine->GetCurrentState(), "Reel") == 0)
        machine->GotoState("Idle");
    // Set before Break, whose closing Retrieve ramps a tight line up from this value.
    SetRetrieveSpeed(0.0f);
    Break(1);
    unguard;
}

float cObjFishingRod::GetReelAnimSpeed() const
{
    if (!CanReel())
        return 0.0f;
    // A "reel_spd" of 0 or less would divide by nothing: the animation plays whole.
    if (g_fReelSpeed <= 0.0f)
        return 1.0f;
    // The share of full reel speed: 2 of 8 plays at 0.25. The fast retrieve of a slack line can
    // exceed the reel's speed and is held at 1.
    return std::clamp(m_fRetrieveSpeed / g_fReelSpeed, 0.0f, 1.0f);
}

void cObjFishingRod::SetLineMass(float endMass, float boneMass)
{
    if (!m_pReel)
        return;
    const int count = m_pReel->m_nModels;
    if (count <= 0)
        return;
    if (cPhysBase* end = m_pReel->GetModel(0))
        end->SetMass(endMass);
    // The last particle is left out, being the one UpdateUnlaunched pins to the rod tip: of 20
    // particles, 0 gets the end mass, 1 to 18 the bone mass, and 19 keeps its own.
    for (int i = 1; i <= count - 2; ++i)
        if (cPhysBase* bone = m_pReel->GetModel(i))
            bone->SetMass(boneMass);
}
