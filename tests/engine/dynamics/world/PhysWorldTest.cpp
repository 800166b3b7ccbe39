// The rigid world: its lists and ids, the factories, the contact pool through the
// collision callback, the step of bodies and joints, and its save and load.

#include "engine/dynamics/world/PhysWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/io/ByteStream.h"
#include "engine/dynamics/joints/PhysJointBS.h"
#include "engine/dynamics/joints/PhysJointContact.h"
#include "engine/dynamics/joints/PhysJointLimit.h"
#include "engine/dynamics/world/PhysObject.h"
#include "engine/dynamics/world/SaveBlock.h"
#include "support/LogCapture.h"
#include "support/PhysBodies.h"

namespace {

// Packs a saved world into a string so that two worlds can be compared with ==. The length is
// passed in because the bytes contain zeros.
std::string Saved(cPhysWorld& world)
{
    cByteStream stream;
    world.Save(&stream);
    return std::string(reinterpret_cast<const char*>(stream.GetBuffer()), size_t(stream.GetSize()));
}

// Writing leaves the stream at its end, so it has to be rewound before a Load can find the data.
void Fill(cByteStream& stream, const std::string& bytes)
{
    stream.InternalWrite(int(bytes.size()), bytes.data());
    stream.Rewind();
}

// Follows the m_pNext links from the head. The back links are not covered by this and need checks
// of their own.
std::vector<cPhysicsBase*> List(cPhysicsBase* head)
{
    std::vector<cPhysicsBase*> out;
    for (; head; head = head->m_pNext)
        out.push_back(head);
    return out;
}

// A joint that asks for a fixed number of rows and writes none of them.
class cRowsJoint : public cPhysJoint
{
public:
    explicit cRowsJoint(int32_t rows) : m_nRows(rows) {}
    // Reports the same number for both counts, so each row it asks for is an unbounded one.
    void GetInfo(tPhysJointInfo* info) override { info->m_nRows = info->m_nUnbounded = m_nRows; }
    // Counts how often the step asks for the rows, which tells the tests whether the joint took
    // part and in how many sub-steps.
    void GetExtInfo(tPhysJointExtInfo*) override { m_nExtCalls++; }
    int32_t m_nRows;
    int m_nExtCalls = 0;
};

// What the test callback hands the world: each record goes into the next pool entry.
std::vector<tPhysContactGeom> s_Contacts;
// The callback is a plain function pointer with no user argument, so the tests talk to it through
// these file level variables.
int s_nCalls = 0;
// Joints in the world at the moment of the last callback, or -1 when there was no world to ask.
int s_nJointsSeen = -1;
cPhysWorld* s_pWorld = nullptr;

// Fills entries the world already owns and reports how many it used through count. It never
// allocates or keeps a pool pointer.
int32_t FillContacts(cPhysJointContact** pool, int32_t* count, int32_t capacity)
{
    s_nCalls++;
    s_nJointsSeen = s_pWorld ? s_pWorld->m_nJoints : -1;
    int32_t n = 0;
    for (const tPhysContactGeom& c : s_Contacts) {
        // Records beyond the pool's capacity are dropped, since writing past it would leave the
        // array.
        if (n == capacity)
            break;
        pool[n]->m_Contact = c;
        // A value unlike the world's own, so a test can tell that the world sets the surface after
        // the callback returns.
        pool[n]->m_Surface.m_fMu = 5.0f;
        n++;
    }
    *count = n;
    return 1;
}

class PhysWorldTest : public ::testing::Test
{
protected:
    PhysWorldTest()
    {
        // The channel must be registered before a test provokes a physics message it wants to find
        // in the log.
        cDebugSystem::AddChannel(CH_PHYS, "PHYS");
        s_Contacts.clear();
        s_nCalls = 0;
        s_pWorld = &m_World;
    }
    ~PhysWorldTest() override
    {
        // Empties the world while the log and the world pointer still exist. Joints that live on a
        // test's stack must have been removed by then.
        m_World.Clear();
        s_pWorld = nullptr;
    }

    // Declared before the world so that it is destroyed after it.
    test::cLogCapture m_Log;
    cPhysWorld m_World;
};

TEST_F(PhysWorldTest, ListsNumberAndFindTheirObjects)
{
    EXPECT_EQ(m_World.m_fCFM, 0.001f);
    EXPECT_EQ(m_World.m_fERP, 0.2f);
    EXPECT_EQ(m_World.m_vGravity[1], -9.81f);
    EXPECT_EQ(m_World.m_nContactCapacity, 256);
    EXPECT_EQ(Saved(m_World).size(), 44u) << "an empty world is its header";

    cPhysObject* first = m_World.CreatePhysBody(2);
    cPhysObject* second = m_World.CreatePhysBody(3);
    cPhysObject* third = m_World.CreatePhysBody(4);
    // New objects go in at the head, so the list runs from newest to oldest while the ids count
    // upwards.
    EXPECT_EQ(List(m_World.m_pBodies), (std::vector<cPhysicsBase*>{ third, second, first }));
    EXPECT_EQ(first->m_nId, 0);
    EXPECT_EQ(second->m_nId, 1);
    EXPECT_EQ(third->m_nId, 2);
    EXPECT_NE(dynamic_cast<cPhysObjectBone*>(third), nullptr) << "bit value 4 makes a bone body";
    EXPECT_EQ(dynamic_cast<cPhysObjectBone*>(second), nullptr);
    EXPECT_EQ(m_World.FindObject(1), second);
    EXPECT_EQ(m_World.FindObject(7), nullptr);

    // The return value tells whether the body was in this world. The body itself survives removal,
    // which lets the test add it back below.
    EXPECT_EQ(m_World.RemoveObject(second), 1);
    EXPECT_EQ(m_World.RemoveObject(second), 0) << "no longer in the world";
    EXPECT_EQ(List(m_World.m_pBodies), (std::vector<cPhysicsBase*>{ third, first }));
    EXPECT_EQ(third->m_pNext, first);
    EXPECT_EQ(first->m_pPrev, third);
    m_World.AddObject(second);
    // Ids come from a counter that does not go back: 1 became free, but the next one given out is
    // 3.
    EXPECT_EQ(second->m_nId, 3) << "a re-added body gets a new id";
    EXPECT_EQ(m_World.m_nBodies, 3);

    cPhysWorld other;
    // A body of another world is refused, as is null, and neither disturbs the lists.
    EXPECT_EQ(other.RemoveObject(first), 0);
    EXPECT_EQ(other.RemoveObject(nullptr), 0);

    EXPECT_EQ(m_World.CreatePhysBody(1), nullptr);
    EXPECT_TRUE(m_Log.Has("Unknown object type: \"1\"\n")) << m_Log.Get();
    // The values on either side of the valid range 1 to 7.
    for (int32_t type : { 0, 8 })
        EXPECT_EQ(m_World.CreatePhysJoint(type, 1), nullptr) << type;
    for (int32_t type = 1; type <= 7; type++) {
        // No AddJoint call follows, yet the count reaches 7: created this way, a joint is already
        // in the world.
        cPhysJoint* joint = m_World.CreatePhysJoint(type, 1);
        ASSERT_NE(joint, nullptr) << type;
        EXPECT_EQ(joint->GetType(), type);
        EXPECT_EQ(joint->m_pWorld, &m_World);
    }
    EXPECT_EQ(m_World.m_nJoints, 7);
}

TEST_F(PhysWorldTest, JoinedBodiesAndRemovedJoints)
{
    cPhysObject* a = test::AddBall(m_World, { 0, 0, 0 });
    cPhysObject* b = test::AddBall(m_World, { 1, 0, 0 });
    cPhysObject* c = test::AddBall(m_World, { 2, 0, 0 });
    cPhysJoint* joint = m_World.CreatePhysJoint(PHYS_JOINT_BS, 1);
    joint->SetBodies(a, b);
    EXPECT_EQ(m_World.AreBodiesJoined(a, b), 1);
    // The order of the two bodies does not matter.
    EXPECT_EQ(m_World.AreBodiesJoined(b, a), 1);
    EXPECT_EQ(m_World.AreBodiesJoined(a, c), 0);
    // A body counts as joined to itself, even one without a joint.
    EXPECT_EQ(m_World.AreBodiesJoined(c, c), 1);
    EXPECT_EQ(m_World.AreBodiesJoined(a, nullptr), 0);
    EXPECT_EQ(m_World.RemoveJoint(joint), 1);
    EXPECT_EQ(m_World.RemoveJoint(joint), 0);
    EXPECT_EQ(m_World.AreBodiesJoined(a, b), 0) << "removing detaches the joint";
    // Once removed, the joint is no longer reached by the world's Clear, so the test has to delete
    // it.
    delete joint;
}

TEST_F(PhysWorldTest, AJointOfMoreRowsThanTheStepHoldsIsRefused)
{
    // Six rows are the limit, the number of degrees of freedom between two rigid bodies. Seven and
    // six test both sides of it.
    cRowsJoint big(7), fits(6);
    EXPECT_EQ(m_World.AddJoint(&big), 0);
    // A refused joint must not keep a pointer to a world that doesn't list it.
    EXPECT_EQ(big.m_pWorld, nullptr);
    EXPECT_TRUE(m_Log.Has("asks for 7 rows")) << m_Log.Get();
    EXPECT_EQ(m_World.AddJoint(&fits), 1);
    // This joint lives on the stack and would be gone by the time the fixture clears the world.
    m_World.RemoveJoint(&fits);
}

TEST_F(PhysWorldTest, FreeFallOverOneStep)
{
    cPhysObject* body = test::AddBall(m_World, { 0, 0, 0 });
    cPhysObject* floating = test::AddBall(m_World, { 5, 0, 0 });
    floating->m_dwFlags |= PHYS_BODY_NO_GRAVITY;
    m_World.Update(0.03f);
    EXPECT_NEAR(body->m_vLinVel[1], -0.2943f, 1e-5f);
    // The step runs ten sub-steps of 0.003 s and updates speed before position. The fall is 9.81 ×
    // 0.003² × (1 + 2 + ... + 10) = 0.004856, a little more than the 0.004415 of ½gt².
    EXPECT_NEAR(body->m_vPos[1], -0.0048560f, 1e-6f);
    EXPECT_EQ(floating->m_vPos[1], 0.0f);
    for (int k = 0; k < 4; k++)
        EXPECT_EQ(body->m_vForce[k], 0.0f) << "accumulators end at 0";
}

TEST_F(PhysWorldTest, AppliedForceActsOverTheWholeStep)
{
    // The saved accumulator is restored at every sub-step: 1 N on 1 kg for 0.03 s.
    cPhysObject* body = test::AddBall(m_World, { 0, 0, 0 });
    body->m_dwFlags |= PHYS_BODY_NO_GRAVITY;
    const tVect3 push(1, 0, 0);
    body->AddForce(&push);
    m_World.Update(0.03f);
    // If the force were used up in the first sub-step, the speed would be only 0.003.
    EXPECT_NEAR(body->m_vLinVel[0], 0.03f, 1e-6f);
    EXPECT_EQ(body->m_vForce[0], 0.0f);
}

TEST_F(PhysWorldTest, BallAndSocketHoldsThePendulum)
{
    // The ball starts level with its anchor and one metre from it, so it swings down through a
    // quarter circle.
    cPhysObject* body = test::AddBall(m_World, { 1, 0, 0 });
    auto* ball = static_cast<cPhysJointBS*>(m_World.CreatePhysJoint(PHYS_JOINT_BS, 1));
    // A null second body ties the joint to the fixed world.
    ball->SetBodies(body, nullptr);
    const float origin[3] = { 0, 0, 0 };
    ball->SetAnchor(origin);
    float worst = 0.0f;
    int below = -1;
    // Forty steps are 1.2 s. A point mass on a one metre arm needs about 0.6 s to reach the
    // bottom, so the limit leaves ample time and also ends the loop if the body never falls.
    for (int step = 1; step <= 40 && below < 0; step++) {
        m_World.Update(0.03f);
        float w1[4], w2[4];
        ball->GetAnchors(w1, w2);
        // The joint gives its anchor as seen from each side. The distance between the two points
        // is the error the solver has let through, and the worst one over the swing counts.
        worst = std::max(worst, std::hypot(w1[0] - w2[0], w1[1] - w2[1], w1[2] - w2[2]));
        if (body->m_vPos[1] < -0.9f)
            below = step;
    }
    EXPECT_GT(below, 0) << "the body swings down";
    EXPECT_LT(worst, 0.01f);
}

TEST_F(PhysWorldTest, HingeMotorTurnsAtItsVelocity)
{
    cPhysObject* body = test::AddBall(m_World, { 1, 0, 0 });
    body->m_dwFlags |= PHYS_BODY_NO_GRAVITY;
    auto* hinge = static_cast<cPhysJointHinge*>(m_World.CreatePhysJoint(PHYS_JOINT_HINGE, 1));
    hinge->SetBodies(body, nullptr);
    const float at[3] = { 0, 0, 0 }, z[3] = { 0, 0, 1 };
    hinge->SetAnchor(at);
    hinge->SetAxis(z);
    // The motor needs both values: the speed it aims for and the largest torque it may use to get
    // there. 1000 is far more than this load needs.
    hinge->SetLimitParam(LIMIT_VEL, 1.0f);
    hinge->SetLimitParam(LIMIT_FMAX, 1000.0f);
    for (int step = 0; step < 33; step++)
        m_World.Update(0.03f);
    // 33 steps of 0.03 s at 1 rad/s make 0.99 rad. The tolerance allows for the start from rest.
    EXPECT_NEAR(hinge->GetAngle(), 0.99f, 0.02f);
}

TEST_F(PhysWorldTest, JointsOfDisabledOrAbsentBodiesAreSkipped)
{
    cPhysObject* body = test::AddBall(m_World, { 1, 0, 0 });
    cRowsJoint none(0), alone(1);
    m_World.AddJoint(&none);
    m_World.AddJoint(&alone);
    alone.SetBodies(body, nullptr);
    m_World.Update(0.03f);
    EXPECT_EQ(none.m_nExtCalls, 0) << "no rows, no part in the step";
    // The tag of a joint left out of the step reads -1.
    EXPECT_EQ(none.m_nTag, -1);
    EXPECT_EQ(alone.m_nExtCalls, 10) << "rows once every sub-step";
    // The joint's only body is now disabled, so the count must stay at 10 through the next update.
    body->m_dwFlags |= PHYS_BODY_DISABLED;
    m_World.Update(0.03f);
    EXPECT_EQ(alone.m_nExtCalls, 10);
    // Two updates of free fall give -0.589 and one would give -0.294, so the limit proves that the
    // second one moved the body too.
    EXPECT_LT(body->m_vLinVel[1], -0.5f) << "a disabled body still integrates";
    m_World.RemoveJoint(&none);
    m_World.RemoveJoint(&alone);
}

TEST_F(PhysWorldTest, ContactsFromTheCallbackJoinTheWorldForOneStep)
{
    // The pool has to exist before the world can hand its entries to a callback.
    m_World.InitContactList();
    m_World.Update(0.03f);
    EXPECT_EQ(s_nCalls, 0) << "no callback, no test";

    m_World.m_pfnCollisionCallback = FillContacts;
    m_World.Update(0.03f);
    EXPECT_EQ(s_nCalls, 0) << "no bodies, no test";

    cPhysObject* body = test::AddBall(m_World, { 0, 0.45f, 0 });
    // An ordinary joint beside the contacts, to show that taking the contacts out leaves other
    // joints in place.
    cPhysJoint* other = m_World.CreatePhysJoint(PHYS_JOINT_BS, 1);
    // The contact point lies 0.5 below the ball's centre, with an upward normal and a depth of
    // 0.05. The null second body is the fixed world.
    tPhysContactGeom floor = { { 0, -0.05f, 0, 0 }, { 0, 1, 0, 0 }, 0.05f, body, nullptr };
    tPhysContactGeom nobody = floor;
    nobody.m_pBody1 = nullptr;
    // The record without bodies sits in the middle, so skipping it must not end the loop or shift
    // the entries after it.
    s_Contacts = { floor, nobody, floor };
    m_World.Update(0.03f);
    EXPECT_EQ(m_World.m_nContacts, 3);
    // The BS joint plus two of the three contacts. m_nContacts still counts what the callback
    // reported.
    EXPECT_EQ(m_World.m_nJoints, 3) << "the record without bodies stays out";
    cPhysJointContact** pool = m_World.m_ppContacts;
    EXPECT_EQ(List(m_World.m_pJoints), (std::vector<cPhysicsBase*>{ pool[2], pool[0], other }));
    EXPECT_EQ(pool[1]->m_pWorld, nullptr);
    EXPECT_EQ(pool[0]->Body1(), body);
    EXPECT_EQ(pool[0]->m_Surface.m_fMu, Infinity) << "the world's surface, whatever the callback left";
    EXPECT_EQ(pool[0]->m_Surface.m_fSoftCfm, 0.003f);
    // One step of free fall would reach -0.294, so anything above -0.2 means the contacts pushed
    // back.
    EXPECT_GT(body->m_vLinVel[1], -0.2f) << "the contacts hold the body up";

    s_Contacts.clear();
    m_World.Update(0.03f);
    EXPECT_EQ(s_nJointsSeen, 1) << "the step's contacts leave before the callback runs";
    EXPECT_EQ(m_World.m_nJoints, 1);
    // Contacts are also unhooked from the body's own joint list, which would otherwise point at
    // pool entries due for reuse.
    EXPECT_EQ(body->m_pJointList, nullptr);

    s_Contacts = { floor };
    m_World.Update(0.03f);
    m_World.RemoveObject(body);
    m_World.Update(0.03f);
    EXPECT_EQ(m_World.m_nJoints, 2) << "a world without bodies keeps the last step's contacts";
    // Back into the world, so that the fixture's Clear reaches the body again.
    m_World.AddObject(body);
}

TEST_F(PhysWorldTest, AWarmStepAllocatesNothing)
{
    if (!test::kCountsAllocations)
        GTEST_SKIP() << "counted through the address sanitizer's hooks";
    m_World.InitContactList();
    m_World.m_pfnCollisionCallback = FillContacts;
    cPhysObject* prev = nullptr;
    for (int i = 0; i < 5; i++) {
        cPhysObject* body = test::AddBall(m_World, { float(i), 0, 0 });
        cPhysJoint* joint = m_World.CreatePhysJoint(PHYS_JOINT_BS, 1);
        // Builds a chain: the first ball hangs on the fixed world because prev is still null, and
        // each later one on its neighbour.
        joint->SetBodies(body, prev);
        const float at[3] = { float(i) - 0.5f, 0, 0 };
        static_cast<cPhysJointBS*>(joint)->SetAnchor(at);
        prev = body;
    }
    s_Contacts.assign(40, { { 0, -0.5f, 0, 0 }, { 0, 1, 0, 0 }, 0.01f, prev, nullptr });
    // The first step may still allocate its working memory. Counting starts after it, with the
    // same bodies, joints and contacts.
    m_World.Update(0.03f);
    EXPECT_EQ(test::AllocationsIn([&] {
                  for (int i = 0; i < 5; i++)
                      m_World.Update(0.03f);
              }),
              0);
}

TEST_F(PhysWorldTest, SaveAndLoadRestoreBodiesAndJoints)
{
    cPhysObject* a = test::AddBall(m_World, { 1, 2, 3 });
    cPhysObject* b = test::AddBall(m_World, { 4, 5, 6 });
    cPhysJoint* both = m_World.CreatePhysJoint(PHYS_JOINT_HINGE, 1);
    both->SetBodies(a, b);
    cPhysJoint* one = m_World.CreatePhysJoint(PHYS_JOINT_BS, 1);
    one->SetBodies(b, nullptr);
    m_World.m_fERP = 0.5f;
    const std::string bytes = Saved(m_World);
    cByteStream check;
    EXPECT_EQ(m_World.Save(&check), int32_t(bytes.size()));
    // The header is 44 bytes. Each body takes 4 for its type and 308 for its block, and each joint
    // takes 12 bytes ahead of its own data, 120 for the hinge and 80 for the BS joint.
    EXPECT_EQ(bytes.size(), 44u + 2 * (4 + 308) + (12 + 120) + (12 + 80));
    int32_t body2Of = 0;
    // Skips the header and two body records of 312 bytes to reach the first joint. Its type comes
    // first and the id of body 2 lies 8 bytes in.
    std::memcpy(&body2Of, bytes.data() + 44 + 2 * 312 + 8, 4);
    EXPECT_EQ(body2Of, -1) << "the last added joint is saved first, without body 2";

    cPhysWorld loaded;
    loaded.InitContactList();
    cByteStream stream;
    Fill(stream, bytes);
    EXPECT_EQ(loaded.Load(&stream), int32_t(bytes.size()));
    EXPECT_EQ(loaded.m_nBodies, 2);
    EXPECT_EQ(loaded.m_nJoints, 2);
    EXPECT_EQ(loaded.m_fERP, 0.5f);
    // Loading adds at the front, so the lists come back reversed, and a second
    // round restores the first order byte for byte.
    auto* loadedOne = static_cast<cPhysJoint*>(loaded.m_pJoints);
    EXPECT_EQ(loadedOne->GetType(), PHYS_JOINT_HINGE);
    EXPECT_EQ(loadedOne->Body1()->m_nId, a->m_nId) << "bodies found by their saved ids";
    EXPECT_EQ(loadedOne->Body2()->m_nId, b->m_nId);
    EXPECT_EQ(static_cast<cPhysJoint*>(loadedOne->m_pNext)->Body2(), nullptr);
    // The sizes must agree although the order differs, so the reversed copy can't be compared byte
    // for byte yet.
    const std::string reversed = Saved(loaded);
    EXPECT_EQ(reversed.size(), bytes.size());
    cPhysWorld again;
    cByteStream second;
    Fill(second, reversed);
    again.Load(&second);
    EXPECT_EQ(Saved(again), bytes);
    // The fixture only clears its own world, so these two have to be emptied here.
    loaded.Clear();
    again.Clear();
}

TEST_F(PhysWorldTest, LoadStopsAtRefusedTypesAndTheEndOfTheData)
{
    test::AddBall(m_World, { 1, 2, 3 });
    m_World.CreatePhysJoint(PHYS_JOINT_BS, 1)->SetBodies(static_cast<cPhysObject*>(m_World.m_pBodies), nullptr);
    m_World.InitContactList();
    m_World.m_nContacts = 0;
    const std::string good = Saved(m_World);
    // Returns a patched copy, so each case spoils exactly one word of the same good save.
    auto withWord = [&](size_t at, int32_t value) {
        std::string bytes = good;
        std::memcpy(&bytes[at], &value, 4);
        return bytes;
    };
    // The joint's type word follows the header and the single body record.
    const size_t jointType = 44 + 312;
    const struct
    {
        std::string bytes;
        int bodies, joints;
        const char* log;
    } cases[] = {
        { withWord(jointType, 9), 1, 0, "joint type 9 refused" },
        { withWord(44, 1), 0, 0, "body type 1 refused" },
        { withWord(0, 0x7FFFFFFF), 1, 0, "the data ends before body 2" },
        { withWord(4, 0x7FFFFFFF), 1, 1, "the data ends before joint 2" },
        { good.substr(0, 44 + 100), 0, 0, "the data ends before body 1" },
        { withWord(12, 9999), 1, 1, nullptr },
    };
    for (const auto& c : cases) {
        // Without this a message from the previous case could satisfy the search.
        m_Log.Clear();
        cPhysWorld loaded;
        loaded.InitContactList();
        cByteStream stream;
        Fill(stream, c.bytes);
        const int32_t read = loaded.Load(&stream);
        EXPECT_LE(read, int32_t(c.bytes.size()));
        EXPECT_EQ(loaded.m_nBodies, c.bodies) << c.log;
        EXPECT_EQ(loaded.m_nJoints, c.joints) << c.log;
        EXPECT_EQ(loaded.m_nContactCapacity, 256) << "the pool keeps its size";
        EXPECT_EQ(loaded.m_nContacts, 0);
        if (c.log) {
            EXPECT_TRUE(m_Log.Has(c.log)) << m_Log.Get();
        }
        // A world from a load that stopped early must still be able to step and clear.
        loaded.Update(0.03f);
        loaded.Clear();
    }
}

} // namespace
