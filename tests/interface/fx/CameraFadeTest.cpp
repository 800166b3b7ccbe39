// The game cameras in a joined local game, with the interface's own screen fade:
// the render camera follows the angler's camera, the boat is reached by a glide
// without any fade, and the lure behind a 0.15 s fade to black.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/console/Console.h"
#include "engine/render/Camera.h"
#include "game/module/camera/BoatCamera.h"
#include "game/module/camera/CameraManager.h"
#include "game/module/camera/FishingCamera.h"
#include "game/module/client/ClientCamera.h"
#include "game/module/GameModule.h"
#include "game/base/module/InterfaceHooks.h"
#include "game/play/tackle/ObjFishingBait.h"
#include "interface/InterfaceModule.h"
#include "interface/fx/PostEffects.h"
#include "support/angler/AnglerKit.h"

namespace {

constexpr float kFrame = 0.02f;

class CameraFade : public ::testing::Test
{
protected:
    CameraFade()
    {
        // The slots are globals that point into m_Console, which dies with the fixture. That is
        // why the destructor sets them back to null.
        g_CamFovSlot = m_Console.AddVar("cam_fov", CVAR_INT, "90.0", nullptr, "1.0f", "179.0f");
        g_CamAngleSlot = m_Console.AddVar("cam_angle", CVAR_FLOAT, "0.0");
        g_CamAngleUpSlot = m_Console.AddVar("cam_angleUp", CVAR_FLOAT, "10.0");
        g_CamDistanceSlot = m_Console.AddVar("cam_distance", CVAR_FLOAT, "1.5");
        RegisterInterfaceHooks();
        // The fade is global state, so it is reset here and again in the destructor; a half-run
        // fade would otherwise carry over into the next test.
        g_Fade = tFade{};
        m_Kit.SpawnPlayer();
        cObjPlayer* angler = test::cAnglerKit::Angler();
        EXPECT_TRUE(angler->UseRod(7, 0));
        EXPECT_TRUE(angler->UseBait(9, 0));
        g_pCameraManager->EnterGame();
    }
    ~CameraFade() override
    {
        // The body of the destructor runs before the members are destroyed, so the hooks are gone
        // while the kit, camera and console still exist.
        SetInterfaceHooks(nullptr);
        g_Fade = tFade{};
        g_CamFovSlot = g_CamAngleSlot = g_CamAngleUpSlot = g_CamDistanceSlot = nullptr;
    }

    // One drawn frame: the camera hook, then the fade's tick; the fade's opacity.
    float Frame(cObjEntity* view)
    {
        // The camera goes first, so a fade it starts is already advanced by this frame's step. A
        // count of frames from zero therefore needs one added to give the elapsed time.
        UpdateCamera(view, &m_Camera, kFrame);
        if (g_Fade.m_byState != 0)
            UpdateFade(kFrame);
        if (g_Fade.m_byState == 0)
            return 0.0f;
        // The last tick may carry the progress past 1, hence the cap. At progress 0.4 a FADE_IN
        // gives an opacity of 0.4, and a fade without that flag 0.6.
        const float progress = std::min(g_Fade.m_fProgress, 1.0f);
        return (g_Fade.m_byState & FADE_IN) ? progress : 1.0f - progress;
    }

    cConsole m_Console;
    test::cAnglerKit m_Kit;
    cCamera m_Camera;
};

float Distance(const tVect3& a, const tVect3& b)
{
    const tVect3 d = VecDiff(a, b);
    return VecLength(&d);
}

} // namespace

TEST_F(CameraFade, TheViewFollowsTheAnglerGlidesToTheBoatAndFadesToTheLure)
{
    cObjPlayer* angler = test::cAnglerKit::Angler();
    for (int frame = 0; frame < 100; ++frame)
        EXPECT_EQ(Frame(angler), 0.0f) << "the first camera needs no fade";
    ASSERT_EQ(g_pCameraManager->m_nCameraType, cCameraManager::CAMERA_FISHING);
    cFishingCamera* fishing = g_pCameraManager->GetFishingCamera();
    tVect3 position;
    fishing->GetPosition(&position);
    EXPECT_LT(Distance(m_Camera.GetPosition(), position), 1e-4f) << "the render camera is the angler's camera";
    const tVect3 head = VecSum(angler->m_vPos, fishing->m_vWorldLookAt);
    EXPECT_NEAR(Distance(position, head), GetCamVar(CAMVAR_DISTANCE), 0.3f) << "on its orbit round his head";

    // To the boat: a glide, the fade never shows.
    cObjEntity* boat = test::cAnglerKit::Boat();
    const tVect3 from = m_Camera.GetPosition();
    float largestStep = 0.0f;
    tVect3 last = from;
    for (int frame = 0; frame < 150; ++frame) {
        EXPECT_EQ(Frame(boat), 0.0f) << "frame " << frame;
        // The largest move in a single frame is kept and later held against the whole way. With 10
        // units between start and end no frame may cover 5, while a cut would cover nearly all of
        // it at once.
        largestStep = std::max(largestStep, Distance(m_Camera.GetPosition(), last));
        last = m_Camera.GetPosition();
    }
    EXPECT_EQ(g_pCameraManager->m_nCameraType, cCameraManager::CAMERA_BOAT);
    const cBoatCamera* chase = g_pCameraManager->GetBoatCamera();
    EXPECT_EQ(chase->m_dwFlags & cBaseCamera::FLAG_GLIDE, 0u) << "the glide arrived";
    EXPECT_LT(largestStep, 0.5f * Distance(last, from)) << "no jump on the way";

    // To the lure: black in 0.15 s, then the lure camera.
    cObjEntity* lure = angler->GetPlayerBait();
    ASSERT_NE(lure, nullptr);
    int black = -1;   // the frame the screen was black first
    int frames = 0;
    // The limit of 50 frames, one second, ends the loop if the camera never changes, and the check
    // after it then fails.
    while (g_pCameraManager->m_nCameraType != cCameraManager::CAMERA_BAIT && frames < 50) {
        EXPECT_EQ(g_pCameraManager->m_nCameraType, cCameraManager::CAMERA_BOAT) << "the old camera until black";
        const float opacity = Frame(lure);
        if (opacity >= 1.0f && black < 0)
            black = frames;
        ++frames;
    }
    EXPECT_EQ(g_pCameraManager->m_nCameraType, cCameraManager::CAMERA_BAIT);
    // A first black frame of 7 gives 8 * 0.02 = 0.16 s, which passes. If the screen never turned
    // black, -1 gives 0 s and fails.
    EXPECT_NEAR((black + 1) * kFrame, 0.15f, kFrame) << "black after the 0.15 s fade";
    // The count includes the frame that switched. Black in frame 7 and the lure camera in frame 8
    // leave 9, more than 8; a switch in the black frame itself would leave 8 and fail.
    EXPECT_GT(frames, black + 1) << "the lure camera starts once the screen is black";
    EXPECT_FLOAT_EQ(g_Fade.m_fFadeTime, 0.15f);
}
