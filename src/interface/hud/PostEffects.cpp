/*
 * Runs the screen effects around the HUD: a timed fade, the lens flare, motion blur and depth of
 * field. The fade is a small state machine in g_Fade: the Exec functions start it, UpdateFade
 * advances it through fading, waiting and its follow-up command, and DrawFade turns its progress
 * into a black overlay. The other effects each sit behind one pointer that is null while the
 * effect does not exist, and their update and draw functions do nothing then.
 */
#include "interface/hud/PostEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/console/Console.h"
#include "engine/render/front/Render.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "engine/render/pipeline/RenderPipelineManager.h"
#include "engine/render/pipeline/RenderPipelineParam.h"
#include "engine/world/Level.h"
#include "game/base/core/DrawFuncs.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/GameSettings.h"
#include "game/module/GameConsole.h"
#include "game/play/world/LensFlare.h"
#include "game/play/world/ObjTimeController.h"
#include "interface/hud/HudHooks.h"
#include "interface/menu/MenuHooks.h"

tFade g_Fade;
cModMotionBlur* g_pMotionBlur = nullptr;

namespace {

cRenderPipeline* s_pDOF = nullptr;
constexpr float kDegToRad = 0.0174533f;
constexpr const char* kFadeBack = "hud_fadeOut";

} // namespace

void Exec_hud_fadeIn(const char* command)
{
    // Checked before anything changes, so a refused command leaves a running fade as it was.
    if (!FitsStaticString(command, tFade::COMMAND_SIZE))
        return;
    g_Fade.m_fProgress = 0.0f;
    // Assigning the state, not adding a bit, also drops the end and command bits of an earlier
    // fade.
    g_Fade.m_byState = FADE_IN;
    snprintf(g_Fade.m_szCommand, sizeof g_Fade.m_szCommand, "%s", command ? command : "");
}

void Exec_hud_fadeOut()
{
    g_Fade.m_fProgress = 0.0f;
    g_Fade.m_byState = FADE_OUT;
    g_Fade.m_szCommand[0] = 0;
}

void Exec_hud_fadeTime(float seconds)
{
    // Progress is stored as a fraction, so a running fade keeps its place and goes on at the new
    // speed.
    g_Fade.m_fFadeTime = seconds;
}

void Exec_hud_fadeWaitTime(float seconds)
{
    g_Fade.m_fWaitTime = seconds;
}

// Saves the current times as console text, to two decimals, before overwriting them. With the
// defaults the line is "hud_fadeTime 1.00; hud_fadeWaitTime 0.00; hud_fadeOut"; the zero fade time
// then makes the next update jump to black.
void Exec_hud_fadeInOut(float holdTime)
{
    char restore[tFade::COMMAND_SIZE];
    snprintf(restore, sizeof restore, "hud_fadeTime %.2f; hud_fadeWaitTime %.2f; hud_fadeOut", g_Fade.m_fFadeTime,
             g_Fade.m_fWaitTime);
    g_Fade.m_fFadeTime = 0.0f;
    g_Fade.m_fWaitTime = holdTime;
    Exec_hud_fadeIn(restore);
}

void initFadeSupport()
{
    g_Fade = tFade{};
    Exec_hud_fadeOut();
}

void DestroyFadeSupport() {}

void UpdateFade(float frameTime)
{
    if (g_Fade.m_byState == 0)
        return;
    float waited = frameTime;
    if (!(g_Fade.m_byState & FADE_END)) {
        // A fade time near zero would divide badly, so the fade jumps to its end, and its wait
        // starts with the next update.
        if (g_Fade.m_fFadeTime < 0.0001f) {
            g_Fade.m_fProgress = 1.0f;
            waited = 0.0f;
        } else {
            // With a fade time of 1, progress 0.95 and a step of 0.1 reach 1.05, so 0.05 seconds
            // count as waited.
            g_Fade.m_fProgress += frameTime / g_Fade.m_fFadeTime;
            if (g_Fade.m_fProgress < 1.0f)
                return;
            // The part of this update past the end is spent waiting already.
            waited = (g_Fade.m_fProgress - 1.0f) * g_Fade.m_fFadeTime;
        }
        g_Fade.m_byState |= FADE_END;
        g_Fade.m_fWaitTimer = 0.0f;
        if (waited <= 0.0f)
            return;
    }
    g_Fade.m_fWaitTimer += waited;
    if (g_Fade.m_fWaitTimer <= g_Fade.m_fWaitTime)
        return;
    // Reached one update after the follow-up, unless that started a new fade and so replaced the
    // state.
    if (g_Fade.m_byState & FADE_CMD_RUN) {
        g_Fade.m_byState = 0;
        return;
    }
    // Set before the follow-up goes out, so that the bit cannot land on a fade the follow-up
    // starts.
    g_Fade.m_byState |= FADE_CMD_RUN;
    if (strcmp(g_Fade.m_szCommand, kFadeBack) == 0) {
        // Through the console the way back would start a frame later and hold the
        // screen black meanwhile: it starts now, with the time past the wait.
        const float past = g_Fade.m_fWaitTimer - g_Fade.m_fWaitTime;
        Exec_hud_fadeOut();
        // A wait of 0.5 passed at 0.53 starts a one-second way back at 0.03.
        g_Fade.m_fProgress = g_Fade.m_fFadeTime < 0.0001f ? 1.0f : past / g_Fade.m_fFadeTime;
        return;
    }
    if (g_Fade.m_szCommand[0] && g_pConsole)
        g_pConsole->Exec(g_Fade.m_szCommand, 0);
}

void DrawFade()
{
    g_Fade.m_fProgress = std::clamp(g_Fade.m_fProgress, 0.0f, 1.0f);
    // A finished fade has state 0 and progress 1, which gives opacity 0. Halfway to black, 127.5
    // is cut to 127 and the colour is 0x7F000000.
    const float opacity = (g_Fade.m_byState & FADE_IN) ? g_Fade.m_fProgress : 1.0f - g_Fade.m_fProgress;
    static const float s_aScreen[4] = { 0.0f, 0.0f, 640.0f, 480.0f };
    DrawSpriteMod(s_aScreen, uint32_t(std::trunc(opacity * 255.0f)) << 24);
}

void CreateLensFlare()
{
    if (g_pLensFlare)
        return;
    g_pLensFlare = new cLensFlare;
    g_pLensFlare->SetBsp(g_pLevel);
    g_pLensFlare->LoadScript(nullptr);
    cLensFlare::SetLensFlareClass(nullptr);
}

void DeleteLensFlare()
{
    delete g_pLensFlare;
    g_pLensFlare = nullptr;
}

void UpdateLensFlare(float frameTime)
{
    if (!g_pLensFlare)
        return;
    // Without a time controller the flare keeps the sun it had.
    if (g_pTimeController) {
        g_pLensFlare->m_fSunPower = g_pTimeController->m_fSunPower;
        // The angle is in degrees and the sun moves in the x-y plane: 90 points along y.
        const float angle = g_pTimeController->m_fSunAngle * kDegToRad;
        tVect3 direction(std::cos(angle), std::sin(angle), 0.0f);
        VecNormalize(&direction);
        g_pLensFlare->m_vSunDir = direction;
    }
    g_pLensFlare->Update(frameTime);
}

void DrawLensFlare(int pass)
{
    if (g_pLensFlare)
        g_pLensFlare->Draw(pass);
}

void CreateMotionBlur()
{
    if (g_pMotionBlur)
        return;
    g_pMotionBlur = new cModMotionBlur;
    g_pMotionBlur->Init();
}

void DeleteMotionBlur()
{
    delete g_pMotionBlur;
    g_pMotionBlur = nullptr;
}

int DrawMotionBlur()
{
    if (!g_pMotionBlur || !g_HudState.m_bMotionBlur || !g_HudState.m_bMotionBlurAllowed || MOD_IsGameMenuOpened())
        return 0;
    g_pMotionBlur->Draw();
    // Reports that the module's Draw was called, though its body is empty.
    return 1;
}

void CreateDOF()
{
    if (!s_pDOF && g_pRenderPipelineManager)
        s_pDOF = g_pRenderPipelineManager->InstancePipeline("RenderDOF");
}

void DeleteDOF()
{
    if (s_pDOF && g_pRenderPipelineManager)
        g_pRenderPipelineManager->DeletePipeline(&s_pDOF);
    // Cleared even when the manager is already gone, so DOFExists cannot report a stale pipeline.
    s_pDOF = nullptr;
}

void MOD_DrawDOF()
{
    if (!s_pDOF || !g_GameSettings.m_byDof || !g_pRender || MOD_IsMainMenuOpened() || MOD_IsGameMenuOpened())
        return;
    cRenderPipelineParam* block = g_pRender->GetPipelineParam();
    if (!block)
        return;
    // The values lie 4 bytes apart in the block and must be set before Process runs the pipeline.
    block->SetFloat(0, g_fDofFocus);
    block->SetFloat(4, g_fDofRange);
    block->SetInt(8, g_nDofBlur);
    block->SetInt(12, 1);
    static const float kIdentity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    s_pDOF->Process(nullptr, nullptr, nullptr, nullptr, kIdentity);
}

bool DOFExists()
{
    return s_pDOF != nullptr;
}
