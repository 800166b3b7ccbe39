#pragma once
// The base of every camera: ten operations and the camera's own values of the
// field of view and the three orbit variables ("cam_angle", "cam_angleUp",
// "cam_distance"), which become current when the camera is entered and are kept
// for the next time when it is left. Angles are in degrees.

#include <cstdint>

#include "engine/core/RootObject.h"
#include "engine/core/math/Vector.h"

class cConsoleSlot;
class cObjEntity;

// The engine's camera variables, looked up once at the module's start-up; null when missing.
extern cConsoleSlot* g_CamAngleSlot;
extern cConsoleSlot* g_CamAngleUpSlot;
extern cConsoleSlot* g_CamDistanceSlot;
extern cConsoleSlot* g_CamFovSlot;
extern cConsoleSlot* g_CamThirdPersonSlot;

// The engine's camera variables as the cameras read and write them; a variable the
// console does not have reads 0 and takes nothing.
enum eCamVar
{
    CAMVAR_FOV,
    CAMVAR_ANGLE,
    CAMVAR_ANGLE_UP,
    CAMVAR_DISTANCE,
};
float GetCamVar(eCamVar var);
void SetCamVar(eCamVar var, float value);

class cBaseCamera : public cRootObject
{
public:
    // Flag bits.
    static constexpr uint32_t FLAG_FORCE = 0x1;         // jump to the desired position on the next update
    static constexpr uint32_t FLAG_GLIDE = 0x4;         // catch up with the desired position at a limited speed
    static constexpr uint32_t FLAG_CATCH = 0x8;         // a catch is shown: the vertical angle is locked
    static constexpr uint32_t FLAG_FISH_JUMP = 0x40;    // a fish jump was reported
    static constexpr uint32_t FLAG_RESET = 0x80;        // back to the defaults on the next update
    static constexpr uint32_t FLAG_OWN_ANGLE = 0x100;   // the camera sets "cam_angle" itself this frame
    static constexpr uint32_t FLAG_OWN_ANGLE_UP = 0x200;

    ~cBaseCamera() override = default;

    virtual void SetDesiredPos(const tVect3& position) { m_vPosition = position; }
    virtual void ForceToDesiredPos(cObjEntity*) {}
    virtual void SetPosAndLook(const tVect3& position, const tVect3&) { m_vPosition = position; }
    virtual void ResetToDefaults() {}
    virtual tVect3* GetPosition(tVect3* out);
    virtual tVect3* GetLookAxis(tVect3* out);
    virtual void Update(float, cObjEntity*) {}
    // Keeps the values found and makes the camera's own current.
    virtual void EnterCamera();
    // Keeps what the player made of the camera's values and gives the previous back.
    virtual void LeaveCamera();

    void SetCamSpeed(float speed) { m_fSpeed = speed; }
    void SaveCamParams();
    void RestoreCamParams();

    float m_fFreeFov = 75.0f;     // the field of view while the free camera is on
    tVect3 m_vPosition{};
    float m_fSpeed = 1.0f;        // per second
    float m_fOwnFov = 75.0f;
    float m_fPrevFov = 0.0f;
    float m_fOwnAngle = 0.0f;
    float m_fPrevAngle = 0.0f;
    float m_fOwnAngleUp = 0.0f;
    float m_fPrevAngleUp = 0.0f;
    float m_fOwnDistance = 1.0f;
    float m_fPrevDistance = 0.0f;
    uint32_t m_dwFlags = 0;
};
