#pragma once
// The game's cameras: free, entity, fishing, bait and boat cameras.
// Stand-in until it lands: a manager with the empty operations of every manager, its
// camera type and time step, the flags of the bait, fishing and boat cameras and the
// view they were last asked to start from, the bait camera's fight, fish and jump
// state, the fishing camera's jump effect, the catch-in-hand flag, the turn and raise
// of the active camera, the current view (position, direction, far distance) that
// Update leaves as it found, and the free camera's switch. The bait and fishing
// cameras exist once first selected.

#include <cstdint>

#include "engine/core/math/Vector.h"
#include "game/core/BaseManager.h"

class cObjEntity;

// The bait and fishing cameras as the game reaches them: their flags.
struct tGameCamera
{
    // The view the camera moves from when its transition starts (flag TRANSITION).
    void SetDesiredPos(const tVect3& position, const tVect3& direction)
    {
        m_vDesiredPos = position;
        m_vDesiredDir = direction;
    }

    // The cinematic that follows a cast; the stand-in only notes whether it runs.
    void StartCastCinematic() { m_bCastCinematic = 1; }
    void StopCastCinematic() { m_bCastCinematic = 0; }
    // Back to the camera's default view; the stand-in counts the resets.
    void ResetToDefaults() { ++m_nResets; }

    uint32_t m_dwFlags = 0;
    int32_t m_nResets = 0;
    int32_t m_bCastCinematic = 0;
    tVect3 m_vDesiredPos;
    tVect3 m_vDesiredDir;
};

// The fishing camera and its view of a jumping fish.
struct tFishingCamera : tGameCamera
{
    void ResetFishJumpEffect() { m_bJumpEffect = 0; }

    int32_t m_bJumpEffect = 0;
};

// The bait camera follows the lure and, in a fight, the fish.
struct tBaitCamera : tGameCamera
{
    void OnBeginFight() { m_bFighting = 1; }
    void OnEndFight() { m_bFighting = 0; }
    void UpdateFishPos(cObjEntity* fish) { m_pFish = fish; }

    int32_t m_bFighting = 0;
    cObjEntity* m_pFish = nullptr; // the fish last handed over; not owned
    int32_t m_nJumpState = 0;
};

class cCameraManager : public cBaseManager
{
public:
    enum eCameraType : int32_t { CAMERA_NONE = 0, CAMERA_BAIT = 1, CAMERA_FISHING = 2, CAMERA_BOAT = 3, CAMERA_FREE = 4 };
    // Flags of the fishing camera.
    static constexpr uint32_t CAMERA_TRANSITION = 0x4; // of any camera: start from the desired view
    static constexpr uint32_t FISHING_CAMERA_CATCH = 0x8;
    static constexpr uint32_t FISHING_CAMERA_JUMP = 0x40;

    // The camera of the current type among the bait, fishing and boat cameras, else null.
    tGameCamera* GetCurrentCamera();
    // The frame's camera step, seen from the view entity; the stand-in only notes the step.
    using cBaseManager::Update;
    virtual void Update(float timeStep, cObjEntity* viewEntity);
    // Makes the type current; the bait and fishing cameras exist from their first selection.
    void SelectCamera(int32_t type);
    // Null until first selected.
    tBaitCamera* GetBaitCamera() { return m_bBaitCameraMade ? &m_BaitCamera : nullptr; }
    tFishingCamera* GetFishingCamera() { return m_bFishingCameraMade ? &m_FishingCamera : nullptr; }

    int32_t m_nCameraType = CAMERA_NONE;
    float m_fTimeStep = 0.0f; // of its last update
    float m_fTurn = 0.0f;     // degrees the active camera was turned
    float m_fAngleUp = 0.0f;  // degrees the active camera was raised
    int32_t m_bCatchInHand = 0;
    int32_t m_bUpdateRequest = 0; // the cameras are asked to update again
    // The next change between the angler's and the boat's cameras is a cut, and
    // (the second) keeps the HUD shown. Stand-ins until the camera changes land.
    int32_t m_bCutNextChange = 0;
    int32_t m_bNoHudFade = 0;
    tBaitCamera m_BaitCamera;
    tFishingCamera m_FishingCamera;
    tGameCamera m_BoatCamera;
    tVect3 m_vCurrentPos;
    tVect3 m_vCurrentDir{ 0.0f, 0.0f, 1.0f };
    float m_fFarDistance = 1000.0f;
    int32_t m_bFreeCamera = 0;
    int32_t m_bBaitCameraMade = 0;
    int32_t m_bFishingCameraMade = 0;
};

// The camera reactions to a bite and to a fish caught: a non-zero bite starts the bait
// camera's fight view and 0 ends it; a non-zero catch sets the fishing camera's catch
// flag and 0 clears it. A camera that does not exist yet is passed over.
void CameraReact2FishBite(int32_t bite);
void CameraReact2CatchFish(int32_t on);

// Turns the active bait, fishing or boat camera horizontally by degrees x the time step.
void SetCameraRotation(float degrees);
// Raises it by degrees x the time step.
void SetCameraAngleUp(float degrees);

// Switches the free camera on (non-zero) or off; nothing without the manager.
void SetFreeCamera(int on);

// The camera on a tag of an animated entity (the catch's "Camera" tag of "boat_0"),
// while it runs: the target is null and the tag -1 when none runs. The field of view
// is the one BackupEntCamera kept.
struct tEntityCamera
{
    cObjEntity* m_pTarget = nullptr;
    int32_t m_nTag = -1;
    float m_fSavedFov = 55.0f;
};
extern tEntityCamera g_EntityCamera;

// The one instance, from the game module's start to its end; null outside.
extern cCameraManager* g_pCameraManager;
