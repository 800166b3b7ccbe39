/*
 * Starts the free camera from the manager's current position and direction, if a manager exists.
 */
#include "game/camera/FreeCamera.h"

#include "game/camera/CameraManager.h"

void cFreeCamera::EnterCamera()
{
    cBaseCamera::EnterCamera();
    if (g_pCameraManager) {
        m_vPosition = g_pCameraManager->m_vCurrentPos;
        m_vLookAxis = g_pCameraManager->m_vCurrentDir;
    }
}
