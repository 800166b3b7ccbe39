/*
 * Holds the manager's camera selection and the free functions through which other code steers it.
 * Selecting a type makes it current, and the reactions and turns then act on the manager's
 * cameras. Those functions do nothing while the global manager is null.
 */
#include "game/camera/CameraManager.h"

cCameraManager* g_pCameraManager = nullptr;
tEntityCamera g_EntityCamera;

namespace {

bool TurnsActive()
{
    // The range test relies on bait, fishing and boat being the consecutive types 1 to 3; none (0)
    // and free (4) fall outside.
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
    if (m_nCameraType == CAMERA_BOAT)
        return &m_BoatCamera;
    return nullptr;
}

void cCameraManager::Update(float timeStep, cObjEntity*)
{
    m_fTimeStep = timeStep;
}

// The made flags stay set when another type is selected, so a bite can still reach the bait camera
// while the boat camera is current.
void cCameraManager::SelectCamera(int32_t type)
{
    m_nCameraType = type;
    if (type == CAMERA_BAIT)
        m_bBaitCameraMade = 1;
    else if (type == CAMERA_FISHING)
        m_bFishingCameraMade = 1;
}

void CameraReact2FishBite(int32_t bite)
{
    tBaitCamera* camera = g_pCameraManager ? g_pCameraManager->GetBaitCamera() : nullptr;
    if (!camera)
        return;
    if (bite)
        camera->OnBeginFight();
    else
        camera->OnEndFight();
}

void CameraReact2CatchFish(int32_t on)
{
    tGameCamera* camera = g_pCameraManager ? g_pCameraManager->GetFishingCamera() : nullptr;
    if (!camera)
        return;
    if (on)
        camera->m_dwFlags |= cCameraManager::FISHING_CAMERA_CATCH;
    else
        camera->m_dwFlags &= ~cCameraManager::FISHING_CAMERA_CATCH;
}

void SetCameraRotation(float degrees)
{
    // The argument acts as a rate: 90 degrees with a step of 0.02 adds 1.8.
    if (TurnsActive())
        g_pCameraManager->m_fTurn += degrees * g_pCameraManager->m_fTimeStep;
}

void SetCameraAngleUp(float degrees)
{
    if (TurnsActive())
        g_pCameraManager->m_fAngleUp += degrees * g_pCameraManager->m_fTimeStep;
}

void SetFreeCamera(int on)
{
    if (g_pCameraManager)
        g_pCameraManager->m_bFreeCamera = on ? 1 : 0;
}
