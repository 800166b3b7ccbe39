// The sample angler and boat of the generated tree, made as the game makes them:
// the angler dresses with his skin, make-up and both animation paks, sits at
// the boat's helm tag, and a ray from the boat's seat meets his torso.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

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
    m_pAngler = m_Models.GetModel("Objects/Humans/adultMale/adultMale.skin,game.ap,boat.ap", 0);
    m_pBoat = m_Models.GetModel("Objects/Boats/boat/boat.skin", 0);
    auto* angler = dynamic_cast<cModelMesh*>(m_pAngler);
    auto* boat = dynamic_cast<cModelMesh*>(m_pBoat);
    ASSERT_NE(angler, nullptr) << log.Get();
    ASSERT_NE(boat, nullptr) << log.Get();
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

} // namespace
