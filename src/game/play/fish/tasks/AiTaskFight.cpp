// The fight's movements: the run, the charge (a run with its own animation), the jump
// that leaves the water, and the rest of a tired fish that then gets up.
#include "engine/anim/ModelPart.h"
#include "engine/model/Model.h"
#include "engine/render/front/Render.h"
#include "game/play/fish/FishAngler.h"
#include "game/play/fish/FishPart.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/brain/AiBrainMod.h"
#include "game/play/fish/brain/FishBodyCmd.h"
#include "game/play/fish/tasks/AiTasks.h"
#include "game/play/host/WorldState.h"

namespace {

constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr float kDartLength = 5.0f;
constexpr float kLevelDepth = 1.0f;   // a run this close under the surface is flattened
constexpr float kNearDepth = 0.5f;    // and this close the fish is levelled at once

const tVect3 kAhead(0.0f, 0.0f, 1.0f);

bool IsZero(const tVect3& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

tVect3 UnitOr(tVect3 v, const tVect3& fallback)
{
    return VecNormalize(&v) ? v : fallback;
}

} // namespace

// ---- run ----

bool cAiTaskMod_Run::SetTaskParam(int32_t id, const tAiTaskParam& value)
{
    if (id != AITASKPARAM_RUNDIR)
        return cAiTaskMod::SetTaskParam(id, value);
    m_vRunDir = UnitOr(value.m_vValue, kAhead);
    return true;
}

void cAiTaskMod_Run::Begin()
{
    cAiTaskMod::Begin();
    m_fTime = AiRandomFraction() * m_fTime + MIN_TIME;
    if (!m_pBrain)
        return;
    m_pBrain->m_nBodyCmd |= FISH_BODYCMD_RUN;
    if (cFishAngler* angler = m_pBrain->GetPlayer())
        angler->FishBeginTask(GetType());
}

void cAiTaskMod_Run::Update(float dt)
{
    if (!m_pBrain)
        return;
    // Both tests may end the run in one update; the steering runs on regardless.
    if (!CheckValidPos())
        End();
    m_fTime -= dt;
    if (m_fTime < 0.0f)
        End();
    m_pBrain->LoseEnergy();
    UpdateRunDir();
    AdjustDirByWaterSurface();
    AdjustAngle(m_vRunDir, dt);
}

bool cAiTaskMod_Run::CheckValidPos()
{
    const cObjBaseFish* fish = Fish();
    if ((m_nFlags & ABORTED) || !fish)
        return false;
    if (m_pBrain->IsInWater() || m_vRunDir.y <= 0.0f) {
        int flag = 0;
        return m_pBrain->IsDirValidPos(fish->m_vPos, &m_vRunDir, &flag) || flag;
    }
    // Rising at the surface: the next movement mirrors its angle instead.
    m_pBrain->m_nFlags |= AIFLAG_FLIP_ANGLE;
    return false;
}

void cAiTaskMod_Run::UpdateRunDir()
{
    if (IsZero(m_vRunDir))
        m_vRunDir = kAhead;
    const tVect3& pull = m_pBrain->m_vPullForce;
    if (IsZero(pull))
        return;
    // A fish with much momentum holds its course; a slow, light one is turned by the line.
    const float k = m_pBrain->GetFishForce() + 1.0f;
    m_vRunDir = VecSum(VecTimes(m_vRunDir, k), pull);
    VecNormalize(&m_vRunDir);
    if (IsZero(m_vRunDir)) {
        m_vRunDir = pull;
        VecNormalize(&m_vRunDir);
    }
}

bool cAiTaskMod_Run::EnterRunMinDeep(bool& near) const
{
    near = false;
    const cObjBaseFish* fish = Fish();
    if (m_vRunDir.y < 0.0f || !fish)
        return false;
    const float depth = g_fWaterLevel - fish->m_vPos.y;
    if (depth > kLevelDepth)
        return false;
    if (depth > kNearDepth)
        return true;
    near = true;
    return true;
}

void cAiTaskMod_Run::AdjustDirByWaterSurface()
{
    bool near = false;
    if (!EnterRunMinDeep(near))
        return;
    m_vRunDir.y = 0.0f;
    m_vRunDir = UnitOr(m_vRunDir, kAhead);
    if (near)
        FaceDirection(m_vRunDir);
}

void cAiTaskMod_Run::Draw()
{
    const cObjBaseFish* fish = Fish();
    if (fish && g_pRender)
        g_pRender->DrawDart(&fish->m_vPos, &m_vRunDir, kBlue, kDartLength);
}

// ---- charge ----

void cAiTaskMod_Charge::Begin()
{
    cAiTaskMod_Run::Begin();
    if (m_pBrain)
        m_pBrain->m_nBodyCmd = (m_pBrain->m_nBodyCmd & ~FISH_BODYCMD_RUN) | FISH_BODYCMD_CHARGE;
}

// ---- jump ----

void cAiTaskMod_Jump::Begin()
{
    cAiTaskMod_Run::Begin();
    if (m_pBrain)
        m_pBrain->m_nBodyCmd = (m_pBrain->m_nBodyCmd & ~FISH_BODYCMD_RUN) | FISH_BODYCMD_PREJUMP;
}

void cAiTaskMod_Jump::Update(float dt)
{
    if (m_nJumpFlags & JUMP_AT_SURFACE)
        ProcessJump(dt);
    else if (CanJump())
        Prejump();
    else
        cAiTaskMod_Run::Update(dt);
}

bool cAiTaskMod_Jump::CanJump() const
{
    const cObjBaseFish* fish = Fish();
    return fish && g_fWaterLevel - fish->m_vPos.y < JUMP_DEPTH;
}

void cAiTaskMod_Jump::Prejump()
{
    m_vRunDir.y = 0.0f;
    m_nJumpFlags |= JUMP_AT_SURFACE;
    m_vRunDir = UnitOr(m_vRunDir, kAhead);
}

void cAiTaskMod_Jump::ProcessJump(float dt)
{
    // From the surface on only the alignment, the leap and the landing count.
    AdjustAngle(m_vRunDir, dt);
    if (CanDoTheJump())
        Jump();
    else if (m_nJumpFlags & JUMP_LANDED)
        End();
}

bool cAiTaskMod_Jump::CanDoTheJump() const
{
    return !(m_nJumpFlags & JUMP_AIRBORNE) && VecDot(Forward(), m_vRunDir) > ALIGNED;
}

void cAiTaskMod_Jump::Jump()
{
    // Asked again, with a new choice, every update until the body reports the leap.
    const uint32_t command = AiRandomFraction() < 0.5f ? FISH_BODYCMD_JUMPFAR : FISH_BODYCMD_JUMP;
    if (m_pBrain)
        m_pBrain->m_nBodyCmd |= command;
    if (cFishPart* part = BodyPart())
        part->m_byFishFlags |= cFishPart::FLAG_NO_PHYS_DRIVE;
}

void cAiTaskMod_Jump::End()
{
    m_nJumpFlags = 0;
    if (cFishPart* part = BodyPart())
        part->m_byFishFlags &= uint8_t(~cFishPart::FLAG_NO_PHYS_DRIVE);
    cAiTaskKind::End();
}

// ---- lay tired ----

void cAiTaskMod_LayTired::Begin()
{
    cAiTaskMod::Begin();
    if (m_pBrain)
        m_pBrain->m_nBodyCmd |= FISH_BODYCMD_LAY;
    m_nLayState = 0;
    m_fTime = AiRandomFraction() * m_fTime + 2.0f;
}

void cAiTaskMod_LayTired::Update(float dt)
{
    cObjBaseFish* fish = Fish();
    if (!m_pBrain || !fish)
        return;
    if (m_nLayState & GETTING_UP) {
        // A part without an animation counts as played through.
        cModelPart* part = fish->m_pModel ? fish->m_pModel->GetPart(0) : nullptr;
        if (!part || part->GetAnimStatus() >= 1.0f) {
            m_nLayState &= uint8_t(~GETTING_UP);
            End();
        }
        return;
    }
    if (m_fTime < 0.0f) {
        m_pBrain->m_nBodyCmd |= FISH_BODYCMD_LAYOUT;
        m_nLayState |= GETTING_UP;
        return;
    }
    m_fTime -= dt;
    m_pBrain->RecoverEnergy();
    // The lying fish turns, horizontally, to face the cast position.
    tVect3 cast;
    tVect3 d = VecDiff(fish->m_vPos, m_pBrain->GetCastPos(cast));
    VecNormalize(&d);
    tVect3 flat(d.x, 0.0f, d.z);
    VecNormalize(&flat);
    AdjustAngle(VecTimes(flat, -1.0f), dt);
}

void cAiTaskMod_LayTired::End()
{
    m_nLayState = 0;
    cAiTaskKind::End();
}
