// The entity following and pushing its body, and its model answering rays and
// segments: a mesh model by its bones, a brush model by its hulls.

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/RayHit.h"
#include "engine/object/ObjEntity.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/world/bsp/BspModel.h"
#include "engine/world/bsp/BspTree.h"
#include "support/LakeLevel.h"
#include "support/LevelFixture.h"
#include "support/ObjectFakes.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace {

// A tolerance of 0 demands equal values, for vectors where no rounding is expected.
void ExpectVect(const tVect3& v, const tVect3& want, float tolerance, const std::string& what)
{
    EXPECT_NEAR(v.x, want.x, tolerance) << what;
    EXPECT_NEAR(v.y, want.y, tolerance) << what;
    EXPECT_NEAR(v.z, want.z, tolerance) << what;
}

// Keeps what the entity pushes it with.
class cPushedObject : public test::cFakePhysicsObject
{
public:
    using cPhysicsObject::AddImpulse;
    // Records the push without calling the base, so the body itself does not react. Declaring this
    // override would hide other AddImpulse overloads of the base, which the using line keeps
    // visible.
    void AddImpulse(const tVect3& impulse, const tVect3& point) override { m_Pushes.push_back({ impulse, point }); }
    std::vector<std::pair<tVect3, tVect3>> m_Pushes;
};

// A mesh model whose bones meet every segment at one point.
class cBoneHitModel : public test::cFakeModel
{
public:
    // The end is stored before the hit is decided, so a test can read how far the entity reached
    // even on a miss. The object returns itself as the bone that was met. The local point (7, 7,
    // 7) differs from m_vHit, so a caller reporting the wrong one of the two would be noticed.
    cBoneStatic* RayHitBone(const tVect3* start, const tVect3* end, tVect3* hit, tVect3* hitLocal) override
    {
        m_vEnd = *end;
        if (!m_bHits)
            return nullptr;
        *hit = m_vHit;
        if (hitLocal)
            *hitLocal = tVect3(7, 7, 7);
        return this;
    }
    bool m_bHits = true;
    tVect3 m_vHit = tVect3(3, 0, 0);
    tVect3 m_vEnd = g_vZero;
};

// The lake with one brush model above its water: a box hull 2 thick in x, centred on (10, 5, 0)
// once the lake is loaded at a hundredth.
constexpr float kSlabX = 10.0f;

// LoadLake passes the built level to the callback before the scaling, so the sizes here are a
// hundred times larger. Centre (1000, 500, 0) with half sizes (100, 200, 200) becomes x 9 to 11, y
// 3 to 7 and z -2 to 2. The ray and segment cases of the brush tests rest on these bounds.
bool ReadSlabLevel(cBspTree& level, std::string& why)
{
    return test::LoadLake(level, why, [](cBspTree& built) {
        tBspShader slabShader{};
        snprintf(slabShader.m_szName, sizeof slabShader.m_szName, "%s", "slab");
        slabShader.m_nIndex = -1;
        built.m_BrushModelShaders.push_back(slabShader);
        tools::AddBoxBrushModel(built, "slab", 0, tVect3(kSlabX * 100.0f, 500.0f, 0.0f), tVect3(100.0f, 200.0f, 200.0f),
                                0);
    });
}

// Puts a real level brush model under an entity. Members are destroyed in reverse order: the
// entity first, then the model, then the level it came from, and the scope last.
class ObjEntityBrush : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string why;
        ASSERT_TRUE(ReadSlabLevel(m_Level, why)) << why;
        m_pSlab.reset(static_cast<cBspModel*>(m_Level.GetModel("slab")));
        ASSERT_NE(m_pSlab, nullptr);
        m_Entity.m_pModel = m_pSlab.get();
    }
    // The entity only borrows the model that m_pSlab owns, so the pointer is cleared before the
    // entity is destroyed.
    void TearDown() override { m_Entity.m_pModel = nullptr; }

    test::cLevelQueryScope m_Scope;
    cBspTree m_Level;
    std::unique_ptr<cBspModel> m_pSlab;
    cObjEntity m_Entity;
};

} // namespace

// CheckPhysics takes the position from the body with or without the flag, but reads angles out of
// the basis only while RENDER_PHYS_ANGLES is set. The steps share one entity, so each expects the
// angles that the step before left.
TEST(ObjEntityPhysics, TheEntityFollowsItsBodyAndItsTurnOnlyWithTheFlag)
{
    cObjEntity entity;
    auto* body = new test::cFakePhysicsObject;
    entity.m_pPhysObj = body;
    ASSERT_NE(body->m_pBody, nullptr);
    body->m_pBody->m_vPosition = tVect3(1, 2, 3);
    const tVect3 turned(0, 90, 0);
    EntityRotMatrix(&turned, body->m_pBody->m_mBasis);

    entity.CheckPhysics();
    ExpectVect(entity.m_vPos, tVect3(1, 2, 3), 0.0f, "the position follows");
    ExpectVect(entity.m_vAngles, g_vZero, 0.0f, "without the flag the angles stay");

    entity.m_wRenderFlags |= cObjEntity::RENDER_PHYS_ANGLES;
    entity.CheckPhysics();
    ExpectVect(entity.m_vAngles, turned, 1e-3f, "turned about the up axis");

    // A forward row of zero has no direction: the angles are kept.
    for (int i = 6; i < 9; ++i)
        body->m_pBody->m_mBasis[i] = 0.0f;
    // The position changes together with the unusable basis, which shows that failing to find
    // angles does not hold the position back.
    body->m_pBody->m_vPosition = tVect3(4, 5, 6);
    entity.CheckPhysics();
    ExpectVect(entity.m_vPos, tVect3(4, 5, 6), 0.0f, "a degenerate turn still moves");
    ExpectVect(entity.m_vAngles, turned, 1e-3f, "a degenerate turn keeps the angles");

    cObjEntity bodiless;
    bodiless.m_wRenderFlags |= cObjEntity::RENDER_PHYS_ANGLES;
    bodiless.CheckPhysics();
    ExpectVect(bodiless.m_vPos, g_vZero, 0.0f, "no body, nothing to follow");
}

TEST(ObjEntityPhysics, TheAnglesOfARotationUndoTheEntityRotation)
{
    // Single axes come first, then mixed turns. Pitch stays below 90, because beyond it the same
    // rotation can be written with other angles and the round trip need not give back the input.
    const tVect3 cases[] = { { 0, 0, 0 }, { 30, 0, 0 }, { 0, -135, 0 }, { 0, 0, 60 }, { -20, 45, 10 }, { 89, 10, -170 } };
    for (const tVect3& angles : cases) {
        float m[9];
        EntityRotMatrix(&angles, m);
        // Starts at 99 so that a component left unwritten fails the comparison.
        tVect3 back(99, 99, 99);
        ASSERT_TRUE(EntityAnglesFromRot(m, &back));
        ExpectVect(back, angles, 1e-2f, std::to_string(angles.x) + " " + std::to_string(angles.y) + " " +
                                             std::to_string(angles.z));
    }
    // Straight up: no yaw to read, the pitch still is.
    const float up[9] = { 1, 0, 0, 0, 0, 1, 0, -1, 0 };
    // The third row is the forward one. Here it is (0, -1, 0), with neither x nor z to take a yaw
    // from, so the yaw comes out as 0 and the pitch as 90.
    tVect3 back;
    ASSERT_TRUE(EntityAnglesFromRot(up, &back));
    ExpectVect(back, tVect3(90, 0, 0), 1e-3f, "pitched up");
}

TEST(ObjEntityPhysics, AnImpulsePushesTheBodyAtItsCentre)
{
    cObjEntity entity;
    auto* body = new cPushedObject;
    entity.m_pPhysObj = body;
    // The direction is brought to length 1 and multiplied by the force: (3, 4, 0) has length 5, so
    // a force of 10 gives (6, 8, 0). A zero direction gives a zero push, and the body is still
    // called once.
    const struct { tVect3 direction; float force; tVect3 push; } cases[] = {
        { { 0, 0, 2 }, 3.0f, { 0, 0, 3 } },
        { { 3, 4, 0 }, 10.0f, { 6, 8, 0 } },
        { { 0, 0, 0 }, 5.0f, { 0, 0, 0 } },
    };
    for (const auto& c : cases) {
        body->m_Pushes.clear();
        entity.Impulse(0, &c.direction, c.force);
        ASSERT_EQ(body->m_Pushes.size(), 1u);
        ExpectVect(body->m_Pushes[0].first, c.push, 1e-5f, "the push");
        ExpectVect(body->m_Pushes[0].second, g_vZero, 0.0f, "at the centre");
    }
    // Without a body the call has no effect and does not create one.
    cObjEntity bodiless;
    const tVect3 up(0, 1, 0);
    bodiless.Impulse(0, &up, 1.0f);
    EXPECT_EQ(bodiless.m_pPhysObj, nullptr);
}

TEST(ObjEntityPhysics, AMeshModelAnswersByItsBones)
{
    cObjEntity entity;
    const tVect3 a(0, 0, 0), b(10, 0, 0);
    EXPECT_EQ(entity.Point2Point(&a, &b), 1) << "nothing to block without a model";
    tRayHit first{}, second{};
    // Both outputs start at 9 to show that a query without a model still writes 0 to them.
    float distance = 9.0f;
    int32_t word = 9;
    EXPECT_EQ(entity.RayHit(&a, &b, &first, &second, &distance, &word), 0);
    EXPECT_EQ(distance, 0.0f);
    EXPECT_EQ(word, 0);

    cBoneHitModel model;
    entity.m_pModel = &model;
    EXPECT_EQ(entity.Point2Point(&a, &b), 0) << "a mesh model blocks by its bounds";
    ASSERT_EQ(entity.RayHit(&a, &b, &first, &second, &distance, &word), 1);
    // The segment form reports 0.2 for this bone hit although the point lies 3 along a segment of
    // 10, so the figure is not the distance to the hit. Only the first record is filled; the
    // second stays at -1.
    EXPECT_FLOAT_EQ(distance, 0.2f);
    EXPECT_EQ(first.m_nKind, RAYHIT_ENTITY);
    EXPECT_EQ(second.m_nKind, -1);
    EXPECT_EQ(first.m_nBrush, 0);
    EXPECT_EQ(first.m_nSide, 0);
    ExpectVect(first.m_vPoint, model.m_vHit, 0.0f, "the bone's hit");

    // The ray form extends the unit direction to 1000 before asking the model, so (0, 0.6, 0.8)
    // ends at (0, 600, 800). Unlike the segment form it measures the distance: from the origin to
    // (0, 3, 4) it is 5. A bone hit names no face, so part and face are -1 and the vector is the x
    // axis.
    const tVect3 direction(0, 0.6f, 0.8f);
    tVect3 normal(5, 5, 5), point, vector;
    int32_t part = 9, face = 9;
    model.m_vHit = tVect3(0, 3, 4);
    ASSERT_EQ(entity.RayHit(&a, &direction, &normal, &point, &distance, &word, &vector, &part, &face), 1);
    ExpectVect(model.m_vEnd, tVect3(0, 600, 800), 1e-2f, "the ray reaches 1000 out");
    ExpectVect(point, model.m_vHit, 0.0f, "the point");
    EXPECT_FLOAT_EQ(distance, 5.0f);
    ExpectVect(vector, g_vAxisX, 0.0f, "no surface vector");
    EXPECT_EQ(part, -1);
    EXPECT_EQ(face, -1);

    model.m_bHits = false;
    // A kind left over from an earlier query must not survive a miss.
    first.m_nKind = 5;
    EXPECT_EQ(entity.RayHit(&a, &b, &first, &second, &distance, &word), 0);
    EXPECT_EQ(first.m_nKind, -1) << "the records are cleared";
    EXPECT_EQ(entity.RayHit(&a, &direction, &normal, &point, &distance, &word, &vector, &part, &face), 0);

    // A model of another kind is neither hit nor seen through.
    model.m_nType = cModel::MODEL_PLAIN;
    // The fake would report a hit again, so the 0 below comes from the model's type.
    model.m_bHits = true;
    EXPECT_EQ(entity.RayHit(&a, &b, &first, &second, &distance, &word), 0);
    EXPECT_EQ(entity.Point2Point(&a, &b), 0);
    // The model is a local declared after the entity and is destroyed before it, so the entity has
    // to let go of it here.
    entity.m_pModel = nullptr;
}

TEST_F(ObjEntityBrush, ASegmentReportsTheLengthThroughTheHull)
{
    // The slab fills x 9 to 11. Crossing it whole gives 2, stopping at its centre gives 10 - 9 =
    // 1, and a segment at y 9 passes over its top at 7. A miss writes a distance of 0.
    const struct
    {
        const char* what;
        tVect3 a, b;
        int result;
        float distance;
    } cases[] = {
        { "square-on through", { 0, 5, 0 }, { 20, 5, 0 }, 1, 2.0f },
        { "ending inside", { 0, 5, 0 }, { kSlabX, 5, 0 }, 1, 1.0f },
        { "passing above", { 0, 9, 0 }, { 20, 9, 0 }, 0, 0.0f },
    };
    for (const auto& c : cases) {
        tRayHit first{}, second{};
        float distance = 9.0f;
        int32_t word = 9;
        EXPECT_EQ(m_Entity.RayHit(&c.a, &c.b, &first, &second, &distance, &word), c.result) << c.what;
        EXPECT_NEAR(distance, c.distance, 1e-4f) << c.what;
        EXPECT_EQ(word, 0) << c.what;
        // On a hit both records carry the entity kind, even where the segment ends inside the
        // hull; a mesh fills only the first.
        const int kind = c.result ? int(RAYHIT_ENTITY) : -1;
        EXPECT_EQ(first.m_nKind, kind) << c.what;
        EXPECT_EQ(second.m_nKind, kind) << c.what;
        if (c.result) {
            EXPECT_NEAR(first.m_vPoint.x, kSlabX - 1.0f, 1e-4f) << c.what;
        }
    }
}

TEST_F(ObjEntityBrush, ARayReportsTheFaceItMeets)
{
    const tVect3 origin(0, 5, 0), east(1, 0, 0), north(0, 0, 1);
    tVect3 normal, point, vector;
    float distance = 9.0f;
    int32_t word = 9, part = 9, face = 9;
    ASSERT_EQ(m_Entity.RayHit(&origin, &east, &normal, &point, &distance, &word, &vector, &part, &face), 1);
    ExpectVect(point, tVect3(kSlabX - 1.0f, 5, 0), 1e-4f, "the entry");
    ExpectVect(normal, g_vAxisNegX, 1e-5f, "the face's normal");
    EXPECT_EQ(part, 0);
    EXPECT_EQ(face, 1) << "the hull's -x face";
    // For a brush the ray form gives a distance of 0, so the way to the hit has to be worked out
    // from the point. For a mesh it is reported.
    EXPECT_EQ(distance, 0.0f);
    EXPECT_EQ(word, 0);
    ExpectVect(vector, g_vAxisY, 1e-5f, "the face's s axis");

    // Turned a quarter about y, the -x face looks along +z and its s axis stays up.
    float quarter[9];
    const tVect3 yaw(0, 90, 0);
    EntityRotMatrix(&yaw, quarter);
    // The turn is set on the model and not on the entity, and the ray meets it because the entity
    // passes the query on. The slab's thickness of 2 now lies along z, from -1 to 1, so a ray from
    // z -10 enters at -1.
    m_pSlab->SetRot(quarter);
    const tVect3 south(kSlabX, 5, -10);
    ASSERT_EQ(m_Entity.RayHit(&south, &north, &normal, &point, &distance, &word, &vector, &part, &face), 1);
    EXPECT_NEAR(point.z, -1.0f, 1e-4f);
    EXPECT_NEAR(normal.z, -1.0f, 1e-4f);
    ExpectVect(vector, g_vAxisY, 1e-4f, "turned with the model");

    // This ray starts at x 0 and runs along z, so it stays clear of the slab around x 10.
    EXPECT_EQ(m_Entity.RayHit(&origin, &north, &normal, &point, &distance, &word, &vector, &part, &face), 0);
    EXPECT_EQ(part, -1);
    EXPECT_EQ(face, -1);
    ExpectVect(vector, g_vAxisX, 0.0f, "cleared on a miss");
}

TEST_F(ObjEntityBrush, ASegmentIsClearWhereTheModelSaysSo)
{
    // The third segment ends at x 8, one short of the near face at 9, and is therefore clear.
    const struct { tVect3 a, b; int clear; } cases[] = {
        { { 0, 5, 0 }, { 20, 5, 0 }, 0 },
        { { 0, 9, 0 }, { 20, 9, 0 }, 1 },
        { { 0, 5, 0 }, { 8, 5, 0 }, 1 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m_Entity.Point2Point(&c.a, &c.b), c.clear) << c.a.y << " " << c.b.x;
        // The entity adds nothing of its own: its answer has to equal the model's for this mask.
        EXPECT_EQ(m_Entity.Point2Point(&c.a, &c.b), m_pSlab->Point2Point(&c.a, &c.b, 0x147E3F));
    }
}
