// The game cameras in a joined local game, with the interface's own screen fade:
// the render camera follows the angler's camera, the boat is reached by a glide
// without any fade, and the lure behind a 0.15 s dip to dark and back.

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "engine/core/console/Console.h"
#include "engine/render/Camera.h"
#include "game/base/module/InterfaceHooks.h"
#include "game/module/camera/BaseCamera.h"
#include "game/module/camera/BoatCamera.h"
#include "game/module/camera/CameraManager.h"
#include "game/module/camera/FishingCamera.h"
#include "game/module/client/ClientCamera.h"
#include "game/play/tackle/ObjFishingBait.h"
#include "interface/InterfaceModule.h"
#include "interface/hud/PostEffects.h"
#include "support/angler/AnglerKit.h"

namespace {

constexpr float kFrame = 0.02f;

class CameraFade : public ::testing::Test
{
protected:
    CameraFade()
    {
        g_CamFovSlot = m_Console.AddVar("cam_fov", CVAR_INT, "90.0", nullptr, "1.0f", "179.0f");
        g_CamAngleSlot = m_Console.AddVar("cam_angle", CVAR_FLOAT, "0.0");
        g_CamAngleUpSlot = m_Console.AddVar("cam_angleUp", CVAR_FLOAT, "10.0");
        g_CamDistanceSlot = m_Console.AddVar("cam_distance", CVAR_FLOAT, "1.5");
        RegisterInterfaceHooks();
        g_Fade = tFade{};
        m_Kit.SpawnPlayer();
        cObjPlayer* angler = test::cAnglerKit::Angler();
        EXPECT_TRUE(angler->UseRod(7, 0));
        EXPECT_TRUE(angler->UseBait(9, 0));
        g_pCameraManager->EnterGame();
    }
    ~CameraFade() override
    {
        SetInterfaceHooks(nullptr);
        g_Fade = tFade{};
        g_CamFovSlot = g_CamAngleSlot = g_CamAngleUpSlot = g_CamDistanceSlot = nullptr;
    }

    // One drawn frame in the game's order: the fade's tick, the camera hook, then
    // the fade's opacity as it is drawn.
    float Frame(cObjEntity* view, float step = kFrame)
    {
        if (g_Fade.m_byState != 0)
            UpdateFade(step);
        UpdateCamera(view, &m_Camera, step);
        if (g_Fade.m_byState == 0)
            return 0.0f;
        const float progress = std::clamp(g_Fade.m_fProgress, 0.0f, 1.0f);
        return (g_Fade.m_byState & FADE_IN) ? progress : 1.0f - progress;
    }

    // Frames from a change of view until the fade is over: each frame's opacity, and
    // the first frame drawn by the new camera.
    struct tCut
    {
        std::vector<float> m_Opacity;
        size_t m_nCut = 0;
    };
    tCut Cut(cObjEntity* view, int32_t from, int32_t to, float step)
    {
        tCut cut;
        do {
            cut.m_Opacity.push_back(Frame(view, step));
            if (g_pCameraManager->m_nCameraType == from) {
                cut.m_nCut = cut.m_Opacity.size();
            } else {
                EXPECT_EQ(g_pCameraManager->m_nCameraType, to);
            }
        } while (g_Fade.m_byState != 0 && cut.m_Opacity.size() < 200);
        EXPECT_EQ(g_pCameraManager->m_nCameraType, to);
        return cut;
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
        largestStep = std::max(largestStep, Distance(m_Camera.GetPosition(), last));
        last = m_Camera.GetPosition();
    }
    EXPECT_EQ(g_pCameraManager->m_nCameraType, cCameraManager::CAMERA_BOAT);
    const cBoatCamera* chase = g_pCameraManager->GetBoatCamera();
    EXPECT_EQ(chase->m_dwFlags & cBaseCamera::FLAG_GLIDE, 0u) << "the glide arrived";
    EXPECT_LT(largestStep, 0.5f * Distance(last, from)) << "no jump on the way";

    // To the lure: a dip to dark over 0.15 s, the lure camera from its darkest moment.
    cObjEntity* lure = angler->GetPlayerBait();
    ASSERT_NE(lure, nullptr);
    const tCut cut = Cut(lure, cCameraManager::CAMERA_BOAT, cCameraManager::CAMERA_BAIT, kFrame);
    EXPECT_NEAR(cut.m_nCut * kFrame, 0.15f, kFrame);
    EXPECT_GT(*std::max_element(cut.m_Opacity.begin(), cut.m_Opacity.end()), 0.9f) << "the dip shows";
    EXPECT_FLOAT_EQ(g_Fade.m_fFadeTime, 0.15f);
}

TEST_F(CameraFade, ACutDipsToDarkAndBackWithoutAWhollyBlackFrameAtAnyFrameRate)
{
    cObjPlayer* angler = test::cAnglerKit::Angler();
    cObjEntity* lure = angler->GetPlayerBait();
    ASSERT_NE(lure, nullptr);
    Frame(angler);
    constexpr float kFadeTime = 0.15f;
    for (const float step : { 0.125f, 0.1f, 0.02f, 0.016f }) {
        // Out to the lure and back to the angler: both fade.
        const struct { cObjEntity* view; int32_t from, to; } legs[] = {
            { lure, cCameraManager::CAMERA_FISHING, cCameraManager::CAMERA_BAIT },
            { angler, cCameraManager::CAMERA_BAIT, cCameraManager::CAMERA_FISHING },
        };
        for (const auto& leg : legs) {
            SCOPED_TRACE(testing::Message() << "frames of " << step << " s to camera " << leg.to);
            const tCut cut = Cut(leg.view, leg.from, leg.to, step);
            ASSERT_LT(cut.m_nCut, cut.m_Opacity.size());
            // The first frame at or past the end of the fade to black is the new camera's.
            EXPECT_GE(cut.m_nCut * step, kFadeTime - 1e-4f);
            EXPECT_LT((cut.m_nCut - 1) * step, kFadeTime - 1e-4f);
            // ... and already on the way back by the time past that end.
            const float past = cut.m_nCut * step - kFadeTime;
            EXPECT_NEAR(cut.m_Opacity[cut.m_nCut], std::max(0.0f, 1.0f - past / kFadeTime), 1e-3f);
            for (size_t frame = 0; frame < cut.m_Opacity.size(); ++frame) {
                EXPECT_LT(std::trunc(cut.m_Opacity[frame] * 255.0f), 255.0f) << "frame " << frame;
                if (frame > 0 && frame < cut.m_nCut) {
                    EXPECT_GT(cut.m_Opacity[frame], cut.m_Opacity[frame - 1]) << "frame " << frame;
                } else if (frame > cut.m_nCut) {
                    EXPECT_LE(cut.m_Opacity[frame], cut.m_Opacity[frame - 1]) << "frame " << frame;
                }
            }
            EXPECT_GT(*std::max_element(cut.m_Opacity.begin(), cut.m_Opacity.end()), 0.5f) << "the dip shows";
            EXPECT_EQ(cut.m_Opacity.back(), 0.0f);
        }
    }
}
