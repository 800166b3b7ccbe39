// The level's brush models: instances by name, the lazy world data, rays and
// segments against their hulls, and water entities that hold points through them.

#include "engine/world/bsp/BspModel.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/RayHit.h"
#include "engine/object/ObjEntity.h"
#include "engine/world/bsp/BspTree.h"
#include "support/LevelFixture.h"
#include "support/LogCapture.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace {

// Requests brush model instances from generated levels and compares their boxes, face planes and
// hit points with values worked out from the room size of 512 and its quarter, 128. Setters only
// mark a model dirty; reading its box or calling an update brings the world data up to date and
// clears the mark, so the tests check the mark on both sides of that step. The water test links
// entities into the level's tree and unlinks them before they die. The last two tests build a
// model straight from a level brush and recover texture axes from a surface.
constexpr float kSize = 512.0f, kQ = kSize / 4;

// A rotation about y by the angle in degrees, rows.
void RotY(float degrees, float* m)
{
    const float a = degrees * float(M_PI) / 180.0f, c = std::cos(a), s = std::sin(a);
    // At 90 degrees the rows are about (0, 0, -1), (0, 1, 0) and (1, 0, 0), which exchanges
    // extents along x and z. For opposite angles only the two sine entries, 2 and 6, change sign.
    const float rows[9] = { c, 0, -s, 0, 1, 0, s, 0, c };
    for (int i = 0; i < 9; ++i)
        m[i] = rows[i];
}

// Compares the six bounds one by one, so a failure names the box, the side and the axis. The
// tolerance absorbs the rounding of transformed coordinates.
void ExpectBox(const tAABB& box, const tAABB& want, const char* what)
{
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(box.min[i], want.min[i], 1e-3f) << what << " min " << i;
        EXPECT_NEAR(box.max[i], want.max[i], 1e-3f) << what << " max " << i;
    }
}

class BspModelTest : public ::testing::Test
{
protected:
    BspModelTest() { EXPECT_TRUE(test::ReadLevel(m_Level, tools::RoomsLevel(tools::tRoomsPlan()))); }

    // The caller owns the result, which is null when the level has no model of that name.
    std::unique_ptr<cBspModel> Instance(const char* name)
    {
        return std::unique_ptr<cBspModel>(static_cast<cBspModel*>(m_Level.GetModel(name)));
    }
    // RayHit from a to b.
    static int Ray(cBspModel& model, const tVect3& a, const tVect3& b, tRayHit* hit, tRayHit* exit = nullptr)
    {
        // Chooses the overload by whether an exit record was passed, so both forms of RayHit can
        // be tested with the same segments.
        return exit ? model.RayHit(&a, &b, hit, exit, 0) : model.RayHit(&a, &b, hit, 0);
    }

    test::cLogCapture m_Log;
    test::cLevelQueryScope m_Scope;
    cBspTree m_Level;
};

// The door of the rooms, where the builder places it.
const tAABB kDoor(kSize - 8, 0, kQ, kSize + 8, 2 * kQ, 3 * kQ);

} // namespace

TEST_F(BspModelTest, TheLevelMakesAnInstancePerRequestByName)
{
    // The lookup ignores case and a leading tilde, so three spellings reach the door. The tilde
    // does not make an unknown name succeed.
    const struct
    {
        const char* name;
        bool found;
    } cases[] = { { "door", true }, { "DOOR", true }, { "~door", true }, { "water", true }, { "~gate", false },
                  { "", false } };
    for (const auto& c : cases) {
        std::unique_ptr<cBspModel> model = Instance(c.name);
        EXPECT_EQ(model != nullptr, c.found) << c.name;
        if (!model)
            continue;
        EXPECT_EQ(model->GetModelType(), cModel::MODEL_BRUSH);
        EXPECT_STREQ(model->GetClassType(), "BspModel");
        EXPECT_EQ(model->GetDirty(), 3u) << "the first use updates everything";
        EXPECT_EQ(model->GetAlpha(), 1.0f);
    }
    // Each request is an instance of its own.
    std::unique_ptr<cBspModel> a = Instance("door"), b = Instance("door");
    EXPECT_NE(a.get(), b.get());
    // World planes are stored in the faces themselves; if two instances shared them, moving one
    // door would shift the other's hull.
    EXPECT_NE(a->GetHulls()[0].m_pFaces, b->GetHulls()[0].m_pFaces);
    ASSERT_EQ(a->GetMeshes().size(), 2u);
    EXPECT_EQ(a->GetMeshes()[0].m_Verts0.size(), 4u);
    EXPECT_EQ(a->GetMeshes()[1].m_Verts1.size(), 4u);
}

TEST_F(BspModelTest, MovesUpdateTheWorldDataLazily)
{
    std::unique_ptr<cBspModel> door = Instance("door");
    tAABB box;
    // Asking for the box is enough to run the pending update, which is why the mark reads 0 right
    // after it.
    door->GetAABB(&box);
    EXPECT_EQ(door->GetDirty(), 0u);
    ExpectBox(box, kDoor, "first use");
    const tBspBrushModelHull& hull = door->GetHulls()[0];
    float dists[6];
    for (int f = 0; f < 6; ++f)
        dists[f] = hull.m_pFaces[f].m_fWorldDist;
    // Faces come in the order +x, -x, +y, -y, +z, -z. The +x plane is at 520; the -x plane at x =
    // 504 has its normal along -x, so its distance is -504.
    EXPECT_NEAR(dists[0], kSize + 8, 1e-3f) << "the +x face";
    EXPECT_NEAR(dists[1], -(kSize - 8), 1e-3f) << "the -x face";

    // A translation: every face distance moves by n . delta, the normals stay.
    const tVect3 delta(10, -4, 3);
    tVect3 pos;
    door->GetPos(&pos);
    const tVect3 moved(pos.x + delta.x, pos.y + delta.y, pos.z + delta.z);
    door->SetPos(&moved);
    EXPECT_EQ(door->GetDirty(), cBspModel::DIRTY_POS);
    // Setting the same position twice before the update must still shift the planes once: the +x
    // face by 10 and the -x face by -10, not by twice that.
    door->SetPos(&moved);
    door->UpdateTM(false);
    EXPECT_EQ(door->GetDirty(), 0u);
    for (int f = 0; f < 6; ++f) {
        const tBspBrushModelFace& face = hull.m_pFaces[f];
        EXPECT_NEAR(face.m_fWorldDist - dists[f], VecDot(&face.m_vWorldNormal, &delta), 1e-3f) << f;
        // f / 2 gives the axis and f % 2 the sign. The comparison can be exact because a pure
        // translation leaves the normals untouched.
        EXPECT_EQ(face.m_vWorldNormal[f / 2], f % 2 ? -1.0f : 1.0f) << f;
    }
    door->GetAABB(&box);
    ExpectBox(box, tAABB(kDoor.min.x + 10, kDoor.min.y - 4, kDoor.min.z + 3, kDoor.max.x + 10, kDoor.max.y - 4,
                         kDoor.max.z + 3), "moved");
    EXPECT_EQ(door->GetTM()[12], moved.x);

    // A quarter turn about y: recomputed from model space, the door now lies along x.
    float rot[9];
    RotY(90.0f, rot);
    door->SetRot(rot);
    EXPECT_EQ(door->GetDirty(), cBspModel::DIRTY_ROT);
    door->GetAABB(&box);
    // The door's half extents are 8, 128 and 128 about its position, now (522, 124, 259). After
    // the turn x spans 394 to 650 and z only 251 to 267.
    ExpectBox(box, tAABB(moved.x - kQ, moved.y - kQ, moved.z - 8, moved.x + kQ, moved.y + kQ, moved.z + 8), "turned");
}

TEST_F(BspModelTest, RotationsDifferingOffTheDiagonalAreApplied)
{
    std::unique_ptr<cBspModel> door = Instance("door");
    door->Update(0.0f);
    float plus[9], minus[9], tm[16] = {};
    RotY(30.0f, plus);
    RotY(-30.0f, minus);
    door->SetRot(plus);
    door->Update(0.0f);
    door->SetRot(minus);
    // Both rotations have 0.866, 1, 0.866 on the diagonal and differ only in the entries of plus
    // and minus 0.5. A test of the diagonal alone would lose this turn.
    EXPECT_EQ(door->GetDirty(), cBspModel::DIRTY_ROT) << "-30 degrees shares the diagonal of +30";
    door->Update(0.0f);
    float now[9];
    door->GetRot(now);
    EXPECT_EQ(now[2], minus[2]);
    // Within 1e-7 everywhere: nothing to do.
    minus[6] += 5e-8f;
    door->SetRot(minus);
    EXPECT_EQ(door->GetDirty(), 0u);
    // The same through the 4 x 4 transform.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            tm[4 * r + c] = plus[3 * r + c];
    // Writes the current position into elements 12 to 14, so the matrix differs from the model in
    // rotation only and no position mark appears.
    door->GetPos(reinterpret_cast<tVect3*>(tm + 12));
    tm[15] = 1.0f;
    door->SetTM(tm);
    EXPECT_EQ(door->GetDirty(), cBspModel::DIRTY_ROT);
}

TEST_F(BspModelTest, AFlatModelGetsABoxFourTenthsThick)
{
    // The door made a sheet in its own x: its box has no depth there.
    tBspBrushModelHull& hull = m_Level.m_BrushModels[0].m_pHulls[0];
    // The level's own hull is changed before the instance is requested, because the instance takes
    // its shape from there.
    hull.m_vHalf.x = 0.0f;
    std::unique_ptr<cBspModel> sheet = Instance("door");
    float rot[9];
    RotY(180.0f, rot);
    // Half a turn forces the box to be computed again but leaves the sheet in the same plane, so
    // its extent in z remains 256.
    sheet->SetRot(rot);
    tAABB box;
    sheet->GetAABB(&box);
    // The missing depth is filled by 0.2 on either side of x = 512, from 511.8 to 512.2.
    EXPECT_NEAR(box.max.x - box.min.x, 0.4f, 1e-4f);
    EXPECT_NEAR((box.max.x + box.min.x) / 2, kSize, 1e-3f);
    EXPECT_NEAR(box.max.z - box.min.z, 2 * kQ, 1e-3f);
}

TEST_F(BspModelTest, RaysAndSegmentsAgainstTheHulls)
{
    std::unique_ptr<cBspModel> door = Instance("door");
    // GetHulls gives read-only access; the cast lets the test change the flags and the face count
    // of this one instance.
    tBspBrushModelHull& hull = const_cast<tBspBrushModelHull&>(door->GetHulls()[0]);
    const tVect3 west(kSize - 50, kQ, 2 * kQ), east(kSize + 50, kQ, 2 * kQ), inside(kSize, kQ, 2 * kQ);
    // A result of 1 is a hit, 0 a miss and -1 a start inside the hull. Going east the segment
    // enters at x = 504 through side 1 and leaves at 520 through side 0. The last column is what
    // Point2Point returns, 1 when nothing blocks the segment. The two flags act separately:
    // HULL_NO_CLEAR hides the hull from Point2Point but not from RayHit, HULL_NO_RAY from both.
    const struct
    {
        const char* what;
        uint32_t flags;
        tVect3 a, b;
        int result, side, exitSide;
        float x, exitX;
        int clear;
    } cases[] = {
        { "through the door from the west", 0, west, east, 1, 1, 0, kSize - 8, kSize + 8, 0 },
        { "from the east", 0, east, west, 1, 0, 1, kSize + 8, kSize - 8, 0 },
        { "starting inside", 0, inside, east, -1, -1, -1, 0, 0, 0 },
        { "short of it", 0, west, tVect3(kSize - 20, kQ, 2 * kQ), 0, -1, -1, 0, 0, 1 },
        { "past its top", 0, tVect3(kSize - 50, 300, 2 * kQ), tVect3(kSize + 50, 300, 2 * kQ), 0, -1, -1, 0, 0, 1 },
        { "a hull segments pass", cBspModel::HULL_NO_CLEAR, west, east, 1, 1, 0, kSize - 8, kSize + 8, 1 },
        { "a hull nothing meets", cBspModel::HULL_NO_RAY, west, east, 0, -1, -1, 0, 0, 1 },
    };
    for (const auto& c : cases) {
        hull.m_dwFlags = c.flags;
        tRayHit hit{}, exit{};
        // A value the call has no reason to produce, so it shows whether RayHit writes to this
        // field.
        hit.m_nKind = 77;
        EXPECT_EQ(Ray(*door, c.a, c.b, &hit, &exit), c.result) << c.what;
        EXPECT_EQ(door->Point2Point(&c.a, &c.b, 0), c.clear) << c.what;
        EXPECT_EQ(hit.m_nKind, 77) << c.what << ": the kind is the caller's";
        // Only a real hit has contact fields to compare; misses and starts inside end here.
        if (c.result != 1)
            continue;
        EXPECT_NEAR(hit.m_vPoint.x, c.x, 1e-3f) << c.what;
        EXPECT_EQ(hit.m_nBrush, 0) << c.what;
        EXPECT_EQ(hit.m_nSide, c.side) << c.what;
        // Local coordinates are relative to the door's position at x = 512, so an entry at 504
        // becomes -8.
        EXPECT_NEAR(hit.m_vLocalPoint.x, c.x - kSize, 1e-3f) << c.what;
        EXPECT_EQ(hit.m_vLocalNormal.x, c.side == 0 ? 1.0f : -1.0f) << c.what;
        EXPECT_EQ(exit.m_nSide, c.exitSide) << c.what;
        EXPECT_NEAR(exit.m_vPoint.x, c.exitX, 1e-3f) << c.what;
        tRayHit one{};
        EXPECT_EQ(Ray(*door, c.a, c.b, &one), 1) << c.what;
        // Exact equality: leaving out the exit record must not change the entry point at all.
        EXPECT_EQ(one.m_vPoint.x, hit.m_vPoint.x) << c.what;
    }

    // A one-faced flat hull (its +x face) is met from its front only.
    hull.m_dwFlags = cBspModel::HULL_FLAT;
    hull.m_nNumFaces = 1;
    tRayHit hit{}, exit{};
    EXPECT_EQ(Ray(*door, east, west, &hit, &exit), 1);
    EXPECT_NEAR(hit.m_vPoint.x, kSize + 8, 1e-3f);
    EXPECT_EQ(hit.m_nSide, 0);
    // A single face has no far side to leave through, so the exit record names neither a side nor
    // a brush.
    EXPECT_EQ(exit.m_nSide, -1);
    EXPECT_EQ(exit.m_nBrush, -1);
    EXPECT_EQ(Ray(*door, west, east, &hit), 0) << "from behind";
    // At y = 300 the segment crosses the face's plane at x = 520 but above the polygon, which ends
    // at y = 256.
    EXPECT_EQ(Ray(*door, tVect3(kSize + 50, 300, 2 * kQ), tVect3(kSize - 50, 300, 2 * kQ), &hit), 0)
        << "beside its polygon";
    hull.m_nNumFaces = 6;
}

TEST_F(BspModelTest, AWaterEntityHoldsWhatItsModelHolds)
{
    // The water of the last room: a volume from the floor up to a quarter of the room's height.
    std::unique_ptr<cBspModel> model = Instance("water");
    tAABB pool;
    model->GetAABB(&pool);
    ExpectBox(pool, tAABB(kSize * 1.5f - kQ, 0, kQ, kSize * 1.5f + kQ, kQ, 3 * kQ), "the pool");
    auto entity = std::make_unique<cObjEntity>();
    // Bounds, kind and model are all filled in before UpdateEntity, which links the entity into
    // the tree by them.
    entity->m_AABB = pool;
    entity->m_BspState.m_bKind = tBspEntState::KIND_WATER;
    entity->m_pModel = model.get();
    m_Level.UpdateEntity(entity.get());

    // The pool spans x 640 to 896 and y 0 to 128. The first point is at y = 20 inside it, the
    // second 20 units above the surface, the third 20 beyond the side at x = 916.
    const tVect3 in(kSize * 1.5f, 20, 2 * kQ), above(kSize * 1.5f, kQ + 20, 2 * kQ);
    const tVect3 beside(kSize * 1.5f + kQ + 20, 20, 2 * kQ);
    EXPECT_EQ(m_Level.GetContent(in), CONTENTS_WATER);
    EXPECT_EQ(m_Level.GetWaterEntAt(in), entity.get());
    EXPECT_EQ(m_Level.GetContent(above), 0);
    EXPECT_EQ(m_Level.GetContent(beside), 0);

    // A body in it: under water below the top, partly in across it.
    const struct
    {
        float top;
        int result;
        float height;
    } cases[] = { { 100.0f, 1, 7.0f }, { 150.0f, 2, kQ }, { 300.0f, 0, 7.0f } };
    for (const auto& c : cases) {
        cObjEntity body;
        body.m_AABB = tAABB(kSize * 1.5f - 5, c.top - 30, 2 * kQ - 5, kSize * 1.5f + 5, c.top, 2 * kQ + 5);
        m_Level.UpdateEntity(&body);
        // The 7 shows when the height is written: only the body across the surface gets a value,
        // the 128 of the water level.
        float height = 7.0f;
        EXPECT_EQ(m_Level.EntInWater(&body, body.m_AABB, &height), c.result) << c.top;
        EXPECT_FLOAT_EQ(height, c.height) << c.top;
        // The body is local to this pass, so it is taken out of the tree before its storage goes
        // away.
        m_Level.ClearEntity(&body);
    }
    m_Level.ClearEntity(entity.get());
    // The model belongs to the unique_ptr, so the entity gives up its pointer before it is
    // destroyed.
    entity->m_pModel = nullptr;
}

TEST(BspModelFromBrush, ALevelBrushBecomesAModelAboutItsCentre)
{
    test::cLevelQueryScope scope;
    cBspTree level;
    ASSERT_TRUE(test::ReadLevel(level, tools::BoxRoomsLevel()));
    const tBspBrush& brush = level.m_Brushes[tools::kBoxTwoSidedBrush];
    cBspModel model(level, brush);
    tVect3 pos;
    model.GetPos(&pos);
    EXPECT_EQ(pos.x, 400.0f);
    EXPECT_EQ(pos.y, 150.0f);
    EXPECT_EQ(pos.z, 100.0f);
    ASSERT_EQ(model.GetHulls().size(), 1u);
    const tBspBrushModelHull& hull = model.GetHulls()[0];
    EXPECT_EQ(hull.m_nNumFaces, brush.m_nNumSides);
    EXPECT_EQ(hull.m_dwFlags, brush.m_dwContents);
    // The side's plane lies at z = 100, the height of the brush's centre, so measured from there
    // both its distance and its points' z are 0.
    EXPECT_EQ(hull.m_pFaces[0].m_fDist, 0.0f) << "the side plane about the centre";
    EXPECT_EQ(hull.m_pFaces[0].m_pPoints[0].z, 0.0f);
    // One mesh fanning both faces of four points: two triangles each.
    ASSERT_EQ(model.GetMeshes().size(), 1u);
    EXPECT_EQ(model.GetMeshes()[0].m_Verts0.size(), 8u);
    EXPECT_EQ(model.GetMeshes()[0].m_Indexes, (std::vector<uint16_t>{ 0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7 }));

    // It is met where the level's brush is met, from either side.
    for (const float from : { 150.0f, 50.0f }) {
        const tVect3 a(420, 130, from), b(420, 130, 200 - from);
        tRayHit ours{}, theirs{};
        ASSERT_EQ(model.RayHit(&a, &b, &ours, 0), 1) << from;
        ASSERT_EQ(level.ClipSegmentBrush(brush, a, b, &theirs), 1) << from;
        EXPECT_NEAR(ours.m_vPoint.z, theirs.m_vPoint.z, 1e-4f) << from;
        // The level numbers sides across all its brushes, the model from 0 within its own hull;
        // subtracting the brush's first side makes them comparable.
        EXPECT_EQ(ours.m_nSide, theirs.m_nSide - brush.m_nFirstSide) << from;
    }
    // A brush with a side without a surface gives an empty model.
    cBspModel none(level, level.m_Brushes[0]);
    EXPECT_TRUE(none.GetHulls().empty());
}

TEST(BspModelTexVecs, TheFirstVertexKeepsItsCoordinatesAndTheAxesFollowTheTexture)
{
    // A sloped quad whose texture runs one unit per 64 along its edges.
    tBspVertex verts[3] = {};
    verts[0].m_vPos = tVect3(10, 20, 30);
    verts[1].m_vPos = tVect3(74, 20, 30);
    verts[2].m_vPos = tVect3(10, 68, 78);
    verts[0].m_fU = 0.25f;
    verts[0].m_fV = 0.5f;
    verts[1].m_fU = 1.25f;
    verts[1].m_fV = 0.5f;
    verts[2].m_fU = 0.25f;
    verts[2].m_fV = 1.5f;
    tBspSurf surf{};
    surf.m_nNumVerts = 3;
    surf.m_pVerts = verts;
    float vecs[8];
    TexVecsFromSurf(surf, vecs);
    // The eight floats are the S axis, the T axis and then the two offsets.
    const tVect3 sAxis(vecs[0], vecs[1], vecs[2]), tAxis(vecs[3], vecs[4], vecs[5]);
    // Perpendicular to both edges used here, (64, 0, 0) and (0, 48, 48).
    tVect3 n(0, -1, 1);
    VecNormalize(&n);
    const float dist = VecDot(&n, &verts[0].m_vPos);
    for (const tBspVertex& v : verts) {
        // Slides the vertex along the normal onto the parallel plane through the origin: (10, 20,
        // 30) becomes (10, 25, 25). With an S axis of (1/64, 0, 0), its U is 10/64 plus an offset
        // of 0.09375, which is 0.25.
        const tVect3 p(v.m_vPos.x - dist * n.x, v.m_vPos.y - dist * n.y, v.m_vPos.z - dist * n.z);
        EXPECT_NEAR(VecDot(&p, &sAxis) + vecs[6], v.m_fU, 1e-4f);
        EXPECT_NEAR(VecDot(&p, &tAxis) + vecs[7], v.m_fV, 1e-4f);
    }
    // The edges alone do not fix an axis, since any part along the normal would go unnoticed by
    // them; it has to be zero.
    EXPECT_NEAR(VecDot(&sAxis, &n), 0.0f, 1e-6f);
    EXPECT_NEAR(VecDot(&tAxis, &n), 0.0f, 1e-6f);
}
