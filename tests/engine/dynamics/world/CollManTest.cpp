// The contact generator: its list and ids, which pairs it tests and how their
// contacts reach the pool, the ground plane and the level, its save block, the
// compound geometry, and a sphere and a small pile of boxes dropped through the
// bridge onto the ground.

#include "engine/dynamics/world/CollMan.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/io/ByteStream.h"
#include "engine/dynamics/FloorRoom.h"
#include "engine/dynamics/PhysBridge.h"
#include "engine/dynamics/joints/PhysJoint.h"
#include "engine/dynamics/world/PhysMass.h"
#include "engine/dynamics/world/PhysObject.h"
#include "engine/dynamics/world/PhysWorld.h"
#include "engine/physics/WorldConstants.h"
#include "engine/terrain/Terrain.h"
#include "support/LogCapture.h"
#include "tools/levelbuilder/LevelBuilder.h"
#include "tools/levelbuilder/QueryLake.h"

namespace {

// A pool of contact joints as the world hands it to the generator.
struct tPool
{
    explicit tPool(int32_t capacity) : joints(size_t(capacity)), entries(size_t(capacity))
    {
        for (size_t i = 0; i < joints.size(); i++)
            entries[i] = &joints[i];
    }
    int32_t Run(cCollMan& man, int32_t start = 0)
    {
        count = start;
        man.TestAll(entries.data(), &count, int32_t(entries.size()));
        return count;
    }
    const tPhysContactGeom& operator[](int32_t i) const { return joints[size_t(i)].m_Contact; }

    std::vector<cPhysJointContact> joints;
    std::vector<cPhysJointContact*> entries;
    int32_t count = 0;
};

// A body of its own whose placement the geometry shares.
cCollGeom* Place(cCollGeom* geom, cPhysObject* body, float x, float y, float z)
{
    const tVect3 p(x, y, z);
    body->SetPosition(&p);
    geom->SetPos(body->m_vPos);
    geom->SetRot(&body->m_mR[0][0]);
    geom->m_pBody = body;
    geom->m_dwCategory = 2;
    geom->m_dwCollide = 2;  // meets its own category, neither the ground nor the level
    return geom;
}

cCollSphere* AddSphere(cCollMan& man, cPhysObject* body, float x, float y, float z, float r = 1.0f)
{
    auto* s = man.CreateCollSphere();
    s->m_fRadius = r;
    Place(s, body, x, y, z);
    return s;
}

cCollBox* AddBox(cCollMan& man, cPhysObject* body, float x, float y, float z)
{
    auto* b = man.CreateCollBox();
    b->m_vSides[0] = b->m_vSides[1] = b->m_vSides[2] = 1.0f;
    Place(b, body, x, y, z);
    return b;
}

TEST(CollMan, ListIdsAndKinds)
{
    cCollMan man;
    EXPECT_EQ(man.AddGeom(nullptr), -1);
    cCollGeom* first = man.CreateCollGeom(COLL_GEOM_BOX, 1);
    EXPECT_EQ(first->m_nId, 0);
    EXPECT_EQ(man.m_nGeoms, 1);
    man.RemoveGeom(first);
    EXPECT_EQ(man.m_nGeoms, 0);
    EXPECT_EQ(first->m_pOwner, &man) << "removing leaves the owner";
    std::unique_ptr<cCollGeom> loose(first);
    cCollGeom* second = man.CreateCollSphere();
    EXPECT_EQ(second->m_nId, 1) << "ids are never reused";
    cCollGeom* third = man.CreateCollCylinder();
    EXPECT_EQ(man.m_pGeoms, third) << "newest first";
    EXPECT_EQ(man.FindGeomId(1), second);
    EXPECT_EQ(man.FindGeomId(0), nullptr);

    // Moving a geometry takes it from its owner.
    cCollMan other;
    EXPECT_EQ(other.AddGeom(second), 0);
    EXPECT_EQ(man.m_nGeoms, 1);
    EXPECT_EQ(man.m_pGeoms, third);
    EXPECT_EQ(second->m_pOwner, &other);
    man.RemoveGeom(second);
    EXPECT_EQ(other.m_nGeoms, 1) << "a stranger only loses its next link";

    for (int32_t kind : { int32_t(COLL_GEOM_BOX), int32_t(COLL_GEOM_SPHERE), int32_t(COLL_GEOM_CYLINDER) }) {
        std::unique_ptr<cCollGeom> made(man.CreateCollGeom(kind, 0));
        EXPECT_EQ(made->m_nType, kind);
        EXPECT_EQ(made->m_pOwner, nullptr) << "made, not added";
    }
    for (int32_t kind : { int32_t(COLL_GEOM_COMPLEX), int32_t(COLL_GEOM_PLANE), int32_t(COLL_GEOM_TX), 9, -1 })
        EXPECT_EQ(man.CreateCollGeom(kind, 1), nullptr) << kind;
    EXPECT_EQ(man.m_nGeoms, 1);
    man.Clean();
    EXPECT_EQ(man.m_pGeoms, nullptr);
    EXPECT_EQ(man.m_nGeoms, 0);
}

class CollManPairs : public ::testing::Test
{
protected:
    cPhysObject m_A, m_B;
    cCollMan m_Man;
    tPool m_Pool{ 16 };
};

TEST_F(CollManPairs, FiltersKeepPairsApart)
{
    // B first in the list, A after it: a sphere pair overlapping by 0.5.
    cCollSphere* b = AddSphere(m_Man, &m_B, 1.5f, 0, 0);
    cCollSphere* a = AddSphere(m_Man, &m_A, 0, 0, 0);
    ASSERT_EQ(m_Pool.Run(m_Man), 1);
    EXPECT_EQ(m_Pool[0].m_pBody1, &m_A) << "the first of the list";
    EXPECT_EQ(m_Pool[0].m_pBody2, &m_B);
    EXPECT_EQ(m_Pool[0].m_vNormal[0], -1.0f) << "same kinds keep the test's normal";
    EXPECT_NEAR(m_Pool[0].m_fDepth, 0.5f, 1e-6f);

    struct tCase
    {
        const char* what;
        void (*set)(cCollSphere* a, cCollSphere* b);
        int32_t contacts;
    } cases[] = {
        { "category 0 never pairs", [](cCollSphere* x, cCollSphere* y) { x->m_dwCategory = y->m_dwCategory = 0; x->m_dwCollide = y->m_dwCollide = ~0xF0000001u; }, 0 },
        { "one way is enough", [](cCollSphere* x, cCollSphere*) { x->m_dwCategory = 0; }, 1 },
        { "one body", [](cCollSphere* x, cCollSphere* y) { y->m_pBody = x->m_pBody; }, 0 },
        { "both disabled", [](cCollSphere* x, cCollSphere* y) { x->m_pBody->m_dwFlags |= PHYS_BODY_DISABLED; y->m_pBody->m_dwFlags |= PHYS_BODY_DISABLED; }, 0 },
        { "one disabled", [](cCollSphere* x, cCollSphere*) { x->m_pBody->m_dwFlags |= PHYS_BODY_DISABLED; }, 1 },
        { "bounds that touch", [](cCollSphere* x, cCollSphere*) { x->m_pPos[0] = -0.5f; }, 0 },
        { "no body is never joined", [](cCollSphere* x, cCollSphere* y) { x->m_pBody = y->m_pBody = nullptr; }, 1 },
    };
    for (const tCase& k : cases) {
        SCOPED_TRACE(k.what);
        k.set(a, b);
        EXPECT_EQ(m_Pool.Run(m_Man), k.contacts);
        m_A.m_dwFlags = m_B.m_dwFlags = 0;
        m_A.m_vPos[0] = 0;
        for (cCollSphere* g : { a, b }) {
            g->m_dwCategory = g->m_dwCollide = 2;
            g->m_pBody = g == a ? &m_A : &m_B;
        }
    }

    // Bodies a joint links are never tested.
    cPhysWorld world;
    world.AddObject(&m_A);
    world.AddObject(&m_B);
    cPhysJoint* joint = world.CreatePhysJoint(PHYS_JOINT_BS, 1);
    joint->SetBodies(&m_A, &m_B);
    EXPECT_EQ(m_Pool.Run(m_Man), 0);
    world.RemoveJoint(joint);
    delete joint;
    world.RemoveObject(&m_A);
    world.RemoveObject(&m_B);
}

TEST(CollMan, OverlappingPairsComeInListOrderWhereverTheyLie)
{
    // Unit spheres on the x axis: a pair overlaps where the centres are less than
    // 2 apart. Each run moves some, so the order kept from the run before is stale.
    const std::vector<std::vector<float>> runs = {
        { 0, 5, 1.5f, 6, 3, 10, 7.9f },
        { 10, 5, 1.5f, 6, 3, 0.5f, 7.9f },
        { 10, NAN, 1.5f, 6, 3, 0.5f, 5 },
        { 1, 1, 1, 9, 2.5f, 0, -1 },
        // The list's first meets the third before the second along x.
        { 20, 30, 40, 50, 0.5f, 1.5f, 0 },
    };
    cCollMan man;
    std::vector<cPhysObject> bodies(runs[0].size());
    std::vector<cCollSphere*> spheres;
    for (cPhysObject& body : bodies)
        spheres.push_back(AddSphere(man, &body, 0, 0, 0));
    std::vector<cCollGeom*> listed;
    for (cCollGeom* g = man.m_pGeoms; g; g = g->m_pNext)
        listed.push_back(g);
    for (const std::vector<float>& xs : runs) {
        for (size_t i = 0; i < xs.size(); i++)
            spheres[i]->m_pPos[0] = xs[i];
        std::vector<std::pair<cPhysObject*, cPhysObject*>> expected, found;
        for (size_t i = 0; i < listed.size(); i++)
            for (size_t j = i + 1; j < listed.size(); j++)
                if (std::fabs(listed[i]->m_pPos[0] - listed[j]->m_pPos[0]) < 2.0f)
                    expected.emplace_back(listed[i]->m_pBody, listed[j]->m_pBody);
        tPool pool(32);
        for (int32_t k = 0, n = pool.Run(man); k < n; k++)
            found.emplace_back(pool[k].m_pBody1, pool[k].m_pBody2);
        EXPECT_EQ(found, expected) << "run with the first at " << xs[0];
    }
}

TEST_F(CollManPairs, MixedKindsTurnTheNormalTowardTheListsFirst)
{
    // The box first: the sphere's test runs as (sphere, box), the normal as written.
    AddSphere(m_Man, &m_B, 0, 0.8f, 0, 0.5f);
    AddBox(m_Man, &m_A, 0, 0, 0);
    ASSERT_EQ(m_Pool.Run(m_Man), 1);
    EXPECT_EQ(m_Pool[0].m_pBody1, &m_A) << "body 1 is the box's";
    EXPECT_EQ(m_Pool[0].m_vNormal[1], -1.0f) << "exchanged: from the sphere toward the box";
    EXPECT_NEAR(m_Pool[0].m_fDepth, 0.2f, 1e-6f);

    // The sphere first: unexchanged, kinds differ, so negated.
    cCollMan man;
    AddBox(man, &m_A, 0, 0, 0);
    AddSphere(man, &m_B, 0, 0.8f, 0, 0.5f);
    ASSERT_EQ(m_Pool.Run(man), 1);
    EXPECT_EQ(m_Pool[0].m_pBody1, &m_B);
    EXPECT_EQ(m_Pool[0].m_vNormal[1], 1.0f) << "from the box toward the sphere";

    // A first geometry without body hands body 1 the other's, the normal turned.
    man.m_pGeoms->m_pBody = nullptr;
    ASSERT_EQ(m_Pool.Run(man), 1);
    EXPECT_EQ(m_Pool[0].m_pBody1, &m_A);
    EXPECT_EQ(m_Pool[0].m_pBody2, nullptr);
    EXPECT_EQ(m_Pool[0].m_vNormal[1], -1.0f);
}

// Counts the level contacts a geometry's callback receives.
void CountCall(void* data, tPhysContactGeom*)
{
    ++*static_cast<int*>(data);
}

class CollManLevel : public test::cFloorRoomTest
{
};

TEST_F(CollManLevel, GroundAndLevelFillThePoolAndNoMore)
{
    cCollMan man;
    cPhysObject body;
    cCollSphere* s = AddSphere(man, &body, 4, 0.4f, 2, 0.5f);
    int calls = 0;
    s->m_pContactCallback = CountCall;
    s->m_pCallbackData = &calls;

    tPool pool(4);
    s->m_dwCollide = 1u << 28;
    ASSERT_EQ(pool.Run(man), 1) << "the ground plane";
    EXPECT_EQ(pool[0].m_pBody1, &body);
    EXPECT_EQ(pool[0].m_pBody2, nullptr);
    EXPECT_NEAR(pool[0].m_fDepth, 0.1f, 1e-6f);
    EXPECT_EQ(calls, 0) << "the ground calls nothing";

    // The floor quad's two triangles both carry the sphere.
    s->m_dwCollide = 1u;
    ASSERT_EQ(pool.Run(man), 2) << "the level's floor";
    EXPECT_EQ(pool[0].m_vNormal[1], 1.0f);
    EXPECT_EQ(pool[1].m_pBody1, &body);
    EXPECT_EQ(calls, 2);

    s->m_dwCollide = 1u | 1u << 28;
    EXPECT_EQ(pool.Run(man, 2), 4) << "the ground, then one of the level's";
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(pool.Run(man, 4), 4) << "full: nothing added";
    EXPECT_EQ(calls, 3);

    // A geometry without body: counted and copied with both bodies null.
    s->m_pBody = nullptr;
    s->m_dwCollide = 1u;
    ASSERT_EQ(pool.Run(man), 2);
    EXPECT_EQ(pool[0].m_pBody1, nullptr);
    EXPECT_EQ(calls, 5);
}

TEST(CollMan, SaveAndLoadTheList)
{
    cCollMan man;
    cCollSphere* s = man.CreateCollSphere();
    s->m_fRadius = 0.25f;
    cCollBox* b = man.CreateCollBox();
    b->m_vSides[1] = 2.0f;
    cByteStream stream;
    EXPECT_EQ(man.Save(&stream), 4 + 4 + cCollBox::SAVE_BYTES + 4 + cCollSphere::SAVE_BYTES);
    stream.Seek(0);
    cCollMan loaded;
    EXPECT_EQ(loaded.Load(&stream), 4 + 4 + cCollBox::SAVE_BYTES + 4 + cCollSphere::SAVE_BYTES);
    ASSERT_EQ(loaded.m_nGeoms, 2);
    EXPECT_EQ(loaded.m_pGeoms->m_nType, COLL_GEOM_SPHERE) << "loaded in reverse";
    EXPECT_EQ(loaded.m_pGeoms->m_nId, 0) << "with the saved ids";
    EXPECT_EQ(loaded.m_pGeoms->m_pNext->m_nId, 1);
    EXPECT_EQ(static_cast<cCollSphere*>(loaded.m_pGeoms)->m_fRadius, 0.25f);

    // A kind that cannot be made, and a stream that ends early, end the list.
    test::cLogCapture log;
    for (const bool truncate : { false, true }) {
        cByteStream bad;
        const uint32_t words[] = { 3, COLL_GEOM_SPHERE };
        bad.InternalWrite(sizeof(words), words);
        cCollSphere one;
        one.Save(&bad);
        if (!truncate) {
            const uint32_t plane = COLL_GEOM_PLANE;
            bad.InternalWrite(4, &plane);
        }
        bad.Seek(0);
        cCollMan partial;
        partial.Load(&bad);
        EXPECT_EQ(partial.m_nGeoms, 1) << truncate;
    }
    EXPECT_NE(log.Text().find("cCollMan::Load: geometry kind 1 cannot be made, 1 of 3 loaded"), std::string::npos);
}

TEST(CollMan, CompoundHoldsItsMembers)
{
    cCollComplex doll;
    EXPECT_EQ(doll.m_nType, COLL_GEOM_COMPLEX);
    EXPECT_EQ(doll.GetColliderFn(COLL_GEOM_SPHERE), nullptr);
    float p1[4] = { 1, 2, 3 }, p2[4] = { -1, 0, 0 };
    const float R[12] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0 };
    for (float* p : { p1, p2 }) {
        cCollSphere* s = doll.m_Members.CreateCollSphere();
        s->m_fRadius = 0.5f;
        s->SetPos(p);
        s->SetRot(R);
    }
    const tAABB& box = doll.GetBound();
    const float lo[3] = { -1.5f, -0.5f, -0.5f }, hi[3] = { 1.5f, 2.5f, 3.5f };
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(box.min[k], lo[k]) << k;
        EXPECT_EQ(box.max[k], hi[k]) << k;
    }

    cByteStream stream;
    const int bytes = doll.Save(&stream);
    EXPECT_EQ(bytes, 4 + 2 * (4 + cCollSphere::SAVE_BYTES)) << "the members only";
    stream.Seek(0);
    cCollComplex copy;
    EXPECT_EQ(copy.Load(&stream), bytes);
    EXPECT_EQ(copy.m_Members.m_nGeoms, 2);
}

TEST(CollManBridge, DroppedSphereRestsOnTheGround)
{
    PhysWorldInit();
    cPhysBridge bridge;
    cPhysObject* body = g_pPhysWorld->CreatePhysBody(cPhysObject::TYPE_BODY);
    cPhysMass mass;
    mass.SetSphere(1.0f, 0.5f);
    mass.AdjustMass(1.0f);
    body->SetMass(mass);
    cCollSphere* s = g_pCollMan->CreateCollSphere();
    s->m_fRadius = 0.5f;
    Place(s, body, 0, 1, 0);
    s->m_dwCollide = 1u << 28;
    for (int step = 0; step < 300; step++) {
        g_pPhysWorld->Update(cPhysBridge::WORLD_STEP);
        if (step >= 200) {
            EXPECT_EQ(g_pPhysWorld->m_nContacts, 1) << step;
        }
    }
    EXPECT_EQ(g_pPhysWorld->m_nContacts, 1);
    int contactJoints = 0;
    for (cPhysicsBase* j = g_pPhysWorld->m_pJoints; j; j = j->m_pNext)
        contactJoints += dynamic_cast<cPhysJointContact*>(j) != nullptr;
    EXPECT_EQ(contactJoints, 1);
    EXPECT_NEAR(body->m_vPos[1], 0.49779f, 1e-4f);
    const float* v = body->m_vLinVel;
    EXPECT_LT(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), 1e-3f);
    g_pCollMan->Clean();
    g_pPhysWorld->Clear();
}

TEST(CollManBridge, ASmallPileComesToRest)
{
    // Two columns of two boxes of 1 kg, sides 0.5, a little apart, the second
    // column's boxes a little turned: after 10 s every box rests at its place in
    // its column. A taller column still rocks at a few tenths of a metre a second:
    // each contact is solved against its own bodies alone.
    PhysWorldInit();
    cPhysBridge bridge;
    std::vector<cPhysObject*> bodies;
    for (int column = 0; column < 2; column++)
        for (int level = 0; level < 2; level++) {
            cPhysObject* body = g_pPhysWorld->CreatePhysBody(cPhysObject::TYPE_BODY);
            cPhysMass mass;
            mass.SetBox(1.0f, tVect3(0.5f, 0.5f, 0.5f));
            mass.AdjustMass(1.0f);
            body->SetMass(mass);
            const float turn = 0.05f * float(column * (level + 1));
            const float c = std::cos(turn), sn = std::sin(turn);
            const float aboutY[9] = { c, 0, sn, 0, 1, 0, -sn, 0, c };
            body->SetOrientation(aboutY);
            cCollBox* box = g_pCollMan->CreateCollBox();
            box->m_vSides[0] = box->m_vSides[1] = box->m_vSides[2] = 0.5f;
            Place(box, body, 0.7f * float(column), 0.26f + 0.52f * float(level), 0);
            box->m_dwCollide = 2u | 1u << 28;
            bodies.push_back(body);
        }
    for (int step = 0; step < 333; step++)
        g_pPhysWorld->Update(cPhysBridge::WORLD_STEP);
    for (size_t i = 0; i < bodies.size(); i++) {
        SCOPED_TRACE(i);
        const cPhysObject* body = bodies[i];
        const float* v = body->m_vLinVel;
        EXPECT_LT(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), 0.05f);
        EXPECT_NEAR(body->m_vPos[1], 0.25f + 0.5f * float(i % 2), 0.02f);
        EXPECT_NEAR(body->m_vPos[0], 0.7f * float(i / 2), 0.02f);
        EXPECT_NEAR(body->m_vPos[2], 0.0f, 0.02f);
    }
    g_pCollMan->Clean();
    g_pPhysWorld->Clear();
}

TEST(CollManBridge, APileEndsAsRecorded)
{
    // 64 spheres and boxes dropped in four turned layers, 10 s: the bodies' places,
    // turns and velocities, every bit of them, as the solve left them when recorded.
    // A change to the solve's order of operations shows here first.
    PhysWorldInit();
    cPhysBridge bridge;
    std::vector<cPhysObject*> bodies;
    for (int i = 0; i < 64; i++) {
        cPhysObject* body = g_pPhysWorld->CreatePhysBody(cPhysObject::TYPE_BODY);
        cPhysMass mass;
        const int layer = i / 16, x = i % 4, z = (i / 4) % 4;
        const float shift = 0.1f * float(layer % 2);
        const float px = float(x) * 0.6f + shift, py = 0.4f + float(layer) * 0.6f, pz = float(z) * 0.6f + shift;
        cCollGeom* geom;
        if (i % 2 == 0) {
            mass.SetSphere(1.0f, 0.25f);
            geom = AddSphere(*g_pCollMan, body, px, py, pz, 0.25f);
        } else {
            mass.SetBox(1.0f, tVect3(0.5f, 0.5f, 0.5f));
            cCollBox* box = g_pCollMan->CreateCollBox();
            box->m_vSides[0] = box->m_vSides[1] = box->m_vSides[2] = 0.5f;
            geom = Place(box, body, px, py, pz);
        }
        mass.AdjustMass(1.0f);
        body->SetMass(mass);
        geom->m_dwCollide = 2u | 1u << 28;
        bodies.push_back(body);
    }
    for (int frame = 0; frame < 333; frame++)
        g_pPhysWorld->Update(0.03f);
    uint64_t hash = 14695981039346656037ull;
    const auto add = [&hash](const float* f, int n) {
        for (int k = 0; k < n; k++) {
            uint32_t bits;
            std::memcpy(&bits, f + k, 4);
            hash = (hash ^ bits) * 1099511628211ull;
        }
    };
    for (const cPhysObject* body : bodies) {
        add(body->m_vPos, 3);
        for (int r = 0; r < 3; r++)
            add(body->m_mR[r], 3);
        add(body->m_vLinVel, 3);
        add(body->m_vAngVel, 3);
    }
    EXPECT_EQ(hash, 0x8b3e810c7e4b1da0ull) << std::hex << hash << " heights " << bodies[0]->m_vPos[1] << " " << bodies[63]->m_vPos[1];
    g_pCollMan->Clean();
    g_pPhysWorld->Clear();
}

// The lake's ground in a level of one open leaf, whose own floor lies far below it.
class CollManTerrain : public ::testing::Test
{
protected:
    CollManTerrain()
    {
        tools::cLevelBuilder b(m_Level);
        const int shader = b.Shader("floor/room");
        const int floor = b.Plane(tVect3(0.0f, 1.0f, 0.0f), -40.0f);
        const tAABB room(-90.0f, -40.0f, -90.0f, 90.0f, 40.0f, 90.0f);
        b.Node(floor, ~int16_t(0), 0, tAABB(-90.0f, -41.0f, -90.0f, 90.0f, 40.0f, 90.0f));
        b.Leaf(room, 0);
        const tVect3 ground[4] = { { -90, -40, -90 }, { 90, -40, -90 }, { 90, -40, 90 }, { -90, -40, 90 } };
        b.Quad(shader, floor, ground);
        std::string why;
        EXPECT_TRUE(b.Finish(why)) << why;
        auto* terrain = new cColormapTerrain;
        m_Level.m_pTerrain = terrain;
        EXPECT_TRUE(tools::LoadQueryLake(*terrain, why)) << why;
        m_pLevel = g_pLevel;
        g_pLevel = &m_Level;
    }
    ~CollManTerrain() override { g_pLevel = m_pLevel; }

    cBspTree m_Level;

private:
    cBspTree* m_pLevel;
};

TEST_F(CollManTerrain, ABoxDroppedOnTheGroundRestsOnIt)
{
    // A box of 1 kg, sides 0.5, let go 1 m over the bowl's flat bottom and over its gentle
    // side: after 4 s it lies still, its lowest corner on the ground below it.
    const struct { float x, z; } places[] = { { 0.5f, 0.5f }, { 30.0f, 20.0f } };
    for (const auto& at : places) {
        SCOPED_TRACE(at.x);
        PhysWorldInit();
        cPhysBridge bridge;
        float ground = 0.0f;
        ASSERT_TRUE(m_Level.m_pTerrain->GetHeight(&ground, at.x, at.z));
        cPhysObject* body = g_pPhysWorld->CreatePhysBody(cPhysObject::TYPE_BODY);
        cPhysMass mass;
        mass.SetBox(1.0f, tVect3(0.5f, 0.5f, 0.5f));
        mass.AdjustMass(1.0f);
        body->SetMass(mass);
        cCollBox* box = g_pCollMan->CreateCollBox();
        box->m_vSides[0] = box->m_vSides[1] = box->m_vSides[2] = 0.5f;
        Place(box, body, at.x, ground + 1.25f, at.z);
        box->m_dwCollide = 1u;
        for (int step = 0; step < 133; step++)
            g_pPhysWorld->Update(cPhysBridge::WORLD_STEP);
        const float* v = body->m_vLinVel;
        EXPECT_LT(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), 0.05f);
        // The lowest of the eight corners against the ground under it.
        float gap = 1e9f;
        for (int k = 0; k < 8; k++) {
            tVect3 corner(body->m_vPos[0], body->m_vPos[1], body->m_vPos[2]);
            for (int axis = 0; axis < 3; axis++) {
                const float sign = (k >> axis) & 1 ? 0.25f : -0.25f;
                corner.x += sign * body->m_mR[0][axis];
                corner.y += sign * body->m_mR[1][axis];
                corner.z += sign * body->m_mR[2][axis];
            }
            float below = 0.0f;
            ASSERT_TRUE(m_Level.m_pTerrain->GetHeight(&below, corner.x, corner.z));
            gap = std::min(gap, corner.y - below);
        }
        EXPECT_NEAR(gap, 0.0f, 0.02f) << "the box stands at height " << body->m_vPos[1] << " over ground " << ground;
        g_pCollMan->Clean();
        g_pPhysWorld->Clear();
    }
}

} // namespace
