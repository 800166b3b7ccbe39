// The base of the joints and the manager's two phases over its joint table.

#include "engine/physics/constraint/Constraint.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "JointFixture.h"
#include "engine/core/io/ByteStream.h"
#include "support/LogCapture.h"

namespace {

// A joint that writes down its phases.
class cCountingConstraint : public cConstraint
{
public:
    explicit cCountingConstraint(std::vector<std::string>* log, const char* name) : m_pLog(log), m_Name(name) {}
    void ComputeConstraint() override { m_pLog->push_back(m_Name + " compute"); }
    void ApplyConstraint() override { m_pLog->push_back(m_Name + " apply"); }

private:
    // Not owned. The joints share one list, so it shows the order between them as well as within
    // each, and it has to outlive them.
    std::vector<std::string>* m_pLog;
    std::string m_Name;
};

} // namespace

TEST(Constraint, SetBodiesMarksOnlyTheBodiesGiven)
{
    auto b = test::JointBox(g_vZero);
    // Cleared so that the check below proves SetBodies set it, with a null first body passed over.
    b->m_pBody->m_dwFlags &= ~PHYS_KEEP_SPEEDS;
    cConstraint c;
    c.SetBodies(nullptr, b.get());
    EXPECT_EQ(c.m_pFirst, nullptr);
    EXPECT_EQ(c.m_pSecond, b.get());
    EXPECT_NE(b->m_pBody->m_dwFlags & PHYS_KEEP_SPEEDS, 0u);
    // A second body alone is not enough for the base, so such a joint would be left out of the
    // phases.
    EXPECT_FALSE(c.HasRequiredBodies()) << "the base reads body A";
    EXPECT_EQ(c.m_bFirstStep, 1);
    EXPECT_EQ(c.m_mFrame[0], 1.0f);
    EXPECT_EQ(c.m_mFrame[4], 1.0f);
}

TEST(Constraint, TheBaseRecordsMoveNoByte)
{
    cConstraint c;
    cByteStream stream(64);
    // Success is 1 even though nothing is written, so the return value says nothing about the size
    // of a record.
    EXPECT_EQ(c.Save(&stream), 1);
    EXPECT_EQ(stream.GetPos(), 0);
    EXPECT_EQ(c.Load(&stream), 1);
    EXPECT_EQ(stream.GetPos(), 0);
    FILE* file = std::tmpfile();
    // An assertion, because the calls below cannot work on a null file.
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(c.Save(file), 1);
    EXPECT_EQ(c.Load(file), 1);
    EXPECT_EQ(std::ftell(file), 0);
    std::fclose(file);
}

TEST(Constraint, ThePhasesVisitTheFilledSlotsBelowTheTopAndSkipAJointMissingItsBody)
{
    test::cJointWorld world;
    cPhysicsObject* box = world.Add(tVect3(0, 5, 0));
    std::vector<std::string> log;
    cJoint* first = world.Join(cJoint::TYPE_SPRING, box, nullptr);
    cJoint* gap = world.Join(cJoint::TYPE_SPRING, box, nullptr);
    cJoint* second = world.Join(cJoint::TYPE_SPRING, box, nullptr);
    // The joint's own constraint is deleted before its pointer is replaced, or it would leak. The
    // replacement starts without bodies and needs its own SetBodies call, or the phases would skip
    // it.
    delete first->m_pConstraint;
    first->m_pConstraint = new cCountingConstraint(&log, "first");
    first->m_pConstraint->SetBodies(box, nullptr);
    delete second->m_pConstraint;
    second->m_pConstraint = new cCountingConstraint(&log, "second");
    second->m_pConstraint->SetBodies(box, nullptr);
    world.m_Manager.RemoveJoint(gap, 1);
    // Freeing the middle slot does not lower the top: slots 0 and 2 are still filled, so the count
    // stays at 3.
    ASSERT_EQ(world.m_Manager.m_nJointSlots, 3);

    // Beyond the top slot nothing is stepped.
    auto* beyond = new cJoint(cJoint::TYPE_SPRING);
    delete beyond->m_pConstraint;
    beyond->m_pConstraint = new cCountingConstraint(&log, "beyond");
    // Written straight into the table, past AddJoint, so the top stays at 3 and slot 4 lies
    // outside the walk.
    world.m_Manager.m_ppJoints[4] = beyond;

    // A rod without its second body is skipped, and said so once.
    cJoint* rod = world.Join(cJoint::TYPE_UNIVERSAL, box, nullptr);
    // The new joint takes the freed slot 1, between the two counting joints. The walk must pass
    // over it and still reach slot 2.
    ASSERT_EQ(rod->m_nIndex, 1);
    test::cLogCapture capture;
    // Each compute runs before the first apply, not joint by joint. The second compute meets the
    // incomplete rod a third time, which is what tests that the message is not repeated.
    world.m_Manager.ComputeConstraints();
    world.m_Manager.ApplyConstraints();
    world.m_Manager.ComputeConstraints();
    EXPECT_EQ(log, (std::vector<std::string>{ "first compute", "second compute", "first apply", "second apply",
                                               "first compute", "second compute" }));
    const std::string text = capture.Get();
    EXPECT_NE(text.find("misses a body"), std::string::npos) << text;
    EXPECT_EQ(text.find("misses a body"), text.rfind("misses a body")) << "logged once";
    // The slot is emptied before the joint is deleted, so the manager is not left holding a dead
    // pointer when it is destroyed.
    world.m_Manager.m_ppJoints[4] = nullptr;
    delete beyond;
}
