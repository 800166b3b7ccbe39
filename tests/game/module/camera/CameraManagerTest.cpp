// The camera manager: which camera a view entity gets, when a switch fades, glides
// or waits for the fade, and what it publishes meanwhile.

#include "game/module/camera/CameraManager.h"

#include <gtest/gtest.h>

#include "game/module/camera/BaitCamera.h"
#include "game/module/camera/BoatCamera.h"
#include "game/module/camera/FishingCamera.h"
#include "game/module/camera/FreeCamera.h"
#include "game/module/world/ScrGameWorld.h"
#include "support/CameraScope.h"

namespace {

using test::cCameraScope;

// Provides one view entity for each kind that has its own camera. The entities stand apart, so
// that a change of view is also a change of place.
class CameraManager : public ::testing::Test
{
protected:
    CameraManager()
    {
        cCameraScope::MakeViewEntity(m_Angler, cCameraManager::KIND_ANGLER, 1, tVect3(0.0f, 0.0f, 0.0f));
        cCameraScope::MakeViewEntity(m_Boat, cCameraManager::KIND_BOAT, 2, tVect3(3.0f, 0.0f, 0.0f));
        cCameraScope::MakeViewEntity(m_Lure, cCameraManager::KIND_LURE, 3, tVect3(20.0f, -3.0f, 20.0f));
        // Entering the game comes before any update, and the first update in a test then sees its
        // entity as the first one.
        Manager().EnterGame();
    }
    cCameraManager& Manager() { return m_Scope.m_Manager; }

    cCameraScope m_Scope;
    cObjEntity m_Angler;
    cObjEntity m_Boat;
    cObjEntity m_Lure;
};

} // namespace

TEST_F(CameraManager, TheFirstViewEntitySelectsItsCameraAtOnceWithoutAFade)
{
    Manager().Update(0.02f, &m_Angler);
    EXPECT_EQ(Manager().m_nCameraType, cCameraManager::CAMERA_FISHING);
    ASSERT_NE(Manager().GetFishingCamera(), nullptr);
    EXPECT_EQ(Manager().GetCurrentCamera(), Manager().GetFishingCamera());
    EXPECT_TRUE(cCameraScope::s_Fades.empty());
    EXPECT_EQ(Manager().m_nSwitchCount, 1);
    tVect3 position;
    Manager().GetFishingCamera()->GetPosition(&position);
    // A tolerance of 0, because the manager publishes the camera's position as it is.
    test::ExpectNearVec(Manager().m_vCurrentPos, position, 0.0f, "the published view is the camera's");
}

TEST_F(CameraManager, AnglerAndBoatGlideWithoutAFade)
{
    Manager().Update(0.02f, &m_Angler);
    const tVect3 angler = Manager().m_vCurrentPos;
    // The angler and the boat are 3 units apart. This change happens within the same update, but
    // the view sets out from where the angler's camera left it.
    Manager().Update(0.02f, &m_Boat);
    EXPECT_EQ(Manager().m_nCameraType, cCameraManager::CAMERA_BOAT);
    ASSERT_NE(Manager().GetBoatCamera(), nullptr);
    EXPECT_NE(Manager().GetBoatCamera()->m_dwFlags & cBaseCamera::FLAG_GLIDE, 0u) << "the boat camera glides in";
    EXPECT_TRUE(cCameraScope::s_Fades.empty());
    const tVect3 moved = VecDiff(Manager().m_vCurrentPos, angler);
    EXPECT_LT(VecLength(&moved), 1.0f) << "it starts from the angler's view at a limited speed";
    // 10 s of frames, enough for the glide to arrive and clear its flag.
    for (int frame = 0; frame < 500; ++frame)
        Manager().Update(0.02f, &m_Boat);
    EXPECT_EQ(Manager().GetBoatCamera()->m_dwFlags & cBaseCamera::FLAG_GLIDE, 0u) << "and arrives";
    const tVect3 travelled = VecDiff(Manager().m_vCurrentPos, angler);
    EXPECT_GT(VecLength(&travelled), 2.0f) << "a glide, not a jump";

    // The cut flag makes the next change hard, and the skip flag keeps the fade away once.
    Manager().m_bCutNextChange = 1;
    Manager().m_bNoHudFade = 1;
    Manager().Update(0.02f, &m_Angler);
    EXPECT_EQ(Manager().GetFishingCamera()->m_dwFlags & cBaseCamera::FLAG_GLIDE, 0u);
    EXPECT_TRUE(cCameraScope::s_Fades.empty());
    // Both flags serve one change and are cleared by it, so they must be set again for the next.
    EXPECT_EQ(Manager().m_bCutNextChange, 0);
    EXPECT_EQ(Manager().m_bNoHudFade, 0);
}

TEST_F(CameraManager, TheLureFadesAndWaitsForBlackBeforeItsCameraStarts)
{
    Manager().Update(0.02f, &m_Angler);
    const tVect3 before = Manager().m_vCurrentPos;
    // Plays the part of the engine's fade state. While it is 1 the manager keeps the old camera,
    // and the test decides when the screen is black.
    cCameraScope::s_bFadingIn = 1;
    Manager().Update(0.02f, &m_Lure);
    // The fade time is set before the fade is started, and the list keeps that order.
    EXPECT_EQ(cCameraScope::s_Fades, (std::vector<std::string>{ "time 0.15", "in hud_fadeOut" }));
    for (int frame = 0; frame < 3; ++frame) {
        Manager().Update(0.02f, &m_Lure);
        EXPECT_EQ(Manager().m_nCameraType, cCameraManager::CAMERA_FISHING) << "frame " << frame;
        test::ExpectNearVec(Manager().m_vCurrentPos, before, 0.0f, "the view holds while the screen darkens");
    }
    // The three waiting frames ask for the same change again, yet add no fade to the two entries.
    EXPECT_EQ(cCameraScope::s_Fades.size(), 2u) << "one fade for one change";

    cCameraScope::s_bFadingIn = 0;
    // The first update after the fade makes the switch. The camera jumps to its place here, since
    // nobody sees it on a black screen.
    Manager().Update(0.02f, &m_Lure);
    EXPECT_EQ(Manager().m_nCameraType, cCameraManager::CAMERA_BAIT);
    const cBaitCamera* bait = Manager().GetBaitCamera();
    ASSERT_NE(bait, nullptr);
    test::ExpectNearVec(Manager().m_vCurrentPos, VecSum(m_Lure.m_vPos, bait->m_vDesiredOffset), 1e-5f,
                        "the lure camera starts at its desired position");
}

TEST_F(CameraManager, ANullViewEntityUpdatesNothingAndTheNextEntityIsAChange)
{
    Manager().Update(0.02f, &m_Angler);
    const tVect3 view = Manager().m_vCurrentPos;
    // Null also makes the manager forget its last entity, so the same angler counts as new
    // afterwards: the switch count goes from 1 to 2. This time there is a fade, which the very
    // first entity doesn't get.
    Manager().Update(0.02f, nullptr);
    test::ExpectNearVec(Manager().m_vCurrentPos, view, 0.0f, "nothing moves");
    Manager().Update(0.02f, &m_Angler);
    EXPECT_EQ(Manager().m_nSwitchCount, 2);
    EXPECT_EQ(cCameraScope::s_Fades, (std::vector<std::string>{ "time 0.15", "in hud_fadeOut" }));
}

TEST_F(CameraManager, ThePausedGameHoldsTheCamera)
{
    // Static because the lambda has no captures and its caller reads the array after it returns. A
    // nonzero first element means paused.
    static int32_t s_aGameData[9] = {};
    g_EngineTable.EngClGetGameData = [] { return s_aGameData; };
    Manager().Update(0.02f, &m_Angler);
    s_aGameData[0] = 1;
    cFishingCamera& fishing = *Manager().GetFishingCamera();
    // The sway time grows when the camera is updated, so it shows whether the manager ran the
    // camera.
    const float sway = fishing.m_fSwayTime;
    Manager().Update(0.02f, &m_Angler);
    EXPECT_EQ(fishing.m_fSwayTime, sway) << "paused";
    g_bTutorialDemo = 1;
    Manager().Update(0.02f, &m_Angler);
    EXPECT_GT(fishing.m_fSwayTime, sway) << "a demonstration runs the camera although paused";
    // Global state, set back so that later tests don't run as a paused demonstration.
    g_bTutorialDemo = 0;
    s_aGameData[0] = 0;
}

TEST_F(CameraManager, SelectingTheSameTypeAgainEntersAgainAndJumps)
{
    cEntityCamera* fishing = Manager().SelectCamera(cCameraManager::CAMERA_FISHING, 0);
    // Cleared so that the flags checked below can only come from the second selection.
    fishing->m_dwFlags = 0;
    SetCamVar(CAMVAR_DISTANCE, 9.0f);
    EXPECT_EQ(Manager().SelectCamera(cCameraManager::CAMERA_FISHING, 1), fishing);
    EXPECT_EQ(fishing->m_dwFlags, cBaseCamera::FLAG_FORCE) << "no glide into the same camera";
    EXPECT_EQ(cCameraScope::Var(g_CamDistanceSlot), 3.5f) << "entered again without leaving";
    // Entering stores the values it finds, here the distance of 9, and then sets its own 3.5. Had
    // the camera been left first, the older distance would have been put back and stored instead.
    EXPECT_EQ(fishing->m_fPrevDistance, 9.0f);
}

TEST_F(CameraManager, CameraTypesByName)
{
    // Names match in any case. "debug" and "none" are accepted too, but leave no camera selected.
    const struct { const char* name; int type; bool camera; } cases[] = {
        { "BOAT", cCameraManager::CAMERA_BOAT, true },   { "man", cCameraManager::CAMERA_FISHING, true },
        { "Bait", cCameraManager::CAMERA_BAIT, true },   { "debug", cCameraManager::CAMERA_NONE, false },
        { "none", cCameraManager::CAMERA_NONE, false },
    };
    for (const auto& c : cases) {
        SetCameraType(c.name);
        EXPECT_EQ(Manager().m_nCameraType, c.type) << c.name;
        EXPECT_EQ(Manager().GetCurrentCamera() != nullptr, c.camera) << c.name;
    }
    SetCameraType("boat");
    // An empty, an unknown and a null name keep the boat camera chosen just before. The cast is
    // needed because a bare nullptr has another type than the other elements and the list's type
    // couldn't be deduced.
    for (const char* ignored : { "", "lure", static_cast<const char*>(nullptr) }) {
        SetCameraType(ignored);
        EXPECT_EQ(Manager().m_nCameraType, cCameraManager::CAMERA_BOAT) << (ignored ? ignored : "null");
    }
}

TEST_F(CameraManager, EachCameraKeepsItsOwnValuesAndGivesThePreviousBack)
{
    // The values from before any camera. Each camera stores what it finds on entry and puts it
    // back on leaving, so these must come through every switch below.
    SetCamVar(CAMVAR_FOV, 60.0f);
    SetCamVar(CAMVAR_ANGLE, 5.0f);
    SetCamVar(CAMVAR_ANGLE_UP, 6.0f);
    SetCamVar(CAMVAR_DISTANCE, 7.0f);
    cEntityCamera* boat = Manager().SelectCamera(cCameraManager::CAMERA_BOAT, 0);
    EXPECT_EQ(cCameraScope::Var(g_CamFovSlot), 55.0f);
    EXPECT_EQ(cCameraScope::Var(g_CamAngleUpSlot), 17.0f);
    EXPECT_EQ(cCameraScope::Var(g_CamDistanceSlot), 6.0f);
    SetCamVar(CAMVAR_ANGLE, 33.0f);
    Manager().SelectCamera(cCameraManager::CAMERA_FISHING, 0);
    EXPECT_EQ(cCameraScope::Var(g_CamAngleSlot), 0.0f);
    Manager().SelectCamera(cCameraManager::CAMERA_BOAT, 0);
    EXPECT_EQ(cCameraScope::Var(g_CamAngleSlot), 33.0f) << "the boat camera kept the player's turn";
    // Leaving the boat put 5 back, the fishing camera stored it and set 0, and leaving that put 5
    // back once more for the boat to store.
    EXPECT_EQ(boat->m_fPrevAngle, 5.0f) << "the fishing camera gave the values from before back";
    Manager().SelectCamera(cCameraManager::CAMERA_NONE, 0);
    EXPECT_EQ(cCameraScope::Var(g_CamFovSlot), 60.0f) << "no camera: the last one gave the values back";
}

TEST_F(CameraManager, TheFreeCameraDrivesTheViewAndKeepsTheFieldOfViewApart)
{
    Manager().Update(0.02f, &m_Angler);
    const tVect3 view = Manager().m_vCurrentPos;
    SetFreeCamera(1);
    ASSERT_NE(Manager().GetFreeCamera(), nullptr);
    EXPECT_EQ(Manager().GetFreeCamera()->m_pBehaviour, nullptr) << "mode 1 does not collide";
    const float fov = cCameraScope::Var(g_CamFovSlot);
    // While the free camera runs, the angle goes to the current entity camera's m_fFreeFov, and
    // GetFOV reads it from there.
    Manager().SetFOV(20.0f, 0);
    EXPECT_EQ(cCameraScope::Var(g_CamFovSlot), fov) << "cam_fov stays the free camera's";
    EXPECT_EQ(Manager().GetCurrentCamera()->m_fFreeFov, 20.0f);
    EXPECT_EQ(Manager().GetFOV(0), 20.0f);
    // The angler moves and the frame is long, so a view that still followed the entity would show
    // a clear jump.
    m_Angler.m_vPos = tVect3(5.0f, 0.0f, 5.0f);
    Manager().Update(0.5f, &m_Angler);
    test::ExpectNearVec(Manager().m_vCurrentPos, view, 0.0f, "no key held: the free camera holds the view");
    SetFreeCamera(0);
    EXPECT_EQ(Manager().m_nFreeMode, 0);
    // With the free camera off, the same call reaches the console value again.
    Manager().SetFOV(20.0f, 0);
    EXPECT_EQ(cCameraScope::Var(g_CamFovSlot), 20.0f);
}
