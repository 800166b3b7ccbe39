// The mesh's segment queries on stored and posed vertices, the ray record and
// the horizontal side test.

#include "engine/model/MeshRay.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <random>

#include "engine/core/math/Matrix.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/ModelUtil.h"
#include "support/RayMesh.h"

namespace {

using test::cRayMesh;

constexpr uint16_t LIST = cMesh::PRIM_TRILIST;
constexpr uint16_t STRIP = cMesh::PRIM_TRISTRIP;

void ExpectNear(const tVect3& a, const tVect3& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

// Unit right triangles at the given depths, each facing -z (towards a start below them).
std::vector<tVect3> Layers(std::initializer_list<float> depths)
{
    std::vector<tVect3> out;
    for (float z : depths)
        for (const tVect3& p : { tVect3(0, 0, z), tVect3(0, 1, z), tVect3(1, 0, z) })
            out.push_back(p);
    return out;
}

const tVect3 kUp(0.2f, 0.2f, 0.0f), kUpEnd(0.2f, 0.2f, 5.0f);
const tVect3 kUnset(7, 7, 7);

} // namespace

TEST(MeshRay, NearerOfTwoCrossedTrianglesWhateverTheirOrder)
{
    // Vertices 0-2 at z = 1, 3-5 at z = 2.
    for (const auto& order : { std::vector<uint16_t>{ 0, 1, 2, 3, 4, 5 }, std::vector<uint16_t>{ 3, 4, 5, 0, 1, 2 } }) {
        cRayMesh mesh(Layers({ 1, 2 }), { { LIST, order } });
        tVect3 hit = kUnset, normal = kUnset;
        ASSERT_EQ(mesh.RayHit(kUp, kUpEnd, &hit, &normal, nullptr), 1) << order[0];
        ExpectNear(hit, tVect3(0.2f, 0.2f, 1.0f), "hit");
        // Not normalised: the cross product of the unit triangle's edges.
        ExpectNear(normal, tVect3(0, 0, -1), "normal");
        EXPECT_EQ(mesh.Point2Point(kUp, kUpEnd, nullptr), 0);
    }
}

TEST(MeshRay, BackSideMissesAndLeavesTheOutputs)
{
    cRayMesh mesh(Layers({ 1 }), { { LIST, { 0, 1, 2 } } });
    tVect3 hit = kUnset, normal = kUnset;
    EXPECT_EQ(mesh.RayHit(kUpEnd, kUp, &hit, &normal, nullptr), 0);
    ExpectNear(hit, kUnset, "hit");
    ExpectNear(normal, kUnset, "normal");
    EXPECT_EQ(mesh.Point2Point(kUpEnd, kUp, nullptr), 1);
    // A segment past the triangle is clear, one through it is not.
    EXPECT_EQ(mesh.Point2Point(tVect3(2, 2, 0), tVect3(2, 2, 5), nullptr), 1);
    EXPECT_EQ(mesh.Point2Point(kUp, kUpEnd, nullptr), 0);
}

TEST(MeshRay, OddStripTrianglesAreTestedReversed)
{
    // The strip's second triangle (1, 2, 3) as stored faces +z; reversed it faces -z like the first.
    cRayMesh mesh({ tVect3(0, 0, 1), tVect3(0, 1, 1), tVect3(1, 0, 1), tVect3(1, 1, 1) }, { { STRIP, { 0, 1, 2, 3 } } });
    tVect3 hit, normal;
    ASSERT_EQ(mesh.RayHit(tVect3(0.8f, 0.8f, 0), tVect3(0.8f, 0.8f, 5), &hit, &normal, nullptr), 1);
    ExpectNear(hit, tVect3(0.8f, 0.8f, 1), "hit");
    ExpectNear(normal, tVect3(0, 0, -1), "normal");
    EXPECT_EQ(mesh.RayHit(tVect3(0.8f, 0.8f, 5), tVect3(0.8f, 0.8f, 0), &hit, &normal, nullptr), 0);
    EXPECT_EQ(mesh.Point2Point(tVect3(0.8f, 0.8f, 0), tVect3(0.8f, 0.8f, 5), nullptr), 0);
}

TEST(MeshRay, DegenerateTrianglesNeitherHitNorBlock)
{
    // A joining strip and a list triangle that repeat an index.
    cRayMesh mesh(Layers({ 1 }), { { STRIP, { 0, 0, 1, 1 } }, { LIST, { 0, 1, 1 } } });
    tVect3 hit, normal;
    EXPECT_EQ(mesh.RayHit(tVect3(0, 0.5f, 0), tVect3(0, 0.5f, 5), &hit, &normal, nullptr), 0);
    EXPECT_EQ(mesh.Point2Point(tVect3(0, 0.5f, 0), tVect3(0, 0.5f, 5), nullptr), 1);
}

TEST(MeshRay, SegmentEndingOnATriangleHitsAtItsEnd)
{
    cRayMesh mesh(Layers({ 1 }), { { LIST, { 0, 1, 2 } } });
    const tVect3 end(0.2f, 0.2f, 1.0f);
    tVect3 hit, normal;
    ASSERT_EQ(mesh.RayHit(kUp, end, &hit, &normal, nullptr), 1);
    EXPECT_EQ(hit.x, end.x);
    EXPECT_EQ(hit.y, end.y);
    EXPECT_EQ(hit.z, end.z);
}

TEST(MeshRay, MeshWithoutBonesOrWithAMissingBoneIsSkipped)
{
    for (const auto& lut : { std::vector<uint16_t>{}, std::vector<uint16_t>{ cMesh::NO_BONE },
                             std::vector<uint16_t>{ 0, cMesh::NO_BONE } }) {
        cRayMesh mesh(Layers({ 1 }), { { LIST, { 0, 1, 2 } } }, lut);
        cBoneStatic bone;
        cBoneStatic* bones[1] = { &bone };
        tVect3 hit = kUnset, normal = kUnset;
        EXPECT_EQ(mesh.RayHit(kUp, kUpEnd, &hit, &normal, bones), 0) << lut.size();
        EXPECT_EQ(mesh.Point2Point(kUp, kUpEnd, bones), 1) << lut.size();
        ExpectNear(hit, kUnset, "hit");
    }
}

TEST(MeshRay, GroupsOfOtherTypesYieldNothingAndLeaveTheRestInPlace)
{
    // A group of type 3 before the list: its indices are passed over, not walked.
    cRayMesh mesh(Layers({ 1, 2 }), { { 3, { 0, 1 } }, { LIST, { 3, 4, 5 } } });
    tVect3 hit, normal;
    ASSERT_EQ(mesh.RayHit(kUp, kUpEnd, &hit, &normal, nullptr), 1);
    EXPECT_FLOAT_EQ(hit.z, 2.0f);
}

namespace {

// The whole walk, as the queries must answer: every triangle in index order,
// the segment shortened at each hit.
int WalkedHit(cMesh& mesh, const tVect3& start, const tVect3& end, tVect3* hit, tVect3* normal, bool* blocked)
{
    tVect3 current = end;
    int found = 0;
    *blocked = false;
    uint32_t at = 0;
    for (uint16_t g = 0; g < mesh.m_wGroupCount; ++g) {
        const tPrimGroup& group = mesh.m_pGroups[g];
        const bool strip = group.m_wType == STRIP;
        const int count = strip ? group.m_wCount - 2 : group.m_wCount / 3;
        for (int k = 0; k < count; ++k) {
            const uint16_t* p = mesh.m_pIndices + at + (strip ? k : 3 * k);
            uint16_t a = p[0], b = p[1], c = p[2];
            if (strip && (k & 1))
                std::swap(a, c);
            if (a == b || b == c || a == c)
                continue;
            const tVect3 *ka = mesh.GetVertPos(a), *kb = mesh.GetVertPos(b), *kc = mesh.GetVertPos(c);
            *blocked = *blocked || RayHitTriangle(&start, &end, ka, kb, kc);
            if (RayHitTriangle(&start, &current, ka, kb, kc, hit, normal)) {
                found = 1;
                current = *hit;
            }
        }
        at += group.m_wCount;
    }
    return found;
}

} // namespace

TEST(MeshRay, AnswersAsTheWholeWalkOnRandomMeshes)
{
    std::mt19937 random(47);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::uniform_int_distribution<int> pick(0, 39);
    int hits = 0, blocks = 0;
    for (int m = 0; m < 8; ++m) {
        std::vector<tVect3> points;
        for (int i = 0; i < 40; ++i)
            points.push_back(tVect3(u(random), u(random), u(random)));
        std::vector<uint16_t> list, strip;
        for (int i = 0; i < 3 * 60; ++i)
            list.push_back(uint16_t(pick(random)));
        for (int i = 0; i < 42; ++i)
            strip.push_back(uint16_t(pick(random)));
        cRayMesh mesh(points, { { LIST, list }, { STRIP, strip } });
        for (int r = 0; r < 200; ++r) {
            const tVect3 start(2 * u(random), 2 * u(random), 2 * u(random)), end(2 * u(random), 2 * u(random), 2 * u(random));
            tVect3 expectedHit = kUnset, expectedNormal = kUnset, hit = kUnset, normal = kUnset;
            bool blocked = false;
            const int expected = WalkedHit(mesh, start, end, &expectedHit, &expectedNormal, &blocked);
            ASSERT_EQ(mesh.RayHit(start, end, &hit, &normal, nullptr), expected) << m << " " << r;
            ASSERT_EQ(mesh.Point2Point(start, end, nullptr), blocked ? 0 : 1) << m << " " << r;
            // Bit for bit: the same triangles in the same order.
            EXPECT_EQ(memcmp(&hit, &expectedHit, sizeof hit), 0) << m << " " << r;
            EXPECT_EQ(memcmp(&normal, &expectedNormal, sizeof normal), 0) << m << " " << r;
            hits += expected;
            blocks += blocked;
        }
        // Moved, the mesh answers for its new place.
        mesh.SetPositions(std::vector<tVect3>(points.size(), tVect3(9, 9, 9)));
        tVect3 hit, normal;
        EXPECT_EQ(mesh.RayHit(tVect3(-2, -2, -2), tVect3(2, 2, 2), &hit, &normal, nullptr), 0);
    }
    EXPECT_GT(hits, 200);
    EXPECT_GT(blocks, 200);
}

namespace {

// The node tests' two forms, eight lanes a register (where the processor has
// them) and four; the eight restored at the end.
struct tLaneForm
{
    const char* m_pszName;
    bool m_bWide;
};
const tLaneForm kLaneForms[] = { { "eight lanes", true }, { "four lanes", false } };

class cLaneFormScope
{
public:
    explicit cLaneFormScope(const tLaneForm& form) { SetMeshRayWideLanes(form.m_bWide); }
    ~cLaneFormScope() { SetMeshRayWideLanes(true); }
    cLaneFormScope(const cLaneFormScope&) = delete;
    cLaneFormScope& operator=(const cLaneFormScope&) = delete;
};

} // namespace

// A closed bumpy ball of 1,024 triangles in strips band by band, as models keep
// them: 10,000 segments through and past it, with each form of the node tests.
TEST(MeshRay, AnswersAsTheWholeWalkOnABallOfStrips)
{
    constexpr int AROUND = 32, BANDS = 17;
    std::vector<tVect3> points;
    for (int b = 0; b <= BANDS; ++b)
        for (int a = 0; a <= AROUND; ++a) {
            const float theta = 3.14159265f * float(b) / BANDS, phi = 6.2831853f * float(a % AROUND) / AROUND;
            const float r = 1.0f + 0.1f * std::sin(3.0f * phi) * std::sin(2.0f * theta);
            points.push_back(tVect3(r * std::sin(theta) * std::cos(phi), r * std::cos(theta), r * std::sin(theta) * std::sin(phi)));
        }
    std::vector<cRayMesh::tGroup> groups;
    for (int b = 0; b < BANDS; ++b) {
        cRayMesh::tGroup strip{ STRIP, {} };
        for (int a = 0; a <= AROUND; ++a) {
            strip.m_Indices.push_back(uint16_t(b * (AROUND + 1) + a));
            strip.m_Indices.push_back(uint16_t((b + 1) * (AROUND + 1) + a));
        }
        groups.push_back(strip);
    }
    cRayMesh mesh(points, groups);
    for (const tLaneForm& form : kLaneForms) {
        cLaneFormScope scope(form);
        std::mt19937 random(165);
        std::uniform_real_distribution<float> u(-2.0f, 2.0f);
        int hits = 0, blocks = 0;
        for (int r = 0; r < 10000; ++r) {
            const tVect3 start(u(random), u(random), u(random)), end(u(random), u(random), u(random));
            tVect3 expectedHit = kUnset, expectedNormal = kUnset, hit = kUnset, normal = kUnset;
            bool blocked = false;
            const int expected = WalkedHit(mesh, start, end, &expectedHit, &expectedNormal, &blocked);
            ASSERT_EQ(mesh.RayHit(start, end, &hit, &normal, nullptr), expected) << form.m_pszName << " " << r;
            ASSERT_EQ(mesh.Point2Point(start, end, nullptr), blocked ? 0 : 1) << form.m_pszName << " " << r;
            ASSERT_EQ(memcmp(&hit, &expectedHit, sizeof hit), 0) << form.m_pszName << " " << r;
            ASSERT_EQ(memcmp(&normal, &expectedNormal, sizeof normal), 0) << form.m_pszName << " " << r;
            hits += expected;
            blocks += blocked;
        }
        EXPECT_GT(hits, 1000) << form.m_pszName;
        EXPECT_GT(blocks, 2000) << form.m_pszName;
    }
}

namespace {

// Whether the mesh answers every segment as the whole walk does, to the bit;
// the segments' hits and blocks are added to *hits and *blocks.
::testing::AssertionResult AnswersAsTheWalk(cMesh& mesh, const std::vector<std::pair<tVect3, tVect3>>& segments,
                                            int* hits = nullptr, int* blocks = nullptr)
{
    for (size_t i = 0; i < segments.size(); ++i) {
        const tVect3 &start = segments[i].first, &end = segments[i].second;
        tVect3 expectedHit = kUnset, expectedNormal = kUnset, hit = kUnset, normal = kUnset;
        bool blocked = false;
        const int expected = WalkedHit(mesh, start, end, &expectedHit, &expectedNormal, &blocked);
        if (mesh.RayHit(start, end, &hit, &normal, nullptr) != expected ||
            memcmp(&hit, &expectedHit, sizeof hit) != 0 || memcmp(&normal, &expectedNormal, sizeof normal) != 0)
            return ::testing::AssertionFailure() << "segment " << i << ": hit " << hit.x << "," << hit.y << "," << hit.z
                                                 << " where the walk hits " << expectedHit.x << "," << expectedHit.y
                                                 << "," << expectedHit.z;
        if (mesh.Point2Point(start, end, nullptr) != (blocked ? 0 : 1))
            return ::testing::AssertionFailure() << "segment " << i << ": clear-line answer";
        if (hits)
            *hits += expected;
        if (blocks)
            *blocks += blocked;
    }
    return ::testing::AssertionSuccess();
}

} // namespace

// A hit far along the segment met first in walk order shortens the segment the
// nearer hit's point is then computed on, which gives that point its bits: the
// index must test the two in walk order, whichever of them it reaches first.
TEST(MeshRay, FarHitMetFirstInWalkOrderShortensTheNearerOnesSegment)
{
    // Two large tilted triangles facing a start below them, the far one at about z = 3, the near one at z = 1.
    const std::vector<tVect3> points = { tVect3(-3.1f, -2.9f, 3.3f),  tVect3(-2.7f, 3.2f, 2.6f),
                                         tVect3(3.3f, -3.1f, 2.9f),   tVect3(-3.3f, -3.2f, 1.17f),
                                         tVect3(-3.1f, 3.3f, 0.71f),  tVect3(3.2f, -2.9f, 1.43f) };
    std::mt19937 random(12);
    std::uniform_real_distribution<float> u(-0.6f, 0.6f);
    std::vector<std::pair<tVect3, tVect3>> segments;
    for (int i = 0; i < 200; ++i)
        segments.push_back({ tVect3(u(random), u(random), -1.0f + u(random)), tVect3(u(random), u(random), 5.0f) });
    const struct
    {
        const char* m_pszOrder;
        std::vector<uint16_t> m_Indices;
    } orders[] = { { "far first", { 0, 1, 2, 3, 4, 5 } }, { "near first", { 3, 4, 5, 0, 1, 2 } } };
    for (const auto& order : orders) {
        cRayMesh mesh(points, { { LIST, order.m_Indices } });
        EXPECT_TRUE(AnswersAsTheWalk(mesh, segments)) << order.m_pszOrder;
    }
    // The fixture shows the order: some near hit's bits differ from the near triangle's own on the whole segment.
    int differ = 0;
    for (const auto& [start, end] : segments) {
        tVect3 own, far;
        if (RayHitTriangle(&start, &end, &points[3], &points[4], &points[5], &own, nullptr) &&
            RayHitTriangle(&start, &end, &points[0], &points[1], &points[2], &far, nullptr)) {
            tVect3 chained;
            RayHitTriangle(&start, &far, &points[3], &points[4], &points[5], &chained, nullptr);
            differ += memcmp(&own, &chained, sizeof own) != 0;
        }
    }
    EXPECT_GT(differ, 0);
}

// Flat triangles on the grid lines of z = 1, met by segments aimed at their
// shared edges and corners, where a hit point's rounding can carry it out of
// its triangle's exact box; and segments across more triangles than the index
// gathers at once, which it then answers by the whole walk.
TEST(MeshRay, AnswersAsTheWalkOnEdgesCornersAndCrowdedSegments)
{
    struct
    {
        const char* m_pszName;
        int m_nLayers;  // grids of 4 x 4 quads stacked 0.003 apart
        int m_nSegments;
    } cases[] = { { "one grid", 1, 2000 }, { "crowded", 300, 100 } };
    for (const auto& c : cases) {
        std::vector<tVect3> points;
        cRayMesh::tGroup list{ LIST, {} };
        for (int layer = 0; layer < c.m_nLayers; ++layer) {
            // Layers in shuffled walk order: the far ones first.
            const float z = 1.0f + 0.003f * float((layer * 17) % c.m_nLayers);
            const uint16_t base = uint16_t(points.size());
            for (int y = 0; y <= 4; ++y)
                for (int x = 0; x <= 4; ++x)
                    points.push_back(tVect3(0.3f * float(x) + 0.1f, 0.7f * float(y) - 0.2f, z));
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) {
                    const uint16_t a = uint16_t(base + y * 5 + x), b = uint16_t(a + 1), d = uint16_t(a + 5),
                                   e = uint16_t(a + 6);
                    for (uint16_t i : { a, d, b, b, d, e })
                        list.m_Indices.push_back(i);
                }
        }
        cRayMesh mesh(points, { list });
        std::mt19937 random(31);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        std::uniform_int_distribution<int> grid(0, 4), edge(0, 2);
        std::vector<std::pair<tVect3, tVect3>> segments;
        for (int i = 0; i < c.m_nSegments; ++i) {
            // A corner, a point on a grid line or one on a diagonal, carried on past z = 1.
            const float gx = float(grid(random)), gy = float(grid(random)), f = 0.5f + 0.5f * u(random);
            const int kind = edge(random);
            const tVect3 aim(0.3f * (kind == 1 ? gx * f : gx) + 0.1f, 0.7f * (kind == 2 ? gy * f : gy) - 0.2f, 1.0f);
            const tVect3 start(aim.x + u(random), aim.y + u(random), 0.9f * u(random) - 1.0f);
            segments.push_back({ start, tVect3(start.x + 3 * (aim.x - start.x), start.y + 3 * (aim.y - start.y),
                                               start.z + 3 * (aim.z - start.z)) });
        }
        for (const tLaneForm& form : kLaneForms) {
            cLaneFormScope scope(form);
            int hits = 0;
            EXPECT_TRUE(AnswersAsTheWalk(mesh, segments, &hits)) << c.m_pszName << ", " << form.m_pszName;
            EXPECT_GT(hits, c.m_nSegments / 2) << c.m_pszName << ", " << form.m_pszName;
        }
    }
}

namespace {

// A root bone and a child bone; the mesh's triangle at z = 1 hangs on the child,
// which sits at the root's place.
class PosedMeshTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Skeleton.AddBone(m_pRoot = new cBoneStatic);
        m_Skeleton.AddBone(m_pChild = new cBoneStatic);
        m_pRoot->AddChild(m_pChild);
        m_pRoot->BuildMasks();
        m_Mesh.SetPositions(Layers({ 1 }));
        m_Mesh.m_Links = { 1, 1, 1 };
        m_Mesh.SetGroups({ { LIST, { 0, 1, 2 } } });
        m_Mesh.SetBones({ 0, 1 });
        // The triangle is flat: its bone's bound is given some depth around it.
        const tAABB around(0, 0, 0.5f, 1, 1, 1.5f);
        m_pRoot->SetInitBound_AABB(&m_Mesh.m_pBoneBoxes[0]);
        m_pChild->SetInitBound_AABB(&around);
    }
    cBoneStatic** Bones() { return m_Skeleton.GetBones(); }

    cBoneSkeleton m_Skeleton;
    cBoneStatic* m_pRoot = nullptr;
    cBoneStatic* m_pChild = nullptr;
    cRayMesh m_Mesh;
};

} // namespace

TEST_F(PosedMeshTest, HitsThePosedTriangleWhenABoneBoxIsMet)
{
    tVect3 hit, normal;
    ASSERT_EQ(m_Mesh.RayHit(kUp, kUpEnd, &hit, &normal, Bones()), 1);
    ExpectNear(hit, tVect3(0.2f, 0.2f, 1), "hit");
    ExpectNear(normal, tVect3(0, 0, -1), "normal");
    EXPECT_EQ(m_Mesh.Point2Point(kUp, kUpEnd, Bones()), 0);
    // The child lifted by 5 along z carries the triangle past the segment's end.
    const tVect3 lift(0, 0, 5);
    m_pChild->SetPosRel(&lift);
    EXPECT_EQ(m_Mesh.RayHit(kUp, kUpEnd, &hit, &normal, Bones()), 0);
    EXPECT_EQ(m_Mesh.Point2Point(kUp, kUpEnd, Bones()), 1);
}

TEST_F(PosedMeshTest, LineMissingEveryBoneBoxTestsNoTriangle)
{
    // Both bones' bounds far off the line, the triangle still on the segment.
    const tAABB away(10, 10, 0, 11, 11, 1);
    m_pRoot->SetInitBound_AABB(&away);
    m_pChild->SetInitBound_AABB(&away);
    tVect3 hit = kUnset, normal = kUnset;
    EXPECT_EQ(m_Mesh.RayHit(kUp, kUpEnd, &hit, &normal, Bones()), 0);
    EXPECT_EQ(m_Mesh.m_nPosed, 0);
    ExpectNear(hit, kUnset, "hit");
    // The clear-line test has no box gate.
    EXPECT_EQ(m_Mesh.Point2Point(kUp, kUpEnd, Bones()), 0);
}

TEST_F(PosedMeshTest, BoneBoxOfZeroExtentNeverOpensTheTrianglePass)
{
    // The child's bound is flat in z around the triangle; the root's lies far away.
    const tAABB flat(0, 0, 1, 1, 1, 1), away(10, 10, 0, 11, 11, 1);
    m_pChild->SetInitBound_AABB(&flat);
    m_pRoot->SetInitBound_AABB(&away);
    tVect3 hit, normal;
    EXPECT_EQ(m_Mesh.RayHit(kUp, kUpEnd, &hit, &normal, Bones()), 0);
    EXPECT_EQ(m_Mesh.m_nPosed, 0);
}

TEST_F(PosedMeshTest, TranslatingTheSkeletonLeavesTheNormal)
{
    tVect3 hit, normal;
    ASSERT_EQ(m_Mesh.RayHit(kUp, kUpEnd, &hit, &normal, Bones()), 1);
    const tVect3 away(40, -25, 60);
    m_pRoot->SetPos(&away);
    tVect3 movedHit, movedNormal;
    ASSERT_EQ(m_Mesh.RayHit(kUp, kUpEnd, &movedHit, &movedNormal, Bones()), 1);
    ExpectNear(movedNormal, normal, "normal");
    ExpectNear(movedHit, hit, "hit in the mesh's frame");
}

TEST(MeshRay, MakeRay)
{
    tRay ray;
    MakeRay(tVect3(1, 2, 3), tVect3(1, 2, 7), &ray);
    ExpectNear(ray.m_vOrigin, tVect3(1, 2, 3), "origin");
    ExpectNear(ray.m_vDir, tVect3(0, 0, 1), "direction");
    MakeRay(tVect3(1, 2, 3), tVect3(1, 2, 3), &ray);
    ExpectNear(ray.m_vOrigin, tVect3(1, 2, 3), "origin");
    EXPECT_EQ(ray.m_vDir.x, 0.0f);
    EXPECT_EQ(ray.m_vDir.y, 0.0f);
    EXPECT_EQ(ray.m_vDir.z, 0.0f);
}

TEST(MeshRay, RaySeparated)
{
    // Heading along +z from the origin (yaw 0); yaw 90 heads along +x.
    struct
    {
        tVect3 angles, p0, p1;
        uint32_t result;
    } cases[] = {
        { tVect3(0, 0, 0), tVect3(-1, 0, 2), tVect3(1, 0, 2), 1 },    // crosses ahead
        { tVect3(0, 0, 0), tVect3(-1, 0, -2), tVect3(1, 0, -2), 0 },  // crosses behind
        { tVect3(0, 0, 0), tVect3(1, 0, 2), tVect3(2, 0, 5), 0 },     // one side only
        { tVect3(0, 0, 0), tVect3(0, 0, 2), tVect3(0, 0, 5), 0 },     // both on the line
        { tVect3(0, 90, 0), tVect3(3, 0, -1), tVect3(3, 5, 1), 1 },   // ahead along +x, height ignored
        { tVect3(0, 90, 0), tVect3(-3, 0, -1), tVect3(-3, 0, 1), 0 },
        { tVect3(0, 0, 0), tVect3(2, 0, 2), tVect3(2, 3, 2), 0 },     // vertical
    };
    for (const auto& c : cases)
        EXPECT_EQ(RaySeparated(g_vZero, c.angles, c.p0, c.p1), c.result)
            << c.angles.y << " " << c.p0.x << "," << c.p0.z << " " << c.p1.x << "," << c.p1.z;
}
