/*
 * Tests the camera that rides on a tag of an animated entity, and how the client chooses the view
 * it renders. SetEntCamera looks up the entity and tag and stores them in g_EntityCamera;
 * UpdateCamera then copies the tag's view to the manager and the render camera while the animation
 * runs. When it ends, or when SetEntCamera gets no names, the current fishing or boat camera is
 * flagged to glide on from the last view. The remaining tests cover the under-water flag, the
 * depth range and the field of view kept for the entity camera. They share the global manager,
 * client and engine table, which the fixture sets up and puts back.
 */
#include "game/module/client/ClientCamera.h"

#include <cmath>
#include <gtest/gtest.h>

#include "engine/core/console/Console.h"
#include "engine/modules/ModuleTables.h"
#include "engine/render/Camera.h"
#include "game/base/data/GameState.h"
#include "game/base/module/InterfaceHooks.h"
#include "game/module/camera/BaitCamera.h"
#include "game/module/camera/BaseCamera.h"
#include "game/module/camera/BoatCamera.h"
#include "game/module/camera/CameraManager.h"
#include "game/module/camera/FishingCamera.h"
#include "game/module/client/GameClient.h"
#include "game/module/server/GameServer.h"
#include "game/play/world/ObjTimeController.h"
#include "support/CameraFakes.h"
#include "support/DeleteGlobals.h"

namespace {

// The engine table holds plain function pointers, so its lambdas cannot capture the fixture and
// reach the boat through this pointer.
test::cAnimatedTagEntity* s_pBoat = nullptr;

// A level with the boat "boat_0" in slot 2, its "Camera" tag at (1, 2, 3) turned
// (30, 90, 0) degrees; the fishing camera current at (10, 5, 0) looking along +z.
class EntityCamera : public ::testing::Test
{
protected:
    EntityCamera() : m_Boat("boat_0", "Camera")
    {
        s_pBoat = &m_Boat;
        // A copy of the whole table, taken before two of its entries are replaced, so that the
        // destructor can restore it in one assignment.
        m_Previous = g_EngineTable;
        // Three slots, of which the first two are empty: the search by name has to step over null
        // entries before it meets the boat.
        g_EngineTable.EngSvGetEntityCount = [] { return 3; };
        g_EngineTable.EngSvGet = [](int index) -> cObjEntity* { return index == 2 ? s_pBoat : nullptr; };
        m_Boat.m_Model.m_Tag.m_vPos = tVect3(1.0f, 2.0f, 3.0f);
        m_Boat.m_Model.m_Tag.m_vAngles = tVect3(30.0f, 90.0f, 0.0f);
        g_pCameraManager = new cCameraManager;
        g_pCameraManager->SelectCamera(cCameraManager::CAMERA_FISHING, 0);
        // A view unlike the tag's in both position and direction, so the tests can tell which of
        // the two was rendered.
        g_pCameraManager->m_vCurrentPos = tVect3(10.0f, 5.0f, 0.0f);
        g_pCameraManager->m_vCurrentDir = tVect3(0.0f, 0.0f, 1.0f);
        g_pGameClient = new cGameClient;
        g_fWaterLevel = 0.0f;
        g_EntityCamera = tEntityCamera{};
    }
    ~EntityCamera() override
    {
        // The target points to a member of this fixture, so it is cleared before the boat goes.
        // The globals are deleted while the replaced engine table is still in place.
        g_EntityCamera = tEntityCamera{};
        test::DeleteGlobals(g_pGameClient, g_pCameraManager);
        g_EngineTable = m_Previous;
        s_pBoat = nullptr;
    }

    cFishingCamera& Fishing() { return *g_pCameraManager->GetFishingCamera(); }

    test::cAnimatedTagEntity m_Boat;
    cCamera m_Camera;
    tEngineExports m_Previous;
};

void ExpectNear(const tVect3& got, const tVect3& want, const char* what)
{
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

} // namespace

TEST_F(EntityCamera, FollowsTheTagWhileTheAnimationRunsThenHandsBackToTheFishingCamera)
{
    // Set by hand so that the start of the entity camera has a jump to end.
    Fishing().m_bJumpActive = 1;
    SetEntCamera("boat_0", "Camera");
    EXPECT_EQ(g_EntityCamera.m_pTarget, &m_Boat);
    EXPECT_EQ(g_EntityCamera.m_nTag, 0);
    EXPECT_EQ(Fishing().m_bJumpActive, 0) << "the fish-jump view ends when the entity camera starts";

    // (sin b cos a, -sin a, cos b cos a) for a = 30, b = 90 degrees.
    const tVect3 tagDir(std::cos(0.5235988f), -0.5f, 0.0f);
    // The status is the animation's progress, and 1.0 still counts as running. For the tag's
    // angles the direction works out at about (0.866, -0.5, 0).
    for (float status : { 0.0f, 0.5f, 1.0f }) {
        m_Boat.m_fStatus = status;
        UpdateCamera(nullptr, &m_Camera, 0.1f);
        ExpectNear(m_Camera.GetPosition(), tVect3(1.0f, 2.0f, 3.0f), "the render camera sits on the tag");
        ExpectNear(g_pCameraManager->m_vCurrentDir, tagDir, "the manager's view is the tag's");
    }
    // The hand-over must wait for the end, or the fishing camera would start to glide from a view
    // that is still moving.
    EXPECT_EQ(Fishing().m_dwFlags & cBaseCamera::FLAG_GLIDE, 0u) << "no hand-over while it runs";

    // Just past 1 is enough to end it: the next update clears the target, sets the tag to -1 and
    // hands the view over.
    m_Boat.m_fStatus = 1.01f;
    // The direction is still the tag's from the loop above; the position is set again so that both
    // halves of the last view are known.
    g_pCameraManager->m_vCurrentPos = tVect3(1.0f, 2.0f, 3.0f);
    UpdateCamera(nullptr, &m_Camera, 0.1f);
    EXPECT_EQ(g_EntityCamera.m_pTarget, nullptr);
    EXPECT_EQ(g_EntityCamera.m_nTag, -1);
    EXPECT_NE(Fishing().m_dwFlags & cBaseCamera::FLAG_GLIDE, 0u);
    ExpectNear(Fishing().m_vPosition, tVect3(1.0f, 2.0f, 3.0f), "the fishing camera starts from the last view");
    ExpectNear(Fishing().m_vLookAxis, tagDir, "and its direction");
}

TEST_F(EntityCamera, NamesThatFindNothingOrNoNamesLeaveTheManagersView)
{
    const struct { const char* entity; const char* tag; bool handsBack; } cases[] = {
        { "boat_9", "Camera", false },  // no such entity: the target stays null, nothing is handed back
        { "", "Camera", true },          // an empty name ends the entity camera at once
        { "boat_0", "", true },
        { nullptr, nullptr, true },
    };
    for (const auto& c : cases) {
        // Cleared for each case, or the glide set by one case would still show in the next.
        Fishing().m_dwFlags = 0;
        // The boat's one known tag has index 0, so a 7 that is still there afterwards shows that
        // nothing wrote the index.
        g_EntityCamera = tEntityCamera{ nullptr, 7 };
        SetEntCamera(c.entity, c.tag);
        EXPECT_EQ(g_EntityCamera.m_pTarget, nullptr) << (c.entity ? c.entity : "null");
        EXPECT_EQ(g_EntityCamera.m_nTag, 7) << "the tag index is left as it was";
        EXPECT_EQ((Fishing().m_dwFlags & cBaseCamera::FLAG_GLIDE) != 0, c.handsBack)
            << (c.entity ? c.entity : "null");
        // Without a target the update falls back to the manager's view, which the fixture put at
        // (10, 5, 0).
        UpdateCamera(nullptr, &m_Camera, 0.1f);
        ExpectNear(m_Camera.GetPosition(), tVect3(10.0f, 5.0f, 0.0f), "the camera manager's view");
    }
}

TEST_F(EntityCamera, EndingWithoutNamesHandsBackEvenWhileTheAnimationRuns)
{
    SetEntCamera("boat_0", "Camera");
    // At 0.3 the animation is far from its end, so the hand-over below can come only from the call
    // without names.
    m_Boat.m_fStatus = 0.3f;
    UpdateCamera(nullptr, &m_Camera, 0.1f);
    SetEntCamera(nullptr, nullptr);
    EXPECT_EQ(g_EntityCamera.m_pTarget, nullptr);
    EXPECT_NE(Fishing().m_dwFlags & cBaseCamera::FLAG_GLIDE, 0u);
    ExpectNear(Fishing().m_vPosition, tVect3(1.0f, 2.0f, 3.0f), "the entity camera's last view");

    // A tag the model lacks gives -1, and the camera stays off.
    SetEntCamera("boat_0", "Mast");
    EXPECT_EQ(g_EntityCamera.m_nTag, -1);
    tVect3 position, direction;
    // A tag of -1 is enough to keep the camera off, even though the entity was found; the zero
    // return says that no view was produced, so the two vectors are not read.
    EXPECT_EQ(UpdateAnimCamera(&position, &direction), 0);
}

TEST_F(EntityCamera, OnlyTheFishingAndBoatCamerasTakeTheHandOver)
{
    const struct { int type; bool takes; } cases[] = {
        { cCameraManager::CAMERA_NONE, false }, { cCameraManager::CAMERA_BAIT, false },
        { cCameraManager::CAMERA_FISHING, true }, { cCameraManager::CAMERA_BOAT, true },
        { cCameraManager::CAMERA_DEBUG, false },
    };
    for (const auto& c : cases) {
        // The hand-over goes by the camera current at that moment, so each type is selected before
        // it is tried.
        g_pCameraManager->SelectCamera(c.type, 0);
        // Cameras from earlier cases may still exist with their glide flag set. The flags of those
        // present are cleared after the selection, so what is found below comes from the call
        // being tested.
        for (cBaseCamera* camera : { static_cast<cBaseCamera*>(g_pCameraManager->GetBaitCamera()),
                                     static_cast<cBaseCamera*>(g_pCameraManager->GetFishingCamera()),
                                     static_cast<cBaseCamera*>(g_pCameraManager->GetBoatCamera()) })
            if (camera)
                camera->m_dwFlags = 0;
        PrepTransitionEntCam2FishCam();
        const cEntityCamera* current = g_pCameraManager->GetCurrentCamera();
        // There may be no current camera, as for CAMERA_NONE, and that counts as not taking the
        // hand-over.
        const bool took = current && (current->m_dwFlags & cBaseCamera::FLAG_GLIDE);
        EXPECT_EQ(took, c.takes) << "camera type " << c.type;
        // Checked for the other types too, so that a hand-over meant for the fishing or boat
        // camera cannot mark the bait camera.
        if (const cBaitCamera* bait = g_pCameraManager->GetBaitCamera()) {
            EXPECT_EQ(bait->m_dwFlags, 0u) << "camera type " << c.type;
        }
    }
}

TEST_F(EntityCamera, TheCameraIsUnderWaterOnlyBelowTheLevel)
{
    g_fWaterLevel = 2.0f;
    // A camera exactly at the level counts as out of the water: the comparison is strict.
    const struct { float height; int inWater; } cases[] = {
        { 1.99f, 1 }, { 2.0f, 0 }, { 2.01f, 0 }, { -50.0f, 1 },
    };
    for (const auto& c : cases) {
        g_pCameraManager->m_vCurrentPos = tVect3(0.0f, c.height, 0.0f);
        // Neither 0 nor 1, so the check fails if the call leaves the flag unwritten.
        g_bCameraInWater = -1;
        MOD_ClUpdateClientCamera(nullptr, &m_Camera, 0.1f);
        EXPECT_EQ(g_bCameraInWater, c.inWater) << "client camera at " << c.height;

        // The observer on the menu map asks the scene, which is absent here: the camera stays.
        m_Camera.SetPosition(tVect3(0.0f, c.height, 0.0f));
        g_bCameraInWater = -1;
        MOD_ClUpdateObserverCamera(&m_Camera, 0.1f);
        EXPECT_EQ(g_bCameraInWater, c.inWater) << "observer at " << c.height;
    }
}

TEST_F(EntityCamera, AnActiveTimeControllerGivesTheDepthsAndTheFieldOfViewIsKept)
{
    g_pCameraManager->m_fFarDistance = 777.0f;
    // The controller is not passed to UpdateCamera, which has to find it by itself.
    cObjTimeController controller;
    controller.m_bSkyValid = 1;
    controller.m_afZ[0] = 0.5f;
    controller.m_afZ[1] = 900.0f;
    controller.m_afZ[2] = 1.5f;
    UpdateCamera(nullptr, &m_Camera, 0.1f);
    EXPECT_FLOAT_EQ(m_Camera.m_fZNear, 0.5f);
    EXPECT_FLOAT_EQ(m_Camera.m_fZFar, 900.0f);
    // The culling distance comes from the manager's far distance, not from the controller's 900 or
    // 1.5.
    EXPECT_FLOAT_EQ(m_Camera.m_fCullFar, 777.0f);

    // Depths unlike the controller's, so the 2.0 expected below shows that they were left alone.
    m_Camera.SetZ(1.0f, 2.0f, 3.0f, 4.0f);
    controller.m_bSkyValid = 0;
    UpdateCamera(nullptr, &m_Camera, 0.1f);
    EXPECT_FLOAT_EQ(m_Camera.m_fZFar, 2.0f) << "without a valid sky the controller leaves the depths";
    EXPECT_FLOAT_EQ(g_pCameraManager->m_fTimeStep, 0.1f) << "the camera manager was updated";

    cConsole console;
    g_CamFovSlot = console.AddVar("cam_fov", CVAR_INT, "90");
    // The 90 is kept here, changed to 30 as an entity camera might do, and must be back after the
    // restore.
    BackupEntCamera();
    g_CamFovSlot->SetNumber(30.0f);
    RestoreEntCamera();
    EXPECT_FLOAT_EQ(g_CamFovSlot->GetNumber(), 90.0f) << "the field of view kept comes back";
    // The variable belongs to the local console, so the global pointer is cleared before the
    // console is destroyed.
    g_CamFovSlot = nullptr;
}
