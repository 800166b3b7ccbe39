#include "game/camera/CameraManager.h"

cCameraManager* g_pCameraManager = nullptr;

void SetCameraRotation(float degrees)
{
    if (!g_pCameraManager || g_pCameraManager->m_nCameraType < 1 || g_pCameraManager->m_nCameraType > 3)
        return;
    g_pCameraManager->m_fTurn += degrees * g_pCameraManager->m_fTimeStep;
}
