/*
 * Holds what the fish tasks have in common: the tagged parameter values, the flag and timer state,
 * the steering helpers and the factory that makes a task by type. A value is packed by one of the
 * tAiTaskParam makers and unpacked by SetTaskParam, which handles just the timer here and refuses
 * other ids. Steering reads the fish through m_pBrain and the heading from its model's rotation,
 * then writes the new angles back with SetAngle. A new task has no brain, so m_pBrain must be set
 * before the steering has any effect; without it the helpers return quietly.
 */
#include "game/play/fish/tasks/AiTaskMod.h"

#include <bit>
#include <cmath>
#include <new>

#include "engine/core/system/Random.h"
#include "engine/model/Model.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/LevelState.h"
#include "game/base/core/GeomFuncs.h"
#include "game/base/core/Orientation.h"
#include "game/play/fish/FishPart.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/brain/AiBrainMod.h"
#include "game/play/fish/tasks/AiTasks.h"
#include "game/play/host/WorldState.h"

namespace {

constexpr const char* kTaskNames[TASK_COUNT] = {
    "TASK_GOTO", "TASK_EAT",     "TASK_REST",  "TASK_WONDER", "TASK_HIDE",    "TASK_ATTACK",  "TASK_RUN",   "TASK_CHARGE",
    "TASK_JUMP", "TASK_LAYTIRED", "TASK_TURN", "TASK_CATCH",  "TASK_SETHOOK", "TASK_REJECT", "TASK_DJUMP",
};

const tVect3 kFacing(0.0f, 0.0f, 1.0f);

// Normalised; a zero vector faces +z.
tVect3 Direction(tVect3 v)
{
    return VecNormalize(&v) ? v : kFacing;
}

// A fish whose top lies within this of the ground is lifted off it.
constexpr float kBottomNear = 0.2f;
constexpr float kBottomLift = 0.25f;

} // namespace

const char* AiTaskName(int type)
{
    // The unsigned cast turns -1 into a huge number, so one comparison rejects both negative types
    // and those past the table.
    return uint32_t(type) < uint32_t(TASK_COUNT) ? kTaskNames[type] : "TASK_INVALID";
}

tAiTaskParam tAiTaskParam::Vector(const tVect3& v)
{
    tAiTaskParam p;
    p.m_nKind = AIPARAM_VECTOR;
    p.m_vValue = v;
    return p;
}

tAiTaskParam tAiTaskParam::Int(float value)
{
    tAiTaskParam p;
    p.m_nKind = AIPARAM_INT;
    // Out of range (or not a number) the cast would be undefined: saturate instead.
    if (std::isnan(value))
        p.m_nValue = 0;
    else if (value >= 2147483647.0f)
        p.m_nValue = INT32_MAX;
    else if (value <= -2147483648.0f)
        p.m_nValue = INT32_MIN;
    else
        p.m_nValue = int32_t(value);
    return p;
}

tAiTaskParam tAiTaskParam::Word(uint32_t word)
{
    tAiTaskParam p;
    p.m_nKind = AIPARAM_WORD;
    p.m_dwValue = word;
    return p;
}

tAiTaskParam tAiTaskParam::Seconds(float seconds)
{
    return Word(std::bit_cast<uint32_t>(seconds));
}

// Reinterprets bits and converts nothing: Seconds(2.0f) comes back as 2.0 in SetTaskParam, whereas
// Int(2.0f) stores the integer 2, whose bits read as a float are almost zero. A vector yields the
// bits of its x.
uint32_t tAiTaskParam::FirstWord() const
{
    switch (m_nKind) {
    case AIPARAM_VECTOR: return std::bit_cast<uint32_t>(m_vValue.x);
    case AIPARAM_INT: return std::bit_cast<uint32_t>(m_nValue);
    default: return m_dwValue;
    }
}

void cAiTaskMod::End()
{
    // The other bits survive, so an aborted task still shows ABORTED after it has ended.
    m_nFlags = uint8_t((m_nFlags & ~RUNNING) | ENDED);
}

void cAiTaskMod::EndAndReport()
{
    // The qualified call bypasses any override of End, so an override can use this method without
    // calling itself. The flags are set before the brain hears of the end.
    cAiTaskMod::End();
    if (m_pBrain)
        m_pBrain->TaskCompleted(this);
}

bool cAiTaskMod::SetTaskParam(int32_t id, const tAiTaskParam& value)
{
    if (id != AITASKPARAM_TIME)
        return false;
    m_fTime = std::bit_cast<float>(value.FirstWord());
    return true;
}

cObjBaseFish* cAiTaskMod::Fish() const
{
    return m_pBrain ? m_pBrain->m_pFish : nullptr;
}

cFishPart* cAiTaskMod::BodyPart() const
{
    const cObjBaseFish* fish = Fish();
    return fish && fish->m_pModel ? dynamic_cast<cFishPart*>(fish->m_pModel->GetPart(0)) : nullptr;
}

bool FishForward(const cObjBaseFish* fish, tVect3* out)
{
    if (!fish || !fish->m_pModel)
        return false;
    float rot[9];
    fish->m_pModel->GetRot(rot);
    *out = tVect3(rot[6], rot[7], rot[8]);
    VecNormalize(out);
    return true;
}

tVect3 cAiTaskMod::Forward() const
{
    tVect3 forward = g_vZero;
    FishForward(Fish(), &forward);
    return forward;
}

void cAiTaskMod::FaceDirection(const tVect3& dir)
{
    cObjBaseFish* fish = Fish();
    if (!fish)
        return;
    tVect3 angles;
    GetOrientationAngle(&dir, &angles.x);
    fish->SetAngle(&angles);
}

void cAiTaskMod::AdjustAngle(const tVect3& dir, float dt)
{
    cObjBaseFish* fish = Fish();
    if (!fish)
        return;
    // A fish exactly at the water level still counts as in the water and turns gradually.
    if (g_fWaterLevel - fish->m_vPos.y >= 0.0f) {
        const tVect3 forward = Forward();
        const tVect3 want = Direction(dir);
        if (VecDot(forward, want) < 1.0f) {
            tVect3 turned;
            // The share of the turn made in this update grows with speed: with dt 0.02 it is 0.04
            // at rest and 0.08 at speed 10.
            LerpDirs(forward, &want, 2.0f * dt * (1.0f + 0.1f * fish->m_fSpeed), &turned);
            FaceDirection(turned);
        }
        return;
    }
    // In the air the fish never turns nose-up, and turns at once.
    tVect3 d = dir;
    // A direction straight up loses its whole length here, so Direction replaces it with +z.
    if (d.y > 0.0f) {
        d.y = 0.0f;
        d = Direction(d);
    }
    FaceDirection(d);
}

void cAiTaskMod::ResetAngle()
{
    const tVect3 forward = Forward();
    FaceDirection(Direction(tVect3(forward.x, 0.1f, forward.z)));
}

void cAiTaskMod::KeepOffBottom()
{
    cObjBaseFish* fish = Fish();
    cTerrain* terrain = g_pLevel ? BspTerrain(*g_pLevel) : nullptr;
    float ground = 0.0f;
    if (!fish || !terrain || !terrain->GetHeight(&ground, fish->m_vPos.x, fish->m_vPos.z))
        return;
    // The lift exceeds the threshold, so a lifted fish does not trigger this again until it sinks:
    // with ground at -3, a fish at -2.9 moves to -2.75. The test is two-sided and also catches a
    // fish slightly below the ground.
    if (std::fabs(ground - fish->m_vPos.y) < kBottomNear) {
        fish->m_vPos.y = ground + kBottomLift;
        ResetAngle();
    }
}

float AiRandomFraction()
{
    return float(RandomInt()) / 32767.0f;
}

// Null can also mean that the allocation failed, since nothrow new raises no exception.
cAiTaskMod* CreateAiTask(int type)
{
    switch (type) {
    case TASK_GOTO: return new (std::nothrow) cAiTaskMod_GoTo;
    case TASK_EAT: return new (std::nothrow) cAiTaskMod_Eat;
    case TASK_REST: return new (std::nothrow) cAiTaskMod_Rest;
    case TASK_WONDER: return new (std::nothrow) cAiTaskMod_Wonder;
    case TASK_HIDE: return new (std::nothrow) cAiTaskMod_Hide;
    case TASK_ATTACK: return new (std::nothrow) cAiTaskMod_Attack;
    case TASK_RUN: return new (std::nothrow) cAiTaskMod_Run;
    case TASK_CHARGE: return new (std::nothrow) cAiTaskMod_Charge;
    case TASK_JUMP: return new (std::nothrow) cAiTaskMod_Jump;
    case TASK_LAYTIRED: return new (std::nothrow) cAiTaskMod_LayTired;
    case TASK_TURN: return new (std::nothrow) cAiTaskMod_Turn;
    case TASK_CATCH: return new (std::nothrow) cAITaskMod_Catch;
    case TASK_SETHOOK: return new (std::nothrow) cAiTaskMod_SetHook;
    case TASK_REJECT: return new (std::nothrow) cAiTaskMod_Reject;
    case TASK_DJUMP: return new (std::nothrow) cAiTaskMod_DJump;
    default: return nullptr;
    }
}
