// The sample boat's model on the boat: its three navigation lights are dynamic
// lights of the frame, each switched by its name, and the outboard's exhaust runs
// its effect script through the effects manager.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

#include "engine/anim/bones/BoneFx.h"
#include "engine/anim/bones/BoneLight.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/fx/FXBase.h"
#include "engine/fx/FXManager.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelManager.h"
#include "engine/model/ModelMesh.h"
#include "engine/terrain/LightEngine.h"
#include "game/play/boat/ObjBaseBoat.h"
#include "game/play/world/ObjTimeController.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "tools/modelbuilder/SampleModels.h"

namespace {

// Serves the one instance it was given, by any name.
class cOneModel : public cModelManager
{
public:
    // Ignores the name and hands out the same instance each time, or null until the fixture has
    // made one.
    cModel* GetModel(const char*, int) override { return m_pModel; }
    cModel* m_pModel = nullptr;
};

// The sample boat's definition and an instance of it lent to a boat entity.
class BoatModel : public ::testing::Test
{
protected:
    // The definition is built, written to memory and loaded back before the tests use it. The two
    // global managers are then swapped for the fixture's own, with the old ones kept for TearDown.
    void SetUp() override
    {
        // Read from its file, as the game reads it: the reader lists the light bones.
        cModelDef built;
        ASSERT_TRUE(tools::BuildSampleModel("boat", built));
        cModelFileSaveMem saved;
        ASSERT_TRUE(built.Write(&saved));
        m_Def.SetName("boat.model");
        cModelFileLoadMem file(saved.GetData(), uint32_t(saved.GetSize()));
        ASSERT_TRUE(m_Def.Load(&file)) << m_Log.Get();
        m_pModels0 = g_pModelManager;
        g_pModelManager = &m_Models;
        m_pLights0 = g_pLightEngine;
        g_pLightEngine = &m_Lights;
    }
    // The boat only borrows the model, so it is detached before the boat is released and then
    // destroyed once, here. Both pointers may be null: a test may make no boat, or may already
    // have destroyed the model itself.
    void TearDown() override
    {
        if (m_pBoat) {
            m_pBoat->m_pModel = nullptr;
            m_pBoat->Release();
        }
        if (m_Models.m_pModel)
            m_Models.m_pModel->Destroy();
        g_pModelManager = m_pModels0;
        g_pLightEngine = m_pLights0;
    }
    // The instance, made after the effects manager is in place: its bones clone then.
    cModelMesh* Instance()
    {
        auto* model = static_cast<cModelMesh*>(cModelMesh::CreateModel());
        EXPECT_TRUE(model->Create(&m_Def, cModelMesh::CREATE_NO_DYNA_SKELETON));
        // From here on the model manager serves this instance, which is how the boat gets it by
        // name.
        m_Models.m_pModel = model;
        return model;
    }
    cObjBaseBoat* Boat()
    {
        // The instance must exist before PrecacheData, since the manager would otherwise have only
        // null to give.
        Instance();
        m_pBoat = static_cast<cObjBaseBoat*>(CreatecObjBaseBoat());
        m_pBoat->SetModel("boat");
        m_pBoat->PrecacheData();
        m_pBoat->m_State.m_wFlags |= 0x08;
        return m_pBoat;
    }
    // The colours of the frame's dynamic lights, by the boat's light names.
    std::map<std::string, tVect3> Frame()
    {
        // Lights of an earlier call are dropped first, so the map shows only what the boat submits
        // now.
        m_Lights.ReleaseAllDynamicLights();
        m_pBoat->PrecacheDynamicLight();
        auto* mesh = static_cast<cModelMesh*>(m_pBoat->m_pModel);
        std::map<std::string, tVect3> lit;
        // A light that is switched off or faded out has no dynamic light behind its id, so it is
        // left out of the map. The size of the map is therefore the number of lights that shine.
        for (int i = 0; i < mesh->GetLightCount(); ++i)
            if (const cDynamicLight* light = m_Lights.GetDynamicLight(m_pBoat->m_pDynLightIds[i])) {
                lit[mesh->GetLight(i)->GetName()] = tVect3(light->m_afColor[0], light->m_afColor[1], light->m_afColor[2]);
                EXPECT_GE(light->m_fRange, 1.0f) << mesh->GetLight(i)->GetName();
            }
        return lit;
    }

    test::cLogCapture m_Log;
    cModelDef m_Def;
    cOneModel m_Models;
    cModelManager* m_pModels0 = nullptr;
    cLightEngine m_Lights;
    cLightEngine* m_pLights0 = nullptr;
    cObjBaseBoat* m_pBoat = nullptr;
};

} // namespace

TEST_F(BoatModel, TheNavigationLightsShineInTheirColoursAndSwitchByName)
{
    Boat();
    std::map<std::string, tVect3> lit = Frame();
    ASSERT_EQ(lit.size(), 3u) << "red, green and white";
    const auto red = lit["navred"], green = lit["navgreen"], white = lit["navwhite"];
    // The colours are compared by proportion and not by exact value: the main channel must be more
    // than twice each of the others, and white needs all three above 0.9.
    EXPECT_GT(red.x, 2 * std::max(red.y, red.z));
    EXPECT_GT(green.y, 2 * std::max(green.x, green.z));
    EXPECT_GT(std::min({ white.x, white.y, white.z }), 0.9f);

    // Switching by name must touch only the named light. With red and white off, green alone
    // remains, and turning both on again brings back all three.
    m_pBoat->LightsTurnOff("navred");
    m_pBoat->LightsTurnOff("navwhite");
    lit = Frame();
    EXPECT_EQ(lit.size(), 1u);
    EXPECT_TRUE(lit.count("navgreen"));
    m_pBoat->LightsTurnOn("navred");
    m_pBoat->LightsTurnOn("navwhite");
    EXPECT_EQ(Frame().size(), 3u);
}

TEST_F(BoatModel, TheNavigationLightsGoOutAsTheSunClimbs)
{
    Boat();
    cObjTimeController sky;
    cObjTimeController* const kept = g_pTimeController;
    // The lights read the sun from the global controller, so a local one takes its place and the
    // kept one returns at the end.
    g_pTimeController = &sky;
    // Each row gives the sun's angle and power, the number of lights expected and the strength of
    // the white one. A light at strength 0 is not submitted at all, so noon expects no lights
    // rather than three black ones. At 180 and 270 degrees they burn fully, and at 7.18 degrees at
    // half strength.
    const struct { float m_fAngle, m_fPower; size_t m_nLit; float m_fWhite; } kHours[] = {
        { 90.0f, 1.0f, 0, 0.0f },     // noon: out
        { 30.0f, 1.0f, 0, 0.0f },     // morning: out
        { 180.0f, 0.5f, 3, 1.0f },    // sunset: full
        { 270.0f, 0.0f, 3, 1.0f },    // night: full
        { 7.18f, 1.0f, 3, 0.5f },     // the sun just up: half
    };
    for (const auto& hour : kHours) {
        sky.m_fSunAngle = hour.m_fAngle;
        sky.m_fSunPower = hour.m_fPower;
        std::map<std::string, tVect3> lit = Frame();
        EXPECT_EQ(lit.size(), hour.m_nLit) << "sun at " << hour.m_fAngle;
        // Looking up a missing name in the map would insert an entry, so the colour is checked
        // only when lights are expected.
        if (hour.m_nLit) {
            EXPECT_NEAR(lit["navwhite"].x, hour.m_fWhite, 0.02f) << "sun at " << hour.m_fAngle;
        }
    }
    g_pTimeController = kept;
}

TEST_F(BoatModel, TheExhaustRunsTheOutboardsEffect)
{
    // The effects manager over the game's effect scripts.
    test::cTempDir home;
    const std::filesystem::path scripts = std::filesystem::path(TOLVAR_SOURCE_DIR) / "content/src/fx/scripts";
    std::filesystem::create_directories(home.Path() / "fx/scripts");
    // Only the one script the exhaust needs is copied, into a temporary folder that becomes the
    // file manager's home.
    std::filesystem::copy_file(scripts / "fx_btoutboard.fx", home.Path() / "fx/scripts/fx_btoutboard.fx");
    cDebugSystem::AddChannel(CH_SYSTEM, "SYSTEM");
    cDebugSystem::AddChannel(CH_FX, "FX");
    cFileManager* files0 = g_pFileManager;
    g_pFileManager = new cFileManager(".zip", 2);
    g_pFileManager->AddHomeDirectory((home.Path().string() + "/").c_str(), 0);
    cFXManager* fx0 = g_fxManager;
    auto fx = std::make_unique<cFXManager>();
    // Init comes after the file manager is in place, so the manager can find the script through
    // it.
    fx->Init();
    g_fxManager = fx.get();

    // Made only now that the global effects manager is set; an instance made earlier would have no
    // effect on its exhaust bone.
    cModelMesh* model = Instance();
    // The cast gives null if the bone is missing or is not an effect bone, and the assertion stops
    // the test in both cases.
    auto* exhaust = dynamic_cast<cBoneFx*>(model->FindBone("exhaust"));
    ASSERT_NE(exhaust, nullptr);
    ASSERT_NE(exhaust->m_pFX, nullptr) << m_Log.Get();
    EXPECT_STREQ(exhaust->m_pFX->name, "fx_btoutboard");
    // Twenty steps of 0.05 s run the effect for one second, which gives the haze time to spread
    // upwards before its bounds are measured.
    for (int i = 0; i < 20; ++i)
        model->Update(0.05f);
    EXPECT_EQ(exhaust->m_pFX->state, FXSTATE_PLAYING);
    tAABB bound;
    exhaust->GetBound(&bound);
    EXPECT_GT(bound.max.y - bound.min.y, 0.05f) << "the haze rises from the exhaust";

    // The model goes first, while the effects manager that its bone's effect came from still
    // exists. The pointer is then cleared so that TearDown does not destroy the model a second
    // time, and the file manager goes last.
    model->Destroy();
    m_Models.m_pModel = nullptr;
    fx.reset();
    g_fxManager = fx0;
    delete g_pFileManager;
    g_pFileManager = files0;
}
