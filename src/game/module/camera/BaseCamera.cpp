/*
 * Swaps a camera's own field of view and orbit values in and out of the shared console variables.
 * Entering stores the values found and then writes the camera's own; leaving takes the current
 * values as the camera's own and then writes the found ones back. The field of view goes through
 * the manager when there is one, which redirects it while a free camera is on.
 */
#include "game/module/camera/BaseCamera.h"

#include "engine/core/console/ConsoleSlot.h"
#include "engine/core/debug/DebugSystem.h"
#include "game/module/camera/CameraManager.h"

cConsoleSlot* g_CamAngleSlot = nullptr;
cConsoleSlot* g_CamAngleUpSlot = nullptr;
cConsoleSlot* g_CamDistanceSlot = nullptr;
cConsoleSlot* g_CamFovSlot = nullptr;
cConsoleSlot* g_CamThirdPersonSlot = nullptr;

namespace {

cConsoleSlot* CamSlot(eCamVar var)
{
    switch (var) {
    case CAMVAR_FOV:
        return g_CamFovSlot;
    case CAMVAR_ANGLE:
        return g_CamAngleSlot;
    case CAMVAR_ANGLE_UP:
        return g_CamAngleUpSlot;
    case CAMVAR_DISTANCE:
        return g_CamDistanceSlot;
    }
    return nullptr;
}

float ManagerFov()
{
    // In free mode with a current camera this is that camera's m_fFreeFov, not "cam_fov".
    return g_pCameraManager ? g_pCameraManager->GetFOV(0) : GetCamVar(CAMVAR_FOV);
}

void SetManagerFov(float fov)
{
    if (g_pCameraManager)
        g_pCameraManager->SetFOV(fov, 0);
    else
        SetCamVar(CAMVAR_FOV, fov);
}

} // namespace

float GetCamVar(eCamVar var)
{
    cConsoleSlot* slot = CamSlot(var);
    return slot ? slot->GetNumber() : 0.0f;
}

void SetCamVar(eCamVar var, float value)
{
    if (cConsoleSlot* slot = CamSlot(var))
        slot->SetNumber(value);
}

tVect3* cBaseCamera::GetPosition(tVect3* out)
{
    *out = m_vPosition;
    return out;
}

tVect3* cBaseCamera::GetLookAxis(tVect3* out)
{
    *out = tVect3();
    return out;
}

void cBaseCamera::EnterCamera()
{
    guard(cBaseCamera::EnterCamera);
    // The found values must be read before RestoreCamParams overwrites them, or LeaveCamera would
    // later give back the camera's own.
    m_fPrevFov = ManagerFov();
    m_fPrevAngle = GetCamVar(CAMVAR_ANGLE);
    m_fPrevAngleUp = GetCamVar(CAMVAR_ANGLE_UP);
    m_fPrevDistance = GetCamVar(CAMVAR_DISTANCE);
    RestoreCamParams();
    unguard;
}

void cBaseCamera::LeaveCamera()
{
    guard(cBaseCamera::LeaveCamera);
    // Must come before the writes below, which replace the values the player has changed.
    SaveCamParams();
    SetManagerFov(m_fPrevFov);
    SetCamVar(CAMVAR_ANGLE, m_fPrevAngle);
    SetCamVar(CAMVAR_ANGLE_UP, m_fPrevAngleUp);
    SetCamVar(CAMVAR_DISTANCE, m_fPrevDistance);
    unguard;
}

void cBaseCamera::SaveCamParams()
{
    m_fOwnFov = ManagerFov();
    m_fOwnAngle = GetCamVar(CAMVAR_ANGLE);
    m_fOwnAngleUp = GetCamVar(CAMVAR_ANGLE_UP);
    m_fOwnDistance = GetCamVar(CAMVAR_DISTANCE);
}

void cBaseCamera::RestoreCamParams()
{
    SetManagerFov(m_fOwnFov);
    SetCamVar(CAMVAR_ANGLE, m_fOwnAngle);
    SetCamVar(CAMVAR_ANGLE_UP, m_fOwnAngleUp);
    SetCamVar(CAMVAR_DISTANCE, m_fOwnDistance);
}
