#include "interface/hud/ScreenModules.h"

#include "engine/render/front/Render.h"
#include "game/base/module/ModHelpers.h"
#include "game/module/server/GameServer.h"
#include "game/module/world/ScrGameWorld.h"

namespace {

// The cinematic states of the world script, and when its bars start to go.
bool CinematicState(int32_t state)
{
    return state == cScrGameWorld::TUT_LEVEL_STICK || state == cScrGameWorld::TUT_LEVEL_TENSION;
}
constexpr float kGrowTime = 0.25f;
constexpr float kShrinkAt = 7.0f;
constexpr float kFullSlack = 1e-3f;
// The top bar is drawn this much shorter than the bottom one.
constexpr float kTopInset = 7.0f;

const cScrGameWorld* WorldScript()
{
    return g_pGameServer ? dynamic_cast<const cScrGameWorld*>(g_pGameServer->m_pWorldScript) : nullptr;
}

} // namespace

cModCinematic::cModCinematic()
{
    HideAtOnce();
}

void cModCinematic::Update(const tClientData& data, float dt)
{
    const cScrGameWorld* world = WorldScript();
    if (!world)
        return;
    if (!CinematicState(world->m_nTutorialLevel)) {
        HideAtOnce();
        m_fBarSize = 0.0f;
        return;
    }
    const float t = world->m_fLevelTimer;
    if (t < kGrowTime) {
        ShowAtOnce();
        m_fBarSize += FULL / kGrowTime * dt;
        // Within rounding of full is full: 100 updates a second fill the bars in 25.
        if (m_fBarSize > FULL - kFullSlack)
            m_fBarSize = FULL;
    } else if (t < kShrinkAt) {
        m_fBarSize = FULL;
    } else {
        m_fBarSize -= FULL * dt;
        if (m_fBarSize <= 0.0f)
            HideAtOnce();
    }
}

void cModCinematic::Draw()
{
    if (!g_pRender)
        return;
    const float w = float(g_pRender->GetDefaultTarget().m_nWidth);
    const float h = float(g_pRender->GetDefaultTarget().m_nHeight);
    const float top[4] = { 0.0f, 0.0f, w, (m_fBarSize - kTopInset) * h / 480.0f };
    const float bottom[4] = { 0.0f, h - h * m_fBarSize / 480.0f, w, h };
    g_pRender->DrawBar(top, 0xFF000000u);
    g_pRender->DrawBar(bottom, 0xFF000000u);
}

void cModMotionBlur::Init()
{
    if (!g_pRender)
        return;
    m_fWidth = float(g_pRender->GetDefaultTarget().m_nWidth);
    m_fHeight = float(g_pRender->GetDefaultTarget().m_nHeight);
}

void cModMotionBlur::Draw()
{
    // No shader is ever given to the module, so there is no pass to run.
}

void cModMotionBlur::Release()
{
    if (m_nBuffer != -1 && g_pRender) {
        g_pRender->DeleteBuffer(m_nBuffer);
        m_nBuffer = -1;
    }
    SafeDeleteShader(&m_nShader);
}
