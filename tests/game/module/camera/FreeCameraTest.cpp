// The free camera: how far the keys fly it, the pitch limit, and "cam_fov" kept
// apart while it is on.

#include "game/module/camera/FreeCamera.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "game/module/client/GameClient.h"
#include "support/CameraScope.h"

namespace {

using test::cCameraScope;

class FreeCamera : public ::testing::Test
{
protected:
    // The initialisers keep the global input and water flag before the body replaces them; the
    // destructor puts both back for the tests that follow.
    FreeCamera() : m_pKept(g_pInput), m_bKeptInWater(g_bCameraInWater)
    {
        g_pInput = &m_Input;
        g_bCameraInWater = 0;
        cCameraScope::MakeViewEntity(m_Angler, cCameraManager::KIND_ANGLER, 1, tVect3(0.0f, 0.0f, 0.0f));
        // The manager enters the game and runs one frame with the angler, so the test that
        // switches the free camera on starts from a running view.
        m_Scope.m_Manager.EnterGame();
        m_Scope.m_Manager.Update(0.02f, &m_Angler);
    }
    ~FreeCamera() override
    {
        g_pInput = m_pKept;
        g_bCameraInWater = m_bKeptInWater;
    }
    // Replaces the whole set of held keys instead of adding to it, so Hold({}) releases
    // everything.
    void Hold(std::initializer_list<int> keys)
    {
        for (int& state : m_Input.m_aKeyState)
            state = 0;
        for (int key : keys)
            m_Input.m_aKeyState[key] = 1;
    }
    // A free camera facing +z from the origin.
    cFreeCamera& Camera()
    {
        // This is the same object each time, put back to the start, so a reference from an earlier
        // call sees the reset as well. Angle 0 is the pitch and angle 1 the yaw, both in degrees.
        m_Camera.m_vPosition = tVect3();
        m_Camera.m_afAngles[0] = m_Camera.m_afAngles[1] = m_Camera.m_afAngles[2] = 0.0f;
        return m_Camera;
    }

    cCameraScope m_Scope;
    cInputSystem m_Input;
    cInputSystem* m_pKept;
    int32_t m_bKeptInWater;
    cObjEntity m_Angler;
    // Driven directly by the first two tests; the third uses the manager's own free camera.
    cFreeCamera m_Camera;
};

} // namespace

TEST_F(FreeCamera, HeldKeysMoveAlongTheViewAtTheirSpeeds)
{
    struct Case
    {
        std::initializer_list<int> keys;
        tVect3 moved;  // after one second
    };
    // The plain speed is 6 units per second. Alt makes it 60, Shift on top of Alt 120, and Ctrl
    // brings that back to 60. Two directions at once each keep their full speed, so the last case
    // moves 6 along both axes.
    const Case cases[] = {
        { { 24 }, { 0.0f, 0.0f, 6.0f } },               // O
        { { 24, 56 }, { 0.0f, 0.0f, 60.0f } },          // O, Alt
        { { 24, 184, 42 }, { 0.0f, 0.0f, 120.0f } },    // O, right Alt, Shift
        { { 24, 56, 54, 29 }, { 0.0f, 0.0f, 60.0f } },  // O, Alt, right Shift, Ctrl
        { { 24, 38 }, { 0.0f, 0.0f, 0.0f } },           // O and L cancel
        { { 38 }, { 0.0f, 0.0f, -6.0f } },              // L
        { { 39 }, { 6.0f, 0.0f, 0.0f } },               // semicolon: right
        { { 37 }, { -6.0f, 0.0f, 0.0f } },              // K: left
        { { 309, 307 }, { 6.0f, 0.0f, 6.0f } },         // the input system's forward and right
    };
    for (const Case& c : cases) {
        cFreeCamera& camera = Camera();
        Hold(c.keys);
        // Ten steps of 0.1 s add up to the second the table speaks of.
        for (int frame = 0; frame < 10; ++frame)
            camera.Update(0.1f, nullptr);
        test::ExpectNearVec(camera.m_vPosition, c.moved, 1e-3f, "keys " + std::to_string(*c.keys.begin()));
    }

    // Turned to yaw 90, forward is +x.
    cFreeCamera& camera = Camera();
    camera.m_afAngles[1] = 90.0f;
    Hold({ 24 });
    // One step of a whole second covers the same 6 units as ten short ones: the movement scales
    // with the frame time.
    camera.Update(1.0f, nullptr);
    test::ExpectNearVec(camera.m_vPosition, tVect3(6.0f, 0.0f, 0.0f), 1e-3f, "forward follows the yaw");
    tVect3 look;
    test::ExpectNearVec(*camera.GetLookAxis(&look), tVect3(1.0f, 0.0f, 0.0f), 1e-5f, "the look axis too");
}

TEST_F(FreeCamera, TurnsWithKeysAndMouseAndStopsThePitchAt85)
{
    cFreeCamera& camera = Camera();
    // Half a second at 75 degrees per second gives the 37.5.
    Hold({ 303 });
    camera.Update(0.5f, nullptr);
    EXPECT_NEAR(camera.m_afAngles[1], 37.5f, 1e-4f) << "75 degrees per second";
    Hold({});
    // Mouse counts are not scaled by the frame time: 3 counts add 3 degrees to 37.5 even in a
    // frame of 0.02 s, while 500 counts run the pitch into its limit.
    m_Input.m_aMouseMove[0] = 3;
    m_Input.m_aMouseMove[1] = 500;
    camera.Update(0.02f, nullptr);
    EXPECT_NEAR(camera.m_afAngles[1], 40.5f, 1e-4f) << "a degree per mouse count";
    EXPECT_EQ(camera.m_afAngles[0], 85.0f);
    m_Input.m_aMouseMove[1] = -5000;
    camera.Update(0.02f, nullptr);
    EXPECT_EQ(camera.m_afAngles[0], -85.0f);
    tVect3 look;
    camera.GetLookAxis(&look);
    // A positive pitch looks down and a negative one up; the sine of 85 degrees is about 0.996.
    EXPECT_GT(look.y, 0.99f) << "pitch -85 looks nearly straight up";
}

TEST_F(FreeCamera, SwitchedOnItFixesTheFieldOfViewAndGivesItBackWhenOff)
{
    // 90 differs from the fixed 70 and from the 50 set later, so the last check can tell which
    // value came back.
    g_CamFovSlot->SetNumber(90.0f);
    g_bCameraInWater = 1;
    // The number also picks the behaviour: 2 gives the bait camera's and 3, further down, the boat
    // camera's.
    SetFreeCamera(2);
    // The pointer is used again after switching off and on, so the test relies on the manager
    // keeping the same free camera.
    cFreeCamera* camera = m_Scope.m_Manager.GetFreeCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(cCameraScope::Var(g_CamFovSlot), 70.0f);
    EXPECT_EQ(cCameraScope::s_nDOF, 1) << "entered under water";
    EXPECT_EQ(camera->m_pBehaviour, &cFreeCamera::BaitCameraBehaviour);
    g_CamFovSlot->SetNumber(50.0f);
    g_bCameraInWater = 0;
    // The depth of field follows the water flag in the manager's update, not at the moment the
    // flag changes.
    m_Scope.m_Manager.Update(0.02f, &m_Angler);
    EXPECT_EQ(cCameraScope::s_nDOF, 0) << "surfacing switches the depth of field off";
    SetFreeCamera(0);
    EXPECT_EQ(cCameraScope::Var(g_CamFovSlot), 90.0f) << "a change made while on is lost";
    SetFreeCamera(3);
    EXPECT_EQ(camera->m_pBehaviour, &cFreeCamera::BoatCameraBehaviour);
    SetFreeCamera(0);
}
