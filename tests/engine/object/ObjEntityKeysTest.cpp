/*
 * Feeds key and value strings to an entity as a map does and checks what ends up on the entity,
 * its model and its body. The fixture wires a fake physics manager, a game, one entity and one
 * recording body. HandleKey's return value says whether the key was known; the effects are read
 * from the entity's fields and the fake body's lists. The mass is a static of cObjEntity, so it
 * carries over from key to key until a new entity resets it. The last test works without the
 * fixture and checks the brush volume callback on a real level brush.
 */
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/object/ObjEntity.h"
#include "engine/object/ObjManager.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/world/bsp/BspModel.h"
#include "engine/world/bsp/BspRecords.h"
#include "engine/world/bsp/BspTree.h"
#include "support/LevelFixture.h"
#include "support/LogCapture.h"
#include "support/ObjectFakes.h"
#include "tools/levelbuilder/LevelBuilder.h"

using test::NewCounted;

namespace {

void ExpectVect(const tVect3& v, const tVect3& expected, const std::string& what)
{
    EXPECT_FLOAT_EQ(v.x, expected.x) << what;
    EXPECT_FLOAT_EQ(v.y, expected.y) << what;
    EXPECT_FLOAT_EQ(v.z, expected.z) << what;
}

// An entity of a game with a physics manager, carrying a body that is not linked yet,
// as a map's keys find it.
class ObjEntityKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Game.m_pPhysManager = &m_Physics;
        m_pEntity = NewCounted();
        m_Game.AddEntity(m_pEntity);
        // The fixture does not delete the body or the entity itself. The pointers name only the
        // newest pair, because a test may run SetUp again.
        m_pBody = new test::cFakePhysicsObject;
        m_pEntity->m_pPhysObj = m_pBody;
    }

    int Keys(const std::vector<std::pair<const char*, const char*>>& keys)
    {
        // HandleKey gives 1 for a key it knows and 0 otherwise, so the sum equals the number of
        // keys only when each one was taken.
        int handled = 0;
        for (const auto& [key, value] : keys)
            handled += m_pEntity->HandleKey(key, value);
        return handled;
    }

    // Declared before the game, so it is destroyed after it. The same order keeps the physics
    // manager alive for as long as the game points to it.
    test::cFakeModelManager m_Models;
    test::cFakePhysManager m_Physics;
    cObjManager m_Game;
    cObjEntity* m_pEntity = nullptr;
    test::cFakePhysicsObject* m_pBody = nullptr;
};

TEST_F(ObjEntityKeys, PositionAndAngle)
{
    // The rows run on one entity and build on each other: the angle rows expect the position that
    // the first row left. Positions are scaled by a hundredth, 200 becoming 2, while angles are
    // taken as they are. An empty value sets zero.
    const struct { const char* key; const char* value; tVect3 position; tVect3 angles; } cases[] = {
        { "POSITION", "100 200 -50", tVect3(1, 2, -0.5f), tVect3(0, 0, 0) },
        { "angle", "0 90 0", tVect3(1, 2, -0.5f), tVect3(0, 90, 0) },
        { "Angle", "10 20 30", tVect3(1, 2, -0.5f), tVect3(10, 20, 30) },
        { "position", "", tVect3(0, 0, 0), tVect3(10, 20, 30) },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m_pEntity->HandleKey(c.key, c.value), 1) << c.key;
        ExpectVect(m_pEntity->m_vPos, c.position, c.key);
        ExpectVect(m_pEntity->m_vAngles, c.angles, c.key);
    }
    // Two of the four rows set a position and two set angles, and each reaches the body once.
    ASSERT_EQ(m_pBody->m_Positions.size(), 2u);
    ExpectVect(m_pBody->m_Positions[0], tVect3(1, 2, -0.5f), "body position");
    ASSERT_EQ(m_pBody->m_Orientations.size(), 2u);
    float rotation[9];
    const tVect3 yaw(0, 90, 0);
    EntityRotMatrix(&yaw, rotation);
    for (int i = 0; i < 9; i++)
        EXPECT_FLOAT_EQ(m_pBody->m_Orientations[0][i], rotation[i]) << i;
}

TEST_F(ObjEntityKeys, MassAndModelSizeTheBody)
{
    const tVect3 half(1, 2, 3);   // the fake model's box is (-1, -2, -3) to (1, 2, 3)
    // The masses are those the body receives, in order. With 5 set first, the brush model applies
    // it again, giving 5 and 5. A mass near 1 counts as unset, so 1.05 is pushed by its key and
    // then replaced by 42 when the model arrives. A mesh sets no mass, and sizes the body only
    // while that is nearly zero, as 0.005 is and 0.5 is not.
    const struct {
        const char* what;
        int type;
        tVect3 sized;
        std::vector<std::pair<const char*, const char*>> keys;
        std::vector<float> masses;
        bool dimensions;
    } cases[] = {
        { "brush after mass", cModel::MODEL_BRUSH, g_vZero, { { "mass", "5" }, { "model_name", "door" } }, { 5, 5 }, true },
        { "brush, mass from boxes", cModel::MODEL_BRUSH, g_vZero, { { "model_name", "door" } }, { 42 }, true },
        { "mass about 1", cModel::MODEL_BRUSH, g_vZero, { { "MASS", "1.05" }, { "model_name", "door" } }, { 1.05f, 42 }, true },
        { "mass after the model", cModel::MODEL_BRUSH, g_vZero, { { "model_name", "door" }, { "mass", "5" } }, { 42, 5 }, true },
        { "mesh, unsized body", cModel::MODEL_MESH, tVect3(0.005f, 0, 0), { { "model_name", "fish.mdl" } }, {}, true },
        { "mesh, sized body", cModel::MODEL_MESH, tVect3(0.5f, 0, 0), { { "model_name", "fish.mdl" } }, {}, false },
        { "no model", cModel::MODEL_BRUSH, g_vZero, { { "Model_Name", "missing_door" } }, {}, false },
    };
    for (const auto& c : cases) {
        // Each row needs a fresh entity and body. This also puts the static mass back to 1;
        // otherwise the 5 of the first row would reach the second.
        SetUp();
        m_Models.m_Settings.m_nType = c.type;
        m_pBody->m_vDimensions = c.sized;
        EXPECT_EQ(Keys(c.keys), (int)c.keys.size()) << c.what;
        EXPECT_EQ(m_pBody->m_Masses, c.masses) << c.what;
        EXPECT_EQ(m_pBody->m_Dimensions.size(), c.dimensions ? 1u : 0u) << c.what;
        if (c.dimensions)
            ExpectVect(m_pBody->m_Dimensions[0], half, c.what);
    }
    m_pEntity->HandleKey("mass", "5");
    EXPECT_EQ(cObjEntity::s_fMass, 5.0f);
    NewCounted()->Release();
    EXPECT_EQ(cObjEntity::s_fMass, 1.0f) << "every new entity starts its keys with the mass 1";
}

TEST_F(ObjEntityKeys, ModelNameIsTheEntitysOwnCopy)
{
    std::string name = "boat.mdl";
    EXPECT_EQ(m_pEntity->HandleKey("model_name", name.c_str()), 1);
    // If the entity had kept the caller's pointer, this change would show up in its name.
    name[0] = 'X';
    EXPECT_STREQ(m_pEntity->m_pszModelName, "boat.mdl");
    ASSERT_NE(m_pEntity->m_pModel, nullptr);
    EXPECT_STREQ(m_pEntity->m_pModel->GetName(), "boat.mdl");

    // An empty name given through the key drops the model and empties the stored name too, whereas
    // SetModel with an empty string keeps the name.
    EXPECT_EQ(m_pEntity->HandleKey("model_name", ""), 1);
    EXPECT_EQ(m_pEntity->m_pModel, nullptr);
    EXPECT_STREQ(m_pEntity->m_pszModelName, "");
    EXPECT_EQ(m_Models.m_nLive, 0);
}

TEST_F(ObjEntityKeys, UnknownKeysAndBadValues)
{
    const tVect3 at(4, 5, 6);
    m_pEntity->SetPos(&at);
    // The value would parse as a position, so matching "positio" as a prefix would move the entity
    // and be noticed.
    for (const char* key : { "target", "positio", "", "model" })
        EXPECT_EQ(m_pEntity->HandleKey(key, "1 2 3"), 0) << key;
    EXPECT_EQ(m_pEntity->HandleKey(nullptr, "1"), 0);
    ExpectVect(m_pEntity->m_vPos, at, "unchanged");
    // SetPos by itself does not reach the body, so the list is still empty after the call above.
    EXPECT_TRUE(m_pBody->m_Positions.empty());

    test::cLogCapture log;
    testing::internal::CaptureStderr();
    EXPECT_THROW(m_pEntity->HandleKey("position", "far away"), cBackTraceException);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(log.Has("sscanf(value, \"%f %f %f\", &t.x, &t.y, &t.z) == 3")) << log.Get();
    EXPECT_TRUE(log.Has("<-cObjEntity::HandleKey"));
}

} // namespace

TEST(ObjEntityKeysBrushMass, ALevelBrushModelGivesThePhysicsManagerItsBrushesVolume)
{
    test::cLevelQueryScope scope;
    cBspTree level;
    ASSERT_TRUE(test::ReadLevel(level, tools::BoxRoomsLevel()));
    cBspModel model(level, level.m_Brushes[tools::kBoxTwoSidedBrush]);
    ASSERT_EQ(model.GetHulls().size(), 1u);
    // The hull stores half extents, so the full volume is 2x times 2y times 2z, hence the factor 8
    // below. Halves of 1, 2 and 3 would give 48.
    const tVect3 half = model.GetHulls()[0].m_vHalf;
    ASSERT_NE(cPhysManager::s_pfnBrushVolume, nullptr);
    EXPECT_FLOAT_EQ(cPhysManager::s_pfnBrushVolume(&model), 8.0f * half.x * half.y * half.z);
    EXPECT_EQ(cPhysManager::s_pfnBrushVolume(nullptr), 0.0f) << "not a level brush model";
}
