/*
 * Flies a camera by keyboard and mouse, independent of the entity passed to it. EnterCamera takes
 * over the current view from the camera manager, Update turns input into angles and a move along
 * the camera's own axes, and the behaviour chosen by SetType may then correct that move against
 * the level. EnterCamera clears the behaviour, so SetType has to be called after it.
 */
#include "game/module/camera/FreeCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/front/Render.h"
#include "game/base/core/Orientation.h"
#include "game/base/module/InterfaceHooks.h"
#include "game/module/camera/BaitCamera.h"
#include "game/module/camera/CameraManager.h"
#include "game/module/camera/EntityCamera.h"
#include "game/play/host/WorldState.h"

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// DirectInput scan codes of the keyboard keys, then the input system's own codes.
enum : int
{
    FK_O = 24,
    FK_L = 38,
    FK_SEMICOLON = 39,
    FK_K = 37,
    FK_LALT = 56,
    FK_RALT = 184,
    FK_LSHIFT = 42,
    FK_RSHIFT = 54,
    FK_LCTRL = 29,
    FK_RCTRL = 157,
    FK_RIGHT2 = 307,
    FK_LEFT2 = 306,
    FK_FORWARD2 = 309,
    FK_BACK2 = 308,
    FK_YAW_UP = 303,
    FK_YAW_DOWN = 302,
    FK_PITCH_UP = 305,
    FK_PITCH_DOWN = 304,
};

// A code outside the table counts as not held, which lets the turn axes in Update pass -1 for a
// second key they don't have.
bool Held(int key)
{
    return g_pInput && key >= 0 && key < KEY_COUNT && g_pInput->m_aKeyState[key] != 0;
}

// -1, 0 or +1: opposite keys cancel.
float Axis(int plus, int plus2, int minus, int minus2)
{
    return float((Held(plus) || Held(plus2)) ? 1 : 0) - float((Held(minus) || Held(minus2)) ? 1 : 0);
}

} // namespace

// Starts from the renderer's camera; without a renderer the position and angles keep their initial
// values.
cFreeCamera::cFreeCamera()
{
    if (g_pRender) {
        const cRenderCamera& camera = g_pRender->GetCamera();
        m_vPosition = camera.GetPosition();
        tVect3 angles;
        camera.GetRotation(&angles);
        m_afAngles[0] = angles.x;
        m_afAngles[1] = angles.y;
        m_afAngles[2] = angles.z;
    }
    m_fSpeed = 6.0f;
    m_fOwnFov = FOV;
    m_fOwnDistance = 1.0f;
    m_dwFlags = 0;
}

// A positive pitch looks down, hence the minus on y. Pitch 0 and yaw 90 give (1, 0, 0). This is
// the forward axis of Update; the roll has no part in it.
tVect3* cFreeCamera::GetLookAxis(tVect3* out)
{
    const float pitch = m_afAngles[0] * kDegToRad;
    const float yaw = m_afAngles[1] * kDegToRad;
    *out = tVect3(std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch));
    return out;
}

// Modes other than 2 and 3 fly without a collision check.
void cFreeCamera::SetType(int mode)
{
    if (mode == 2)
        m_pBehaviour = &cFreeCamera::BaitCameraBehaviour;
    else if (mode == 3)
        m_pBehaviour = &cFreeCamera::BoatCameraBehaviour;
    else
        m_pBehaviour = nullptr;
}

void cFreeCamera::EnterCamera()
{
    guard(cFreeCamera::EnterCamera);
    m_bUnderWater = g_bCameraInWater ? 1 : 0;
    CallSetDOFActive(m_bUnderWater);
    if (g_pCameraManager) {
        SetDesiredPos(g_pCameraManager->m_vCurrentPos);
        GetOrientationAngle(&g_pCameraManager->m_vCurrentDir, m_afAngles);
        // The game camera keeps "cam_fov" for the switch-off; the free camera has its own.
        g_pCameraManager->SetFOV(g_pCameraManager->GetFOV(1), 0);
        g_pCameraManager->SetFOV(FOV, 1);
    }
    m_fLastStep = 0.0f;
    m_pBehaviour = nullptr;
    unguard;
}

void cFreeCamera::LeaveCamera()
{
    guard(cFreeCamera::LeaveCamera);
    CallSetDOFActive(0);
    if (g_pCameraManager)
        g_pCameraManager->SetFOV(g_pCameraManager->GetFOV(0), 1);
    unguard;
}

void cFreeCamera::Update(float frameTime, cObjEntity*)
{
    guard(cFreeCamera::Update);
    // Done before the console test, so that the depth of field still follows the water surface
    // while an open console stops the movement.
    const int32_t underWater = g_bCameraInWater ? 1 : 0;
    if (underWater != m_bUnderWater) {
        m_bUnderWater = underWater;
        CallSetDOFActive(m_bUnderWater);
    }
    if (g_pConsole && g_pConsole->Opened())
        return;

    // The factors multiply: Alt with Shift gives 20, which at the default speed of 6 makes 120
    // units per second, and Ctrl halves that to 60.
    float m = 1.0f;
    if (Held(FK_LALT) || Held(FK_RALT))
        m = 10.0f;
    if (Held(FK_LSHIFT) || Held(FK_RSHIFT))
        m *= 2.0f;
    if (Held(FK_LCTRL) || Held(FK_RCTRL))
        m *= 0.5f;
    const float step = m * m_fSpeed;
    const tVect3 move(Axis(FK_SEMICOLON, FK_RIGHT2, FK_K, FK_LEFT2) * step, 0.0f,
                      Axis(FK_O, FK_FORWARD2, FK_L, FK_BACK2) * step);

    m_afAngles[1] += Axis(FK_YAW_UP, -1, FK_YAW_DOWN, -1) * frameTime * TURN_SPEED;
    m_afAngles[0] += Axis(FK_PITCH_UP, -1, FK_PITCH_DOWN, -1) * frameTime * TURN_SPEED;
    // The mouse values are added without frameTime, unlike the keys, which give a rate per second.
    // The pitch is limited after both, so neither can pass PITCH_LIMIT.
    if (g_pInput) {
        m_afAngles[1] += float(g_pInput->m_aMouseMove[0]);
        m_afAngles[0] += float(g_pInput->m_aMouseMove[1]);
    }
    m_afAngles[0] = std::clamp(m_afAngles[0], -PITCH_LIMIT, PITCH_LIMIT);

    const float sp = std::sin(m_afAngles[0] * kDegToRad), cp = std::cos(m_afAngles[0] * kDegToRad);
    const float sy = std::sin(m_afAngles[1] * kDegToRad), cy = std::cos(m_afAngles[1] * kDegToRad);
    const float sr = std::sin(m_afAngles[2] * kDegToRad), cr = std::cos(m_afAngles[2] * kDegToRad);
    // The camera's right, up and forward axes in the world. The move has no y part, so the camera
    // gains height through the tilt of the other two axes.
    const tVect3 right(sr * sy * sp + cr * cy, sr * cp, sr * cy * sp - cr * sy);
    const tVect3 up(cr * sy * sp - sr * cy, cr * cp, cr * cy * sp + sr * sy);
    const tVect3 forward(sy * cp, -sp, cy * cp);
    const tVect3 old = m_vPosition;
    const tVect3 d = VecTimes(move, frameTime);
    m_vPosition = VecSum(m_vPosition, VecSum(VecTimes(right, d.x), VecSum(VecTimes(up, d.y), VecTimes(forward, d.z))));
    // The behaviour gets the position before the move and corrects m_vPosition in place.
    if (m_pBehaviour)
        (this->*m_pBehaviour)(old, frameTime);
    unguard;
}

// Softens the collision over several frames. A correction of more than 0.01 units counts as a hit;
// from then on the move is limited until the position is again close to the one the input asked
// for. m_bMoving carries that state from frame to frame.
void cFreeCamera::BaitCameraBehaviour(const tVect3& old, float frameTime)
{
    const tVect3 pre = m_vPosition;
    CheckHit(old, m_vPosition);
    tVect3 correction = VecDiff(pre, m_vPosition);
    const bool hit = VecLengthSq(&correction) > 0.0001f;
    if (hit || m_bMoving) {
        // The farther the level pushed the camera, the more it is drawn back towards its old
        // position: a correction of 1 unit at 0.02 s draws it back by 0.2 percent of the way.
        const float r = VecLength(&correction);
        if (r > 0.01f)
            m_vPosition = VecSum(m_vPosition, VecTimes(VecDiff(old, m_vPosition), r * frameTime * 0.1f));
        // No faster than the move before, so the collision does not jitter.
        m_fLastStep = std::max(m_fLastStep, 0.0025f);
        const tVect3 moved = VecDiff(m_vPosition, old);
        if (VecLengthSq(&moved) > m_fLastStep)
            m_vPosition = VecSum(old, VecTimes(UnitOf(moved), std::sqrt(m_fLastStep)));
        correction = VecDiff(pre, m_vPosition);
        // Compares squares as well: the limit stays on while the position is still about 0.047
        // units or more from the wanted one.
        m_bMoving = (VecLengthSq(&correction) >= 0.00225f || hit) ? 1 : 0;
    }
    // Stored on frames without a hit too, so the first frame of a collision is limited by the
    // speed before it.
    const tVect3 step = VecDiff(m_vPosition, old);
    m_fLastStep = VecLengthSq(&step);
}

// Keeps the slide's result as it is, with no limit from the last step.
void cFreeCamera::BoatCameraBehaviour(const tVect3& old, float)
{
    CheckHitSlide(old, m_vPosition);
}

void cFreeCamera::CheckHit(const tVect3& from, tVect3& to)
{
    cBaitCamera::KeepOffFloorAndWalls(0, from, to);
}

void cFreeCamera::CheckHitSlide(const tVect3& from, tVect3& to)
{
    cEntityCamera::SlideOffLevel(0, from, to);
}
