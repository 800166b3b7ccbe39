// The lure camera: its frame-time limit, its field of view by the fight, its place
// below the surface and away from the boat, and the turn to an attacking fish.

#include "game/module/camera/BaitCamera.h"

#include <cmath>
#include <gtest/gtest.h>

#include "game/module/camera/CameraManager.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/tackle/ObjFishingBait.h"
#include "support/CameraScope.h"

namespace {

using test::cCameraScope;

// Kept outside the fixture because the lookup below is a lambda without captures, as a plain
// function pointer needs. Setting it to null makes the fish vanish from the world while the object
// itself lives on.
cObjBaseFish* s_pFish = nullptr;

// Holds a lure in deep water and one fish, which the engine table finds under slot 7 and no other.
class BaitCamera : public ::testing::Test
{
protected:
    BaitCamera()
    {
        m_Lure.m_vPos = tVect3(20.0f, -3.0f, 20.0f);
        m_Fish.m_State.m_nSlot = 7;
        s_pFish = &m_Fish;
        g_EngineTable.EngSvGet = [](int slot) -> cObjEntity* { return slot == 7 ? s_pFish : nullptr; };
    }
    ~BaitCamera() override { s_pFish = nullptr; }
    // The cast relies on the type asked for, CAMERA_BAIT. Selecting it again returns the same
    // object, which the tests use to carry state across a switch.
    cBaitCamera* Enter()
    {
        return static_cast<cBaitCamera*>(m_Scope.m_Manager.SelectCamera(cCameraManager::CAMERA_BAIT, 0));
    }

    cCameraScope m_Scope;
    cObjFishingBait m_Lure;
    cObjBaseFish m_Fish;
};

} // namespace

TEST_F(BaitCamera, ALongFrameIsLimitedAndAZeroFrameDoesNotStick)
{
    // Five frames of 0.02 s settle the smoothed time, so the 0.5 s frame is cut to 1.5 * 0.02 =
    // 0.03.
    cBaitCamera* camera = Enter();
    for (int i = 0; i < 5; ++i)
        camera->Update(0.02f, &m_Lure);
    camera->Update(0.5f, &m_Lure);
    EXPECT_NEAR(cBaitCamera::s_fSmoothedFrameTime, 0.03f, 1e-6f) << "1.5 times the last frame";

    // A limit that only multiplied the last value would stay at zero for good after this frame.
    // The count of 20 ends the loop if that happens.
    camera->Update(0.0f, &m_Lure);
    int frames = 0;
    while (cBaitCamera::s_fSmoothedFrameTime < 0.02f && frames < 20) {
        camera->Update(0.02f, &m_Lure);
        ++frames;
    }
    EXPECT_LT(frames, 20) << "the frame time recovers after a zero frame";
}

TEST_F(BaitCamera, TheFightSetsTheFieldOfViewAndTheBlur)
{
    Enter();
    EXPECT_EQ(cCameraScope::Var(g_CamFovSlot), 40.0f) << "entered without a fight";
    EXPECT_EQ(cCameraScope::s_nBlur, 0);
    cBaitCamera* camera = m_Scope.m_Manager.GetBaitCamera();
    camera->Update(0.02f, &m_Lure);
    CameraReact2FishBite(1);
    // The bite changes the target that the view moves towards, not the console value at once.
    EXPECT_EQ(camera->m_fTargetFov, 30.0f);
    EXPECT_EQ(cCameraScope::s_nBlur, 1);
    CameraReact2FishBite(0);
    EXPECT_EQ(cCameraScope::s_nBlur, 0);

    // Set by hand before leaving, and still set on the way back in, because the manager keeps the
    // camera object.
    camera->m_bFighting = 1;
    m_Scope.m_Manager.SelectCamera(cCameraManager::CAMERA_FISHING, 0);
    EXPECT_EQ(cCameraScope::s_nDOF, 0) << "leaving takes the depth of field away";
    Enter();
    // Entering in a fight starts at 50, and the first update then brings the state's own angle of
    // 30.
    EXPECT_EQ(cCameraScope::Var(g_CamFovSlot), 50.0f) << "entered in a fight";
    EXPECT_EQ(cCameraScope::s_nBlur, 1);
    camera->Update(0.02f, &m_Lure);
    EXPECT_EQ(camera->GetStateFov(), 30.0f) << "after the first update";
    EXPECT_EQ(cCameraScope::s_nDOF, 0) << "the camera is not in the water";
}

TEST_F(BaitCamera, KeepsBelowTheSurfaceAndReportsALiftAboveIt)
{
    cBaitCamera* camera = Enter();
    m_Lure.m_vPos = tVect3(20.0f, -0.2f, 20.0f);
    camera->Update(0.02f, &m_Lure);
    EXPECT_NEAR(camera->m_vPosition.y, -0.45f, 1e-4f) << "0.45 below the surface";
    EXPECT_LT(cCameraScope::Var(g_CamAngleUpSlot), 0.0f) << "from below the lure";

    // Deep down the console's vertical angle stands.
    m_Lure.m_vPos = tVect3(20.0f, -3.0f, 20.0f);
    camera->m_dwFlags |= cBaseCamera::FLAG_FORCE;
    camera->Update(0.02f, &m_Lure);
    EXPECT_NEAR(cCameraScope::Var(g_CamAngleUpSlot), 0.0f, 1e-5f);

    // A camera that would be 0.3 below the surface is reported 0.4 above it.
    camera->SetDesiredPos(tVect3(0.0f, 2.7f, -1.0f));
    // The last values are made equal to the console's so that the update builds no new orbit and
    // keeps the offset set above. That offset puts the camera at -3 + 2.7 = -0.3, just where it is
    // placed below, so the short frame doesn't move it.
    camera->m_bHasLast = true;
    camera->m_fLastAngle = GetCamVar(CAMVAR_ANGLE);
    camera->m_fLastAngleUp = GetCamVar(CAMVAR_ANGLE_UP);
    camera->m_fLastDistance = GetCamVar(CAMVAR_DISTANCE);
    m_Lure.m_vPos = tVect3(20.0f, -3.0f, 20.0f);
    camera->m_vPosition = tVect3(20.0f, -0.3f, 19.0f);
    camera->Update(0.001f, &m_Lure);
    tVect3 shown;
    camera->GetPosition(&shown);
    EXPECT_EQ(camera->m_bAboveWaterHold, 1);
    // Only the reported position is lifted; the stored one stays below the surface for the next
    // update to start from.
    EXPECT_NEAR(shown.y, 0.4f, 1e-5f);
    EXPECT_NEAR(camera->m_vPosition.y, -0.3f, 1e-5f) << "it follows from where it was";
}

TEST_F(BaitCamera, StaysFiveUnitsFromTheBoat)
{
    cBaitCamera* camera = Enter();
    // Without a boat the boat stands at the world origin.
    m_Lure.m_vPos = tVect3(1.0f, -3.0f, 1.5f);
    camera->Update(0.02f, &m_Lure);
    EXPECT_NEAR(VecLength(&camera->m_vPosition), 5.0f, 1e-4f) << "on the sphere of radius 5";
}

TEST_F(BaitCamera, TurnsToAnAttackingFishAndLetsGoWhenTheFishIsGone)
{
    cBaitCamera* camera = Enter();
    camera->Update(0.02f, &m_Lure);
    m_Fish.m_vPos = VecSum(camera->m_vPosition, tVect3(0.5f, 0.0f, 0.0f));
    camera->UpdateFishPos(&m_Fish);
    EXPECT_EQ(camera->m_bFishAttack, 0) << "closer than 1 unit to the camera";

    m_Fish.m_vPos = VecSum(m_Lure.m_vPos, tVect3(4.0f, 0.0f, 0.0f));
    camera->UpdateFishPos(&m_Fish);
    EXPECT_EQ(camera->m_bFishAttack, 1);
    camera->Update(0.5f, &m_Lure);
    EXPECT_EQ(camera->m_fTargetFov, 60.0f);
    // Up to 200 * 0.02 = 4 s, more than the turn's 3 s, and bounded in case it never ends.
    for (int i = 0; i < 200 && camera->m_bFishAttack; ++i)
        camera->Update(0.02f, &m_Lure);
    EXPECT_EQ(camera->m_bFishAttack, 0) << "over within 3 s";
    // The fish is 4 units along +x, so atan2(-4, 0) is about -1.571 and the yaw about +90.05. The
    // factor matters at this tolerance: 57.29578 would give 90.00.
    const float yaw = -std::atan2(m_Lure.m_vPos.x - m_Fish.m_vPos.x, m_Lure.m_vPos.z - m_Fish.m_vPos.z) * 57.32484f;
    // Adding 360 before fmod folds negative angles, so that -270 and 90 compare as equal.
    EXPECT_NEAR(std::fmod(cCameraScope::Var(g_CamAngleSlot) + 360.0f, 360.0f), std::fmod(yaw + 360.0f, 360.0f), 1e-3f)
        << "facing the fish";

    // Starts a second attack, then takes the fish out of the slot lookup. The camera has to notice
    // that by itself on its next update.
    camera->UpdateFishPos(&m_Fish);
    s_pFish = nullptr;
    camera->Update(0.02f, &m_Lure);
    EXPECT_EQ(camera->m_bFishAttack, 0) << "the fish left the world";
    EXPECT_EQ(camera->m_fTargetFov, camera->GetStateFov());
}

TEST_F(BaitCamera, HoldsStillWhenARestingLureStartsAgainThenCatchesUp)
{
    cBaitCamera* camera = Enter();
    // 110 frames of 0.02 s are 2.2 s, just past the 2 s of rest.
    for (int frame = 0; frame < 110; ++frame)
        camera->Update(0.02f, &m_Lure);
    EXPECT_EQ(camera->m_byHoldState, 1) << "the lure rested 2 s";
    const tVect3 held = camera->m_vPosition;
    // 99 frames make 1.98 s, just short of the 2 s hold. The tolerance of 0 means that the camera
    // may not drift at all.
    for (int frame = 0; frame < 99; ++frame) {
        m_Lure.m_vPos.x += 0.01f;   // 0.5 units a second
        camera->Update(0.02f, &m_Lure);
        test::ExpectNearVec(camera->m_vPosition, held, 0.0f, "held at frame " + std::to_string(frame));
    }
    EXPECT_EQ(camera->m_byHoldState, 2);
    // Five more frames take the time since the restart to 2.08 s, past the end of the hold.
    for (int frame = 0; frame < 5; ++frame) {
        m_Lure.m_vPos.x += 0.01f;
        camera->Update(0.02f, &m_Lure);
    }
    EXPECT_EQ(camera->m_byHoldState, 3) << "after 2 s the camera catches up";
    EXPECT_GT(camera->m_vPosition.x, held.x);
    for (int frame = 0; frame < 110; ++frame)
        camera->Update(0.02f, &m_Lure);
    EXPECT_EQ(camera->m_byHoldState, 0) << "following again after another 2 s";
    test::ExpectNearVec(camera->m_vPosition, VecSum(m_Lure.m_vPos, camera->m_vDesiredOffset), 1e-4f, "on the lure");
}
