#pragma once
// The game's cameras: the manager picks the camera of the viewed entity's kind
// (boat 16, angler 17, lure 20), switches to it behind a 0.15 s HUD fade or, between
// the boat and the angler, lets it glide from the old view, and publishes each
// frame's view position, look axis and view distance for the render camera.
// - The first switch after EnterGame never fades; while the fade to black runs the
//   old camera stands still and the published view stays.
// - The last view entity is kept by its kind and entity slot, never by pointer.
// - A free camera, switched by "cam_free", drives the published view alone while
//   the game camera keeps running underneath.
// - Camera angles are in degrees everywhere.

#include <cstdint>

#include "engine/core/math/Vector.h"
#include "game/base/core/BaseManager.h"

class cObjEntity;
class cBaseCamera;
class cEntityCamera;
class cBaitCamera;
class cFishingCamera;
class cBoatCamera;
class cFreeCamera;

class cCameraManager : public cBaseManager
{
public:
    enum eCameraType : int32_t
    {
        CAMERA_NONE = 0,
        CAMERA_BAIT = 1,     // "bait", the lure's
        CAMERA_FISHING = 2,  // "man", the angler's
        CAMERA_BOAT = 3,     // "boat"
        CAMERA_DEBUG = 4,    // no camera fills its slot
    };
    // The kind bytes of the view entities.
    static constexpr uint8_t KIND_BOAT = 16;
    static constexpr uint8_t KIND_ANGLER = 17;
    static constexpr uint8_t KIND_LURE = 20;
    static constexpr float SWITCH_FADE_TIME = 0.15f;

    cCameraManager() = default;
    ~cCameraManager() override;
    cCameraManager(const cCameraManager&) = delete;
    cCameraManager& operator=(const cCameraManager&) = delete;

    // A map has loaded: no cameras, no current type, no switch seen yet.
    void EnterGame() override;
    using cBaseManager::Update;
    // Once per drawn frame, with the entity the player views (null for none).
    virtual void Update(float frameTime, cObjEntity* viewEntity);
    // Makes the type current (creating its camera on first use); a glide starts the
    // new camera from the old view, else it jumps to its desired position. Null for
    // a type without a camera.
    cEntityCamera* SelectCamera(int32_t type, int32_t glide);
    // 0 switches the free camera off, any other mode on.
    void SetFreeCamera(int32_t mode);
    cEntityCamera* GetCurrentCamera();
    // The current camera's field of view while the free camera is on (unless direct),
    // else "cam_fov".
    float GetFOV(int32_t direct);
    void SetFOV(float fov, int32_t direct);

    // Null until first selected.
    cBaitCamera* GetBaitCamera() { return m_pBaitCamera; }
    cFishingCamera* GetFishingCamera() { return m_pFishingCamera; }
    cBoatCamera* GetBoatCamera() { return m_pBoatCamera; }
    cFreeCamera* GetFreeCamera() { return m_pFreeCamera; }

    cBaitCamera* m_pBaitCamera = nullptr;       // owned
    cFishingCamera* m_pFishingCamera = nullptr; // owned
    cBoatCamera* m_pBoatCamera = nullptr;       // owned
    cEntityCamera* m_pDebugCamera = nullptr;    // nothing fills it
    cFreeCamera* m_pFreeCamera = nullptr;       // owned
    int32_t m_nFreeMode = 0;
    int32_t m_nCameraType = CAMERA_NONE;
    cEntityCamera* m_pCurrentCamera = nullptr;
    float m_fTimeStep = 0.0f;                   // of the last update
    tVect3 m_vCurrentPos{};                       // the published view
    tVect3 m_vCurrentDir{ 0.0f, 0.0f, 1.0f };
    int32_t m_bHasLastView = 0;                 // the last update had a view entity
    int16_t m_nLastViewSlot = -1;
    uint8_t m_byLastViewKind = 0;
    int32_t m_nSwitchCount = 0;                 // view-entity changes since EnterGame
    int32_t m_bCutNextChange = 0;               // the next switch is never a glide
    int32_t m_bNoHudFade = 0;                   // the next switch starts no fade
    float m_fFarDistance = 500.0f;              // the view distance

private:
    void DeleteCameras();
};

// The camera type of a view entity's kind byte.
int32_t CameraTypeOfKind(uint8_t kind);

// The camera functions of the game code; each does nothing without the manager or
// the camera it needs.
void SetCameraPosition(float x, float y, float z);
void SetCameraSpeed(float speed);
// Turns the current camera by degrees per second times the frame time; 1 when a
// game camera is current.
int SetCameraRotation(float degrees);
void SetCameraAngleUp(float degrees);
void SetCameraDefaults();
// Non-zero starts the bait camera's fight view, 0 ends it.
void CameraReact2FishBite(int32_t bite);
// Non-zero locks the fishing camera for a catch, 0 frees it.
void CameraReact2CatchFish(int32_t on);
// "none", "bait", "man", "boat" or "debug", compared without regard to case.
void SetCameraType(const char* name);
void SetFreeCamera(int mode);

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

// Set while a paused demonstration plays; the cameras read it.
extern int32_t g_bTutorialDemo;
