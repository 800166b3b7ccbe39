#include "game/camera/CameraManager.h"

cCameraManager* g_pCameraManager = nullptr;
tEntityCamera g_EntityCamera;

namespace {

bool TurnsActive()
{
    return g_pCameraManager && g_pCameraManager->m_nCameraType >= cCameraManager::CAMERA_BAIT &&
           g_pCameraManager->m_nCameraType <= cCameraManager::CAMERA_BOAT;
}

} // namespace

tGameCamera* cCameraManager::GetCurrentCamera()
{
    if (m_nCameraType == CAMERA_BAIT)
        return &m_BaitCamera;
    if (m_nCameraType == CAMERA_FISHING)
        return &m_FishingCamera;
    return nullptr;
}

void SetCameraRotation(float degrees)
{
    if (TurnsActive())
        g_pCameraManager->m_fTurn += degrees * g_pCameraManager->m_fTimeStep;
}

void SetCameraAngleUp(float degrees)
{
    if (TurnsActive())
        g_pCameraManager->m_fAngleUp += degrees * g_pCameraManager->m_fTimeStep;
}
