// The tasks of a free fish that stays in place: eating and resting where the go-to
// brought it, and the dive jump at the surface that the AI manager triggers.
#include <algorithm>

#include "engine/core/math/Shapes.h"
#include "engine/render/front/Render.h"
#include "game/play/fish/FishFxManager.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/brain/AiBrainMod.h"
#include "game/play/fish/brain/FishBodyCmd.h"
#include "game/play/fish/tasks/AiTasks.h"
#include "game/play/host/WorldState.h"

namespace {

constexpr float kEatTime = 5.0f;
constexpr float kRestTime = 40.0f;
constexpr float kRestSpread = 20.0f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

} // namespace

// ---- eat and rest ----

float cAiTaskMod_Eat::GetTaskTime() const
{
    return kEatTime * (1.0f + AiRandomFraction());
}

float cAiTaskMod_Rest::GetTaskTime() const
{
    return kRestTime + kRestSpread * AiRandomFraction();
}

void cAiTaskMod_Eat::Begin()
{
    cAiTaskMod::Begin();
    if (m_pBrain)
        m_pBrain->m_nBodyCmd |= FISH_BODYCMD_IDLE;
    m_fTime = GetTaskTime();
}

void cAiTaskMod_Rest::Begin()
{
    cAiTaskMod_Eat::Begin();
    if (m_pBrain)
        m_pBrain->m_nBodyCmd |= FISH_BODYCMD_REST;
}

void cAiTaskMod_Eat::Update(float dt)
{
    m_fTime -= dt;
    if (m_fTime < 0.0f) {
        End();
        return;
    }
    // Keeps the heading and loses the pitch little by little.
    tVect3 level = Forward();
    level.y = 0.0f;
    VecNormalize(&level);
    AdjustAngle(level, dt);
}

void cAiTaskMod_Eat::End()
{
    const float r = AiRandomFraction();
    if (r > 0.5f && m_pBrain) {
        // Mostly 1: a 45-degree turn to the left; 4 only for r exactly 1.
        const int kind = std::clamp(int(4.0f * (2.0f * r - 1.0f)), 1, 5);
        m_pBrain->PushBase(TASK_TURN, AITASKPARAM_TURNKIND, tAiTaskParam::Word(uint32_t(kind)));
    }
    EndAndReport();
}

// ---- dive jump ----

void cAiTaskMod_DJump::Begin()
{
    cAiTaskMod::Begin();
    cObjBaseFish* fish = Fish();
    if (!fish)
        return;
    fish->m_vPos.y = g_fWaterLevel - UNDER_SURFACE;
    m_pBrain->m_nBodyCmd |= FISH_BODYCMD_DJUMP;
    fish->m_byDiveJump = 1;
    fish->MakeDJump();
    tVect3 angles = fish->m_vAngles;
    angles.y = 0.0f;
    fish->SetAngle(&angles);
}

void cAiTaskMod_DJump::End()
{
    cAiTaskMod::End();
    // Afterwards the fish swims off: the go-to picks a new point to eat when it begins.
    if (m_pBrain)
        m_pBrain->PushNewTask(TASK_GOTO);
    if (cObjBaseFish* fish = Fish())
        fish->m_byDiveJump = 0;
}

void cAiTaskMod_DJump::Stop()
{
    cObjBaseFish* fish = Fish();
    if (!fish)
        return;
    if (g_pFishFxManager)
        g_pFishFxManager->RemoveReference(fish);
    fish->m_byDiveJump = 0;
}

void cAiTaskMod_DJump::Draw()
{
    const cObjBaseFish* fish = Fish();
    if (!fish || !g_pRender)
        return;
    const tSphere sphere = { fish->m_vPos, 1.0f };
    g_pRender->DrawSphere(&sphere, kWhite);
}
