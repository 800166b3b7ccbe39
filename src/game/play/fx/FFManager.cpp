/*
 * Runs one controller effect at a time as a small state machine: the play calls only store mode,
 * strengths and time, and Update does the sending. Motor strengths go out again on every running
 * update, a named function just once. When the time is used up, StopFF silences the effect and
 * leaves FF_STOPPED, which the following Update turns into FF_IDLE.
 */
#include "game/play/fx/FFManager.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "game/base/core/MenuServices.h"
#include "game/base/core/Offered.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/GameState.h"

cFFManager* g_pFFManager = nullptr;

namespace {
constexpr const char* kScript = "scripts/lure.ff";
}

cFFManager::~cFFManager()
{
    CopyString(&m_pszFunction, nullptr);
}

int cFFManager::Device()
{
    const cMenuServices* menus = Offered<cMenuServices>();
    return (menus ? menus->GetActiveDevice() : 0) + 1;
}

bool cFFManager::VibrationOn()
{
    return g_GameState.m_byVibration != 0;
}

void cFFManager::SendMotors(float motor1, float motor2)
{
    if (!g_pInput)
        return;
    tForceParams params = {};
    params.m_fSpringNegative = motor1; // words 1 and 2: the controller's two motors
    params.m_fSpringPositive = motor2;
    g_pInput->SetForceParams(Device(), &params);
}

void cFFManager::EnterGame()
{
    if (g_pInput)
        g_pInput->LoadFFScript(kScript);
}

void cFFManager::LeaveGame()
{
    // The running effect is stopped while its script is still loaded.
    Reset();
    if (g_pInput)
        g_pInput->UnLoadFFScripts();
}

void cFFManager::PlayFunction(const char* name, float duration)
{
    if (!VibrationOn() || m_byState != FF_IDLE)
        return;
    m_nMode = FFMODE_FUNCTION;
    CopyString(&m_pszFunction, name);
    m_fTimeLeft = std::min(duration, kMaxTime);
    m_byState = FF_RUNNING;
    m_bSent = 0;
}

void cFFManager::SetCurrentLureProps(float strength, int motors, float duration, int keep)
{
    if (!VibrationOn())
        return;
    if (m_byState == FF_IDLE) {
        m_nMode = FFMODE_MOTORS;
        // Starting from idle, a motor outside the mask is zeroed: mask 1 with strength 0.5 gives
        // 0.5 and 0. The running branch below leaves such a motor as it was.
        m_fMotor1 = (motors & 1) ? strength : 0.0f;
        m_fMotor2 = (motors & 2) ? strength : 0.0f;
        m_byState = FF_RUNNING;
        m_bSent = 0;
        m_fTimeLeft = std::min(duration, kMaxTime);
    } else if (m_byState == FF_RUNNING && !keep) {
        // A running named function turns into a rumble that ends at its time; the
        // controller's force of that name stops, or it would play over the motors.
        if (m_nMode == FFMODE_FUNCTION) {
            // Clearing the name also cancels a function not yet sent; the controller needs a stop
            // only if m_bSent shows it went out.
            CopyString(&m_pszFunction, nullptr);
            if (m_bSent && g_pInput)
                g_pInput->FFPlay(Device());
        }
        m_nMode = FFMODE_MOTORS;
        if (motors & 1)
            m_fMotor1 = strength;
        if (motors & 2)
            m_fMotor2 = strength;
    }
}

void cFFManager::StopFF(int fade)
{
    if (m_byState != FF_RUNNING)
        return;
    if (m_nMode == FFMODE_MOTORS) {
        SendMotors(0.0f, 0.0f);
    } else if (m_nMode == FFMODE_FUNCTION) {
        CopyString(&m_pszFunction, nullptr);
        if (g_pInput)
            g_pInput->FFPlay(Device());
    }
    m_byState = fade ? FF_STOPPED : FF_IDLE;
    m_fTimeLeft = 0.0f;
}

void cFFManager::Update(float frameTime)
{
    if (m_byState == FF_STOPPED) {
        m_byState = FF_IDLE;
        return;
    }
    if (m_byState != FF_RUNNING)
        return;
    // The first update sends without counting. A duration of 5 is cut to 3, so with updates of 0.5
    // s the seventh one stops the effect.
    if (m_bSent)
        m_fTimeLeft -= frameTime;
    if (m_fTimeLeft <= 0.0f) {
        StopFF(1);
        return;
    }
    if (m_nMode == FFMODE_MOTORS) {
        SendMotors(m_fMotor1, m_fMotor2);
    } else if (m_nMode == FFMODE_FUNCTION && m_pszFunction && m_pszFunction[0]) {
        if (g_pInput)
            g_pInput->FFPlay(Device(), m_pszFunction);
        // With the name gone, later updates don't restart the function; the mode stays, so StopFF
        // still knows what to stop.
        CopyString(&m_pszFunction, nullptr);
    }
    m_bSent = 1;
}
