// The island step: islands of joined bodies, the disabled bodies they reach, the exact
// solve that holds a pendulum, and the islands too large for it.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

#include "engine/dynamics/joints/PhysJointBS.h"
#include "engine/dynamics/world/PhysObject.h"
#include "engine/dynamics/world/PhysWorld.h"
#include "support/PhysBodies.h"

namespace {

// A null b ties a to the world instead of to another body. The point is in world coordinates.
cPhysJointBS* Join(cPhysWorld& world, cPhysObject* a, cPhysObject* b, const tVect3& at)
{
    auto* ball = static_cast<cPhysJointBS*>(world.CreatePhysJoint(PHYS_JOINT_BS, 1));
    ball->SetBodies(a, b);
    const float point[3] = { at.x, at.y, at.z };
    ball->SetAnchor(point);
    return ball;
}

// Each side of the joint gives its own world position for the shared anchor. Their distance is
// zero while the joint holds and grows as the bodies drift apart. The fourth float is left out.
float AnchorError(cPhysJointBS* ball)
{
    float w1[4], w2[4];
    ball->GetAnchors(w1, w2);
    return std::hypot(w1[0] - w2[0], w1[1] - w2[1], w1[2] - w2[2]);
}

// Rows along the world axes on its first body; those past the unbounded ones push only.
class cProbeJoint : public cPhysJoint
{
public:
    cProbeJoint(int32_t rows, int32_t unbounded) : m_nRows(rows), m_nUnbounded(unbounded) {}
    void GetInfo(tPhysJointInfo* info) override { *info = { m_nRows, m_nUnbounded }; }
    // Writes just the entries that differ from an unbounded row, so it relies on the caller having
    // filled in the rest. With a row skip of 8, row 2 puts its 1 at float 18, the z entry.
    void GetExtInfo(tPhysJointExtInfo* info) override
    {
        m_pRhs = info->m_pRhs;
        for (int32_t r = 0; r < m_nRows; r++) {
            info->m_pJ1Lin[r * info->m_nRowSkip + r % 3] = 1.0f;
            if (r >= m_nUnbounded)
                info->m_pLow[r] = 0.0f;
        }
    }
    int32_t m_nRows, m_nUnbounded;
    // Where the world placed this joint's first target. It stays null if GetExtInfo is never
    // called, and the tests compare it as a position without reading through it.
    float* m_pRhs = nullptr;
};

// The world deletes nothing by itself.
class PhysIsland : public ::testing::Test
{
protected:
    ~PhysIsland() override { world.Clear(); }
    cPhysWorld world;
};

} // namespace

TEST_F(PhysIsland, JoinedBodiesStepTogetherAndWakeTheDisabled)
{
    cPhysObject* a = test::AddBall(world, { 0, 0, 0 });
    cPhysObject* b = test::AddBall(world, { 1, 0, 0 });
    cPhysObject* alone = test::AddBall(world, { 5, 0, 0 });
    Join(world, a, b, { 0.5f, 0, 0 });
    b->m_dwFlags |= PHYS_BODY_DISABLED;
    alone->m_dwFlags |= PHYS_BODY_DISABLED;
    world.FormGroups(0.02f);
    EXPECT_FALSE(b->m_dwFlags & PHYS_BODY_DISABLED) << "reached through the joint";
    EXPECT_LT(b->m_vLinVel[1], 0.0f) << "stepped with its island";
    // Both balls start level and the joint sits midway between them, so they fall alike.
    EXPECT_NEAR(a->m_vLinVel[1], b->m_vLinVel[1], 1e-4f);
    EXPECT_TRUE(alone->m_dwFlags & PHYS_BODY_DISABLED);
    EXPECT_EQ(alone->m_vLinVel[1], 0.0f);
    for (const cPhysObject* body : { a, b })
        for (int k = 0; k < 4; k++) {
            // The step uses up the accumulated force and torque, so neither carries over into the
            // next one.
            EXPECT_EQ(body->m_vForce[k], 0.0f);
            EXPECT_EQ(body->m_vTorque[k], 0.0f);
        }
}

TEST_F(PhysIsland, APendulumKeepsItsAnchor)
{
    cPhysObject* body = test::AddBall(world, { 1, 0, 0 });
    cPhysJointBS* ball = Join(world, body, nullptr, { 0, 0, 0 });
    float worst = 0.0f, lowest = 0.0f;
    for (int step = 0; step < 100; step++) {
        world.FormGroups(0.01f);
        // Taken after every step, so a brief separation counts even if the joint closes again by
        // the end.
        worst = std::max(worst, AnchorError(ball));
        lowest = std::min(lowest, body->m_vPos[1]);
    }
    EXPECT_LT(worst, 0.01f);
    // The ball starts level with an anchor 1 away, so about -1 is the lowest it can hang.
    EXPECT_LT(lowest, -0.9f) << "it swings down";
}

TEST_F(PhysIsland, AStepTooShortChangesNothing)
{
    cPhysObject* body = test::AddBall(world, { 1, 2, 3 });
    body->m_vForce[0] = 4.0f;
    float before[4];
    std::memcpy(before, body->m_vPos, sizeof(before));
    world.FormGroups(0.00005f);
    EXPECT_EQ(std::memcmp(before, body->m_vPos, sizeof(before)), 0);
    // The force is kept, not cleared, when the step is skipped.
    EXPECT_EQ(body->m_vForce[0], 4.0f);
    EXPECT_EQ(body->m_vLinVel[1], 0.0f);
}

TEST_F(PhysIsland, AChainPastTheRowLimitTakesTheFastStep)
{
    // Three rows a joint: a limit of 100 would give 37 links and 111 rows. The division drops at
    // most two rows, which the four extra links more than cover.
    const int links = cPhysWorld::MAX_LCP_ROWS / 3 + 4;
    cPhysObject* prev = nullptr;
    cPhysJointBS* first = nullptr;
    for (int i = 0; i < links; i++) {
        cPhysObject* body = test::AddBall(world, { float(i + 1), 0, 0 });
        cPhysJointBS* joint = Join(world, body, prev, { float(i) + 0.5f, 0, 0 });
        // Keeps the joint that ties the chain to the world, made while prev was still null.
        first = first ? first : joint;
        prev = body;
    }
    for (int step = 0; step < 10; step++)
        world.FormGroups(0.02f);
    EXPECT_TRUE(std::isfinite(prev->m_vPos[1]));
    EXPECT_LT(AnchorError(first), 0.05f);
}

TEST_F(PhysIsland, UnboundedJointsComeFirstAndEmptyOnesDropOut)
{
    cPhysObject* body = test::AddBall(world, { 0, 0, 0 });
    cProbeJoint bounded(3, 0), mixed(2, 1), none(0, 0), free(3, 3);
    for (cProbeJoint* j : { &bounded, &mixed, &none, &free })
        j->SetBodies(body, nullptr);
    cPhysObject* bodies[] = { body };
    cPhysJoint* joints[] = { &bounded, &mixed, &none, &free };
    // Called directly so that the joints arrive in a known order, with the unbounded one last.
    world.ProcessGroup(bodies, 1, joints, 4, 0.02f);
    ASSERT_NE(free.m_pRhs, nullptr);
    // One target per row, so pointer differences count rows: free takes 0 to 2, mixed 3 and 4, and
    // bounded starts at 5.
    EXPECT_EQ(mixed.m_pRhs - free.m_pRhs, 3) << "the unbounded joint leads";
    EXPECT_EQ(bounded.m_pRhs - free.m_pRhs, 5) << "then the mixed one, then the bounded one";
    EXPECT_EQ(none.m_pRhs, nullptr);
    EXPECT_EQ(none.m_nTag, -1);
    EXPECT_TRUE(std::isfinite(body->m_vPos[1]));
    // The probes are locals and are gone before the fixture clears the world, so they must let go
    // of the body here.
    for (cProbeJoint* j : { &bounded, &mixed, &none, &free })
        j->RemoveReferences();
}

TEST_F(PhysIsland, AWarmIslandStepAllocatesNothing)
{
    if (!test::kCountsAllocations)
        GTEST_SKIP() << "counted through the address sanitizer's hooks";
    cPhysObject* prev = nullptr;
    for (int i = 0; i < 5; i++) {
        cPhysObject* body = test::AddBall(world, { float(i + 1), 0, 0 });
        Join(world, body, prev, { float(i) + 0.5f, 0, 0 });
        prev = body;
    }
    // A ball without joints adds a second island, one with no rows.
    test::AddBall(world, { 0, 5, 0 });
    // This first step may allocate, so it runs outside the count.
    world.FormGroups(0.02f);
    EXPECT_EQ(test::AllocationsIn([&] {
                  for (int i = 0; i < 5; i++)
                      world.FormGroups(0.02f);
              }),
              0);
}
