#pragma once
// The client's camera step and the entity camera.
//
// - Each frame the engine hands its render camera to one of the three callbacks below;
//   the client and non-client callbacks run the client update, then place the camera
//   where the camera manager says, or on the entity camera's tag while that runs.
// - The entity camera runs from SetEntCamera with two names until its entity's
//   animation status passes 1.0 or SetEntCamera comes without names; then the fishing
//   or boat camera starts from the entity camera's last view.
// - A camera below the water level (g_fWaterLevel) is under water; exactly at it, above.

#include "engine/core/math/Vector.h"

struct tAABB;
class cCamera;
class cObjEntity;
class cRenderCamera;

// Game table slots 28 to 30; time steps in seconds.
void MOD_ClUpdateNonClientCamera(cObjEntity* viewEntity, cCamera* camera, float timeStep);
void MOD_ClUpdateObserverCamera(cCamera* camera, float timeStep);
void MOD_ClUpdateClientCamera(cObjEntity* viewEntity, cCamera* camera, float timeStep);

// The common camera step of the client and non-client callbacks.
void UpdateCamera(cObjEntity* viewEntity, cRenderCamera* camera, float timeStep);
// 1 with the tag's world position and view direction while the entity camera runs, else 0.
int UpdateAnimCamera(tVect3* position, tVect3* direction);
// Starts the entity camera on the named server entity's tag; null or empty names end it.
void SetEntCamera(const char* entityName, const char* tagName);
// Gives the fishing or boat camera the current view to start its transition from.
void PrepTransitionEntCam2FishCam();
// Keeps "cam_fov" as the entity camera's field of view, and sets it back.
void BackupEntCamera();
void RestoreEntCamera();
// The window pixels (left, top, right, bottom) that a world box covers in the view last
// drawn; false without a renderer or with a corner of the box behind the camera.
bool ScreenRectOf(const tAABB& box, float* rect);
