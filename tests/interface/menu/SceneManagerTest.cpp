// The menu scene: which focus animation a phase picks, the drops after surfacing,
// its depth of field under water, the scene without a camera entity, and names
// refused when they do not fit.

#include "interface/menu/SceneManager.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/objects/ObjBaseEntity.h"
#include "common/objects/ObjScriptedEntity.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/modules/ModuleTables.h"
#include "engine/render/front/RenderCamera.h"
#include "game/base/core/MenuAsyncReader.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameState.h"
#include "game/base/module/InterfaceHooks.h"
#include "game/module/client/GameClient.h"
#include "game/play/world/ObjMenuEnt.h"
#include "game/play/world/ObjTimeController.h"
#include "interface/InterfaceModule.h"
#include "interface/hud/HudHooks.h"
#include "support/LogCapture.h"
#include "support/VectorExpect.h"

namespace {

// A camera entity under the test's control. It records the animation names it is given, and its
// status is whatever the test sets: the whole part counts finished orbits, the fraction is the
// phase within the current one.
class cScriptedCamera : public cObjScriptedEntity
{
public:
    void SetAnim(const char* name) override { m_Anims.push_back(name); }
    float GetAnimStatus() const override { return m_fStatus; }
    std::vector<std::string> m_Anims;
    float m_fStatus = 0.0f;
};

// File-level variables, because the engine table is filled with lambdas that capture nothing and
// so cannot reach the fixture's members.
cObjEntity* s_pEntity = nullptr;
int s_nAdded = 0;

// Replaces two entity calls of the engine table for one test and puts back every global it
// touches. Tests work on m_Scene directly and read its fields, with m_Camera reachable as entity
// 0.
class SceneManager : public ::testing::Test
{
protected:
    // The old values are saved in the initialiser list, before the body overwrites them.
    SceneManager()
        : m_Engine(g_EngineTable), m_bInWater(g_bCameraInWater), m_pTime(g_pTimeController), m_cProfile(g_GameState.m_cAnglerProfile)
    {
        s_pEntity = &m_Camera;
        s_nAdded = 0;
        // Index 0 is the scripted camera and every other index gives null. A test that wants a
        // camera therefore sets m_nCamera to 0.
        g_EngineTable.EngSvGet = [](int index) { return index == 0 ? s_pEntity : nullptr; };
        // The comma expression counts the call and then returns 7 as the new entity's index.
        g_EngineTable.EngSvAddEntity = [](cObjEntity*) { return ++s_nAdded, 7; };
        g_bCameraInWater = 0;
        g_pTimeController = nullptr;
    }
    // Also drops s_pEntity, which points at a member about to be destroyed.
    ~SceneManager() override
    {
        g_EngineTable = m_Engine;
        g_bCameraInWater = m_bInWater;
        g_pTimeController = m_pTime;
        g_GameState.m_cAnglerProfile = m_cProfile;
        s_pEntity = nullptr;
    }

    tEngineExports m_Engine;
    int32_t m_bInWater;
    cObjTimeController* m_pTime;
    int8_t m_cProfile;
    cScriptedCamera m_Camera;
    cSceneManager m_Scene;
};

} // namespace

TEST(SceneRotationPoints, APhaseOnABoundaryTakesTheEarlierRow)
{
    const struct
    {
        float phase;
        int point;
    } cases[] = { { 0.0f, 1 }, { 0.18f, 1 }, { 0.2f, 2 }, { 0.36f, 2 }, { 0.5f, 3 }, { 0.63f, 3 },
                  { 0.7f, 5 }, { 0.81f, 4 }, { 0.9f, 4 }, { 1.0f, 4 } };
    // The points do not simply rise with the phase: 0.7 gives 5, while 0.81 up to 1.0 gives 4. The
    // value 0.18 still belongs to point 1, and 0.2 is already in point 2.
    for (const auto& c : cases)
        EXPECT_EQ(cSceneManager::RotationPoint(c.phase), c.point) << c.phase;
}

TEST_F(SceneManager, TheFocusPlaysTheAnimationOfTheOrbitsPhaseAndEndsWithIt)
{
    m_Scene.m_nCamera = 0;
    m_Scene.m_bActive = 1;
    m_Camera.m_fStatus = 3.5f;  // the fourth orbit, half way
    m_Scene.SelectFocusObject("boat");
    m_Camera.m_fStatus = 0.81f;
    m_Scene.SelectFocusObject("rod");
    // The whole orbits are dropped from 3.5, leaving 0.5, which is rotation point 3, hence
    // "boat3". A status of 0.81 is point 4, hence "rod4".
    EXPECT_EQ(m_Camera.m_Anims, (std::vector<std::string>{ "boat3", "rod4" }));
    EXPECT_EQ(m_Scene.m_bFocusing, 1);
    m_Scene.SelectFocusObject("");
    EXPECT_EQ(m_Camera.m_Anims.size(), 2u) << "no name, no animation";

    // The focus lasts until the status reaches 1.0; at 0.9 the update must leave it running.
    m_Camera.m_fStatus = 0.9f;
    m_Scene.Update(0.02f);
    EXPECT_EQ(m_Scene.m_bFocusing, 1);
    m_Camera.m_fStatus = 1.0f;
    m_Scene.Update(0.02f);
    EXPECT_EQ(m_Scene.m_bFocusing, 0) << "the focus animation played to its end";

    m_Scene.SelectFocusObject("lure");
    // Going back to the orbit ends the focus at once and starts the orbit animation, without
    // waiting for an update to see the end.
    m_Scene.GoToLastRotPoint();
    EXPECT_EQ(m_Camera.m_Anims.back(), "cam_anim");
    EXPECT_EQ(m_Scene.m_bFocusing, 0);
}

TEST_F(SceneManager, ANameTooLongForTheBufferIsRefusedWithALogLine)
{
    test::cLogCapture log;
    m_Scene.m_nCamera = 0;
    const std::string name(200, 'x');
    // Null reports the refusal. SelectFocusObject must then play nothing, so no shortened name
    // ever reaches the camera.
    EXPECT_EQ(m_Scene.GetSceneAnim(name.c_str()), nullptr);
    m_Scene.SelectFocusObject(name.c_str());
    EXPECT_TRUE(m_Camera.m_Anims.empty());
    EXPECT_NE(log.Text().find("does not fit"), std::string::npos);
}

TEST_F(SceneManager, DropsAppearOnlyOnSurfacingAndAreGoneAfterTenSeconds)
{
    m_Scene.m_bActive = 1;
    // The drops depend on a change from wet to dry between two updates. This first dry update and
    // the wet one after it must therefore both leave the strength at zero or below.
    m_Scene.Update(0.1f);
    EXPECT_LE(m_Scene.m_fDropStrength, 0.0f) << "staying out of the water shows none";
    g_bCameraInWater = 1;
    m_Scene.Update(0.1f);
    EXPECT_LE(m_Scene.m_fDropStrength, 0.0f);
    g_bCameraInWater = 0;
    m_Scene.Update(0.1f);
    // Exactly 1.0, so the update that notices the surfacing does not yet take any time off the
    // drops.
    EXPECT_EQ(m_Scene.m_fDropStrength, 1.0f) << "just out of the water";
    for (const cSceneManager::tWaterDrop& drop : m_Scene.m_aDrops) {
        EXPECT_GE(drop.m_fX, 0.0f);
        EXPECT_LE(drop.m_fX, 640.0f);
        EXPECT_GE(drop.m_fScale, 1.0f);
        EXPECT_LE(drop.m_fScale, 2.5f);
    }
    // These 99 steps make 9.9 seconds, when the drops must still be visible. The next step
    // completes the ten, and the small tolerance there allows for rounding over the repeated
    // steps.
    for (int i = 0; i < 99; ++i)
        m_Scene.Update(0.1f);
    EXPECT_GT(m_Scene.m_fDropStrength, 0.0f);
    m_Scene.Update(0.1f);
    EXPECT_LE(m_Scene.m_fDropStrength, 1e-5f) << "ten seconds on";
}

TEST_F(SceneManager, UnderWaterTheSceneTurnsTheHudsDepthOfFieldOnThroughTheInterfaceHooks)
{
    // The scene reaches the HUD state through these hooks, so they have to be registered before
    // the first update.
    RegisterInterfaceHooks();
    g_HudState.m_bDOFActive = 0;
    m_Scene.m_nCamera = 0;
    m_Scene.m_bActive = 1;
    g_bCameraInWater = 1;
    m_Scene.Update(0.02f);
    EXPECT_EQ(g_HudState.m_bDOFActive, 1) << "under water";
    g_bCameraInWater = 0;
    m_Scene.Update(0.02f);
    EXPECT_EQ(g_HudState.m_bDOFActive, 0) << "above it";
    // Set by hand, so that the return to the orbit has something to turn off.
    g_HudState.m_bDOFActive = 1;
    m_Scene.GoToLastRotPoint();
    EXPECT_EQ(g_HudState.m_bDOFActive, 0) << "back on the orbit";
    // The fixture does not look after the hooks, so the test removes them itself.
    SetInterfaceHooks(nullptr);
}

TEST_F(SceneManager, WithoutACameraEntityTheRenderCameraIsLeftAlone)
{
    // With an index of -1 there is no entity to take a position from: the result is the zero
    // vector, and the camera passed in keeps its own position.
    m_Scene.m_nCamera = -1;
    cRenderCamera camera;
    camera.SetPosition(tVect3(1.0f, 2.0f, 3.0f));
    const tVect3 got = m_Scene.UpdateCamera(&camera, 0.02f);
    test::ExpectNear(got, tVect3(0.0f, 0.0f, 0.0f), "the zero vector");
    test::ExpectNear(camera.GetPosition(), tVect3(1.0f, 2.0f, 3.0f), "camera untouched");
}

TEST_F(SceneManager, AMenuModelEntityIsMadeAddedAndNamed)
{
    // The menu model entity's class is linked into this build (the game's world area).
    static cObjEntity* s_pAdded = nullptr;
    // The pointer is a static local, which a lambda can use without capturing it. The 7 returned
    // here must come back out of CreateMenuEnt.
    g_EngineTable.EngSvAddEntity = [](cObjEntity* entity) { return s_pAdded = entity, 7; };
    EXPECT_EQ(cSceneManager::CreateMenuEnt("human"), 7);
    ASSERT_NE(s_pAdded, nullptr);
    // The engine call takes the general entity type, so the cast checks that the new object is of
    // a class that carries a target name.
    auto* named = dynamic_cast<cObjBaseEntity*>(s_pAdded);
    ASSERT_NE(named, nullptr);
    EXPECT_STREQ(named->GetTargetName(), "human");
    // The replaced add call only stores the pointer, which leaves the test to delete the entity.
    delete s_pAdded;
    s_pAdded = nullptr;
}

TEST_F(SceneManager, TheAnglersSkinFollowsTheProfileAndAnEmptyModelIsTheDefault)
{
    char skin[cSceneManager::NAME_SIZE];
    g_GameState.m_cAnglerProfile = -1;
    ASSERT_TRUE(cSceneManager::HumanSkin(skin));
    EXPECT_STREQ(skin, "objects/menu/humans/adultMale/m_adultMale.skin");
    // Runs only when the game data holds a first profile with a model name. Otherwise the test
    // covers just the default chosen for profile -1.
    if (g_GameData.m_byProfiles > 0 && g_GameData.m_aProfiles[0].m_szModel[0]) {
        g_GameState.m_cAnglerProfile = 0;
        ASSERT_TRUE(cSceneManager::HumanSkin(skin));
        EXPECT_NE(std::string(skin).find(g_GameData.m_aProfiles[0].m_szModel), std::string::npos);
    }
}

namespace {

// The entity table of the next test. Slot 0 holds the fixture's camera, the later slots hold
// entities made by the scene.
std::vector<cObjEntity*> s_Table;
int s_nRemoved = 0;

} // namespace

TEST_F(SceneManager, SelectingTheSameProfileTwiceSwapsTheAnglerOnce)
{
    // No menu reader: the angler waits for its pack.
    cMenuAsyncReader* const keptReader = g_pMenuAsyncReader;
    g_pMenuAsyncReader = nullptr;
    s_Table = { &m_Camera };
    s_nRemoved = 0;
    g_EngineTable.EngSvGet = [](int index) {
        return index >= 0 && index < int(s_Table.size()) ? s_Table[size_t(index)] : nullptr;
    };
    g_EngineTable.EngSvAddEntity = [](cObjEntity* entity) {
        s_Table.push_back(entity);
        return int(s_Table.size()) - 1;
    };
    // A removed entity leaves a null in its slot instead of being erased, so the indices of the
    // others, among them m_nHuman, stay valid.
    g_EngineTable.EngSvRemoveEntity = [](cObjEntity* entity, int) {
        for (cObjEntity*& e : s_Table)
            if (e == entity) {
                delete e;
                e = nullptr;
            }
        ++s_nRemoved;
        return 1;
    };
    const uint8_t profiles = g_GameData.m_byProfiles;
    // The test writes its own model names into the first two profiles, so both are copied whole
    // for putting back at the end.
    const tProfileStruct kept[2] = { g_GameData.m_aProfiles[0], g_GameData.m_aProfiles[1] };
    g_GameData.m_byProfiles = 2;
    snprintf(g_GameData.m_aProfiles[0].m_szModel, sizeof g_GameData.m_aProfiles[0].m_szModel, "adultMale");
    snprintf(g_GameData.m_aProfiles[1].m_szModel, sizeof g_GameData.m_aProfiles[1].m_szModel, "adultFemale");

    m_Scene.m_nCamera = 0;
    m_Scene.m_bActive = 1;
    g_GameState.m_cAnglerProfile = 0;
    m_Scene.UpdateScene();
    const int first = m_Scene.m_nHuman;
    // Slot 0 is the camera, so a new angler must have a higher index.
    ASSERT_GT(first, 0);
    auto* human = dynamic_cast<cObjMenuEnt*>(s_Table[size_t(first)]);
    ASSERT_NE(human, nullptr);
    EXPECT_STREQ(human->GetTargetName(), "human");
    EXPECT_STREQ(m_Scene.m_szHumanSkin, "objects/menu/humans/adultMale/m_adultMale.skin");
    // The pack name is the file name of the skin without its folder and extension.
    EXPECT_STREQ(human->m_pszPackName, "m_adultMale");
    EXPECT_STREQ(human->m_pszPendingModel, "objects/menu/humans/adultMale/m_adultMale.skin");
    m_Scene.UpdateScene();
    EXPECT_EQ(m_Scene.m_nHuman, first) << "the same profile again changes nothing";
    EXPECT_EQ(s_nRemoved, 0);
    g_GameState.m_cAnglerProfile = 1;
    m_Scene.UpdateScene();
    // The second call with the same profile must not start another swap; the count of fading
    // entities below would then be 2.
    m_Scene.UpdateScene();
    EXPECT_NE(m_Scene.m_nHuman, first);
    EXPECT_EQ(s_nRemoved, 0) << "the old angler fades out before it goes";
    // The old pointer can still be read, because the check above showed that nothing was removed.
    EXPECT_EQ(human->m_byFade, cObjMenuEnt::FADE_OUT);
    EXPECT_NE(human->m_nEntityFlags & cObjEntity::ENTITY_REMOVE, 0) << "still waiting for its pack, it goes at once";
    int fading = 0;
    // Starts after the camera. The cast gives null for an empty slot or another class, so only
    // menu entities are counted.
    for (size_t i = 1; i < s_Table.size(); ++i)
        if (auto* e = dynamic_cast<cObjMenuEnt*>(s_Table[i]))
            fading += e->m_byFade == cObjMenuEnt::FADE_OUT;
    EXPECT_EQ(fading, 1) << "another profile swaps the angler once";
    EXPECT_STREQ(m_Scene.m_szHumanSkin, "objects/menu/humans/adultFemale/m_adultFemale.skin");

    // Slot 0 is a fixture member and must not be deleted. Deleting an emptied slot does nothing.
    for (size_t i = 1; i < s_Table.size(); ++i)
        delete s_Table[i];
    s_Table.clear();
    g_pMenuAsyncReader = keptReader;
    g_GameData.m_aProfiles[0] = kept[0];
    g_GameData.m_aProfiles[1] = kept[1];
    g_GameData.m_byProfiles = profiles;
}
