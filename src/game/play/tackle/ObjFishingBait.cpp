/*
 * Moves a fishing lure through its states: at rest, launched, in the water and bitten. Update
 * refreshes the frame's timing and caches and then runs the current state, while SetLureState does
 * the work of changing states and makes or drops the physics body, which the lure has only in the
 * water. Forces given to SetForce wait in channels until ApplyForce blends them, hands them to the
 * body and turns the model. Spawn sets up the model, effects and hooks, so the item, sound and
 * effect names must be given before it.
 */
#include "game/play/tackle/ObjFishingBait.h"

#include <cmath>
#include <cstring>
#include <typeinfo>

#include "engine/anim/Bone.h"
#include "engine/anim/DynaControlLink.h"
#include "engine/anim/DynaSkeleton.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/math/OOBB.h"
#include "engine/dynamics/collide/CollModel.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/Model.h"
#include "engine/model/ModelMesh.h"
#include "engine/model/ModelUtil.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/body/PhysState.h"
#include "engine/physics/object/PhysicsObject.h"
#include "engine/physics/pointmass/PhysMov.h"
#include "engine/render/front/Render.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/BspPasses.h"
#include "engine/world/LevelState.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/BaitItem.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/LureColors.h"
#include "game/base/module/ModHelpers.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/host/ClientMessages.h"
#include "game/play/host/Vegetation.h"
#include "game/play/host/WorldState.h"
#include "game/play/tackle/BSMBait.h"
#include "game/play/tackle/LureFxs.h"
#include "game/play/tackle/ModelPaths.h"

IMPLEMENT_ENTITY_CLASS(cObjFishingBait, "obj_fishing_bait", &cObjDynaItem::s_Replicator)

namespace {

// The fish's sight finds its lures by this exact-type cast, cheaper than a cross cast
// for a final class.
cFishLure* LureOfEntity(cObjEntity* entity)
{
    // typeid needs a non-null entity, and a class derived from the lure would yield null here.
    return typeid(*entity) == typeid(cObjFishingBait) ? static_cast<cObjFishingBait*>(entity) : nullptr;
}
[[maybe_unused]] const bool s_bLureCastSet = (SetFishLureCast(LureOfEntity), true);

constexpr float kForceSetBlend = 0.2f;
constexpr float kForceStepBlend = 0.1f;
constexpr float kTurnThreshold = 0.1f;
constexpr float kVerticalCone = 0.996f;
constexpr float kTrackStep = 0.05f;
constexpr float kGroundNear = 0.1f;
constexpr float kBushHalfSize = 0.3f;
constexpr float kBoxMargin = 0.001f;

// The debug darts' colours, alpha in the high byte.
constexpr uint32_t kDartVelocity = 0xFFFFFFFFu;
constexpr uint32_t kDartForward = 0xFF00FFFFu;
constexpr uint32_t kDartDirection = 0xFFFFFF00u;
constexpr uint32_t kDartIdle = 0x0FFF0000u;
constexpr uint32_t kDartDive = 0xFF00FF00u;
constexpr uint32_t kDartSwim = 0xFF0000FFu;
constexpr uint32_t kDartLine = 0xFFFF00FFu;
constexpr float kForceDartScale = 0.2f;
constexpr float kDirectionDartScale = 0.1f;

// v taken to the world by the rows of m: the row-vector product v x m.
tVect3 RowTimes(const tVect3& v, const float* m)
{
    return tVect3(v.x * m[0] + v.y * m[3] + v.z * m[6], v.x * m[1] + v.y * m[4] + v.z * m[7],
                  v.x * m[2] + v.y * m[5] + v.z * m[8]);
}

void YawRows(float yaw, float* m)
{
    const float c = std::cos(yaw), s = std::sin(yaw);
    // A yaw of atan2(x, z) puts the horizontal direction in the third row. For (1, 0, 0) the yaw
    // is a quarter turn, and the third row becomes (1, 0, 0).
    const float rows[9] = { c, 0.0f, -s, 0.0f, 1.0f, 0.0f, s, 0.0f, c };
    std::memcpy(m, rows, sizeof rows);
}

// Turns a unit direction toward another by a fraction of the angle between them;
// the whole way from a fraction of 1 on.
tVect3 LerpDirs(const tVect3& from, const tVect3& to, float fraction)
{
    if (fraction >= 1.0f)
        return to;
    const float cosAngle = std::fmax(-1.0f, std::fmin(1.0f, VecDot(from, to)));
    const float angle = std::acos(cosAngle);
    const float sinAngle = std::sin(angle);
    // Equal or opposite directions have no usable sine to divide by, so the nearer end is taken: a
    // fraction of 0.1 returns from.
    if (sinAngle < 1e-6f)
        return fraction > 0.5f ? to : from;
    const float a = std::sin((1.0f - fraction) * angle) / sinAngle;
    const float b = std::sin(fraction * angle) / sinAngle;
    return VecSum(VecTimes(from, a), VecTimes(to, b));
}

// Rows right, up and forward of the orientation looking along the forward axis.
void GetOrientationMat(const tVect3& forward, float* m)
{
    tVect3 right(forward.z, 0.0f, -forward.x);
    if (!VecNormalize(&right))
        right = g_vAxisX;
    const tVect3 up = VecCross(forward, right);
    const float rows[9] = { right.x, right.y, right.z, up.x, up.y, up.z, forward.x, forward.y, forward.z };
    std::memcpy(m, rows, sizeof rows);
}

float Length(const tVect3& v) { return VecLength(&v); }

} // namespace

cObjFishingBait::cObjFishingBait()
{
    m_State.m_abyCustom[0] = GAME_CLASS;
    m_pModel = nullptr;
    m_pPhysObj = nullptr;
}

cObjFishingBait::~cObjFishingBait()
{
    delete m_pFxs;
    m_pFxs = nullptr;
    CopyString(&m_szSound, nullptr);
    for (tLureFxDef& def : m_aFxDefs) {
        CopyString(&def.m_szFx, nullptr);
        CopyString(&def.m_szFxSound, nullptr);
    }
}

void cObjFishingBait::Destroy()
{
    delete this;
}

void cObjFishingBait::DestroyPhysModel()
{
    delete m_pPhysObj;
    m_pPhysObj = nullptr;
}

cTackleAngler* cObjFishingBait::Angler() const
{
    if (!m_pParent || m_pParent->m_State.m_abyCustom[0] != cTackleAngler::ANGLER_GAME_CLASS)
        return nullptr;
    // The fish ask this of every lure for every fish each frame, and a cross cast walks
    // the angler's whole hierarchy: it is made once per parent and class.
    const std::type_info* type = &typeid(*m_pParent);
    // Comparing the class as well as the pointer catches a different kind of entity at the address
    // of a deleted parent. A null result is cached too.
    if (m_pParent != m_pAnglerOf || type != m_pAnglerOfType) {
        m_pAngler = dynamic_cast<cTackleAngler*>(m_pParent);
        m_pAnglerOf = m_pParent;
        m_pAnglerOfType = type;
    }
    return m_pAngler;
}

int cObjFishingBait::OwnerClient() const
{
    const cTackleAngler* angler = Angler();
    return angler ? angler->AnglerClientId() : -1;
}

// Picks the model name and scale for an item number and returns that number, or -2 on failure. A
// failure leaves the model name alone, but m_fScale is reset first in any case.
int cObjFishingBait::UseLureGameItem(int item)
{
    guard(cObjFishingBait::UseLureGameItem);
    m_fScale = 1.0f;
    // The range check comes before the cast, since 65541 cut to 16 bits would read as item 5.
    cGameItem* found = g_pGameDataManager && item >= 0 && item <= 0xFFFF
                           ? g_pGameDataManager->GetGameItem(static_cast<uint16_t>(item))
                           : nullptr;
    auto* lure = dynamic_cast<cBaitItem*>(found);
    if (!lure || lure->m_cType != ITEM_TYPE_BAIT)
        return -2;
    char variant[MODEL_NAME_SIZE] = {};
    if (!lure->GetModelName(item - lure->GetFirstIndex(), variant, sizeof variant, &m_fScale) || !*variant)
        return -2;
    m_fLureLen = lure->m_fBaseLen * m_fScale;
    char path[MODEL_NAME_SIZE] = {};
    if (!GetLurePath(variant, path, sizeof path))
        return -2;
    CopyString(&m_pszModelName, path);
    return item;
    unguard;
}

void cObjFishingBait::Spawn()
{
    guard(cObjFishingBait::Spawn);
    SetScriptClassName("cScrBait");
    cObjDynaItem::Spawn();
    if (!m_pModel)
        SetModel(DEFAULT_SKIN);
    if (m_pModel) {
        const tVect3 scale(m_fScale, m_fScale, m_fScale);
        m_pModel->SetScaleRel(&scale);
        // The part's animations keep playing while the skeleton is under physics.
        if (cModelPart* part = m_pModel->GetPart(0))
            part->m_wFlags |= cModelPart::FLAG_UNDER_PHYSICS;
        m_pLineBone = m_pModel->FindBone("line");
        m_pCenterBone = m_pModel->FindBone("mass_center");
        m_pCenterBone1 = m_pModel->FindBone("mass_center1");
    }
    // Half the model's box, scaled: an extent of 0.2 at scale 1.5 gives 0.15. It must be read
    // before UpdateAABB, which rewrites m_AABB from this very size.
    m_vHalfSize = VecTimes(VecDiff(m_AABB.max, m_AABB.min), 0.5f * m_fScale);

    m_pFxs = new cLureFxs;
    m_pFxs->Init(this);
    if (m_szSound && *m_szSound)
        m_pFxs->LoadSnd(m_szSound);
    CopyString(&m_szSound, nullptr);
    for (int slot = 0; slot < 2; ++slot) {
        tLureFxDef& def = m_aFxDefs[slot];
        m_pFxs->LoadFX(slot, def.m_szFx, def.m_szFxSound);
        CopyString(&def.m_szFx, nullptr);
        CopyString(&def.m_szFxSound, nullptr);
    }
    // Loading a blended model sets the blended-drawing bits.
    m_nEntityFlags &= ~0x300;
    InitHooks();
    unguard;
}

// The state logic runs only for an active or activating lure. m_fSpeed is measured at the end, so
// everything before it, the reel sound included, uses the speed measured last.
void cObjFishingBait::Update(float dt)
{
    guard(cObjFishingBait::Update);
    m_fDeltaTime = dt;
    m_fTrackTime += dt;
    m_bFwdSpeedValid = 0;
    m_bHeadingValid = 0;
    if (m_pFxs && m_pFxs->HasSound()) {
        const bool running = m_pBSM && (m_pBSM->currentState == cBSMBait::CS_REEL ||
                                        m_pBSM->currentState == cBSMBait::CS_PULL);
        if (running)
            m_pFxs->PlaySnd(m_fSpeed);
        else
            m_pFxs->StopSnd();
    }
    if (m_pFxs)
        m_pFxs->Update(dt);
    cObjItem::Update(dt);

    const int state = GetState();
    if (state != STATE_ACTIVE && state != STATE_ACTIVATING) {
        // Moved meanwhile by its holder: the next active update has no step to measure.
        m_bPrevPosValid = 0;
        return;
    }
    UpdateLureStates();
    UpdateMovingBushes();
    // The body's own velocity is preferred; without a body the speed is the distance moved over
    // dt, so 0.05 in 0.02 s is 2.5. A zero dt or no earlier position gives 0.
    if (m_pPhysObj && m_pPhysObj->m_pBody && m_pPhysObj->m_pBody->m_pNewState)
        m_fSpeed = Length(m_pPhysObj->m_pBody->m_pNewState->m_vLinearSpeed);
    else
        m_fSpeed = dt > 0.0f && m_bPrevPosValid ? Length(VecDiff(m_vPos, m_vPrevPos)) / dt : 0.0f;
    m_vPrevPos = m_vPos;
    m_bPrevPosValid = 1;
    unguard;
}

// Sends the delayed water notice to the angler, then runs the step of the current state. The
// notice counts down in the water or during a bite and is dropped if the lure goes back to rest or
// is launched again before it is due.
void cObjFishingBait::UpdateLureStates()
{
    if (m_bWaterPending) {
        if (m_nLureState == LURESTATE_WATER || m_nLureState == LURESTATE_BITE) {
            m_fWaterTimer -= m_fDeltaTime;
            if (m_fWaterTimer < 0.0f) {
                if (cTackleAngler* angler = Angler())
                    angler->LureInWater(1);
                m_bWaterPending = 0;
            }
        } else {
            m_bWaterPending = 0;
        }
    }
    switch (m_nLureState) {
    case LURESTATE_LAUNCH:
        UpdateLaunchState();
        break;
    case LURESTATE_WATER:
        ApplyForce(m_fDeltaTime);
        break;
    case LURESTATE_BITE:
        UpdateBiteState();
        break;
    default:
        break;
    }
}

void cObjFishingBait::UpdateLaunchState()
{
    // The lure counts as landed once its lower side meets the water: with the level at 10 and a
    // half height of 0.05, at y = 10.05 and below.
    if (m_vPos.y > g_fWaterLevel + m_vHalfSize.y)
        return;
    m_fWaterTimer = WATER_NOTICE_DELAY;
    m_bWaterPending = 1;
    SetLureState(LURESTATE_WATER);
}

// Does the work of entering a state and stores the new state last, so code called from here still
// sees the old one. Entering the same state again repeats its work.
void cObjFishingBait::SetLureState(uint8_t state)
{
    guard(cObjFishingBait::SetLureState);
    switch (state) {
    case LURESTATE_STAY:
    case LURESTATE_LAUNCH:
        Reset();
        if (m_pBiteFish) {
            m_pBiteFish->LureDetach();
            m_pBiteFish = nullptr;
        }
        break;
    case LURESTATE_WATER: {
        if (g_pAiManager)
            g_pAiManager->AddLure(GetSlot());
        cTackleAngler* angler = Angler();
        if (angler && m_pModel) {
            float rot[9];
            // The model is faced to the angler before the body is made, because CreatePhysObject
            // takes the starting m_vDir from the model and ApplyForce then turns the model by
            // m_vDir.
            YawRows(std::atan2(angler->AnglerPos().x - m_vPos.x, angler->AnglerPos().z - m_vPos.z), rot);
            m_pModel->SetRot(rot);
        }
        CreatePhysObject(true);
        // The body is put on the surface whatever height the lure had, also when Bite(nullptr)
        // returns it to the water.
        if (m_pPhysObj)
            m_pPhysObj->SetPosition(tVect3(m_vPos.x, g_fWaterLevel, m_vPos.z));
        if (angler)
            angler->Brake(0, 1);
        break;
    }
    case LURESTATE_BITE:
        // A bitten lure follows the fish's tag in UpdateBiteState, so it must have no body to move
        // it.
        CreatePhysObject(false);
        break;
    default:
        break;
    }
    m_nLureState = state;
    unguard;
}

// Takes the lure out of play: reports the bite as over, drops the body, removes the lure from the
// fish AI and detaches it. m_pBiteFish is left to SetLureState, which releases the fish
// afterwards.
void cObjFishingBait::Reset()
{
    guard(cObjFishingBait::Reset);
    if (ClientMessages() && Angler())
        ClientMessages()->SvSendFishBite(OwnerClient(), 0);
    CreatePhysObject(false);
    if (g_pAiManager)
        g_pAiManager->RemoveLure(GetSlot());
    Detach();
    unguard;
}

void cObjFishingBait::Activate(int on)
{
    SetLureState(LURESTATE_STAY);
    ActivatePhysicsControl(on);
    cObjItem::Activate(on);
}

void cObjFishingBait::ForceDeactivate()
{
    Detach();
    CreatePhysObject(false);
    ActivatePhysicsControl(0);
    if (g_pAiManager)
        g_pAiManager->RemoveLure(GetSlot());
    cObjItem::ForceDeactivate();
}

void cObjFishingBait::RodMount(cObjEntity* rod, uint8_t mounted)
{
    m_pRod = rod;
    m_bMounted = mounted;
}

void cObjFishingBait::CheckPhysics()
{
    guard(cObjFishingBait::CheckPhysics);
    cObjScriptedEntity::CheckPhysics();
    UpdateHooks();
    // A move is recorded only once the lure is more than 0.05 from the last tracked point: of
    // three steps of 0.02 in a line, the third, at 0.06, records them together with the time they
    // took. Slow drift thus adds up and is not lost.
    const tVect3 step = VecDiff(m_vPos, m_vTrackPos);
    if (Length(step) > kTrackStep) {
        m_vTrackMove = step;
        m_vTrackPos = m_vPos;
        m_fTrackMoveTime = m_fTrackTime;
        m_fTrackTime = 0.0f;
    }
    unguard;
}

uint8_t cObjFishingBait::GetLureAiType() const
{
    cTackleAngler* angler = Angler();
    if (!angler || !g_pGameDataManager || angler->AnglerBait() < 0 || angler->AnglerBait() > 0xFFFF)
        return 0;
    auto* lure = dynamic_cast<cBaitItem*>(g_pGameDataManager->GetGameItem(static_cast<uint16_t>(angler->AnglerBait())));
    tBaitAspect* aspect = nullptr;
    tBaitDim* dim = nullptr;
    if (!lure || !lure->GetAspectAndDim2(angler->AnglerBait(), &aspect, &dim) || !aspect ||
        aspect->m_byColor >= LURE_COLOR_COUNT)
        return 0;
    return static_cast<uint8_t>(g_aLureColors[aspect->m_byColor].m_nAiType);
}

int cObjFishingBait::GetLureItemIndex() const
{
    cTackleAngler* angler = Angler();
    if (!angler || !g_pGameDataManager || angler->AnglerBait() < 0 || angler->AnglerBait() > 0xFFFF)
        return -1;
    cGameItem* item = g_pGameDataManager->GetGameItem(static_cast<uint16_t>(angler->AnglerBait()));
    if (!item)
        return -1;
    // The item is looked up a second time by its base name because that lookup also reports the
    // index in the list; -1 means no angler, bait or match.
    int listIndex = -1;
    return g_pGameDataManager->GetGameItem(item->GetBaseName(), &listIndex) ? listIndex : -1;
}

// Water physics.

void cObjFishingBait::CreatePhysObject(bool create)
{
    guard(cObjFishingBait::CreatePhysObject);
    // Asking for the state the lure is already in does nothing, so callers may repeat the call,
    // and the water effect plays only on a real change.
    if (create && !m_pPhysObj) {
        auto* body = new cPhysicsObject(int32_t(2), int32_t(0));
        body->m_pCallbackOwner = this;
        body->m_pfnOnCollision = &cObjFishingBait::OnCollision;
        body->m_dwNotifyFlags = 2;
        if (body->m_pBody)
            body->m_pBody->m_dwFlags |= 0x08 | 0x10 | 0x40;
        body->m_dwTestMask = 7;
        body->SetEntity(this);
        body->SetPosition(m_vPos);
        body->SetMass(m_fMass);
        if (body->m_pBody) {
            body->m_pBody->m_fBuoyancy = m_fArchimedes;
            body->m_pBody->m_fWaterFriction = 0.002f;
            body->m_pBody->m_fLinearFriction = 0.0f;
        }
        body->SetDimensions(m_vHalfSize);
        m_pPhysObj = body;
        if (m_pPhysManager)
            LinkWithPhysics(m_pPhysManager);
        body->m_dwCollisionGroup = 0x200;
        if (body->m_pBody)
            body->m_pBody->m_dwFlags &= ~0x04u;
        body->ForceActivateObject();
        UpdateAABB();
        m_nEntityFlags = (m_nEntityFlags & ~0x0008) | 0x0040;
        SetModelState(this, "Idle", 1, 1);
        if (m_pFxs)
            m_pFxs->OnHitWater(m_vPos, m_fSpeed);
        // ApplyForce turns the lure step by step from this direction, so it must start as a unit
        // vector that matches the model.
        m_vDir = ModelForward();
        if (!VecNormalize(&m_vDir))
            m_vDir = g_vAxisZ;
    } else if (!create && m_pPhysObj) {
        UnlinkWithPhysics(1);
        if (m_pPhysObj)
            DestroyPhysModel();
        SetModelState(this, "Hooked", 1, 1);
        if (m_pFxs)
            m_pFxs->OnHitWater(m_vPos, m_fSpeed);
    }
    unguard;
}

tVect3 cObjFishingBait::ModelForward() const
{
    // The model is a root bone: its own rotation is its world one.
    if (!m_pModel)
        return g_vAxisZ;
    const float* rot = m_pModel->GetRotRel();
    return tVect3(rot[6], rot[7], rot[8]);
}

const float* cObjFishingBait::Heading()
{
    // The matrix is kept until Update or ApplyForce marks it stale. It holds the yaw alone, so a
    // forward force stays horizontal when the lure noses up or down.
    if (!m_bHeadingValid) {
        const tVect3 forward = ModelForward();
        YawRows(forward.x == 0.0f && forward.z == 0.0f ? 0.0f : std::atan2(forward.x, forward.z), m_mHeading);
        m_bHeadingValid = 1;
    }
    return m_mHeading;
}

void cObjFishingBait::SetChannel(int channel, float x, float y, float z, float scale)
{
    tLureForce& f = m_aForces[channel];
    // The request is turned from the lure's heading into the world, then keeps a fifth of the
    // force applied last: 1 applied and 2 requested give 1.8.
    f.m_vForce = VecTimes(RowTimes(tVect3(x, y, z), Heading()), scale);
    f.m_vForce = VecSum(f.m_vForce, VecTimes(VecDiff(f.m_vApplied, f.m_vForce), kForceSetBlend));
}

// Stores a request for the next ApplyForce, which clears it. The switch compares the whole mask,
// so each call must name a single channel, whose bit ApplyForce tests as 1 << channel.
void cObjFishingBait::SetForce(uint32_t mask, float x, float y, float z)
{
    if (!m_pPhysObj || !m_pModel)
        return;
    switch (mask) {
    case FORCE_IDLE:
        // At or above the surface nothing is stored, but the bit is still set, so ApplyForce lets
        // the last idle force fade to a tenth instead of cutting it at once.
        if (g_fWaterLevel - m_vPos.y > 0.0f)
            SetChannel(CHANNEL_IDLE, x, y, z, 1.0f);
        break;
    case FORCE_DIVE:
        SetChannel(CHANNEL_DIVE, x, y, z, 1.0f);
        break;
    case FORCE_SWIM:
        SetChannel(CHANNEL_SWIM, x, y, z, GetPosZSpd());
        break;
    case FORCE_LINE:
        m_aForces[CHANNEL_LINE].m_vForce = tVect3(x, y, z);
        break;
    default:
        break;
    }
    m_nForceMask |= static_cast<uint8_t>(mask);
}

void cObjFishingBait::SetOrientation(float y, float z)
{
    m_vDesiredDir = RowTimes(tVect3(0.0f, y, z), Heading());
}

tVect3 cObjFishingBait::LinePoint()
{
    if (!m_pLineBone)
        return m_vPos;
    tVect3 p;
    m_pLineBone->GetPos(&p);
    return p;
}

// Spends the waiting requests: blends the requested channels, gives the forces to the body and
// turns the model toward where they pull. A channel without a request drops to zero at once.
void cObjFishingBait::ApplyForce(float dt)
{
    guard(cObjFishingBait::ApplyForce);
    if (!m_pPhysObj)
        return;
    // k is 1 at 60 frames a second and 2 at 30, which scales forces given per sixtieth of a second
    // to the length of this frame.
    const float k = dt * 60.0f;
    tVect3 sum = g_vZero;
    for (int channel = 0; channel < CHANNELS; ++channel) {
        tLureForce& f = m_aForces[channel];
        if (m_nForceMask & (1u << channel)) {
            f.m_vForce = VecTimes(f.m_vForce, k);
            // A second blend keeps a tenth of the last applied force. At k = 1 the 1.8 that
            // SetChannel made of 1 and 2 becomes 1.72.
            f.m_vForce = VecSum(f.m_vForce, VecTimes(VecDiff(f.m_vApplied, f.m_vForce), kForceStepBlend));
            if (channel == CHANNEL_LINE) {
                const tVect3 centre = m_pPhysObj->m_pPosition ? *m_pPhysObj->m_pPosition : m_vPos;
                // The line pulls at its own bone, off the centre, so this force can also turn the
                // body; the others act together without an offset.
                m_pPhysObj->AddInstForce(f.m_vForce, VecDiff(LinePoint(), centre));
            } else {
                sum = VecSum(sum, f.m_vForce);
            }
        }
        f.m_vApplied = f.m_vForce;
        f.m_vForce = g_vZero;
    }
    m_pPhysObj->AddInstForce(sum);
    m_nForceMask = 0;

    if (k > 0.0f) {
        // Dividing by k takes the frame length back out of the force, so the threshold means the
        // same at any frame rate.
        const tVect3 d = VecTimes(VecSum(sum, m_aForces[CHANNEL_LINE].m_vApplied), 1.0f / k);
        const float len = Length(d);
        if (len > kTurnThreshold) {
            // The harder the pull, the more the wanted direction follows it, up to the clamp: a
            // length of 0.6 and a coefficient of 0.5 give 0.25. Forces up to the threshold leave
            // the direction alone.
            const float t = std::fmin((len - kTurnThreshold) * m_fForceOrientCoef, m_fForceOrientClamp);
            m_vDesiredDir = VecSum(m_vDesiredDir, VecTimes(VecDiff(VecTimes(d, 1.0f / len), m_vDesiredDir), t));
            if (Length(m_vDesiredDir) != 0.0f)
                VecNormalize(&m_vDesiredDir);
        }
    }
    const tVect3 oldDir = m_vDir;
    // A tenth of the remaining angle is turned at k = 1; a frame of a sixth of a second or longer
    // turns all of it.
    m_vDir = LerpDirs(m_vDir, m_vDesiredDir, k * 0.1f);
    // Within about 5 degrees of vertical the turn is undone, because there the heading and the
    // right axis of GetOrientationMat lose their meaning.
    if (std::fabs(m_vDir.y) > kVerticalCone)
        m_vDir = oldDir;
    if (m_pModel) {
        float rot[9];
        GetOrientationMat(m_vDir, rot);
        m_pModel->SetRot(rot);
    }
    m_bHeadingValid = 0;
    m_bFwdSpeedValid = 0;
    // A fast lure makes its hooks trail steadily, a slow one lets them swing.
    const float s = GetPosZSpd();
    if (s != 0.0f) {
        // This gives 0.75 at a speed of 1 and is held at 0.1 from 4.25 on. At zero speed the hooks
        // keep their last damping.
        const float retention = std::fmax(0.95f - 0.2f * s, 0.1f);
        for (int i = 0; i < m_nHooks; ++i)
            m_aHooks[i].m_pFreeEnd->SetDamping(retention);
    }
    unguard;
}

// Forward speed divided by the scale, so 3 along the forward axis at scale 1.5 gives 2. Moving
// backwards counts as 0, and so does having no body.
float cObjFishingBait::GetPosZSpd()
{
    if (!m_pPhysObj || !m_pModel || !m_pPhysObj->m_pBody || !m_pPhysObj->m_pBody->m_pNewState)
        return 0.0f;
    if (!m_bFwdSpeedValid) {
        const tVect3 forward = ModelForward();
        const float speed = VecDot(m_pPhysObj->m_pBody->m_pNewState->m_vLinearSpeed, forward) / m_fScale;
        m_fFwdSpeed = speed > 0.0f ? speed : 0.0f;
        m_bFwdSpeedValid = 1;
    }
    return m_fFwdSpeed;
}

// Ground and object hits are told apart by height alone: with terrain at 5, a lure at 5.08 hits
// the ground and one at 5.2 an object. The ground effect is placed on the terrain, the other at
// the lure.
void cObjFishingBait::OnCollision(void* owner, void* other)
{
    auto* lure = static_cast<cObjFishingBait*>(owner);
    if (!lure || !lure->m_pFxs)
        return;
    cTerrain* terrain = g_pLevel ? BspTerrain(*g_pLevel) : nullptr;
    float ground = 0.0f;
    // A level without terrain has no ground to hit: the level's geometry was hit.
    if (terrain && terrain->GetHeight(&ground, lure->m_vPos.x, lure->m_vPos.z) &&
        std::fabs(ground - lure->m_vPos.y) < kGroundNear)
        lure->m_pFxs->OnHitTerrain(tVect3(lure->m_vPos.x, ground, lure->m_vPos.z));
    else
        lure->m_pFxs->OnHitObject(lure->m_vPos);
}

void cObjFishingBait::UpdateMovingBushes()
{
    if (!m_pPhysObj || !Vegetation())
        return;
    tOOBB box;
    MakeBox(kBushHalfSize, kBushHalfSize, kBushHalfSize, &box);
    box.m_vPosition = m_vPos;
    TransformBox(&box);
    Vegetation()->UpdateBushes(this, &box, 0, 0);
}

void cObjFishingBait::OnTouchBush()
{
    if (m_pFxs)
        m_pFxs->OnHitVegetation();
}

// Reports the request waiting for the next ApplyForce, which clears it, so the value is 0 right
// after that step. It is scaled against a sixtieth of a second: at 60 frames a second it is the
// force itself, at 30 half of it.
float cObjFishingBait::GetLineForce() const
{
    if (m_fDeltaTime <= 0.0f)
        return 0.0f;
    return Length(m_aForces[CHANNEL_LINE].m_vForce) / m_fDeltaTime * 0.016666668f;
}

void cObjFishingBait::LoadSound(const char* name)
{
    if (name && *name)
        CopyString(&m_szSound, name);
}

void cObjFishingBait::LoadFX(int slot, const char* fx, const char* sound, int position, int aboveWaterOnly)
{
    if (slot < 0 || slot > 1)
        return;
    tLureFxDef& def = m_aFxDefs[slot];
    // An empty name keeps the one given before.
    if (fx && *fx)
        CopyString(&def.m_szFx, fx);
    if (sound && *sound)
        CopyString(&def.m_szFxSound, sound);
    def.m_nFxPos = static_cast<uint8_t>(position);
    def.m_bAboveWaterOnly = static_cast<uint8_t>(aboveWaterOnly);
}

// False means that the effect must not be played: a wrong slot, a camera under water for an effect
// meant for above it, or a position whose bone the model lacks.
bool cObjFishingBait::GetFxPos(int slot, tVect3* out)
{
    if (slot < 0 || slot > 1)
        return false;
    const tLureFxDef& def = m_aFxDefs[slot];
    if (def.m_bAboveWaterOnly && g_bCameraInWater)
        return false;
    cBoneStatic* bone = nullptr;
    switch (def.m_nFxPos) {
    case cBSMBait::FXPOS_FRONT:
        bone = m_pLineBone;
        break;
    case cBSMBait::FXPOS_CENTER:
        bone = m_pCenterBone;
        break;
    case cBSMBait::FXPOS_BACK:
        // InitHooks sets this bone only when it found a hook, so a lure without hooks has no back
        // effect.
        bone = m_pBackBone;
        break;
    default:
        break;
    }
    if (!bone)
        return false;
    bone->GetPos(out);
    return true;
}

void cObjFishingBait::PlayFX(int slot)
{
    guard(cObjFishingBait::PlayFX);
    tVect3 at;
    if (m_pFxs && GetFxPos(slot, &at))
        m_pFxs->PlayFX(slot, at, m_fSpeed);
    unguard;
}

// Drawing.

void cObjFishingBait::Draw()
{
    guard(cObjFishingBait::Draw);
    // Only the main pass draws the lure, so its effects are not drawn or queued again by the
    // others.
    if (!BspDrawingMainPass())
        return;
    cObjScriptedEntity::Draw();
    if (m_pFxs)
        m_pFxs->Draw();
    unguard;
}

void cObjFishingBait::HUD_Draw()
{
    guard(cObjFishingBait::HUD_Draw);
    UpdateHooks();
    cObjScriptedEntity::Draw();
    unguard;
}

void cObjFishingBait::UpdateAABB()
{
    const tVect3 margin(kBoxMargin, kBoxMargin, kBoxMargin);
    // The box is built from the half size without regard to rotation.
    const tVect3 half = VecSum(m_vHalfSize, margin);
    m_AABB.min = VecDiff(m_vPos, half);
    m_AABB.max = VecSum(m_vPos, half);
}

void cObjFishingBait::DrawDebug()
{
    guard(cObjFishingBait::DrawDebug);
    if (!m_pPhysObj || !g_pRender)
        return;
    const auto dart = [](const tVect3& from, tVect3 direction, uint32_t colour, float length) {
        if (VecLength(&direction) != 0.0f)
            VecNormalize(&direction);
        g_pRender->DrawDart(&from, &direction, colour, length);
    };
    const tVect3 velocity = m_pPhysObj->m_pBody && m_pPhysObj->m_pBody->m_pNewState
                                ? m_pPhysObj->m_pBody->m_pNewState->m_vLinearSpeed
                                : g_vZero;
    dart(m_vPos, velocity, kDartVelocity, Length(velocity));
    dart(m_vPos, ModelForward(), kDartForward, GetPosZSpd());
    dart(m_vPos, m_vDir, kDartDirection, kDirectionDartScale * Length(m_vDir));
    const tVect3 line = LinePoint();
    const struct { const tVect3& from; int channel; uint32_t colour; } forces[] = {
        { m_vPos, CHANNEL_IDLE, kDartIdle },
        { m_vPos, CHANNEL_DIVE, kDartDive },
        { line, CHANNEL_SWIM, kDartSwim },
        { line, CHANNEL_LINE, kDartLine },
    };
    for (const auto& force : forces) {
        // The darts show what ApplyForce applied last, k included; a force of 2 is drawn 0.4 long.
        const tVect3& applied = m_aForces[force.channel].m_vApplied;
        dart(force.from, applied, force.colour, kForceDartScale * Length(applied));
    }
    unguard;
}

// The hooks.

cDynaSkeleton* cObjFishingBait::DynaSkeleton() const
{
    auto* mesh = dynamic_cast<cModelMesh*>(m_pModel);
    return mesh ? mesh->m_pDynaSkeleton : nullptr;
}

// Finds up to three hooks, each an eye bone and an end bone joined by a control link, and packs
// them in m_aHooks; only entries below m_nHooks are complete. A missing bone ends the search,
// while a missing link skips the pair and the next one reuses its entry.
void cObjFishingBait::InitHooks()
{
    guard(cObjFishingBait::InitHooks);
    static const char* const kPairs[3][2] = { { "hook01", "hook04" }, { "hook02", "hook05" }, { "hook03", "hook06" } };
    static const char* const kEyes[3] = { "hook01", "hook02", "hook03" };
    m_nHooks = 0;
    m_pBackBone = nullptr;
    cBoneStatic* tail = m_pModel ? m_pModel->FindBone("tail") : nullptr;
    cDynaSkeleton* skeleton = DynaSkeleton();
    cBoneSkeleton* bones = m_pModel ? m_pModel->m_pSkeleton : nullptr;
    if (!skeleton || !bones)
        return;
    // The eyes are pinned in the frame of "mass_center": without it there is nothing to pin to.
    if (!m_pCenterBone) {
        Printf(CH_AI, "Warning: lure %s has no \"mass_center\"; it gets no hooks\n",
               m_pszModelName ? m_pszModelName : "");
        return;
    }
    skeleton->Rescale();
    const tPhysForce weight = { VecTimes(g_vAxisY, -10.0f), g_vZero };
    for (int pair = 0; pair < 3; ++pair) {
        tLureHook& hook = m_aHooks[m_nHooks];
        cBoneStatic* eye = bones->GetBone(kPairs[pair][0]);
        cBoneStatic* end = bones->GetBone(kPairs[pair][1]);
        hook.m_pEyeBone = eye;
        hook.m_pFixedEnd = hook.m_pFreeEnd = nullptr;
        if (!eye || !end)
            break;
        // Only a pair that a link joins is a hook: pinning and swinging need its particles.
        cDynaControlLink* link = nullptr;
        for (int i = 0; i < skeleton->m_wControlCount && !link; ++i) {
            auto* control = dynamic_cast<cDynaControlLink*>(skeleton->GetControlAt(i));
            if (!control || !control->GetParticleId(0) || !control->GetParticleId(1))
                continue;
            const cBoneStatic* first = control->m_pBone;
            const cBoneStatic* second = control->m_pBone2;
            // A link may name its two bones in either order, so the eye's particle can be number 0
            // or 1.
            if ((first == eye && second == end) || (first == end && second == eye))
                link = control;
        }
        if (!link)
            continue;
        const int fixed = static_cast<cBoneStatic*>(link->m_pBone) == eye ? 0 : 1;
        hook.m_pFixedEnd = link->GetParticleId(fixed);
        hook.m_pFreeEnd = link->GetParticleId(1 - fixed);
        ++m_nHooks;

        m_pCenterBone->MakeTMCurrent();
        float inverse[16];
        ModelMatInv(inverse, m_pCenterBone->GetTM());
        hook.m_pFreeEnd->ModifyPermForce(0, weight);
        hook.m_pFixedEnd->SetMass(0.0f);
        hook.m_pFreeEnd->SetMass(0.001f);
        for (cPhysBase* particle : { hook.m_pFixedEnd, hook.m_pFreeEnd })
            if (cCollModel* coll = particle->GetCollModel())
                coll->m_dwState |= COLL_STATE_OFF;
        tVect3 at;
        hook.m_pFixedEnd->GetPosition(&at);
        // The eye's world position becomes an offset in a bone's frame, from which UpdateHooks
        // works it out again wherever the lure has moved.
        VecMulMat43(&at, inverse, &hook.m_vOffset);
        hook.m_pFreeEnd->SetDamping(0.5f);
        // m_nHooks was raised above, so this is the second hook found: it follows the tail, and
        // its offset is taken again in the tail's frame.
        if (tail && m_nHooks == 2) {
            tail->MakeTMCurrent();
            ModelMatInv(inverse, tail->GetTM());
            VecMulMat43(&at, inverse, &hook.m_vOffset);
            hook.m_pRefBone = tail;
        } else {
            hook.m_pRefBone = m_pCenterBone1 ? m_pCenterBone1 : m_pCenterBone;
        }
    }
    if (m_nHooks > 0)
        m_pBackBone = m_pModel->FindBone(kEyes[m_nHooks - 1]);
    unguard;
}

// Puts each hook eye back on the lure's body: the eye keeps its own rotation and is moved to its
// stored offset from the reference bone. InitHooks has set all these pointers for entries below
// m_nHooks, which is why none is tested.
void cObjFishingBait::UpdateHooks()
{
    cDynaSkeleton* skeleton = DynaSkeleton();
    if (!skeleton || !skeleton->m_bPhysActive)
        return;
    for (int i = 0; i < m_nHooks; ++i) {
        tLureHook& hook = m_aHooks[i];
        hook.m_pEyeBone->MakeTMCurrent();
        float tm[16];
        std::memcpy(tm, hook.m_pEyeBone->GetTM(), sizeof tm);
        hook.m_pRefBone->MakeTMCurrent();
        tVect3 p;
        VecMulMat43(&hook.m_vOffset, hook.m_pRefBone->GetTM(), &p);
        tm[12] = p.x;
        tm[13] = p.y;
        tm[14] = p.z;
        hook.m_pEyeBone->SetTM(tm);
        hook.m_pFixedEnd->SetPosition(p);
        // Current and previous position are set alike, so the pin carries no movement from the
        // jump into the simulation.
        hook.m_pFixedEnd->SetPrevPosition(p);
    }
}

void cObjFishingBait::ActivatePhysicsControl(int on)
{
    cDynaSkeleton* skeleton = DynaSkeleton();
    // Comparing truth values and not the integers makes a repeated call do nothing, even with 2
    // against a stored 1.
    if (!skeleton || (skeleton->m_bPhysActive != 0) == (on != 0))
        return;
    if (on)
        skeleton->PhysActivate(1, 1);
    else
        skeleton->PhysDeactivate(1);
}

// The bite.

void cObjFishingBait::Bite(cObjBaseFish* fish)
{
    // A fish starts the bite; null ends it and puts the lure back in the water with a new body.
    // The client is sent 1 for a bite and 0 for its end.
    guard(cObjFishingBait::Bite);
    if (cTackleAngler* angler = Angler())
        angler->Bite(fish);
    m_pBiteFish = fish;
    if (!fish) {
        Detach();
        m_nHookTag = -1;
        SetLureState(LURESTATE_WATER);
        if (ClientMessages() && Angler())
            ClientMessages()->SvSendFishBite(OwnerClient(), 0);
        return;
    }
    // Entering the bite state drops the body first, and only then is the lure attached to the
    // fish.
    SetLureState(LURESTATE_BITE);
    m_nHookTag = fish->GetHookTag();
    Attach(fish->GetSlot(), m_nHookTag, 1, g_vZero);
    if (ClientMessages() && Angler())
        ClientMessages()->SvSendFishBite(OwnerClient(), 1);
    unguard;
}

void cObjFishingBait::UpdateBiteState()
{
    // With a tag of -1 there is no point on the fish to follow, and the lure is not moved here.
    if (!m_pBiteFish || m_nHookTag == -1)
        return;
    tVect3 pos, angles;
    m_pBiteFish->GetTagPos(m_nHookTag, &pos);
    m_pBiteFish->GetTagAngle(m_nHookTag, &angles);
    SetPos(&pos);
    SetAngle(&angles);
}
