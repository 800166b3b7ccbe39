/*
 * Turns a figure's legs, keeps the torso's heading while they catch up, and moves the owner's
 * physics body with the animation. In follow mode Update runs UpdateDiagonal to swing the legs for
 * diagonal walking, TurnStates to pick a turning state or snap the legs into line, then Follow to
 * work off the remaining twist, and lastly UpdatePhysics. The torso's yaw is relative to the legs,
 * so in these steps a turn of the legs is paired with the opposite turn of the torso. With
 * following off, SetCommand turns the figure directly. Init or GameLoad must have linked m_pTorso
 * before the legs can follow.
 */
#include "engine/anim/PartHumanLegs.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/anim/BodyStateMachine.h"
#include "engine/anim/Bone.h"
#include "engine/anim/ModelPartUtil.h"
#include "engine/anim/PartHumanTorso.h"
#include "engine/core/math/Matrix.h"
#include "engine/model/Model.h"
#include "engine/model/ModelFile.h"
#include "engine/object/ObjEntity.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/object/PhysicsObject.h"

cModelReplicator cPartHumanLegs::s_Replicator("HumanLegs", cPartHumanLegs::CreateModel, &cModelPart::s_Replicator);

namespace {

// These bits must agree with the BODYCMD_ values in ScriptedBodyStateMachine.cpp, since both
// describe the same command word.
constexpr uint32_t kCrouchToggle = 0x2;
constexpr uint32_t kForward = 0x8;
constexpr uint32_t kBackward = 0x10;
constexpr uint32_t kStrafeLeft = 0x20;
constexpr uint32_t kStrafeRight = 0x40;
// A body that passed its state test within this many updates swims; within the second it wades.
constexpr int32_t kSwimTicks = 50;
constexpr int32_t kWadeTicks = 10;
constexpr float kLadderLeave = 0.1f;

// Goes through the virtual GetRotAngles, so for legs with an owner this is the owner's yaw, while
// for the torso it is the yaw relative to the legs.
float Yaw(cModelPart* part)
{
    tVect3 angles;
    return part->GetRotAngles(&angles)->y;
}

// SetRotAngles takes the whole vector, so pitch and roll are read first and written back
// unchanged.
void SetYaw(cModelPart* part, float yaw)
{
    tVect3 angles;
    part->GetRotAngles(&angles);
    angles.y = yaw;
    part->SetRotAngles(angles);
}

// The sum is not normalized: 170 plus 20 is passed on as 190. Code that needs a fixed range calls
// NormalizeHumanAngle on what it reads.
void TurnBy(cModelPart* part, float degrees)
{
    SetYaw(part, Yaw(part) + degrees);
}

float Length(const tVect3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

} // namespace

void* cPartHumanLegs::CreateModel()
{
    auto* part = new cPartHumanLegs;
    NewHelper(part);
    return part;
}

// Undoes CreateModel: DeleteHelper pairs with NewHelper and must come while the part still exists.
// The pointer is dead once this returns.
void cPartHumanLegs::Destroy()
{
    DeleteHelper(this);
    delete this;
}

void cPartHumanLegs::SetParam(const char* key, const char* value)
{
    cModelPart::SetParam(key, value);
    if (!key)
        return;
    // A null value, or text that does not start with a number, sets 0 and does not keep the
    // default.
    const float number = value ? float(atof(value)) : 0.0f;
    if (strcmp(key, "legs_follow_speed") == 0)
        m_fFollowSpeed = number;
    else if (strcmp(key, "legs_follow_limit") == 0)
        m_fFollowLimit = number;
    else if (strcmp(key, "legs_force_limit") == 0)
        m_fForceLimit = number;
}

cModelPart* cPartHumanLegs::Clone(cModel* instance)
{
    // The cast relies on the base Clone creating an object of this same class.
    auto* clone = static_cast<cPartHumanLegs*>(cModelPart::Clone(instance));
    if (!clone)
        return nullptr;
    // The three settings are copied here, but not m_pTorso: the clone has to find part 1 of its
    // own model, which Init or GameLoad does.
    clone->m_fFollowLimit = m_fFollowLimit;
    clone->m_fForceLimit = m_fForceLimit;
    clone->m_fFollowSpeed = m_fFollowSpeed;
    return clone;
}

bool cPartHumanLegs::Load(cModelFileLoad* file)
{
    cModelPart::Load(file);
    // The order force limit, follow limit, follow speed is the file format and must stay the same
    // as in Save.
    m_fForceLimit = file->ReadF32();
    m_fFollowLimit = file->ReadF32();
    m_fFollowSpeed = file->ReadF32();
    return true;
}

bool cPartHumanLegs::Save(cModelFileSave* file)
{
    cModelPart::Save(file);
    file->Write(&m_fForceLimit, 4);
    file->Write(&m_fFollowLimit, 4);
    file->Write(&m_fFollowSpeed, 4);
    return file->IsOk();
}

bool cPartHumanLegs::GameSave(cStream* stream)
{
    // Four 4-byte fields and this byte make the 17 bytes of GAME_RECORD_BYTES. Narrowing keeps the
    // low 8 bits of m_dwFollow, so its values have to stay within 0 to 255.
    const uint8_t follow = uint8_t(m_dwFollow);
    modelpart::WriteBytes(stream, 4, &m_nDiagonalState);
    modelpart::WriteBytes(stream, 4, &m_fDiagonalOffset);
    modelpart::WriteBytes(stream, 4, &m_fDiagonalTime);
    modelpart::WriteBytes(stream, 4, &m_fDiagonalStep);
    modelpart::WriteBytes(stream, 1, &follow);
    return cModelPart::GameSave(stream);
}

bool cPartHumanLegs::GameLoad(cStream* stream)
{
    // A pointer cannot be saved, so the link to the torso is made again from the model.
    m_pTorso = m_pModel ? m_pModel->GetPart(1) : nullptr;
    m_nDiagonalState = 0;
    m_fDiagonalOffset = m_fDiagonalTime = m_fDiagonalStep = 0.0f;
    uint8_t follow = 0;
    modelpart::ReadBytes(stream, 4, &m_nDiagonalState);
    modelpart::ReadBytes(stream, 4, &m_fDiagonalOffset);
    modelpart::ReadBytes(stream, 4, &m_fDiagonalTime);
    modelpart::ReadBytes(stream, 4, &m_fDiagonalStep);
    modelpart::ReadBytes(stream, 1, &follow);
    m_dwFollow = follow;
    return cModelPart::GameLoad(stream);
}

int cPartHumanLegs::Init()
{
    m_pTorso = m_pModel ? m_pModel->GetPart(1) : nullptr;
    cModelPart::Init();
    // A machine restored from a saved game keeps its loaded state; going to "Idle" here would
    // overwrite it.
    if (m_pstmBody && !m_pstmBody->m_bGameLoaded)
        m_pstmBody->GotoState("Idle");
    return 1;
}

void cPartHumanLegs::Reset()
{
    cModelPart::Reset();
    m_nDiagonalState = 0;
    m_fDiagonalOffset = m_fDiagonalTime = m_fDiagonalStep = 0.0f;
}

// The owner's angles take precedence over the part's stored ones, so a turn made on the owner by
// other code is seen here at once. Without an owner the stored angles are used.
tVect3* cPartHumanLegs::GetRotAngles(tVect3* out)
{
    cObjEntity* owner = m_pModel ? m_pModel->GetOwner() : nullptr;
    if (owner) {
        *out = owner->m_vAngles;
        return out;
    }
    return cModelPart::GetRotAngles(out);
}

// Writes both the part's angles and the owner's. Without the second step GetRotAngles would go on
// returning the owner's old direction.
void cPartHumanLegs::SetRotAngles(const tVect3& angles)
{
    cModelPart::SetRotAngles(angles);
    if (cObjEntity* owner = m_pModel ? m_pModel->GetOwner() : nullptr)
        owner->SetAngle(&angles);
}

bool cPartHumanLegs::AmITurning() const
{
    return m_pstmBody && strncmp(m_pstmBody->GetCurrentState(), "Turn", 4) == 0;
}

void cPartHumanLegs::GotoIdle()
{
    if (!m_pstmBody)
        return;
    m_pstmBody->GotoState(strncmp(m_pstmBody->GetCurrentState(), "Crouch", 6) == 0 ? "CrouchIdle" : "Idle");
}

float cPartHumanLegs::Twist()
{
    return NormalizeHumanAngle(Yaw(m_pTorso));
}

// Callers must have checked m_pTorso and m_pstmBody, as neither is tested here. An empty state
// name means there is no state to steer.
void cPartHumanLegs::TurnStates()
{
    const char* state = m_pstmBody->GetCurrentState();
    if (!*state)
        return;
    const float twist = Twist();
    // With the default limit of 45, a twist of -50 starts "TurnLeft", while -30 leaves the figure
    // standing with its torso turned.
    if (strcmp(state, "Idle") == 0) {
        if (twist < -m_fFollowLimit)
            m_pstmBody->GotoState("TurnLeft");
        else if (twist > m_fFollowLimit)
            m_pstmBody->GotoState("TurnRight");
    } else if (strcmp(state, "IdleCrouch") == 0) {
        if (twist < -m_fFollowLimit)
            m_pstmBody->GotoState("CrouchTurnLeft");
        else if (twist > m_fFollowLimit)
            m_pstmBody->GotoState("CrouchTurnRight");
    } else if (strncmp(state, "Turn", 4) != 0) {
        // A state that no branch above names, and that does not begin with "Turn", gets its legs
        // lined up in one step, without Follow.
        ForceAlign();
    }
}

void cPartHumanLegs::UpdateDiagonal(float elapsed)
{
    const uint32_t w = m_pstmBody->m_CurCmd.m_dwCommand;
    const bool f = w & kForward, b = w & kBackward, l = w & kStrafeLeft, r = w & kStrafeRight;
    int32_t state = m_nDiagonalState;
    // Forward-left and backward-right give -1, forward-right and backward-left give 1, because the
    // legs point the opposite way along the path when walking backward. Left and right held
    // together keep the former state as long as forward or backward is held.
    if (state != -1 && f && l && !r)
        state = -1;
    else if (state != 1 && f && r && !l)
        state = 1;
    else if (state != 1 && b && l && !r)
        state = 1;
    else if (state != -1 && b && r && !l)
        state = -1;
    else if ((state != 0 && !l && !r) || (!f && !b))
        state = 0;
    if (state != m_nDiagonalState) {
        m_nDiagonalState = state;
        m_fDiagonalTime = 0.0f;
    }

    const float target = float(m_nDiagonalState) * DIAGONAL_ANGLE;
    const float before = m_fDiagonalOffset;
    if (before == target)
        return;
    m_fDiagonalTime += elapsed;
    m_fDiagonalStep = elapsed / DIAGONAL_TIME;
    // A frame of 0.05 s is a fifth of DIAGONAL_TIME and moves the offset 9 degrees. fmin and fmax
    // end exactly on the target, which lets the equality test above stop the motion; going from 45
    // to -45 takes 0.5 s.
    const float move = m_fDiagonalStep * DIAGONAL_ANGLE;
    m_fDiagonalOffset = before < target ? std::fmin(before + move, target) : std::fmax(before - move, target);
    const float d = m_fDiagonalOffset - before;
    if (d == 0.0f)
        return;
    // Equal and opposite turns leave the sum of leg and torso yaw, the torso's world heading,
    // unchanged.
    TurnBy(this, d);
    TurnBy(m_pTorso, -d);
}

// Brings the twist towards zero at m_fFollowSpeed. At 150 degrees per second and 0.1 s, a twist of
// -40 becomes -25 and the legs turn by -15.
void cPartHumanLegs::Follow(float elapsed)
{
    const float t = Twist();
    float s = 0.0f;
    // Beyond the force limit the excess is removed at once, whatever the frame time: with a limit
    // of 70, a twist of -80 gives s = 10 and leaves -70.
    if (t < -m_fForceLimit) {
        s = -t - m_fForceLimit;
    } else if (t < 0.0f) {
        s = elapsed * m_fFollowSpeed;
        // A step that would cross zero is cut to end on it, and the turning state ends. Otherwise
        // the legs would swing back and forth around the torso's direction.
        if (t + s > 0.0f) {
            s = -t;
            GotoIdle();
        }
    } else if (t == 0.0f) {
        GotoIdle();
        return;
    } else if (t <= m_fForceLimit) {
        s = -elapsed * m_fFollowSpeed;
        if (t + s < 0.0f) {
            s = -t;
            GotoIdle();
        }
    } else {
        s = m_fForceLimit - t;
    }
    // s is what the twist changes by; the legs turn the other way, so the torso keeps its heading.
    SetYaw(m_pTorso, t + s);
    TurnBy(this, -s);
}

void cPartHumanLegs::Update(float elapsed)
{
    cModelPart::Update(elapsed);
    if (!m_pTorso || !m_pTorso->m_pstmBody || !m_pstmBody)
        return;
    // TurnStates and Follow use the torso and the machine without testing them, so this check has
    // to stay ahead of them.
    if (!m_dwFollow) {
        m_pstmBody->m_CurCmd.m_vCommand = g_vZero;
        UpdatePhysics();
        return;
    }
    UpdateDiagonal(elapsed);
    TurnStates();
    if (AmITurning())
        Follow(elapsed);
    UpdatePhysics();
}

uint32_t cPartHumanLegs::SetCommand(tBodyCommand* command)
{
    cModelPart::SetCommand(command);
    if (!m_dwFollow && m_pstmBody) {
        tVect3& vector = m_pstmBody->m_CurCmd.m_vCommand;
        // Normalizing before and after the addition keeps the yaw in range: 350 turned by 20 is
        // -10 + 20 = 10. The turn is then cleared from the machine's command so that it is not
        // added again.
        SetYaw(this, NormalizeHumanAngle(NormalizeHumanAngle(Yaw(this)) + vector.y));
        vector.y = 0.0f;
    }
    if (m_pTorso && m_pstmBody)
        TurnStates();
    UpdatePhysics();
    return 1;
}

// The legs take over the torso's twist and the torso keeps just the opposite of the diagonal
// offset. With legs at 100, torso at 30 and offset 45, y is 75: the legs go to 175 and the torso
// to -45, and the heading stays 130.
void cPartHumanLegs::ForceAlign()
{
    if (!m_pTorso || !m_dwFollow)
        return;
    const float y = NormalizeHumanAngle(Yaw(m_pTorso) + m_fDiagonalOffset);
    if (y != 0.0f) {
        SetYaw(m_pTorso, -m_fDiagonalOffset);
        TurnBy(this, y);
    }
    if (AmITurning())
        GotoIdle();
}

// Chooses an orientation, blends the root velocity, rotates it into the world, adjusts it for
// water and hands it to Move. The blended m_vVelocity is kept in the part's own axes; the rotation
// and scaling work on the copy w.
void cPartHumanLegs::UpdatePhysics()
{
    cObjEntity* owner = m_pModel ? m_pModel->GetOwner() : nullptr;
    cPhysicsObject* physics = owner ? owner->m_pPhysObj : nullptr;
    if (!m_pstmBody || !physics || !physics->m_pBody)
        return;
    // A reference, so the tests further down see the flags as they are after the calls to Fly.
    const uint32_t& bodyFlags = physics->m_pBody->m_dwFlags;
    tVect3 torso = g_vZero;
    if (m_pTorso)
        m_pTorso->GetRotAngles(&torso);
    tVect3 angles;
    GetRotAngles(&angles);

    if (owner->IsOnLadder()) {
        if (owner->GetLadderTime() > kLadderLeave) {
            physics->Fly(false);
            owner->SetOnLadder(0);
        } else {
            if (!(bodyFlags & PHYS_FLYING))
                physics->Fly(true);
            // On a ladder the torso's pitch tilts the velocity: torso.x of -50 gives 50 - 30 = 20.
            // The result stays within 89 degrees either way, and values nearer to level than 1
            // degree become 1.
            const float p = NormalizeHumanAngle(-torso.x) - 30.0f;
            angles.x = p < -89.0f ? -89.0f : p > 89.0f ? 89.0f : std::fabs(p) < 1.0f ? 1.0f : p;
        }
    } else if (bodyFlags & PHYS_FLYING) {
        // A body that flies without being on a ladder is not moved by the legs.
        return;
    }
    float m[9];
    EntityRotMatrix(&angles, m);

    m_vVelocity = m_vTargetVelocity;
    const cModelAnimBone* anim = GetAnim(m_nCurAnim);
    if (m_dwFollow) {
        if (anim && m_fClock < VELOCITY_BLEND) {
            // Direction and speed blend apart, so a new animation turns the velocity without a dip in speed.
            const float f = m_fClock / VELOCITY_BLEND;
            // Halfway from (0, 0, 2) to (2, 0, 0) plain blending gives (1, 0, 1), a speed of only
            // 1.41. Scaling it to the blended length 2 gives (1.41, 0, 1.41). The y component is
            // taken from the target unblended.
            const float from = Length(m_vBlendFromVelocity), to = Length(m_vTargetVelocity);
            const float length = from + (to - from) * f;
            tVect3 v(m_vBlendFromVelocity.x + (m_vTargetVelocity.x - m_vBlendFromVelocity.x) * f,
                     m_vBlendFromVelocity.y + (m_vTargetVelocity.y - m_vBlendFromVelocity.y) * f,
                     m_vBlendFromVelocity.z + (m_vTargetVelocity.z - m_vBlendFromVelocity.z) * f);
            const float vl = Length(v);
            // Opposite velocities can cancel to zero halfway, which must not be divided by.
            if (vl != 0.0f)
                v = tVect3(v.x * length / vl, v.y * length / vl, v.z * length / vl);
            m_vVelocity = tVect3(v.x, m_vTargetVelocity.y, v.z);
        } else {
            // Past the blend time the velocity is the target, and it is stored as the start of the
            // next blend.
            m_vBlendFromVelocity = m_vVelocity;
        }
    }
    if (!physics->m_pPhysManager)
        return;
    tVect3 w = m_vVelocity;
    // The limit is a squared length, so speeds up to 0.1 count as standing still.
    if (w.x * w.x + w.y * w.y + w.z * w.z <= 0.01f) {
        physics->Stop();
        return;
    }
    const bool inWater = bodyFlags & PHYS_IN_WATER;
    const bool swimming = inWater && !physics->IsUnsupportedWithin(kSwimTicks);
    if (swimming) {
        // Swimming follows the torso's pitch. When the legs are aligned torso.y is minus the
        // offset, so the yaw is that of the legs: 100 + 45 - 45 = 100.
        const tVect3 swim(-torso.x, angles.y + m_fDiagonalOffset + torso.y, torso.z);
        EntityRotMatrix(&swim, m);
    }
    // Applied before the rotation, so it shortens the part's own y axis and not the world's
    // vertical.
    if (m_pstmBody->m_CurCmd.m_dwCommand & kCrouchToggle)
        w.y *= 0.75f;
    VecMulMat33(&w, m);
    if (swimming && w.y < 0.0f)
        w.y *= 1.5f;
    if (inWater && physics->IsUnsupportedWithin(kWadeTicks) && m_pBaseBone) {
        tVect3 base;
        m_pBaseBone->GetPos(&base);
        // With the base bone at 2.0 and the water at 3.5 the test is 3.0 < 3.5, and the body moves
        // at 30 percent of its velocity.
        if (base.y + 1.0f < physics->m_pBody->m_fWaterLevel)
            w = tVect3(w.x * 0.3f, w.y * 0.3f, w.z * 0.3f);
    }
    physics->Move(&w);
}
