/*
 * Places the render camera each frame and reports whether it is under water. The client and
 * non-client callbacks run MOD_ClUpdate and then UpdateCamera, which asks UpdateAnimCamera for a
 * tag view, steps the camera manager and lets the tag view win. g_EntityCamera carries the target
 * and tag between frames. The manager's current position and direction double as the hand-over
 * point from which PrepTransitionEntCam2FishCam starts the next camera.
 */
#include "game/module/client/ClientCamera.h"

#include <algorithm>
#include <cmath>

#include "common/objects/ObjScriptedEntity.h"
#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/Matrix.h"
#include "engine/modules/ModuleTables.h"
#include "engine/object/ObjEntity.h"
#include "engine/render/Camera.h"
#include "engine/render/front/Render.h"
#include "engine/render/front/RenderCamera.h"
#include "game/base/core/EntFuncs.h"
#include "game/base/data/GameState.h"
#include "game/base/module/InterfaceHooks.h"
#include "game/module/camera/BaseCamera.h"
#include "game/module/camera/CameraManager.h"
#include "game/module/camera/FishingCamera.h"
#include "game/module/client/ClientInput.h"
#include "game/module/client/GameClient.h"
#include "game/module/server/GameServer.h"
#include "game/play/world/ObjTimeController.h"

namespace {

constexpr float kDegToRad = 0.017453292f;
// The entity's animation has ended once its status passes this.
constexpr float kAnimEnded = 1.0f;

void TellCameraInWater(const tVect3& position)
{
    if (g_pGameClient)
        g_pGameClient->CameraInWater(position.y < g_fWaterLevel ? 1 : 0);
}

bool NamesGiven(const char* entityName, const char* tagName)
{
    return entityName && *entityName && tagName && *tagName;
}

} // namespace

// Runs before the manager's step, so when the animation ends here the manager still holds the view
// of the frame before, which is the tag's last one. Both outputs stay unwritten on a return of 0.
int UpdateAnimCamera(tVect3* position, tVect3* direction)
{
    guard(UpdateAnimCamera);
    cObjEntity* target = g_EntityCamera.m_pTarget;
    if (!target || g_EntityCamera.m_nTag == -1)
        return 0;
    const cObjScriptedEntity* animated = dynamic_cast<const cObjScriptedEntity*>(target);
    // An entity without an animation has none running: the camera ends as after one.
    const float status = animated ? animated->GetAnimStatus() : kAnimEnded + 1.0f;
    if (status > kAnimEnded) {
        g_EntityCamera.m_pTarget = nullptr;
        g_EntityCamera.m_nTag = -1;
        PrepTransitionEntCam2FishCam();
        return 0;
    }
    tVect3 angles;
    target->GetTagPos(g_EntityCamera.m_nTag, position);
    target->GetTagAngle(g_EntityCamera.m_nTag, &angles);
    // Tag angles are in degrees, x pitch and y yaw, and the result has length 1. Angles of 0 look
    // along +z, a yaw of 90 along +x, and a pitch of 90 straight down, since y is the negative
    // sine.
    const float alpha = angles.x * kDegToRad;
    const float beta = angles.y * kDegToRad;
    *direction = tVect3(std::sin(beta) * std::cos(alpha), -std::sin(alpha), std::cos(beta) * std::cos(alpha));
    return 1;
    unguard;
}

void UpdateCamera(cObjEntity* viewEntity, cRenderCamera* camera, float timeStep)
{
    guard(UpdateCamera);
    tVect3 position;
    tVect3 direction;
    const int active = UpdateAnimCamera(&position, &direction);
    cCameraManager* manager = g_pCameraManager;
    if (manager) {
        // The manager steps even while the tag view is active, and its result is then overwritten.
        // Writing the tag view into the manager, not just into the camera, leaves it there for the
        // transition to start from.
        manager->Update(timeStep, viewEntity);
        if (active) {
            manager->m_vCurrentPos = position;
            manager->m_vCurrentDir = direction;
        } else {
            position = manager->m_vCurrentPos;
        }
        if (camera) {
            camera->SetPosition(manager->m_vCurrentPos);
            camera->SetRotation(manager->m_vCurrentDir, 0.0f);
        }
    } else if (camera && active) {
        camera->SetPosition(position);
        camera->SetRotation(direction, 0.0f);
    } else if (camera) {
        position = camera->GetPosition();
    }
    if (camera && manager && g_pTimeController && g_pTimeController->m_bSkyValid)
        camera->SetZ(g_pTimeController->m_afZ[0], g_pTimeController->m_afZ[1], g_pTimeController->m_afZ[2],
                     manager->m_fFarDistance);
    TellCameraInWater(position);
    unguard;
}

void SetEntCamera(const char* entityName, const char* tagName)
{
    guard(SetEntCamera);
    if (g_pCameraManager && g_pCameraManager->m_nCameraType == cCameraManager::CAMERA_FISHING)
        if (cFishingCamera* fishing = g_pCameraManager->GetFishingCamera())
            fishing->ResetFishJumpEffect();
    if (NamesGiven(entityName, tagName)) {
        // A name that finds no entity gives a null target, and UpdateAnimCamera then returns 0 as
        // with no entity camera.
        const int index = FindSvEntity(entityName);
        cObjEntity* target = index >= 0 && g_EngineTable.EngSvGet ? g_EngineTable.EngSvGet(index) : nullptr;
        g_EntityCamera.m_pTarget = target;
        if (target)
            g_EntityCamera.m_nTag = target->GetTagIndex(tagName);
        return;
    }
    g_EntityCamera.m_pTarget = nullptr;
    PrepTransitionEntCam2FishCam();
    unguard;
}

void PrepTransitionEntCam2FishCam()
{
    guard(PrepTransitionEntCam2FishCam);
    cCameraManager* manager = g_pCameraManager;
    if (!manager || (manager->m_nCameraType != cCameraManager::CAMERA_FISHING &&
                     manager->m_nCameraType != cCameraManager::CAMERA_BOAT))
        return;
    if (cEntityCamera* camera = manager->GetCurrentCamera()) {
        // Seeds the camera with the manager's view and adds the glide flag without disturbing its
        // other flags. Camera types other than fishing and boat are left untouched.
        camera->SetPosAndLook(manager->m_vCurrentPos, manager->m_vCurrentDir);
        camera->m_dwFlags |= cBaseCamera::FLAG_GLIDE;
    }
    unguard;
}

void BackupEntCamera()
{
    if (g_CamFovSlot)
        g_EntityCamera.m_fSavedFov = g_CamFovSlot->GetNumber();
}

// Writes back what BackupEntCamera stored, so a backup must come first; without the console slot
// both do nothing.
void RestoreEntCamera()
{
    if (g_CamFovSlot)
        g_CamFovSlot->SetNumber(g_EntityCamera.m_fSavedFov);
}

void MOD_ClUpdateNonClientCamera(cObjEntity* viewEntity, cCamera* camera, float timeStep)
{
    guard(MOD_ClUpdateNonClientCamera);
    MOD_ClUpdate(timeStep);
    UpdateCamera(viewEntity, camera, timeStep);
    unguard;
}

void MOD_ClUpdateClientCamera(cObjEntity* viewEntity, cCamera* camera, float timeStep)
{
    guard(MOD_ClUpdateClientCamera);
    MOD_ClUpdate(timeStep);
    UpdateCamera(viewEntity, camera, timeStep);
    unguard;
}

void MOD_ClUpdateObserverCamera(cCamera* camera, float timeStep)
{
    guard(MOD_ClUpdateObserverCamera);
    tVect3 position = camera ? camera->GetPosition() : tVect3();
    // With no map loaded the interface moves the camera, and the position it returns is the one
    // tested against the water.
    if (!(g_GameState.m_dwFlags & GAME_STATE_MAP_LOADED))
        position = CallSceneUpdateCamera(camera, timeStep, position);
    TellCameraInWater(position);
    unguard;
}

// Projects the eight corners and takes the extremes. On false, rect may hold the extents of the
// corners done so far, so it is to be read only after true.
bool ScreenRectOf(const tAABB& box, float* rect)
{
    if (!g_pRender || !rect)
        return false;
    const cRenderCamera& camera = g_pRender->GetCamera();
    rect[0] = rect[1] = 1e30f;
    rect[2] = rect[3] = -1e30f;
    for (int corner = 0; corner < 8; ++corner) {
        // Bits 0, 1 and 2 of the corner number pick max over min for x, y and z: corner 5 (binary
        // 101) is max x, min y, max z.
        const tVect3 world((corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                           (corner & 4) ? box.max.z : box.min.z);
        tVect3 view;
        VecMulMat43(&world, camera.m_mView, &view);
        if (view.z <= 0.01f)
            return false;
        float x = 0.0f, y = 0.0f;
        g_pRender->CameraToScreen(view, &x, &y);
        rect[0] = std::min(rect[0], x);
        rect[1] = std::min(rect[1], y);
        rect[2] = std::max(rect[2], x);
        rect[3] = std::max(rect[3], y);
    }
    return true;
}
