// The level's ray and clearance queries on the box rooms: the exact clip
// tests, every kind of hit, the masks that let things through, the trough
// patch, where segments leave what they entered, the surfaces crossed, and a
// brute-force check over every brush and patch on random segments; then the
// benchmark's 256 box rooms: the answers of its 4,096 segments against the
// plain walk under the ray tolerance and their clearances against a recording
// (data/BoxRoomsClear.hex; TOLVAR_WRITE_REFERENCE=path writes a new one),
// random segments against every brush, and a level scaled after its first
// queries against one scaled before.

#include "engine/world/bsp/BspTree.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/io/MemFile.h"
#include "engine/core/math/RayHit.h"
#include "engine/object/ObjEntity.h"
#include "engine/shader/ShaderManager.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/bsp/BspClip.h"
#include "engine/world/bsp/BspRayLayout.h"
#include "support/AnswerDigests.h"
#include "support/BspRayReference.h"
#include "support/FlatTerrain.h"
#include "support/LogCapture.h"
#include "support/ObjectFakes.h"
#include "tools/levelbuilder/BoxRooms.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace {

bool Load(cBspTree& level, const std::string& bytes)
{
    cMemFile file;
    if (file.Open(bytes.data(), int64_t(bytes.size())) != 1 || level.ReadChunks(&file, BSP_LOAD_MAP) != 1)
        return false;
    level.AfterLoad(BSP_LOAD_MAP);
    return true;
}

void ExpectNear(const tVect3& v, const tVect3& w, float tolerance, const char* what)
{
    EXPECT_NEAR(v.x, w.x, tolerance) << what;
    EXPECT_NEAR(v.y, w.y, tolerance) << what;
    EXPECT_NEAR(v.z, w.z, tolerance) << what;
}

class BspRayTest : public ::testing::Test
{
protected:
    BspRayTest()
    {
        cDebugSystem::AddChannel(CH_BSP, "BSP");
        m_pShaders = g_pShaderManager;
        g_pShaderManager = nullptr;
        EXPECT_TRUE(Load(m_Level, tools::BoxRoomsLevel()));
        // No shader manager here: the flag the sky shader's draw pass gives its surface.
        m_Level.m_Surfs[size_t(m_Level.m_Leafs[1].m_nFirstSurf + 1)].m_dwFlags |= BSP_SURF_SKY;
        // Opened, as a door the game opens.
        m_Level.m_Brushes[tools::kBoxOpenBrush].m_dwContents |= BSP_BRUSH_OPEN;
        SetBspSide(1);
    }
    ~BspRayTest() override
    {
        SetBspSide(0);
        g_pShaderManager = m_pShaders;
    }

    // RayHit from a to b.
    int Ray(const tVect3& a, const tVect3& b, uint32_t mask, tRayHit* hit)
    {
        tVect3 d(b.x - a.x, b.y - a.y, b.z - a.z);
        const float length = VecLength(&d);
        VecScale(&d, 1.0f / length);
        return m_Level.RayHit(a, d, length, hit, mask);
    }
    // The case's ray from a to b under its mask answers as the case; a hit has the
    // case's kind, point and brush. True when it hit as the case asks.
    template <class tCase>
    bool HitsAsCase(const tCase& c, tRayHit& hit)
    {
        const int result = Ray(c.a, c.b, c.mask, &hit);
        EXPECT_EQ(result, c.result) << c.what;
        if (result != 1 || c.result != 1)
            return false;
        EXPECT_EQ(hit.m_nKind, c.kind) << c.what;
        ExpectNear(hit.m_vPoint, c.point, 2e-3f, c.what);
        EXPECT_EQ(hit.m_nBrush, c.brush) << c.what;
        return true;
    }
    // RayHit2 from a to b.
    int Ray2(const tVect3& a, const tVect3& b, uint32_t mask, tRayHit* entry, tRayHit* exit)
    {
        tVect3 d(b.x - a.x, b.y - a.y, b.z - a.z);
        const float length = VecLength(&d);
        VecScale(&d, 1.0f / length);
        return m_Level.RayHit2(a, d, length, entry, exit, mask);
    }

    test::cLogCapture m_Log;
    cShaderManager* m_pShaders;
    cBspTree m_Level;
};

// Solid space as the walk sees it, for one room's part of a segment: the
// rooms' box faces are axial planes with solid space beyond, and a point
// within 0.001 of a face is on whichever side the other end lies. -1 when
// the part starts in solid space, 1 with the point where it leaves, else 0.
int SolidPart(const tAABB& box, const tVect3& s, const tVect3& e, tVect3* exit)
{
    constexpr float eps = 0.001f;
    float first = 2.0f;
    for (int face = 0; face < 6; ++face) {
        const int axis = face % 3;
        // Distances from the face's plane, its front being solid space.
        const float d1 = face < 3 ? box.min[axis] - s[axis] : s[axis] - box.max[axis];
        const float d2 = face < 3 ? box.min[axis] - e[axis] : e[axis] - box.max[axis];
        const bool front = d1 > -eps && d2 > -eps, back = d1 < eps && d2 < eps;
        // A minimum face's plane has its front inside: its split takes the solid side first when d1 > 0.
        const bool solidFirst = face < 3 ? d1 > 0.0f : d1 >= 0.0f;
        if (front || (!back && solidFirst))
            return -1;
        if (!back)
            first = std::min(first, d1 / (d1 - d2));
    }
    if (first > 1.0f)
        return 0;
    *exit = tVect3(s.x + (e.x - s.x) * first, s.y + (e.y - s.y) * first, s.z + (e.z - s.z) * first);
    return 1;
}

// A random segment's answers from the walk and from every brush tested in turn.
struct tWalkAnswer
{
    tVect3 m_vStart, m_vEnd;
    uint32_t m_dwMask;
    int m_nResult;  // RayHit's
    tRayHit m_Hit;
    int m_nClear;   // Point2Point's
};
struct tBruteAnswer
{
    int m_nResult, m_nKind;  // a kind below 0 is not compared
    tVect3 m_vPoint;
    float m_fDistance;
    bool m_bBlocked;
};

// Whether the two agree (the point within 1e-4); a face grazed within the walk's
// 0.001 tolerance near another answer may go either way, and is counted.
bool AgreesWithEveryBrush(const tWalkAnswer& walk, const tBruteAnswer& brute, int* grazes)
{
    const tVect3 &s = walk.m_vStart, &e = walk.m_vEnd, &p = walk.m_Hit.m_vPoint, &q = brute.m_vPoint;
    const tVect3 d(e.x - s.x, e.y - s.y, e.z - s.z), v(p.x - s.x, p.y - s.y, p.z - s.z);
    const float length = VecLength(&d);
    const float gotDistance = walk.m_nResult >= 1 ? VecLength(&v) : length;
    const float bruteDistance = brute.m_nResult >= 1 ? brute.m_fDistance : length;
    const bool agrees = walk.m_nResult == brute.m_nResult
                        && (walk.m_nResult < 1
                            || ((brute.m_nKind < 0 || walk.m_Hit.m_nKind == brute.m_nKind) && std::fabs(p.x - q.x) <= 1e-4f
                                && std::fabs(p.y - q.y) <= 1e-4f && std::fabs(p.z - q.z) <= 1e-4f));
    const bool clear = walk.m_nClear == (brute.m_bBlocked ? 0 : 1);
    const bool graze = std::fabs(gotDistance - bruteDistance) < 0.005f || bruteDistance < 0.005f
                       || std::fabs(bruteDistance - length) < 0.005f;
    if ((agrees && clear) || graze) {
        *grazes += !agrees || !clear;
        return true;
    }
    ADD_FAILURE() << "mask " << walk.m_dwMask << " from " << s.x << " " << s.y << " " << s.z << " to " << e.x << " "
                  << e.y << " " << e.z << ": " << walk.m_nResult << " kind " << walk.m_Hit.m_nKind << " at " << p.x << " "
                  << p.y << " " << p.z << ", each brush: " << brute.m_nResult << " kind " << brute.m_nKind << " at " << q.x
                  << " " << q.y << " " << q.z << "; clear " << walk.m_nClear << " blocked " << brute.m_bBlocked;
    return false;
}

} // namespace

TEST_F(BspRayTest, ClipTestsOnBrushesSurfacesAndTriangles)
{
    const cBspTree& level = m_Level;
    const tBspBrush& pillar = level.m_Brushes[5];  // 200..260, 16..300, 200..260
    tRayHit hit{};
    EXPECT_EQ(level.ClipSegmentBrush(pillar, tVect3(230, 100, 230), tVect3(900, 100, 230), &hit), -1);
    EXPECT_EQ(level.ClipSegmentBrush(pillar, tVect3(230, 100, 230), tVect3(230, 100, 230), nullptr), -1);
    // In front of the +x side, and ending no more than 0.001 behind it: a miss.
    EXPECT_EQ(level.ClipSegmentBrush(pillar, tVect3(270, 100, 230), tVect3(260.0005f, 100, 230), &hit), 0);
    EXPECT_EQ(level.ClipSegmentBrush(pillar, tVect3(270, 100, 230), tVect3(250, 100, 230), &hit), 1);
    EXPECT_EQ(hit.m_nSide, pillar.m_nFirstSide);  // +x is the first side
    ExpectNear(hit.m_vPoint, tVect3(260, 100, 230), 1e-4f, "entry");

    const tBspBrush& one = level.m_Brushes[tools::kBoxOneSidedBrush];
    const tBspBrush& two = level.m_Brushes[tools::kBoxTwoSidedBrush];
    const struct
    {
        const tBspBrush* brush;
        tVect3 s, e;
        int result;
        int side;  // from the brush's first
    } surfaces[] = {
        { &one, tVect3(250, 150, 400), tVect3(350, 150, 400), 1, 0 },
        { &one, tVect3(350, 150, 400), tVect3(250, 150, 400), 0, 0 },   // from behind
        { &one, tVect3(300, 150, 400), tVect3(350, 150, 400), 0, 0 },   // from the plane itself
        { &one, tVect3(250, 250, 400), tVect3(350, 250, 400), 0, 0 },   // beside the polygon
        { &two, tVect3(400, 150, 150), tVect3(400, 150, 50), 1, 0 },
        { &two, tVect3(400, 150, 50), tVect3(400, 150, 150), 1, 1 },    // the back reports the second side
    };
    for (const auto& c : surfaces) {
        hit = {};
        EXPECT_EQ(level.ClipSegmentBrush(*c.brush, c.s, c.e, &hit), c.result) << c.s.x << " " << c.s.z;
        if (c.result == 1) {
            EXPECT_EQ(hit.m_nSide, c.brush->m_nFirstSide + c.side) << c.s.x << " " << c.s.z;
        }
    }

    tBspSurf floor = level.m_Surfs[size_t(level.m_Leafs[0].m_nFirstSurf)];
    tVect3 point, normal;
    EXPECT_EQ(level.SegmentHitSurf(tVect3(100, 50, 100), tVect3(100, 0, 100), floor, &point, &normal), 1);
    ExpectNear(point, tVect3(100, 16, 100), 1e-4f, "floor");
    EXPECT_EQ(level.SegmentHitSurf(tVect3(100, 16.0005f, 100), tVect3(100, 0, 100), floor, &point, &normal), 0);
    floor.m_dwFlags |= BSP_SURF_STORED_EMPTY;
    EXPECT_EQ(level.SegmentHitSurf(tVect3(100, 50, 100), tVect3(100, 0, 100), floor, &point, &normal), 0);

    const tVect3 a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);  // front: +z
    EXPECT_EQ(SegmentTriangleFront(tVect3(0.2f, 0.2f, 1), tVect3(0.2f, 0.2f, -1), a, b, c, &point, &normal), 1);
    ExpectNear(point, tVect3(0.2f, 0.2f, 0), 1e-6f, "triangle");
    EXPECT_EQ(SegmentTriangleFront(tVect3(0.2f, 0.2f, -1), tVect3(0.2f, 0.2f, 1), a, b, c, &point, &normal), 0);
    EXPECT_EQ(SegmentCrossTriangle(tVect3(0.2f, 0.2f, -1), tVect3(0.2f, 0.2f, 1), a, b, c), 1);
    EXPECT_EQ(SegmentCrossTriangle(tVect3(0.8f, 0.8f, -1), tVect3(0.8f, 0.8f, 1), a, b, c), 0);
}

// A start on the plane of a side (within 0.001), heading out through it, passes
// outside the brush: a later side's plane that it crosses is no entry.
TEST_F(BspRayTest, AStartOnASidesPlaneHeadingOutEntersThroughNoOtherSide)
{
    const tBspBrush& pillar = m_Level.m_Brushes[5];  // 200..260, 16..300, 200..260; +x is its first side
    const tBspInvBrush& sky = m_Level.m_InvBrushes[0];  // 300..400, 350..450, 50..150
    const struct
    {
        const char* what;
        bool invisible;
        tVect3 s, e;
        int result;
    } cases[] = {
        { "on the +x plane, out past the -z side", false, tVect3(260.0005f, 100, 100), tVect3(300, 100, 300), 0 },
        { "exactly on it", false, tVect3(260, 100, 100), tVect3(300, 100, 300), 0 },
        { "on the +y plane, heading in: an entry", false, tVect3(100, 300.0005f, 230), tVect3(230, 250, 230), 1 },
        { "on the face itself: inside", false, tVect3(260.0005f, 100, 230), tVect3(300, 100, 300), -1 },
        { "on the invisible brush's +x plane, out past its -z side", true, tVect3(400.0005f, 400, 20),
          tVect3(440, 400, 220), 0 },
        { "into the invisible brush", true, tVect3(350, 400, 20), tVect3(350, 400, 220), 1 },
    };
    for (const auto& c : cases) {
        tRayHit hit{};
        const int result = c.invisible ? m_Level.ClipSegmentInvBrush(c.s, c.e, sky, &hit)
                                       : m_Level.ClipSegmentBrush(pillar, c.s, c.e, &hit);
        EXPECT_EQ(result, c.result) << c.what;
    }
    // The walk passes beside the pillar too.
    tRayHit hit{};
    EXPECT_EQ(Ray(tVect3(260.0005f, 100, 100), tVect3(300, 100, 300), 0x3, &hit), 0);
}

TEST_F(BspRayTest, EachKindOfHitAndTheMasksThatLetItThrough)
{
    const int sky = m_Level.m_Leafs[1].m_nFirstSurf + 1;
    ASSERT_TRUE(m_Level.m_Surfs[size_t(sky)].m_dwFlags & BSP_SURF_SKY);
    const struct
    {
        const char* what;
        tVect3 a, b;
        uint32_t mask;
        int result, kind;
        tVect3 point;
        int brush;
    } cases[] = {
        { "start in solid space", tVect3(-10, 256, 256), tVect3(100, 256, 256), 0x1, -1, 0, tVect3(0, 0, 0), -1 },
        { "start in a brush", tVect3(230, 100, 230), tVect3(100, 100, 100), 0x3, -1, 0, tVect3(0, 0, 0), -1 },
        { "into solid space", tVect3(900, 100, 50), tVect3(900, 600, 50), 0x1, 1, 1, tVect3(900, 512, 50), -1 },
        { "onto the sky", tVect3(900, 100, 50), tVect3(900, 600, 50), 0x8001, 1, 4, tVect3(900, 512, 50), -1 },
        { "a pillar of content 2", tVect3(100, 100, 230), tVect3(300, 100, 230), 0x3, 1, 2, tVect3(200, 100, 230), 5 },
        { "content 2 let through", tVect3(100, 100, 230), tVect3(300, 100, 230), 0x1, 0, 0, tVect3(0, 0, 0), -1 },
        { "open brush missed", tVect3(50, 50, 425), tVect3(250, 50, 425), 0x107ABD, 0, 0, tVect3(0, 0, 0), -1 },
        { "open brush hit", tVect3(50, 50, 425), tVect3(250, 50, 425), 0x107AFD, 1, 2, tVect3(100, 50, 425), 8 },
        { "content change", tVect3(400, 150, 256), tVect3(800, 150, 256), 0x401, 1, 8, tVect3(512, 150, 256), -1 },
        { "the far pillar", tVect3(400, 150, 256), tVect3(800, 150, 256), 0x1, 1, 2, tVect3(700, 150, 256), 16 },
        { "sky brush", tVect3(350, 400, 250), tVect3(350, 400, 50), 0x1, 1, 4, tVect3(350, 400, 150), -1 },
        { "invisible, with 0x8", tVect3(850, 350, 450), tVect3(850, 350, 250), 0x107ABD, 1, 2, tVect3(850, 350, 400), -1 },
        { "invisible, without", tVect3(850, 350, 450), tVect3(850, 350, 250), 0x1, 0, 0, tVect3(0, 0, 0), -1 },
        { "one-sided, front", tVect3(250, 150, 400), tVect3(350, 150, 400), 0x1, 1, 2, tVect3(300, 150, 400), 6 },
        { "one-sided, back", tVect3(350, 150, 400), tVect3(250, 150, 400), 0x1, 0, 0, tVect3(0, 0, 0), -1 },
        { "two-sided, back", tVect3(400, 150, 50), tVect3(400, 150, 150), 0x1, 1, 2, tVect3(400, 150, 100), 7 },
    };
    for (const auto& c : cases) {
        tRayHit hit{};
        HitsAsCase(c, hit);
    }

    tRayHit hit{};
    ASSERT_EQ(Ray(tVect3(900, 100, 50), tVect3(900, 600, 50), 0x8001, &hit), 1);
    EXPECT_EQ(hit.m_nSurf, sky);
    EXPECT_EQ(hit.m_nLeaf, 1);
    ExpectNear(hit.m_vNormal, tVect3(0, 1, 0), 0.0f, "sky normal");
    // Without the surface bit no surface or normal is carried over from the query before.
    ASSERT_EQ(Ray(tVect3(900, 100, 50), tVect3(900, 600, 50), 0x1, &hit), 1);
    EXPECT_EQ(hit.m_nKind, 1);
    EXPECT_EQ(hit.m_nSurf, -1);
    ExpectNear(hit.m_vNormal, tVect3(0, 0, 0), 0.0f, "no normal");
    EXPECT_EQ(hit.m_nLeaf, 1);

    ASSERT_EQ(Ray(tVect3(400, 150, 256), tVect3(800, 150, 256), 0x401, &hit), 1);
    EXPECT_EQ(hit.m_nContentBefore, 0);
    EXPECT_EQ(hit.m_nContentAfter, 1);
    EXPECT_EQ(hit.m_nLeaf, 0);

    ASSERT_EQ(Ray(tVect3(400, 150, 50), tVect3(400, 150, 150), 0x1, &hit), 1);
    const tBspBrush& two = m_Level.m_Brushes[tools::kBoxTwoSidedBrush];
    EXPECT_EQ(hit.m_nSide, two.m_nFirstSide + 1);
    EXPECT_EQ(hit.m_nSurf, m_Level.m_BrushSides[size_t(two.m_nFirstSide + 1)].m_nSurf);
    ExpectNear(hit.m_vNormal, tVect3(0, 0, -1), 0.0f, "second side");
}

TEST_F(BspRayTest, ABrushOpenedOrClosedAfterTheFirstQueryAnswersAsItIsThen)
{
    // The game opens brushes while the level is played (a restored save): rays asked after
    // the walk's tables were made see the brush's contents as they stand.
    const tVect3 a(50, 50, 425), b(250, 50, 425);
    constexpr uint32_t MASK = 0x107ABD;  // every class but the open brushes
    tBspBrush& open = m_Level.m_Brushes[tools::kBoxOpenBrush];
    tRayHit hit{};
    ASSERT_EQ(Ray(a, b, MASK, &hit), 0) << "opened before the first query";
    open.m_dwContents &= ~BSP_BRUSH_OPEN;
    ASSERT_EQ(Ray(a, b, MASK, &hit), 1) << "closed";
    EXPECT_EQ(hit.m_nBrush, tools::kBoxOpenBrush);
    EXPECT_EQ(m_Level.Point2Point(a, b, MASK), 0);
    open.m_dwContents |= BSP_BRUSH_OPEN;
    EXPECT_EQ(Ray(a, b, MASK, &hit), 0) << "opened again";
    EXPECT_EQ(m_Level.Point2Point(a, b, MASK), 1);
}

TEST_F(BspRayTest, TerrainNearerThanTheLevelWins)
{
    m_Level.m_pTerrain = new test::cFlatTerrain(50.0f);
    tRayHit hit{};
    ASSERT_EQ(Ray(tVect3(900, 300, 450), tVect3(900, 0, 450), 0x201, &hit), 1);
    EXPECT_EQ(hit.m_nKind, 128);
    ExpectNear(hit.m_vPoint, tVect3(900, 50, 450), 1e-3f, "terrain");
    ASSERT_EQ(Ray(tVect3(900, 300, 450), tVect3(900, 0, 450), 0x1, &hit), 1);
    EXPECT_EQ(hit.m_nKind, 2);
    EXPECT_EQ(m_Level.Point2Point(tVect3(900, 300, 450), tVect3(900, 20, 450), 0x201), 0);
    EXPECT_EQ(m_Level.Point2Point(tVect3(900, 300, 450), tVect3(900, 20, 450), 0x1), 1);
}

TEST_F(BspRayTest, AnEntityHoldingTheStartIsHitOnlyWhenAsked)
{
    cObjEntity entity;
    entity.m_AABB = tAABB(tVect3(900, 100, 450), 20, 20, 20);
    entity.m_BspState.m_wDrawFlags |= tBspEntState::DRAW_RAY_TEST;
    m_Level.UpdateEntity(&entity);
    tRayHit hit{};
    ASSERT_EQ(Ray(tVect3(900, 100, 450), tVect3(900, 600, 450), 0x40001, &hit), 1);
    EXPECT_EQ(hit.m_nKind, 1);
    ASSERT_EQ(Ray(tVect3(900, 100, 450), tVect3(900, 600, 450), 0xC0001, &hit), 1);
    EXPECT_EQ(hit.m_nKind, 64);
    EXPECT_EQ(hit.m_pEntity, &entity);
    ExpectNear(hit.m_vPoint, tVect3(900, 100, 450), 0.0f, "at the start");
    // From outside, the entry into the bounds.
    ASSERT_EQ(Ray(tVect3(900, 100, 300), tVect3(900, 100, 480), 0x40001, &hit), 1);
    EXPECT_EQ(hit.m_nKind, 64);
    ExpectNear(hit.m_vPoint, tVect3(900, 100, 430), 2e-3f, "entry");
    // The clearance test asks the entity: without a model nothing blocks, a mesh model blocks
    // what touches its bounds.
    EXPECT_EQ(m_Level.Point2Point(tVect3(900, 100, 300), tVect3(900, 100, 480), 0x40001), 1);
    test::cFakeModel mesh;
    entity.m_pModel = &mesh;
    EXPECT_EQ(m_Level.Point2Point(tVect3(900, 100, 300), tVect3(900, 100, 480), 0x40001), 0);
    EXPECT_EQ(m_Level.Point2Point(tVect3(900, 100, 300), tVect3(900, 100, 480), 0x1), 1);
    entity.m_pModel = nullptr;
    m_Level.ClearEntity(&entity);
}

TEST_F(BspRayTest, RandomSegmentsAgreeWithEveryBrushTestedInTurn)
{
    m_Level.Scale(0.01f);
    const cBspTree& level = m_Level;
    const tAABB room(0, 0, 0, 10.24f, 5.12f, 5.12f);
    auto passes = [](uint32_t contents, uint32_t mask) { return (contents & 0x10387E & ~mask) == 0; };
    std::mt19937 random(38);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int hits[4] = {};
    int grazes = 0;
    for (const uint32_t mask : { 0x1u, 0x107ABDu }) {
        for (int i = 0; i < 10000; ++i) {
            const tVect3 s(unit(random) * 10.6f - 0.2f, unit(random) * 5.5f - 0.2f, unit(random) * 5.5f - 0.2f);
            tVect3 d(unit(random) - 0.5f, unit(random) - 0.5f, unit(random) - 0.5f);
            if (VecNormalize(&d) == 0)
                continue;
            const float length = 0.01f + unit(random) * 8.0f;
            const tVect3 e(s.x + d.x * length, s.y + d.y * length, s.z + d.z * length);
            const tVect3 sx(s.x - d.x * 0.001f, s.y - d.y * 0.001f, s.z - d.z * 0.001f);
            const tVect3 ex(e.x + d.x * 0.001f, e.y + d.y * 0.001f, e.z + d.z * 0.001f);

            // Every brush and invisible brush in turn, and the rooms' box for solid space.
            int result = 0, kind = 0;
            float best = 2.0f * length;
            tVect3 point(0, 0, 0);
            bool blocked = false;
            auto consider = [&](int r, const tRayHit& h, int k) {
                if (r == -1) {
                    result = -1;
                } else if (r == 1 && result != -1) {
                    const tVect3 v(h.m_vPoint.x - s.x, h.m_vPoint.y - s.y, h.m_vPoint.z - s.z);
                    if (VecLength(&v) < best) {
                        best = VecLength(&v);
                        point = h.m_vPoint;
                        kind = k;
                        result = 1;
                    }
                }
            };
            // The rooms' parts of the segment, split where the walk splits it between them.
            const float m1 = s.x - 5.12f, m2 = e.x - 5.12f;
            const bool split = !(m1 > -0.001f && m2 > -0.001f) && !(m1 < 0.001f && m2 < 0.001f);
            const tVect3 mid = split ? tVect3(s.x + (e.x - s.x) * (m1 / (m1 - m2)), s.y + (e.y - s.y) * (m1 / (m1 - m2)),
                                              s.z + (e.z - s.z) * (m1 / (m1 - m2)))
                                     : e;
            tVect3 solidAt(0, 0, 0);
            int solid = SolidPart(room, s, mid, &solidAt);
            const bool inside = solid != -1;
            if (!inside)
                result = -1;
            if (inside && solid == 0 && split) {
                solid = SolidPart(room, mid, e, &solidAt);
                if (solid == -1) {
                    solid = 1;
                    solidAt = mid;
                }
            }
            for (const tBspBrush& brush : level.m_Brushes) {
                if (!passes(brush.m_dwContents, mask))
                    continue;
                tRayHit h{};
                consider(level.ClipSegmentBrush(brush, sx, ex, &h), h, 2);
                blocked |= level.ClipSegmentBrush(brush, s, e, nullptr) != 0;
            }
            for (const tBspBezier& patch : level.m_Beziers) {
                if (!(mask & 0x180))
                    continue;
                tRayHit h{};
                consider(level.ClipSegmentBezier(sx, e, patch, &h, mask & 0x100 ? 0 : 2), h, 256);
                blocked |= level.ClipSegmentBezier(s, e, patch, nullptr, mask & 0x100 ? 0 : 3) != 0;
            }
            for (const tBspInvBrush& inv : level.m_InvBrushes) {
                const bool tested = mask & 0x8 ? passes(inv.m_dwContents, mask) : (inv.m_dwContents & 0x400) != 0;
                if (!tested)
                    continue;
                tRayHit h{};
                consider(level.ClipSegmentInvBrush(sx, ex, inv, &h), h, inv.m_dwContents & 0x400 ? 4 : 2);
                if (mask & 0x8)
                    blocked |= level.ClipSegmentInvBrush(s, e, inv, nullptr) != 0;
            }
            if (inside && solid == 1) {
                tRayHit h{};
                h.m_vPoint = solidAt;
                consider(1, h, 1);
            }
            // The surface asked for a solid hit: one of the leaf's whose plane the point is at most 0.001
            // in front of, inside its bounds widened by 0.001; the sky's turns the kind into 4.
            if (result == 1 && kind == 1 && (mask & 0x4000)) {
                const tBspLeaf& leaf = level.m_Leafs[point.x > 5.12f ? 1 : 0];
                int surf = -1;
                for (int k = 0; k < leaf.m_wNumSurfs && surf < 0; ++k) {
                    const tBspSurf& f = level.m_Surfs[size_t(leaf.m_nFirstSurf + k)];
                    const tBspPlane& p = level.m_Planes[f.m_dwPlane];
                    const int u = (p.m_wType % 3 + 1) % 3, w = (p.m_wType % 3 + 2) % 3;
                    if (cBspTree::PlaneDist(p, point) <= 0.001f && point[u] >= f.m_Bounds.min[u] - 0.001f
                        && point[u] <= f.m_Bounds.max[u] + 0.001f && point[w] >= f.m_Bounds.min[w] - 0.001f
                        && point[w] <= f.m_Bounds.max[w] + 0.001f)
                        surf = leaf.m_nFirstSurf + k;
                }
                if (surf < 0)
                    result = 2;
                else if (level.m_Surfs[size_t(surf)].m_dwFlags & BSP_SURF_SKY)
                    kind = 4;
            }
            blocked |= !inside || solid == 1;

            tRayHit hit{};
            const int got = m_Level.RayHit(s, d, length, &hit, mask);
            ++hits[got + 1];
            const int clear = m_Level.Point2Point(s, e, mask);
            if (!AgreesWithEveryBrush({ s, e, mask, got, hit, clear }, { result, kind, point, best, blocked }, &grazes)) {
                ADD_FAILURE() << "segment " << i;
                return;
            }
        }
    }
    EXPECT_LT(grazes, 40);
    RecordProperty("grazes", grazes);
    // The draw exercised every answer.
    EXPECT_GT(hits[0], 100);
    EXPECT_GT(hits[1], 100);
    EXPECT_GT(hits[2], 100);
    EXPECT_GT(hits[3], 0);
}

TEST_F(BspRayTest, ClearanceWithoutAMaskIsTheSolidWalkCountedAsTheMaskedOne)
{
    const int flags = BSP_LABEL_POINT2POINT_FLAGS + 1, bsp = BSP_LABEL_POINT2POINT_BSP + 1;
    const struct
    {
        tVect3 a, b;
        int clear;
    } cases[] = {
        { tVect3(100, 100, 100), tVect3(900, 100, 100), 1 },  // through the wall brushes: no solid space
        { tVect3(100, 100, 100), tVect3(100, 600, 100), 0 },
        { tVect3(-5, 100, 100), tVect3(100, 100, 100), 0 },
        { tVect3(0.0005f, 100, 100), tVect3(100, 100, 100), 1 },  // within 0.001 of the plane
    };
    for (const auto& c : cases) {
        const uint32_t before = BspCounter(BspCurrentUser(), flags), beforeBsp = BspCounter(BspCurrentUser(), bsp);
        EXPECT_EQ(m_Level.Point2Point(c.a, c.b, 0), c.clear) << c.a.x << " " << c.b.y;
        EXPECT_EQ(BspCounter(BspCurrentUser(), flags), before + 1);
        EXPECT_EQ(BspCounter(BspCurrentUser(), bsp), beforeBsp);
        EXPECT_EQ(m_Level.Point2PointBsp(c.a, c.b), c.clear) << c.a.x << " " << c.b.y;
        EXPECT_EQ(BspCounter(BspCurrentUser(), bsp), beforeBsp + 1);
    }
    // A blocked segment with a mask: its end inside a brush, its start inside one.
    EXPECT_EQ(m_Level.Point2Point(tVect3(100, 100, 230), tVect3(230, 100, 230), 0x3), 0);
    EXPECT_EQ(m_Level.Point2Point(tVect3(230, 100, 230), tVect3(100, 100, 230), 0x3), 0);
    EXPECT_EQ(m_Level.Point2Point(tVect3(100, 100, 230), tVect3(230, 100, 230), 0x1), 1);
}

TEST_F(BspRayTest, FiveRaysShowOnTheCountersLine)
{
    // The counters and the totals the line last printed live as long as the
    // process: from counters of 0, a label the first line leaves out keeps a
    // total of some earlier test. One ray first makes the first line take it.
    for (int user = 0; user < BSP_USERS; ++user)
        BspResetUser(user);
    tRayHit hit{};
    Ray(tVect3(100, 100, 100), tVect3(100, 100, 300), 0x1, &hit);
    BspLogCounters();
    for (int i = 0; i < 5; ++i)
        Ray(tVect3(100, 100, 100), tVect3(100, 100, 300), 0x1, &hit);
    m_Log.Clear();
    BspLogCounters();
    EXPECT_EQ(m_Log.Get(), "LOG:  RayHit(in)=5\n");
}

// The trough (see the level builder): its coarse triangles lie flat at the outer
// columns' height; in full detail the strips fall to the middle column, and
// the left and right slopes face down and out.
TEST_F(BspRayTest, TheTroughIsHitFromItsFrontOnlyAndBlocksEitherWay)
{
    const tBspBezier& patch = m_Level.m_Beziers[0];
    const int cap0 = patch.m_aCaps[0].m_nSurf, strip0 = patch.m_pStrips[0].m_nSurf;
    const float slope = 0.78086881f, across = 0.62469505f;  // the slopes' unit normal: rise 60 over 75
    const struct
    {
        const char* what;
        tVect3 a, b;
        uint32_t mask;
        int result, kind;
        tVect3 point, normal;
        int surf, brush;
    } cases[] = {
        { "up, coarse", tVect3(70, 50, 257), tVect3(70, 300, 257), 0x81, 1, 256, tVect3(70, 180, 257),
          tVect3(0, -1, 0), strip0, -1 },
        { "up, full detail", tVect3(70, 50, 257), tVect3(70, 300, 257), 0x181, 1, 256, tVect3(70, 148, 257),
          tVect3(-across, -slope, 0), strip0, -1 },
        { "down onto its back: the floor", tVect3(70, 300, 257), tVect3(70, 0, 257), 0x181, 1, 2, tVect3(70, 16, 257),
          tVect3(0, 1, 0), -1, 0 },
        { "patches not asked: the ceiling", tVect3(70, 50, 257), tVect3(70, 600, 257), 0x1, 1, 2,
          tVect3(70, 496, 257), tVect3(0, -1, 0), -1, 1 },
        { "beside it", tVect3(20, 50, 257), tVect3(20, 300, 257), 0x181, 0, 0, tVect3(0, 0, 0), tVect3(0, 0, 0), -1, -1 },
        { "into the first cap", tVect3(100, 188, 150), tVect3(100, 188, 300), 0x81, 1, 256, tVect3(100, 188, 220),
          tVect3(0, 0, -1), cap0, -1 },
        { "out through the first cap", tVect3(100, 188, 300), tVect3(100, 188, 150), 0x81, 0, 0, tVect3(0, 0, 0),
          tVect3(0, 0, 0), -1, -1 },
        { "across under the slopes, full detail", tVect3(40, 150, 257), tVect3(170, 150, 257), 0x181, 1, 256,
          tVect3(67.5f, 150, 257), tVect3(-across, -slope, 0), strip0, -1 },
        { "across under the coarse triangles", tVect3(40, 150, 257), tVect3(170, 150, 257), 0x81, 0, 0,
          tVect3(0, 0, 0), tVect3(0, 0, 0), -1, -1 },
    };
    for (const auto& c : cases) {
        tRayHit hit{};
        if (HitsAsCase(c, hit) && c.kind == 256) {
            EXPECT_EQ(hit.m_nPatch, 0) << c.what;
            EXPECT_EQ(hit.m_nSurf, c.surf) << c.what;
            ExpectNear(hit.m_vNormal, c.normal, 1e-5f, c.what);
        }
    }

    // Clearance meets the triangles from either side, at the detail the mask asks.
    const struct
    {
        tVect3 a, b;
        uint32_t mask;
        int clear;
    } clearance[] = {
        { tVect3(70, 300, 257), tVect3(70, 100, 257), 0x81, 0 },
        { tVect3(70, 300, 257), tVect3(70, 100, 257), 0x1, 1 },
        { tVect3(70, 100, 257), tVect3(70, 300, 257), 0x81, 0 },
        { tVect3(40, 150, 257), tVect3(170, 150, 257), 0x181, 0 },
        { tVect3(40, 150, 257), tVect3(170, 150, 257), 0x81, 1 },
        { tVect3(20, 100, 257), tVect3(20, 300, 257), 0x181, 1 },
    };
    for (const auto& c : clearance)
        EXPECT_EQ(m_Level.Point2Point(c.a, c.b, c.mask), c.clear)
            << c.a.x << " " << c.a.y << " to " << c.b.x << " " << c.b.y << " mask " << c.mask;
}

TEST_F(BspRayTest, ClipSegmentBezierRecordsFrontCrossingsAndStopsAtAnyWithoutARecord)
{
    const tBspBezier& patch = m_Level.m_Beziers[0];
    const struct
    {
        tVect3 s, e;
        int detail;
        bool record;
        int result;
        float y;  // of the recorded point
    } cases[] = {
        { tVect3(70, 50, 257), tVect3(70, 300, 257), 2, true, 1, 180 },
        { tVect3(70, 50, 257), tVect3(70, 300, 257), 0, true, 1, 148 },
        { tVect3(70, 300, 257), tVect3(70, 50, 257), 0, true, 0, 0 },   // from behind
        { tVect3(70, 300, 257), tVect3(70, 50, 257), 0, false, 1, 0 },  // crossed all the same
        { tVect3(70, 300, 257), tVect3(70, 170, 257), 0, false, 0, 0 },  // ends above the slope
        { tVect3(70, 300, 257), tVect3(70, 170, 257), 2, false, 1, 0 },  // and below the coarse triangles
        { tVect3(70, 300, 257), tVect3(70, 180.0005f, 257), 2, false, 0, 0 },  // within 0.001 of the plane
        { tVect3(20, 50, 257), tVect3(20, 300, 257), 0, false, 0, 0 },
    };
    for (const auto& c : cases) {
        tRayHit hit{};
        hit.m_vPoint = tVect3(-1, -1, -1);
        EXPECT_EQ(m_Level.ClipSegmentBezier(c.s, c.e, patch, c.record ? &hit : nullptr, c.detail), c.result)
            << c.s.y << " to " << c.e.y << " detail " << c.detail << (c.record ? " with" : " without") << " a record";
        if (c.record && c.result == 1)
            ExpectNear(hit.m_vPoint, tVect3(c.s.x, c.y, c.s.z), 1e-3f, "the front crossing");
    }
}

TEST_F(BspRayTest, RayHit2ReportsWhereTheSegmentLeavesWhatItEntered)
{
    const tBspBrush& pillar = m_Level.m_Brushes[5];
    const tBspBrush& two = m_Level.m_Brushes[tools::kBoxTwoSidedBrush];
    const float slope = 0.78086881f, across = 0.62469505f;
    const struct
    {
        const char* what;
        tVect3 a, b;
        uint32_t mask;
        int result, entryKind, exitKind;
        tVect3 entry, exit, exitNormal;
        int exitSide;
    } cases[] = {
        { "through the pillar", tVect3(100, 100, 230), tVect3(300, 100, 230), 0x3, 1, 2, 2, tVect3(200, 100, 230),
          tVect3(260, 100, 230), tVect3(1, 0, 0), pillar.m_nFirstSide },
        { "ending inside the pillar", tVect3(100, 100, 230), tVect3(230, 100, 230), 0x3, 1, 2, -1,
          tVect3(200, 100, 230), tVect3(0, 0, 0), tVect3(0, 0, 0), -1 },
        { "two-sided, from the front", tVect3(400, 150, 150), tVect3(400, 150, 50), 0x1, 1, 2, 2, tVect3(400, 150, 100),
          tVect3(400, 150, 100), tVect3(0, 0, -1), two.m_nFirstSide + 1 },
        { "two-sided, from behind", tVect3(400, 150, 50), tVect3(400, 150, 150), 0x1, 1, 2, 2, tVect3(400, 150, 100),
          tVect3(400, 150, 100), tVect3(0, 0, 1), two.m_nFirstSide },
        { "one-sided: no way out", tVect3(250, 150, 400), tVect3(350, 150, 400), 0x1, 1, 2, -1, tVect3(300, 150, 400),
          tVect3(0, 0, 0), tVect3(0, 0, 0), -1 },
        { "across the trough", tVect3(40, 150, 257), tVect3(170, 150, 257), 0x181, 1, 256, 256,
          tVect3(67.5f, 150, 257), tVect3(142.5f, 150, 257), tVect3(across, -slope, 0), -1 },
        { "into solid space, nothing beyond", tVect3(900, 100, 50), tVect3(900, 600, 50), 0x1, 1, 1, -1,
          tVect3(900, 512, 50), tVect3(0, 0, 0), tVect3(0, 0, 0), -1 },
        { "onto the sky", tVect3(900, 100, 50), tVect3(900, 600, 50), 0x4001, 1, 4, -1, tVect3(900, 512, 50),
          tVect3(0, 0, 0), tVect3(0, 0, 0), -1 },
        { "solid space without a surface there", tVect3(510, 100, 250), tVect3(510, -50, 250), 0x4001, 2, 0, 0,
          tVect3(0, 0, 0), tVect3(0, 0, 0), tVect3(0, 0, 0), -1 },
        { "a content change without a surface there", tVect3(400, 150, 256), tVect3(800, 150, 256), 0x401, 0, 0, 0,
          tVect3(0, 0, 0), tVect3(0, 0, 0), tVect3(0, 0, 0), -1 },
    };
    for (const auto& c : cases) {
        tRayHit entry{}, exit{};
        exit.m_nKind = 77;
        ASSERT_EQ(Ray2(c.a, c.b, c.mask, &entry, &exit), c.result) << c.what;
        if (c.result != 1)
            continue;
        EXPECT_EQ(entry.m_nKind, c.entryKind) << c.what;
        ExpectNear(entry.m_vPoint, c.entry, 2e-3f, c.what);
        EXPECT_EQ(exit.m_nKind, c.exitKind) << c.what;
        if (c.exitKind == -1)
            continue;
        ExpectNear(exit.m_vPoint, c.exit, 2e-3f, c.what);
        ExpectNear(exit.m_vNormal, c.exitNormal, 1e-5f, c.what);
        EXPECT_EQ(exit.m_nLeaf, entry.m_nLeaf) << c.what;
        if (c.exitKind == 2) {
            EXPECT_EQ(exit.m_nBrush, entry.m_nBrush) << c.what;
            EXPECT_EQ(exit.m_nSide, c.exitSide) << c.what;
            EXPECT_EQ(exit.m_nSurf, m_Level.m_BrushSides[size_t(c.exitSide)].m_nSurf) << c.what;
        } else {
            EXPECT_EQ(exit.m_nPatch, 0) << c.what;
        }
    }

    // The same query answered by RayHit gives the same entry, and counts elsewhere.
    const uint32_t before = BspCounter(BspCurrentUser(), BSP_LABEL_RAY_HIT_IN_OUT + 1);
    tRayHit entry{}, exit{}, hit{};
    ASSERT_EQ(Ray2(tVect3(100, 100, 230), tVect3(300, 100, 230), 0x3, &entry, &exit), 1);
    ASSERT_EQ(Ray(tVect3(100, 100, 230), tVect3(300, 100, 230), 0x3, &hit), 1);
    EXPECT_EQ(BspCounter(BspCurrentUser(), BSP_LABEL_RAY_HIT_IN_OUT + 1), before + 1);
    EXPECT_EQ(entry.m_nBrush, hit.m_nBrush);
    EXPECT_EQ(entry.m_nSide, hit.m_nSide);
    ExpectNear(entry.m_vPoint, hit.m_vPoint, 0.0f, "entry");
}

// Two open leaves either side of a slab of solid space, x = 100 to 200, each with a wall on its face of the slab.
TEST(BspRayExit, SolidSpaceIsLeftIntoTheNextOpenLeaf)
{
    cDebugSystem::AddChannel(CH_BSP, "BSP");
    cShaderManager* shaders = g_pShaderManager;
    g_pShaderManager = nullptr;
    {
        cBspTree level;
        tools::cLevelBuilder b(level);
        const int shader = b.Shader("slab/wall");
        const tAABB far(-1000, -1000, -1000, 1000, 1000, 1000);
        b.Node(b.Plane(tVect3(1, 0, 0), 100), 1, ~int16_t(0), far);
        b.Node(b.Plane(tVect3(1, 0, 0), 200), ~int16_t(1), 0, far);
        const tVect3 westWall[4] = { tVect3(100, -50, -50), tVect3(100, 50, -50), tVect3(100, 50, 50), tVect3(100, -50, 50) };
        const tVect3 eastWall[4] = { tVect3(200, -50, -50), tVect3(200, 50, -50), tVect3(200, 50, 50), tVect3(200, -50, 50) };
        b.Leaf(tAABB(-1000, -1000, -1000, 100, 1000, 1000), 0);
        const int west = b.Quad(shader, b.Plane(tVect3(-1, 0, 0), -100), westWall);
        b.Leaf(tAABB(200, -1000, -1000, 1000, 1000, 1000), 0);
        const int east = b.Quad(shader, b.Plane(tVect3(1, 0, 0), 200), eastWall);
        std::string why;
        ASSERT_TRUE(b.Finish(why)) << why;

        const struct
        {
            uint32_t mask;
            tVect3 end;
            int exitKind, exitSurf;
        } cases[] = {
            { 0x1, tVect3(250, 10, 0), 1, -1 },
            { 0x4001, tVect3(250, 10, 0), 1, east },
            { 0x4001, tVect3(250, 90, 0), -1, -1 },  // out above the east wall: no surface there
            { 0x1, tVect3(150, 10, 0), -1, -1 },     // ending in the slab
        };
        for (const auto& c : cases) {
            const tVect3 start(50, 10, 0);
            tVect3 d(c.end.x - start.x, c.end.y - start.y, c.end.z - start.z);
            const float length = VecLength(&d);
            VecScale(&d, 1.0f / length);
            tRayHit entry{}, exit{};
            ASSERT_EQ(level.RayHit2(start, d, length, &entry, &exit, c.mask), 1) << c.mask << " " << c.end.x;
            EXPECT_EQ(entry.m_nKind, 1);
            EXPECT_EQ(entry.m_nLeaf, 0);
            EXPECT_NEAR(entry.m_vPoint.x, 100.0f, 1e-3f);
            EXPECT_EQ(entry.m_nSurf, c.mask & 0x4000 ? west : -1);
            EXPECT_EQ(exit.m_nKind, c.exitKind) << c.mask << " " << c.end.x;
            if (c.exitKind != 1)
                continue;
            EXPECT_EQ(exit.m_nLeaf, 1);
            EXPECT_NEAR(exit.m_vPoint.x, 200.0f, 1e-3f);
            EXPECT_NEAR(exit.m_vPoint.y, 10.0f, 1e-3f);
            EXPECT_EQ(exit.m_nSurf, c.exitSurf);
            ExpectNear(exit.m_vNormal, c.exitSurf < 0 ? tVect3(0, 0, 0) : tVect3(1, 0, 0), 0.0f, "exit normal");
        }
    }
    g_pShaderManager = shaders;
}

TEST_F(BspRayTest, SurfsOnSegmentListsEveryCrossingOfLeafBrushAndPatchSurfaces)
{
    const int floorA = m_Level.m_Leafs[0].m_nFirstSurf, oneSided = floorA + 1;
    const int sky = m_Level.m_Leafs[1].m_nFirstSurf + 1;
    tBspBrush& one = m_Level.m_Brushes[tools::kBoxOneSidedBrush];
    const struct
    {
        const char* what;
        tVect3 a, b;
        int capacity;
        uint32_t floorFlags, oneContents;
        std::vector<int> surfs;
    } cases[] = {
        { "down through the floor: the leaf's run, then the floor brush's side", tVect3(100, 300, 100),
          tVect3(100, 0, 100), 8, 0, 0, { floorA, floorA } },
        { "a full list ends the query", tVect3(100, 300, 100), tVect3(100, 0, 100), 1, 0, 0, { floorA } },
        { "water is skipped in the run, not on the brush", tVect3(100, 300, 100), tVect3(100, 0, 100), 8, 0x20, 0,
          { floorA } },
        { "within 0.001 of the floor: no crossing", tVect3(100, 300, 100), tVect3(100, 16.0005f, 100), 8, 0, 0, {} },
        { "through the one-sided surface", tVect3(250, 150, 400), tVect3(350, 150, 400), 8, 0, 0,
          { oneSided, oneSided } },
        // Its brush's bounds are flat in x, and the box test, without tolerance, misses them from this side.
        { "behind the one-sided surface", tVect3(350, 150, 400), tVect3(250, 150, 400), 8, 0, 0, { oneSided } },
        { "a brush of content 0x10 is passed over", tVect3(250, 150, 400), tVect3(350, 150, 400), 8, 0, 0x11,
          { oneSided } },
        { "up through the sky", tVect3(900, 300, 100), tVect3(900, 600, 100), 8, 0, 0, { sky } },
        { "the trough's surfaces are stored without geometry", tVect3(70, 50, 257), tVect3(70, 300, 257), 8, 0, 0,
          {} },
    };
    const uint32_t floorFlags = m_Level.m_Surfs[size_t(floorA)].m_dwFlags, oneContents = one.m_dwContents;
    for (const auto& c : cases) {
        m_Level.m_Surfs[size_t(floorA)].m_dwFlags = floorFlags | c.floorFlags;
        one.m_dwContents = c.oneContents ? c.oneContents : oneContents;
        std::vector<int32_t> surfs(size_t(c.capacity) + 1, -7);
        int32_t count = -1;
        m_Level.SurfsOnSegment(c.a, c.b, surfs.data(), &count, c.capacity);
        ASSERT_EQ(count, int32_t(c.surfs.size())) << c.what;
        for (size_t i = 0; i < c.surfs.size(); ++i)
            EXPECT_EQ(surfs[i], c.surfs[i]) << c.what << " [" << i << "]";
        EXPECT_EQ(surfs[size_t(c.capacity)], -7) << c.what;
    }
    m_Level.m_Surfs[size_t(floorA)].m_dwFlags = floorFlags;
    one.m_dwContents = oneContents;
}

TEST(BspRayLong, ASegmentThroughTwoThousandLeavesIsTestedToItsEnd)
{
    cDebugSystem::AddChannel(CH_BSP, "BSP");
    cShaderManager* shaders = g_pShaderManager;
    g_pShaderManager = nullptr;
    {
        tools::tRoomsPlan plan;
        plan.m_nRooms = 2001;
        plan.m_fSize = 64.0f;
        plan.m_bEveryChunk = false;
        cBspTree level;
        ASSERT_TRUE(Load(level, tools::RoomsLevel(plan)));
        const tVect3 a(1, 60, 32), b(2001 * 64 - 1, 60, 32);
        EXPECT_EQ(level.Point2Point(a, b, 0x1), 1);
        // A blocker in the last room is still found.
        EXPECT_EQ(level.Point2Point(a, tVect3(2001 * 64 - 1, -5, 32), 0x3), 0);
        std::vector<int32_t> leafs(1024);
        int32_t count = -1;
        level.SegmentLeafList(a, b, leafs.data(), &count, 1024);
        EXPECT_EQ(count, 1024);
        EXPECT_EQ(leafs[1023], 1023);
    }
    g_pShaderManager = shaders;
}

namespace {

class BoxRoomsRays : public ::testing::Test
{
protected:
    BoxRoomsRays()
    {
        cDebugSystem::AddChannel(CH_BSP, "BSP");
        EXPECT_TRUE(tools::MakeBoxRooms(m_Level, m_Why)) << m_Why;
    }

    test::cLogCapture m_Log;
    cBspTree m_Level;
    std::string m_Why;
};

void AddHit(test::cDigests& d, int result, const tRayHit& hit)
{
    d.Add(result);
    if (result != 1)
        return;
    d.Add(hit.m_nKind);
    d.Add(hit.m_vPoint);
    d.Add(hit.m_nBrush);
    d.Add(hit.m_nSide);
    d.Add(hit.m_nLeaf);
}

} // namespace

// The walk against the plain one on the tables under the ray tolerance: RayHit,
// RayHit2's entry and exit; Point2Point's answers against their recording.
TEST_F(BoxRoomsRays, TheSegmentsAnswerAsThePlainWalkWithinTheTolerance)
{
    const std::vector<tools::tBoxRoomsSegment> segments = tools::BoxRoomsSegments(m_Level, 4096);
    test::cDigests clear;
    int hits = 0, exits = 0, differ = 0;
    for (const tools::tBoxRoomsSegment& seg : segments) {
        const tVect3 end(seg.m_Start.x + seg.m_Dir.x * seg.m_fLength, seg.m_Start.y + seg.m_Dir.y * seg.m_fLength,
                         seg.m_Start.z + seg.m_Dir.z * seg.m_fLength);
        tRayHit hit{}, want{};
        const int got = m_Level.RayHit(seg.m_Start, seg.m_Dir, seg.m_fLength, &hit, RAYMASK_BRUSHES);
        const int wanted = test::PlainRayHit(m_Level, seg.m_Start, seg.m_Dir, seg.m_fLength, &want, RAYMASK_BRUSHES);
        tRayHit entry{}, exit{}, wantEntry{}, wantExit{};
        const int both = m_Level.RayHit2(seg.m_Start, seg.m_Dir, seg.m_fLength, &entry, &exit, RAYMASK_BRUSHES);
        const int wantBoth =
            test::PlainRayHit2(m_Level, seg.m_Start, seg.m_Dir, seg.m_fLength, &wantEntry, &wantExit, RAYMASK_BRUSHES);
        const auto exitOf = [](int r, const tRayHit& e) { return r == 1 && e.m_nKind != -1 ? 1 : 0; };
        const std::string why[] = {
            test::RayAnswersDiffer(got, hit, wanted, want, seg.m_Start, seg.m_fLength),
            test::RayAnswersDiffer(both, entry, wantBoth, wantEntry, seg.m_Start, seg.m_fLength),
            test::RayAnswersDiffer(exitOf(both, exit), exit, exitOf(wantBoth, wantExit), wantExit, seg.m_Start,
                                   seg.m_fLength),
        };
        for (const std::string& w : why)
            if (!w.empty() && ++differ <= 8)
                ADD_FAILURE() << "segment " << &seg - segments.data() << " " << w;
        hits += got == 1 && hit.m_nKind == RAYHIT_BRUSH;
        exits += exitOf(both, exit);
        clear.Add(m_Level.Point2Point(seg.m_Start, end, RAYMASK_BRUSHES));
        clear.EndAnswer();
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(hits, int(segments.size()) / 10);
    EXPECT_GT(exits, int(segments.size()) / 10);
    EXPECT_EQ(test::ReferenceMismatch(clear, TOLVAR_SOURCE_DIR "/tests/engine/world/bsp/data/BoxRoomsClear.hex"), "");
}

// The tolerance refuses what lies beyond it: each planted fault on a brush hit is told.
TEST_F(BoxRoomsRays, TheToleranceRefusesAnAnswerBeyondIt)
{
    const std::vector<tools::tBoxRoomsSegment> segments = tools::BoxRoomsSegments(m_Level, 64);
    const tools::tBoxRoomsSegment* found = nullptr;
    tRayHit hit{};
    for (const tools::tBoxRoomsSegment& seg : segments)
        if (m_Level.RayHit(seg.m_Start, seg.m_Dir, seg.m_fLength, &hit, RAYMASK_BRUSHES) == 1 && hit.m_nKind == RAYHIT_BRUSH) {
            found = &seg;
            break;
        }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(test::RayAnswersDiffer(1, hit, 1, hit, found->m_Start, found->m_fLength), "");
    const struct
    {
        const char* what;
        int result;
        tVect3 move, tilt;
    } plants[] = {
        { "a hit moved by 1e-3 m", 1, tVect3(1e-3f, 0, 0), tVect3(0, 0, 0) },
        { "a hit moved by 1e-3 m along the segment", 1,
          tVect3(found->m_Dir.x * 1e-3f, found->m_Dir.y * 1e-3f, found->m_Dir.z * 1e-3f), tVect3(0, 0, 0) },
        { "a normal tilted by 1e-4", 1, tVect3(0, 0, 0), tVect3(1e-4f, 1e-4f, 1e-4f) },
        { "a hit answered as a miss", 0, tVect3(0, 0, 0), tVect3(0, 0, 0) },
    };
    for (const auto& plant : plants) {
        tRayHit wrong = hit;
        wrong.m_vPoint = tVect3(hit.m_vPoint.x + plant.move.x, hit.m_vPoint.y + plant.move.y, hit.m_vPoint.z + plant.move.z);
        wrong.m_vNormal = tVect3(hit.m_vNormal.x + plant.tilt.x, hit.m_vNormal.y + plant.tilt.y, hit.m_vNormal.z + plant.tilt.z);
        EXPECT_NE(test::RayAnswersDiffer(plant.result, wrong, 1, hit, found->m_Start, found->m_fLength), "") << plant.what;
    }
}

// The walk reads copies of the level's tables, made on the first query: a level
// scaled after its first queries answers as one scaled before any.
TEST_F(BoxRoomsRays, AScaledLevelAnswersAsOneScaledBeforeItsFirstQuery)
{
    const std::vector<tools::tBoxRoomsSegment> segments = tools::BoxRoomsSegments(m_Level, 256);
    auto answers = [&](cBspTree& level, float scale) {
        test::cDigests digests;
        for (const tools::tBoxRoomsSegment& seg : segments) {
            const tVect3 start(seg.m_Start.x * scale, seg.m_Start.y * scale, seg.m_Start.z * scale);
            const float length = seg.m_fLength * scale;
            const tVect3 end(start.x + seg.m_Dir.x * length, start.y + seg.m_Dir.y * length, start.z + seg.m_Dir.z * length);
            tRayHit hit{};
            AddHit(digests, level.RayHit(start, seg.m_Dir, length, &hit, RAYMASK_BRUSHES), hit);
            digests.Add(level.Point2Point(start, end, RAYMASK_BRUSHES));
            digests.EndAnswer();
        }
        return digests;
    };
    const test::cDigests before = answers(m_Level, 1.0f);
    m_Level.Scale(2.0f);
    cBspTree fresh;
    ASSERT_TRUE(tools::MakeBoxRooms(fresh, m_Why)) << m_Why;
    fresh.Scale(2.0f);
    const test::cDigests after = answers(m_Level, 2.0f), expected = answers(fresh, 2.0f);
    EXPECT_EQ(test::DifferingBlocks(after.Text(), expected.Text()), "");
    EXPECT_NE(after.Text(), before.Text());
}

// The nearest of every brush's clip and the outer box's faces, against RayHit and
// Point2Point; segments within 5 mm of where two answers part may go either way.
TEST_F(BoxRoomsRays, RandomSegmentsAgreeWithEveryBrushTestedInTurn)
{
    const tVect3 size = tools::BoxRoomsSize();
    std::mt19937 random(165);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int hits = 0, grazes = 0, tested = 0;
    for (const uint32_t mask : { 0x1u, 0x107ABDu }) {
        for (int i = 0; i < 10000; ++i) {
            const tVect3 s(unit(random) * size.x, unit(random) * size.y, unit(random) * size.z);
            tVect3 d(unit(random) - 0.5f, unit(random) - 0.5f, unit(random) - 0.5f);
            if (VecNormalize(&d) < 0.01f)
                continue;
            const float length = 0.01f + unit(random) * 20.0f;
            const tVect3 e(s.x + d.x * length, s.y + d.y * length, s.z + d.z * length);
            const tVect3 sx(s.x - d.x * 0.001f, s.y - d.y * 0.001f, s.z - d.z * 0.001f);
            const tVect3 ex(e.x + d.x * 0.001f, e.y + d.y * 0.001f, e.z + d.z * 0.001f);
            int result = 0;
            float best = 2.0f * length;
            tVect3 point(0, 0, 0);
            bool blocked = false;
            for (const tBspBrush& brush : m_Level.m_Brushes) {
                tRayHit h{};
                const int r = m_Level.ClipSegmentBrush(brush, sx, ex, &h);
                blocked |= m_Level.ClipSegmentBrush(brush, s, e, nullptr) != 0;
                if (r == -1)
                    result = -1;
                if (r != 1 || result == -1)
                    continue;
                const tVect3 v(h.m_vPoint.x - s.x, h.m_vPoint.y - s.y, h.m_vPoint.z - s.z);
                if (VecLength(&v) < best) {
                    best = VecLength(&v);
                    point = h.m_vPoint;
                    result = 1;
                }
            }
            // Solid space beyond the outer box, whose faces are the tree's first six planes.
            tVect3 solidAt(0, 0, 0);
            const int solid = SolidPart(tAABB(0, 0, 0, size.x, size.y, size.z), s, e, &solidAt);
            if (solid == -1)
                result = -1;
            const tVect3 w(solidAt.x - s.x, solidAt.y - s.y, solidAt.z - s.z);
            if (solid == 1 && result != -1 && VecLength(&w) < best) {
                best = VecLength(&w);
                point = solidAt;
                // The rooms' leaves hold no surface: a solid hit asked for its surface finds none.
                result = mask & RAYMASK_SURFACE ? 2 : 1;
            }
            blocked |= solid != 0;

            tRayHit hit{};
            const int got = m_Level.RayHit(s, d, length, &hit, mask);
            const int clear = m_Level.Point2Point(s, e, mask);
            ++tested;
            hits += got >= 1;
            if (!AgreesWithEveryBrush({ s, e, mask, got, hit, clear }, { result, -1, point, best, blocked }, &grazes)) {
                ADD_FAILURE() << "segment " << i;
                return;
            }
        }
    }
    EXPECT_LT(grazes, tested / 200);
    EXPECT_GT(hits, tested / 10);
    EXPECT_LT(hits, tested * 99 / 100);
}

namespace {

// The node below the root's run of nodes with solid space on one side.
int BaseNode(const cBspTree& level)
{
    int n = 0;
    while (n >= 0 && (level.m_Nodes[size_t(n)].m_nFront == 0 || level.m_Nodes[size_t(n)].m_nBack == 0))
        n = level.m_Nodes[size_t(n)].m_nFront != 0 ? level.m_Nodes[size_t(n)].m_nFront : level.m_Nodes[size_t(n)].m_nBack;
    return n;
}

// Every node below the base on a sloped plane of its own, leaning either way on each axis.
void SlopeTheNodes(cBspTree& level, int base)
{
    for (size_t i = size_t(base); i < level.m_Nodes.size(); ++i) {
        const tBspPlane old = level.m_Planes[level.m_Nodes[i].m_wPlane];
        const float lean = i % 2 ? 0.35f : -0.35f;
        tVect3 n = old.m_vNormal.x != 0.0f ? tVect3(1.0f, lean * 0.3f, lean) : tVect3(lean, -lean * 0.3f, 1.0f);
        VecNormalize(&n);
        const tVect3 at = old.m_vNormal.x != 0.0f ? tVect3(old.m_fDist, 2.0f, 96.0f) : tVect3(96.0f, 2.0f, old.m_fDist);
        tBspPlane plane{ n, VecDot(&n, &at), 3, 0 };
        for (int k = 0; k < 3; ++k)
            plane.m_wSignBits |= uint16_t(n[k] < 0.0f ? 1u << k : 0u);
        level.m_Nodes[i].m_wPlane = uint16_t(level.m_Planes.size());
        level.m_Planes.push_back(plane);
    }
}

} // namespace

// The walk goes on below the base from the node both of a segment's ends
// lead to, by a grid made over the base's box: any box gives the answers of
// the walk through every node (a base without a box has no grid), for axial
// and sloped nodes, for ends outside the box, on its cells' faces and on the
// nodes' planes, and for ends that are not numbers.
TEST_F(BoxRoomsRays, WalksGoingOnBelowTheBaseAnswerAsWalksThroughEveryNode)
{
    const tVect3 size = tools::BoxRoomsSize();
    struct tCase
    {
        const char* m_pName;
        bool m_bSloped;
        tAABB m_Box;  // the base's box, in the level's size
    } cases[] = {
        { "as built", false, tAABB(-1, -1, -1, -1, -1, -1) },
        { "a corner", false, tAABB(0.1f, 0.2f, 0.3f, 0.45f, 0.6f, 0.4f) },
        { "ten times", false, tAABB(-4.5f, -4.5f, -4.5f, 5.5f, 5.5f, 5.5f) },
        { "flat", false, tAABB(0.0f, 0.5f, 0.0f, 1.0f, 0.5f, 1.0f) },
        { "sloped, as built", true, tAABB(-1, -1, -1, -1, -1, -1) },
        { "sloped, off by a third", true, tAABB(0.33f, -0.1f, 0.21f, 1.33f, 0.9f, 1.21f) },
    };
    std::mt19937 random(1651);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<std::pair<tVect3, tVect3>> segments;
    for (int i = 0; i < 3000; ++i) {
        // Starts over the level and a little beyond it; some on the rooms' planes.
        tVect3 s((unit(random) * 1.1f - 0.05f) * size.x, (unit(random) * 1.2f - 0.1f) * size.y,
                 (unit(random) * 1.1f - 0.05f) * size.z);
        if (i % 5 == 0)
            s.x = 12.0f * float(int(unit(random) * 16.0f));
        if (i % 7 == 0)
            s.z = 12.0f * float(int(unit(random) * 16.0f));
        tVect3 d(unit(random) - 0.5f, (unit(random) - 0.5f) * (i % 3 ? 0.2f : 1.0f), unit(random) - 0.5f);
        VecNormalize(&d);
        const float length = i % 11 == 0 ? 0.001f : 0.05f + unit(random) * (i % 4 ? 12.0f : 60.0f);
        segments.push_back({ s, tVect3(s.x + d.x * length, s.y + d.y * length, s.z + d.z * length) });
    }
    const float nan = std::nanf("");
    segments.push_back({ tVect3(nan, 1.0f, 1.0f), tVect3(5.0f, 1.0f, 5.0f) });
    segments.push_back({ tVect3(5.0f, 1.0f, 5.0f), tVect3(5.0f, nan, 7.0f) });

    auto answers = [&](cBspTree& level) {
        test::cDigests digests;
        for (const auto& [s, e] : segments) {
            tVect3 d(e.x - s.x, e.y - s.y, e.z - s.z);
            const float length = VecLength(&d);
            if (length > 0.0f)
                VecScale(&d, 1.0f / length);
            for (const uint32_t mask : { 0x1u, 0x107ABDu }) {
                tRayHit hit{};
                AddHit(digests, level.RayHit(s, d, length, &hit, mask), hit);
                tRayHit entry{}, exit{};
                const int both = level.RayHit2(s, d, length, &entry, &exit, mask);
                AddHit(digests, both, entry);
                AddHit(digests, both == 1 && exit.m_nKind != -1 ? 1 : 0, exit);
                digests.Add(level.Point2Point(s, e, mask));
            }
            digests.EndAnswer();
        }
        return digests;
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        cBspTree gridded, plain;
        ASSERT_TRUE(tools::MakeBoxRooms(gridded, m_Why)) << m_Why;
        ASSERT_TRUE(tools::MakeBoxRooms(plain, m_Why)) << m_Why;
        const int base = BaseNode(plain);
        ASSERT_GT(base, 0);
        if (c.m_bSloped) {
            SlopeTheNodes(gridded, base);
            SlopeTheNodes(plain, base);
        }
        if (c.m_Box.min.x >= 0.0f || c.m_Box.max.x >= 0.0f)
            gridded.m_Nodes[size_t(base)].m_Bounds =
                tAABB(c.m_Box.min.x * size.x, c.m_Box.min.y * size.y, c.m_Box.min.z * size.z, c.m_Box.max.x * size.x,
                      c.m_Box.max.y * size.y, c.m_Box.max.z * size.z);
        plain.m_Nodes[size_t(base)].m_Bounds = tAABB(0, 0, 0, 0, 0, 0);
        const test::cDigests got = answers(gridded), expected = answers(plain);
        EXPECT_EQ(test::DifferingBlocks(got.Text(), expected.Text()), "");
    }
}

namespace {

// The walk's rule from the base for the segment: the nodes it passes before
// it cuts the segment or meets solid space, and the node or leaf it stops at.
std::vector<int> WalkedNodes(const tBspRayLayout& layout, int base, const tVect3& s, const tVect3& e)
{
    std::vector<int> passed;
    int n = base;
    while (true) {
        passed.push_back(n);
        if (n < 0)
            return passed;
        const tBspRayLayout::tNode& node = layout.m_Nodes[size_t(n)];
        const float d1 = cBspTree::PlaneDist(node.m_Plane, s), d2 = cBspTree::PlaneDist(node.m_Plane, e);
        const bool front = d1 > -0.001f && d2 > -0.001f, back = d1 < 0.001f && d2 < 0.001f;
        const int child = front ? node.m_nFront : (back ? node.m_nBack : 0);
        if (child == 0)
            return passed;
        n = child;
    }
}

} // namespace

// The grid's answers where rounding decides: boxes whose faces lie within a
// few millimetres of a node's plane, either side, and ends next to the
// cells' faces. Every pair of points in a box passes the node the box
// descends to, and every segment the node its ends' cells give.
TEST_F(BoxRoomsRays, TheEntryGridNeverSkipsANodeWhereTheWalkWouldCut)
{
    for (const bool sloped : { false, true }) {
        SCOPED_TRACE(sloped ? "sloped" : "axial");
        cBspTree level;
        ASSERT_TRUE(tools::MakeBoxRooms(level, m_Why)) << m_Why;
        const int base = BaseNode(level);
        if (sloped)
            SlopeTheNodes(level, base);
        tBspRayLayout layout;
        for (const tBspNode& node : level.m_Nodes)
            layout.m_Nodes.push_back({ level.m_Planes[node.m_wPlane], node.m_nFront, node.m_nBack });
        layout.MakeEntryGrid(level.m_Leafs.size(), level.m_Nodes);
        const tBspRayLayout::tEntryGrid& grid = layout.m_Entry;
        ASSERT_EQ(grid.m_nBase, base);
        std::mt19937 random(4122);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        const tVect3 size = tools::BoxRoomsSize();
        auto onPath = [&](int entry, const tVect3& s, const tVect3& e) {
            const std::vector<int> passed = WalkedNodes(layout, base, s, e);
            return std::find(passed.begin(), passed.end(), entry) != passed.end();
        };
        int skipped = 0, deep = 0;
        for (int i = 0; i < 20000 && skipped < 5; ++i) {
            // A small box with a face or its middle within 3 mm of a node's plane.
            const tBspPlane& plane = layout.m_Nodes[size_t(base) + size_t(i) % (layout.m_Nodes.size() - size_t(base))].m_Plane;
            tVect3 at(unit(random) * size.x, unit(random) * size.y, unit(random) * size.z);
            const float off = cBspTree::PlaneDist(plane, at) + (unit(random) - 0.5f) * 0.006f;
            at = tVect3(at.x - plane.m_vNormal.x * off, at.y - plane.m_vNormal.y * off, at.z - plane.m_vNormal.z * off);
            const tVect3 half(unit(random) * 0.004f, unit(random) * 0.004f, unit(random) * 0.004f);
            const tAABB box(at.x - (i % 3 ? 0.0f : half.x), at.y - half.y, at.z - (i % 2 ? 0.0f : half.z), at.x + half.x,
                            at.y + half.y, at.z + half.z);
            const int entry = layout.DescendBox(base, box);
            deep += entry != base;
            for (int k = 0; k < 8; ++k) {
                auto corner = [&](int c) {
                    return tVect3(c & 1 ? box.max.x : box.min.x, c & 2 ? box.max.y : box.min.y, c & 4 ? box.max.z : box.min.z);
                };
                if (!onPath(entry, corner(k), corner(7 - k))) {
                    ADD_FAILURE() << "box " << i << " corners " << k << " and " << 7 - k;
                    ++skipped;
                }
            }
            // Ends beside two cells' faces, a hair either side.
            tVect3 s, e;
            for (int axis = 0; axis < 3; ++axis) {
                const float face = grid.m_afLow[axis] + float(int(unit(random) * float(grid.m_anCells[axis]))) / grid.m_afInv[axis];
                const float hair = (unit(random) - 0.5f) * 1e-4f;
                s[axis] = axis == i % 3 ? face + hair : at[axis] + (unit(random) - 0.5f) * 0.01f;
                e[axis] = axis == (i + 1) % 3 ? face - hair : at[axis] + (unit(random) - 0.5f) * 2.0f;
            }
            for (const tVect3& p : { s, e }) {
                const int index = grid.CellIndex(p);
                const tAABB cell = index < 0 ? tAABB() : grid.CellBox(index);
                if (index >= 0 && !(p.x >= cell.min.x && p.x <= cell.max.x && p.y >= cell.min.y && p.y <= cell.max.y
                                 && p.z >= cell.min.z && p.z <= cell.max.z)) {
                    ADD_FAILURE() << "cell " << index << " does not hold " << p.x << " " << p.y << " " << p.z;
                    ++skipped;
                }
            }
            if (!onPath(grid.Entry(s, e), s, e)) {
                ADD_FAILURE() << "segment " << i << " from " << s.x << " " << s.y << " " << s.z << " to " << e.x << " " << e.y
                              << " " << e.z;
                ++skipped;
            }
        }
        // Most boxes go below the base: the grid is in use.
        EXPECT_GT(deep, 10000);
    }
}
