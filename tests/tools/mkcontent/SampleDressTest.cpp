// The sample angler and boat of the generated tree, made as the game makes them:
// the angler dresses with his skin, make-up and both animation paks, sits at
// the boat's helm tag, and a ray from the boat's seat meets his torso; landed, the
// fish in his hand is in the boat's catch camera.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "engine/anim/ModelAnim.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/math/RayHit.h"
#include "engine/model/ModelAnimPak.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelMakeup.h"
#include "engine/model/ModelManager.h"
#include "engine/model/ModelMesh.h"
#include "engine/model/ModelSkin.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/ModelFakes.h"

namespace fs = std::filesystem;

namespace {

// The game's file manager and a model manager over the tree, run from a bin of
// its own beside it: what the managers write (debug.log) stays out of the shared tree.
class SampleDress : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* root = std::getenv("TOLVAR_CONTENT");
        ASSERT_NE(root, nullptr);
        m_Previous = fs::current_path();
        fs::create_directory(m_Dir.Path() / "bin");
        fs::create_directory_symlink(fs::path(root) / "Tolvar", m_Dir.Path() / "Tolvar");
        fs::current_path(m_Dir.Path() / "bin");
        InitFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory(".\\..\\Tolvar\\", 0);
        m_pPrevModels = g_pModelManager;
        g_pModelManager = &m_Models;
        m_pPrevShaders = g_pShaderManager;
        g_pShaderManager = &m_Shaders;
    }
    void TearDown() override
    {
        for (cModel** model : { &m_pAngler, &m_pBoat })
            m_Models.RemoveModel(model, 1);
        m_Models.ClearCache();
        g_pModelManager = m_pPrevModels;
        g_pShaderManager = m_pPrevShaders;
        DoneFileManager();
        std::error_code ec;
        fs::current_path(m_Previous, ec);
    }
    // The angler dressed with both animation paks, and the boat, as the game asks for them.
    void Load(const test::cLogCapture& log, cModelMesh*& angler, cModelMesh*& boat)
    {
        m_pAngler = m_Models.GetModel("Objects/Humans/adultMale/adultMale.skin,game.ap,boat.ap", 0);
        m_pBoat = m_Models.GetModel("Objects/Boats/boat/boat.skin", 0);
        angler = dynamic_cast<cModelMesh*>(m_pAngler);
        boat = dynamic_cast<cModelMesh*>(m_pBoat);
        ASSERT_NE(angler, nullptr) << log.Get();
        ASSERT_NE(boat, nullptr) << log.Get();
    }
    static tVect3 Position(cBoneStatic* bone)
    {
        bone->MakeTMCurrent();
        return tVect3(bone->GetTM()[12], bone->GetTM()[13], bone->GetTM()[14]);
    }

    // Make-ups precache their shaders, as with the game's renderer.
    test::cAnyShaders m_Shaders;
    cShaderManager* m_pPrevShaders = nullptr;
    cModelManager m_Models;
    cModelManager* m_pPrevModels = nullptr;
    cModel* m_pAngler = nullptr;
    cModel* m_pBoat = nullptr;
    test::cTempDir m_Dir;
    fs::path m_Previous;
};

TEST_F(SampleDress, TheAnglerDressesSitsInTheBoatAndTakesRaysOnHisTorso)
{
    test::cLogCapture log;
    cModelMesh *angler = nullptr, *boat = nullptr;
    ASSERT_NO_FATAL_FAILURE(Load(log, angler, boat));
    EXPECT_FALSE(log.Has("not found")) << log.Get();
    ASSERT_NE(angler->m_pSkin, nullptr);
    EXPECT_STREQ(angler->m_pMakeup->GetName(), "Default");
    // Each part plays its own animations and those of both paks.
    cModelDef* def = angler->m_pDef;
    ASSERT_EQ(def->m_AnimPaks.size(), 2u);
    ASSERT_GT(angler->GetPartCount(), 0);
    for (int i = 0; i < angler->GetPartCount(); i++) {
        uint32_t expected = def->GetPart(i)->m_wAnimCount;
        for (cModelAnimPak* pak : def->m_AnimPaks)
            expected += pak->GetAnimCount(uint16_t(i));
        EXPECT_EQ(angler->GetPart(i)->m_wAnimCount, expected) << i;
    }

    ASSERT_TRUE(boat->AttachModel(angler, "driver"));
    // From the seat, at the height of his torso, towards the helm and well past it.
    const tVect3 torso = Position(angler->GetTag("spine"));
    const tVect3 sit = Position(boat->GetTag("sit"));
    const tVect3 seat(sit.x, torso.y, sit.z);
    const tVect3 past(seat.x + (torso.x - seat.x) * 3, seat.y, seat.z + (torso.z - seat.z) * 3);
    tVect3 at, local;
    cBoneStatic* bone = angler->RayHitBone(&seat, &past, &at, &local);
    ASSERT_NE(bone, nullptr);
    EXPECT_STREQ(bone->GetName(), "spine");
    tRayHit hit{};
    ASSERT_EQ(angler->RayHit(&seat, &past, &hit, 0), 1);
    EXPECT_NEAR(std::sqrt(hit.m_vNormal.x * hit.m_vNormal.x + hit.m_vNormal.y * hit.m_vNormal.y +
                          hit.m_vNormal.z * hit.m_vNormal.z), 1.0f, 1e-5f);
    boat->DettachModel(angler);
}

// The catch: the angler on the fishing place holds the fish up in his hand ("hcapture")
// while the boat's camera animation of the fish's size plays. All through each one the
// camera stands off the side of his hand and looks a little down at it, so that the fish
// is seen across with the water behind it, and the boat and its places hold still.
TEST_F(SampleDress, TheCatchCameraLooksAtTheAnglersHandFromItsSide)
{
    test::cLogCapture log;
    cModelMesh *angler = nullptr, *boat = nullptr;
    ASSERT_NO_FATAL_FAILURE(Load(log, angler, boat));
    ASSERT_TRUE(boat->AttachModel(angler, "fisher"));
    const tVect3 fisher = Position(boat->GetTag("fisher"));
    cModelPart* hull = boat->GetPart(0);
    cModelPart* torso = angler->GetPart("torso");
    ASSERT_NE(torso, nullptr);
    for (const char* hold : { "capture1", "capture2", "capture3" }) {
        const int anim = hull->GetAnimIndex(hold);
        ASSERT_GE(anim, 0) << hold;
        ASSERT_EQ(hull->SetAnim(anim, 0.0f, -1.0f), 1) << hold;
        ASSERT_EQ(torso->SetAnim(torso->GetAnimIndex(hold), 0.0f, -1.0f), 1) << hold;
        const float length = hull->GetAnim(anim)->m_fLength;
        tVect3 first = { 0.0f, 0.0f, 0.0f };
        // From past the blend of the animations before.
        for (float f : { 0.25f, 0.5f, 0.75f, 1.0f }) {
            hull->SetAnimElapsedTime(f * length);
            torso->SetAnimElapsedTime(f * torso->GetAnim(torso->m_nCurAnim)->m_fLength);
            boat->m_pOwnSkeleton->InvalidateAll();
            angler->m_pOwnSkeleton->InvalidateAll();
            cBoneStatic* camera = boat->GetTag("Camera");
            const tVect3 eye = Position(camera);
            tVect3 angles;
            camera->GetRotAngles(&angles);
            const float pitch = angles.x * DEG2RAD, yaw = angles.y * DEG2RAD;
            const tVect3 sight(std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch));
            const tVect3 hand = Position(angler->GetTag("hcapture"));
            const tVect3 to(hand.x - eye.x, hand.y - eye.y, hand.z - eye.z);
            const float distance = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
            const float along = (to.x * sight.x + to.y * sight.y + to.z * sight.z) / distance;
            SCOPED_TRACE(std::string(hold) + " at " + std::to_string(f));
            EXPECT_GT(eye.x, hand.x + 2.0f) << "the camera stands off the side of the hand";
            EXPECT_GT(along, std::cos(15.0f * DEG2RAD)) << "the hand lies off the camera's sight";
            EXPECT_GT(distance, 1.0f);
            EXPECT_LT(distance, 4.0f) << "the hand is far off";
            EXPECT_LT(sight.y, -0.1f) << "the camera looks along the horizon, not down at the water";
            EXPECT_GT(sight.y, -0.5f) << "the camera looks down at the boat";
            const tVect3 place = Position(boat->GetTag("fisher"));
            EXPECT_NEAR(place.x, fisher.x, 1e-4f) << "the boat turns under the angler";
            EXPECT_NEAR(place.z, fisher.z, 1e-4f) << "the boat turns under the angler";
            if (f == 0.25f) {
                first = eye;
            } else if (f == 1.0f) {
                EXPECT_GT(std::fabs(eye.x - first.x) + std::fabs(eye.y - first.y) + std::fabs(eye.z - first.z), 0.3f)
                    << "the camera stands still";
            }
        }
    }
    boat->DettachModel(angler);
}

} // namespace
