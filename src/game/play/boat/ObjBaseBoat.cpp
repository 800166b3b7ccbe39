/*
 * Turns a client's commands into boat motion input and keeps the boat's state from update to
 * update. ClientCommand stores throttle and steering; Update later consumes them for the
 * propeller, the fish noise and the effects, or zeroes them in fishing mode. MeasureMotion runs
 * near the end of Update and derives velocity, speed and travel direction, so code earlier in the
 * same update still reads the previous values. PrepareFishing and PrepareDriving switch the mode
 * flag, the engine effect and the animation together. Animations are posed by setting their time,
 * except for a camera animation, which must run out before steering poses the model again.
 */
#include "game/play/boat/ObjBaseBoat.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/anim/ModelAnim.h"
#include "engine/anim/ModelPart.h"
#include "engine/anim/bones/BoneLight.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/save/SaveFields.h"
#include "engine/model/Model.h"
#include "engine/modules/ModuleTables.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/object/PhysicsObject.h"
#include "engine/server/ClientRecord.h"
#include "game/base/data/GameState.h"
#include "game/play/boat/BoatFxs.h"
#include "game/play/boat/BoatRider.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/host/ClientEntities.h"
#include "game/play/host/LocalInput.h"
#include "game/play/world/ObjTimeController.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

// The boat's record sits under the scripted entity's, so that its spawn and
// update pass over the character's.
IMPLEMENT_ENTITY_CLASS(cObjBaseBoat, "obj_base_boat", &cObjScriptedEntity::s_Replicator)
IMPLEMENT_ENTITY_CLASS(cObjBoat, "obj_simple_boat", &cObjBaseBoat::s_Replicator)

namespace {

// Share of the gap to the newly measured velocity that is closed in one update, used when the
// speed comes from displacement.
constexpr float kVelocitySmoothing = 0.1f;
// Words of the user command: the buttons, the throttle axis and the steering axis.
constexpr int kButtonsWord = 3;
constexpr int kForwardWord = 7;
constexpr int kSteerWord = 8;

// The axis words hold the bits of a float in an integer array, so they are copied bytewise. A cast
// would convert the number instead: the word 0x3F800000 must read as 1.0, not as 1065353216.
float CommandAxis(const tUserCmd* command, int word)
{
    float value;
    memcpy(&value, &command->m_anWords[word], sizeof(value));
    return value;
}

// The server keeps these so that a restored game finds its client's boat.
#define BOAT_FIELD(type, member, bytes) { type, (intptr_t)offsetof(cObjBaseBoat, member), 1, SaveFieldSize(bytes) }

// Save and Load both walk this table, so an entry's type and byte count must match its member, and
// a change here changes the layout of the saved record.
const tSaveField s_aBoatFields[] = {
    BOAT_FIELD(SAVE_INT, m_nClientId, 4),
    { SAVE_RECORD, (intptr_t)offsetof(cObjBaseBoat, m_szBoatName), 1, SaveFieldSize(cObjBaseBoat::BOAT_NAME_SIZE) },
    BOAT_FIELD(SAVE_UCHAR, m_byBlockCommand, 1),
};
constexpr int kBoatFieldCount = int(sizeof(s_aBoatFields) / sizeof(s_aBoatFields[0]));

#undef BOAT_FIELD

// Height is left out, so a boat bobbing on the spot has no speed.
float HorizontalLength(const tVect3& v)
{
    return std::sqrt(v.x * v.x + v.z * v.z);
}

// The navigation lights of the boat's skin: red to port, green to starboard, white
// astern, each lighting the water a little way round the hull.
struct tNavLight
{
    const char* m_pszBone;
    float m_afColour[3];
};
const tNavLight kNavLights[] = {
    { "navred", { 1.0f, 0.12f, 0.08f } },
    { "navgreen", { 0.1f, 1.0f, 0.25f } },
    { "navwhite", { 1.0f, 1.0f, 0.95f } },
};
// FindNavLights and LightNavigation pair this table with m_apNavLights by index, so the two must
// stay the same length.
static_assert(sizeof(kNavLights) / sizeof(kNavLights[0]) == cObjBaseBoat::NAV_LIGHTS);
constexpr float kNavIntensity = 1.0f;
constexpr float kNavRange = 2.5f;
// The sun's height (its power times the sine of its angle) past which the lights are out.
constexpr float kNavDaylight = 0.25f;

// How strongly the lights burn: full from dusk to dawn, fading out as the sun climbs, so
// that the lights do not glare on the hull by day. Without a sky (tests, tools) full.
float NavStrength()
{
    if (!g_pTimeController)
        return 1.0f;
    // A height of 0.125 gives half strength and 0.25 or more gives none. Below the horizon the
    // sine is negative and the quotient would push the result above 1, which the clamp prevents.
    const float height = g_pTimeController->m_fSunPower * std::sin(g_pTimeController->m_fSunAngle * DEG2RAD);
    return std::clamp(1.0f - height / kNavDaylight, 0.0f, 1.0f);
}

// The instance's light bones start dark: the boat gives its own their light, as strong
// as the hour wants; a light out has no intensity and lights nothing.
void LightNavigation(cBoneLight* const* lights)
{
    const float strength = NavStrength();
    for (int i = 0; i < cObjBaseBoat::NAV_LIGHTS; ++i) {
        cBoneLight* light = lights[i];
        // A skin without this light bone leaves a null entry.
        if (!light)
            continue;
        const tNavLight& nav = kNavLights[i];
        // Strength scales both the intensity and the colour: at 0.5 the red light gets intensity
        // 0.5 and a red component of 0.5.
        light->m_fIntensity = kNavIntensity * strength;
        light->m_vColor = tVect3(nav.m_afColour[0] * strength, nav.m_afColour[1] * strength, nav.m_afColour[2] * strength);
        light->m_fRange = kNavRange;
    }
}

} // namespace

cObjBaseBoat::cObjBaseBoat()
{
    m_State.m_abyCustom[0] = GAME_CLASS;
}

cObjBaseBoat::~cObjBaseBoat()
{
    // The effects belong to the boat, and deleting null is harmless if it was not spawned.
    delete m_pFxs;
}

void cObjBaseBoat::Destroy()
{
    cObjCharacterMod::Destroy();
}

void cObjBaseBoat::DestroyPhysModel()
{
    cObjCharacterMod::DestroyPhysModel();
}

void cObjBaseBoat::Draw()
{
    guard(cObjBaseBoat::Draw);
    if (m_pFxs)
        m_pFxs->BeforeBoatDraw();
    // Goes straight to the scripted entity's drawing, passing over the direct base class, with the
    // effects' two calls placed before and after the hull.
    cObjScriptedEntity::Draw();
    if (m_pFxs)
        m_pFxs->Draw();
    unguard;
}

int cObjBaseBoat::ModelTag(const char* name)
{
    return m_pModel ? m_pModel->GetTagIndex(name) : -1;
}

void cObjBaseBoat::PrecacheData()
{
    m_pHelix = m_pModel ? m_pModel->FindBone("helix") : nullptr;
    FindNavLights();
    LightNavigation(m_apNavLights);
}

void cObjBaseBoat::FindNavLights()
{
    // The cast yields null for a bone of another kind as well, so a stored pointer is either a
    // light or null. Remembering the model lets PrecacheDynamicLight notice when these pointers
    // belong to an earlier one.
    for (int i = 0; i < NAV_LIGHTS; ++i)
        m_apNavLights[i] = m_pModel ? dynamic_cast<cBoneLight*>(m_pModel->FindBone(kNavLights[i].m_pszBone)) : nullptr;
    m_pNavModel = m_pModel;
}

void cObjBaseBoat::PrecacheDynamicLight()
{
    // A model put in after the spawn has bones of its own.
    if (m_pNavModel != m_pModel)
        FindNavLights();
    // Strength is worked out again here so that the lights follow the sun, and it is set before
    // the base class handles the dynamic lights.
    LightNavigation(m_apNavLights);
    cObjScriptedEntity::PrecacheDynamicLight();
}

void cObjBaseBoat::Spawn()
{
    guard(cObjBaseBoat::Spawn);
    cObjScriptedEntity::Spawn();
    PrecacheData();
    m_State.m_wFlags |= 0x08 | 0x10;
    // A repeated spawn would otherwise leak the earlier effects. The new ones are chosen by
    // m_szBoatName, so the name has to be set before Spawn.
    delete m_pFxs;
    m_pFxs = new cBoatFxs;
    m_pFxs->Init(this, m_szBoatName);
    ResetAnims("left&right");
    // Without this the first measurement would take the distance from the old position to the
    // spawn point as movement and start with a false speed.
    m_vPrevPos = m_vPos;
    unguard;
}

namespace {

// Part 0 with its current animation, or null when either is missing.
cModelAnimBone* ScrubbedAnim(cModel* model, cModelPart** part)
{
    *part = model ? model->GetPart(0) : nullptr;
    // The part is handed back even when it has no current animation, which lets ResetAnims freeze
    // it all the same. The index is checked first because a negative one means that nothing is
    // playing.
    return *part && (*part)->m_nCurAnim >= 0 ? (*part)->GetAnim((*part)->m_nCurAnim) : nullptr;
}

} // namespace

void cObjBaseBoat::ResetAnims(const char* animName)
{
    guard(cObjBaseBoat::ResetAnims);
    if (m_byCameraAnim) {
        cClientEntities* clients = ClientEntities();
        auto* angler = clients ? dynamic_cast<cBoatRider*>(clients->GetClientEnt(m_nClientId, 0)) : nullptr;
        // Leaving here keeps m_byCameraAnim set and the pose untouched, so a later UpdateAnims
        // tries again once the client has its angler.
        if (!angler)
            return;
        angler->EndCameraAnim();
    }
    SetAnim(animName);
    cModelPart* part = nullptr;
    if (cModelAnimBone* anim = ScrubbedAnim(m_pModel, &part)) {
        // With speed 0 the clip holds the time it is given. The middle is the neutral pose: a clip
        // of length 4 is set to 2, which is also where UpdateAnims puts zero steering.
        part->SetAnimSpeedFactor(0.0f);
        part->SetAnimElapsedTime(anim->m_fLength * 0.5f);
    } else if (part) {
        part->SetAnimSpeedFactor(0.0f);
    }
    if (m_pModel)
        m_pModel->Update(1.0f);
    m_byCameraAnim = 0;
    unguard;
}

void cObjBaseBoat::UpdatePlayerPos()
{
    cModelPart* part = nullptr;
    // Maps the turn position 0 to 1 onto the whole clip, so 0.25 on a clip of length 4 shows time
    // 1.
    if (cModelAnimBone* anim = ScrubbedAnim(m_pModel, &part))
        part->SetAnimElapsedTime(anim->m_fLength * m_fTurnPos);
}

void cObjBaseBoat::UpdateAnims()
{
    cModelPart* part = nullptr;
    cModelAnimBone* anim = ScrubbedAnim(m_pModel, &part);
    if (!anim)
        return;
    // The camera animation comes first: while it runs, neither steering nor turn position may
    // overwrite its time.
    if (m_byCameraAnim) {
        if (part->GetAnimStatus() > 1.0f)
            ResetAnims("turn");
        return;
    }
    if (m_dwBoatFlags & BOAT_FISHING) {
        UpdatePlayerPos();
        return;
    }
    // Steering from -1 to 1 becomes a share of the clip from 0 to 1: 0 shows the middle and 0.5
    // shows three quarters. The clamp keeps an out-of-range axis inside the clip.
    part->SetAnimElapsedTime(anim->m_fLength * std::clamp((m_fSteerInput + 1.0f) * 0.5f, 0.0f, 1.0f));
}

void cObjBaseBoat::SetCameraAnim(const char* animName)
{
    guard(cObjBaseBoat::SetCameraAnim);
    cModelPart* part = m_pModel ? m_pModel->GetPart(0) : nullptr;
    // An unknown name must not raise m_byCameraAnim, because UpdateAnims would then wait for the
    // end of a clip that was not started.
    if (!animName || !*animName || !part || part->GetAnimIndex(animName) < 0)
        return;
    SetAnim(animName);
    part->SetAnimElapsedTime(0.0f);
    m_byCameraAnim = 1;
    unguard;
}

void cObjBaseBoat::AddBoatNoise()
{
    // An update of no time makes no noise.
    if (m_fMoveInput > 0.0f && m_fFrameTime > 0.0f && g_pAiManager)
        g_pAiManager->AddNoise(this, m_vPos, 0.0033f);
}

void cObjBaseBoat::PrepareFishing()
{
    m_fMoveInput = 0.0f;
    m_fSteerInput = 0.0f;
    m_dwBoatFlags |= BOAT_FISHING;
    if (m_pFxs)
        m_pFxs->StopEngine();
    SetAnim("turn");
    // The turn animation moves only when its time is set.
    if (cModelPart* part = m_pModel ? m_pModel->GetPart(0) : nullptr)
        part->SetAnimSpeedFactor(0.0f);
    // The angler starts facing the middle of the sweep, with equal room to turn either way. The
    // position is set before UpdatePlayerPos, which poses the clip from it.
    m_fTurnPos = 0.5f;
    UpdatePlayerPos();
}

void cObjBaseBoat::PrepareDriving()
{
    guard(cObjBaseBoat::PrepareDriving);
    // The held place-change key must be let go before it fires again.
    m_dwPrevActions |= BUTTON_TOGGLE_POS;
    m_dwBoatFlags &= ~BOAT_FISHING;
    // A boat without a client has no view to move and must leave the fishing flag of the game
    // state alone.
    if (m_nClientId >= 0) {
        if (g_EngineTable.EngSvSetClientViewEntity)
            g_EngineTable.EngSvSetClientViewEntity(m_nClientId, GetSlot());
        g_GameState.m_dwFlags &= ~GAME_STATE_FISHING;
    }
    if (m_pFxs)
        m_pFxs->StartEngine();
    ResetAnims("left&right");
    unguard;
}

void cObjBaseBoat::OnCollision(void* owner, void* otherOwner)
{
    auto* boat = static_cast<cObjBaseBoat*>(owner);
    // A body in contact can report many collisions between updates. The flag lets the first one
    // through to the effects, and Update clears it again.
    if (!boat || (boat->m_dwBoatFlags & BOAT_HIT_REPORTED))
        return;
    if (boat->m_pFxs)
        boat->m_pFxs->OnHit(otherOwner ? 1 : 0, boat->m_vPos, g_vZero);
    boat->m_dwBoatFlags |= BOAT_HIT_REPORTED;
}

void cObjBaseBoat::Update(float frameTime)
{
    guard(cObjBaseBoat::Update);
    // The checks run in this order because the second one reads the validity that the first has
    // just refreshed. Both use the speed and travel direction measured in the previous update.
    CheckValidPos();
    CheckInvalidPosCanMove();
    UpdateNoclip();
    if (m_byFlying)
        UpdateFly();
    // Stored for the methods that take no time argument, such as the steering and throttle ramps,
    // the angler's turn and MeasureMotion.
    m_fFrameTime = frameTime;
    cObjScriptedEntity::Update(frameTime);
    // Commands may have set new input since the last update. It is dropped here, before the
    // propeller and the noise read it.
    if (m_dwBoatFlags & BOAT_FISHING) {
        m_fMoveInput = 0.0f;
        m_fSteerInput = 0.0f;
    }
    UpdateHelix();
    AddBoatNoise();
    if (m_pFxs) {
        m_pFxs->Update(frameTime);
        // A speed of 7.5 is passed as 0.5, and 15 as 1.
        m_pFxs->SetEngineParam(m_fSpeed / 15.0f, m_vPos);
    }
    m_dwBoatFlags &= ~BOAT_HIT_REPORTED;
    UpdateBushes();
    // Must come before m_vPrevPos is overwritten, or the displacement would be zero.
    MeasureMotion();
    m_vPrevPos = m_vPos;
    unguard;
}

tVect3 cObjBaseBoat::ForwardAxis()
{
    if (m_pModel) {
        float rot[9];
        m_pModel->GetRot(rot);
        // The forward axis is the third row of the rotation. The fallback below reads that same
        // row from a 4x4 matrix, which is why its indices start at 8.
        return tVect3(rot[6], rot[7], rot[8]);
    }
    // A boat whose skin did not load turns by its angles.
    const float yaw = m_vAngles.y * DEG2RAD;
    const float pitch = m_vAngles.x * DEG2RAD;
    float rot[16];
    MatRotYX(rot, std::sin(yaw), std::cos(yaw), std::sin(pitch), std::cos(pitch));
    return tVect3(rot[8], rot[9], rot[10]);
}

bool cObjBaseBoat::BodyVelocity(tVect3* velocity)
{
    // A resting body says nothing: the speed then comes from the displacement.
    if (!m_pPhysObj || !m_pPhysObj->m_pBody || !(m_pPhysObj->m_pBody->m_dwFlags & PHYS_ACTIVE))
        return false;
    *velocity = m_pPhysObj->m_pBody->m_vLinearSpeed;
    velocity->y = 0.0f;
    return true;
}

void cObjBaseBoat::MeasureMotion()
{
    m_nTravelDir = 1;
    const tVect3 forward = ForwardAxis();
    tVect3 velocity;
    // The body's own velocity is exact and taken unsmoothed. With commands blocked, or with the
    // body at rest, the distance covered since the last update is used instead.
    if (!m_byBlockCommand && BodyVelocity(&velocity)) {
        m_vVelocity = velocity;
        m_fSpeed = HorizontalLength(m_vVelocity);
        if (forward.x * m_vVelocity.x + forward.z * m_vVelocity.z < 0.0f)
            m_nTravelDir = -1;
    } else {
        const tVect3 moved(m_vPos.x - m_vPrevPos.x, 0.0f, m_vPos.z - m_vPrevPos.z);
        const float distance = HorizontalLength(moved);
        // No displacement stops the boat at once instead of letting the smoothed velocity fade.
        if (distance == 0.0f) {
            m_vVelocity = g_vZero;
            m_fSpeed = 0.0f;
        } else if (m_fFrameTime > 0.0f) {
            // An update of no time keeps the last velocity.
            const tVect3 target = VecTimes(moved, 1.0f / m_fFrameTime);
            // Starting from rest and moving 0.5 in 0.05 s, the target is 10 and the velocity
            // becomes 1, then 1.9 in the next such update. This evens out jerky position changes.
            m_vVelocity = VecSum(m_vVelocity, VecTimes(VecDiff(target, m_vVelocity), kVelocitySmoothing));
            m_fSpeed = HorizontalLength(m_vVelocity);
            if ((forward.x * moved.x + forward.z * moved.z) / distance < 0.0f)
                m_nTravelDir = -1;
        }
    }
    // Direction 0 marks a standing boat: ProbePoint then stays on the boat and IsValidMove allows
    // the move.
    if (m_fSpeed == 0.0f)
        m_nTravelDir = 0;
}

bool cObjBaseBoat::PlayerStepLeft()
{
    if (m_fTurnPos >= 1.0f)
        return false;
    // Moves by 0.1 a second, so the way from the middle to an end takes 5 s. The step that reaches
    // the end still returns true, and the next call returns false.
    m_fTurnPos = std::min(1.0f, m_fTurnPos + m_fFrameTime * 0.1f);
    return true;
}

bool cObjBaseBoat::PlayerStepRight()
{
    if (m_fTurnPos <= 0.0f)
        return false;
    m_fTurnPos = std::max(0.0f, m_fTurnPos - m_fFrameTime * 0.1f);
    return true;
}

void cObjBaseBoat::UpdateAABB()
{
    cObjCharacterMod::UpdateAABB();
}

void cObjBaseBoat::ClientCommand(const tUserCmd* command)
{
    guard(cObjBaseBoat::ClientCommand);
    if (!command || !m_pPhysObj)
        return;
    // No-clip flight takes the whole command: buttons are not read and m_dwPrevActions keeps its
    // value.
    if (m_byNoClip) {
        DriveNoClip(command);
        return;
    }
    const uint32_t buttons = uint32_t(command->m_anWords[kButtonsWord]);
    // A sleeping body would not respond to the drive, so a pressed button wakes it.
    if (buttons)
        m_pPhysObj->ActivateObject();
    // Input is rebuilt from zero for each command, so a released key or a blocked boat leaves no
    // throttle or steering behind.
    m_fMoveInput = 0.0f;
    m_fSteerInput = 0.0f;
    if (!(buttons & (BUTTON_FORWARD | BUTTON_BACKWARD)))
        Stay();
    else if (!m_byBlockCommand)
        MoveBoat(CommandAxis(command, kForwardWord));
    if ((buttons & (BUTTON_TURN_LEFT | BUTTON_TURN_RIGHT)) && !m_byBlockCommand)
        SteerBoat(CommandAxis(command, kSteerWord));
    // Keeps the buttons that went down since the last command: with 01 before and 11 now, the
    // result is 10. Reset and the place change thus fire once per press.
    const uint32_t pressed = buttons & ~m_dwPrevActions;
    if (pressed & BUTTON_RESET)
        Reset();
    if (pressed & BUTTON_TOGGLE_POS) {
        if (ClientEntities())
            ClientEntities()->ChangePlayerPos(m_nClientId, PLAYER_FISHING, 0);
        TakeTogglePos();
    }
    m_dwPrevActions = buttons;
    unguard;
}

int cObjBaseBoat::Load(cStream* stream)
{
    guard(cObjBaseBoat::Load);
    // The base class's data comes first and the boat's fields after it, the same order in which
    // Save writes them.
    if (!cObjCharacterMod::Load(stream) || !LoadFields(stream, "cObjBaseBoat", this, s_aBoatFields, kBoatFieldCount))
        return 0;
    // The name is restored as a raw block of 16 bytes, so its last byte is forced to zero to keep
    // it a terminated string.
    m_szBoatName[BOAT_NAME_SIZE - 1] = 0;
    return 1;
    unguard;
}

int cObjBaseBoat::Save(cStream* stream)
{
    guard(cObjBaseBoat::Save);
    return cObjCharacterMod::Save(stream) &&
                   SaveFields(stream, "cObjBaseBoat", this, s_aBoatFields, kBoatFieldCount)
               ? 1
               : 0;
    unguard;
}

void cObjBaseBoat::DriveNoClip(const tUserCmd* command)
{
    guard(cObjBaseBoat::DriveNoClip);
    if (!command || !m_pPhysObj)
        return;
    const tVect3 forward = ForwardAxis();
    // The direction is flattened and brought back to length 1, so a pitched boat flies level and
    // at full speed. A forward axis pointing straight up has no ground part and is left at zero,
    // which avoids a division by zero.
    tVect3 ground(forward.x, 0.0f, forward.z);
    const float length = HorizontalLength(ground);
    if (length > 0.0f)
        ground = VecTimes(ground, 1.0f / length);
    // A full axis moves 50 units a second, or 1 unit in a 0.02 s update; the turn below makes 90
    // degrees a second, or 1.8 degrees in that time.
    const float step = CommandAxis(command, kForwardWord) * m_fFrameTime * 50.0f;
    m_pPhysObj->SetPosition(VecSum(m_pPhysObj->m_pBody->m_vPosition, VecTimes(ground, step)));
    float turn[9];
    BoatAxisRotation(turn, tVect3(0.0f, 1.0f, 0.0f), CommandAxis(command, kSteerWord) * m_fFrameTime * 90.0f * DEG2RAD);
    float orientation[9];
    Mat33Mul(m_pPhysObj->m_pBody->m_mBasis, orientation, turn);
    m_pPhysObj->SetOrientation(orientation);
    unguard;
}
