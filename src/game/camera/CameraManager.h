#pragma once
// The game's cameras: free, entity, fishing, bait and boat cameras.
// Stand-in until it lands: a manager with the empty operations of every manager, its
// camera type and time step, the flags of the bait and fishing cameras, the
// catch-in-hand flag, and the turn and raise of the active camera.

#include <cstdint>

#include "game/core/BaseManager.h"

class cObjEntity;

// The bait and fishing cameras as the game reaches them: their flags.
struct tGameCamera
{
    uint32_t m_dwFlags = 0;
};

class cCameraManager : public cBaseManager
{
public:
    enum eCameraType : int32_t { CAMERA_NONE = 0, CAMERA_BAIT = 1, CAMERA_FISHING = 2, CAMERA_BOAT = 3, CAMERA_FREE = 4 };
    // Flags of the fishing camera.
    static constexpr uint32_t FISHING_CAMERA_CATCH = 0x8;
    static constexpr uint32_t FISHING_CAMERA_JUMP = 0x40;

    // The camera of the current type among the bait and fishing cameras, else null.
    tGameCamera* GetCurrentCamera();

    int32_t m_nCameraType = CAMERA_NONE;
    float m_fTimeStep = 0.0f; // of its last update
    float m_fTurn = 0.0f;     // degrees the active camera was turned
    float m_fAngleUp = 0.0f;  // degrees the active camera was raised
    int32_t m_bCatchInHand = 0;
    tGameCamera m_BaitCamera;
    tGameCamera m_FishingCamera;
};

// Turns the active bait, fishing or boat camera horizontally by degrees x the time step.
void SetCameraRotation(float degrees);
// Raises it by degrees x the time step.
void SetCameraAngleUp(float degrees);

// The camera on a tag of an animated entity (the catch's "Camera" tag of "boat_0"),
// while it runs: the target is null and the tag -1 when none runs.
struct tEntityCamera
{
    cObjEntity* m_pTarget = nullptr;
    int32_t m_nTag = -1;
};
extern tEntityCamera g_EntityCamera;

// The one instance, from the game module's start to its end; null outside.
extern cCameraManager* g_pCameraManager;
