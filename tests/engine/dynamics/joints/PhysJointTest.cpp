/*
 * Tests what joints share: linking into the joint lists of their bodies, turning axes and anchors
 * into body frames, the limit unit and the saved record. A minimal joint with a settable angle
 * stands in for the real ones, and its single row comes straight from the limit unit. Control runs
 * as in a simulation step: GetInfo tests the angle against the stops and stores the state, then
 * Add reads that state to fill the row and may also push the bodies directly.
 */
#include "engine/dynamics/joints/PhysJoint.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <type_traits>

#include "engine/core/io/ByteStream.h"
#include "engine/dynamics/joints/PhysContactGeom.h"
#include "engine/dynamics/joints/PhysJointLimit.h"
#include "engine/dynamics/world/PhysObject.h"

namespace {

// One rotational limit row about a fixed world axis: the least a concrete joint does.
class cLimitJoint : public cPhysJoint
{
public:
    void GetInfo(tPhysJointInfo* info) override
    {
        // The angle is handed over as a callable, so the limit unit decides whether to read it at
        // all. A row is needed for a touched stop or for a motor with force; this must agree with
        // what Add writes later, or the row count would be wrong.
        const int32_t stop = m_pLimit->TestRotLimitWithin([this] { return m_fAngle; });
        info->m_nRows = (stop || m_pLimit->m_fFMax > 0.0f) ? 1 : 0;
        info->m_nUnbounded = 0;
    }
    void GetExtInfo(tPhysJointExtInfo* info) override { m_pLimit->Add(info, 0, m_vAxis, 1); }
    float m_fAngle = 0.0f;
    float m_vAxis[4] = { 0, 0, 1, 0 };
};

// The arrays of two rows as the world prepares them.
struct tRows
{
    static constexpr int SKIP = 4;
    float j1l[2 * SKIP] = {}, j1a[2 * SKIP] = {}, j2l[2 * SKIP] = {}, j2a[2 * SKIP] = {};
    float rhs[2] = {}, cfm[2] = { 0.001f, 0.001f }, lo[2] = { -Infinity, -Infinity }, hi[2] = { Infinity, Infinity };
    int32_t findex[2] = { -1, -1 };
    // These pointers lead into the arrays of this same object, so a copied tRows would still write
    // into the one it was copied from.
    tPhysJointExtInfo info = { 10.0f, 0.2f, j1l, j1a, j2l, j2a, SKIP, rhs, cfm, lo, hi, findex };
};

// Null has two meanings here: the joint at that index ties the body to the fixed world, or the
// list is shorter than index. A test that expects null should therefore also check a later entry,
// as the first test below does.
cPhysObject* OtherEnd(const cPhysObject& body, int index)
{
    const tPhysJointNode* node = body.m_pJointList;
    for (int i = 0; node && i < index; i++)
        node = node->m_pNext;
    return node ? node->m_pBody : nullptr;
}

TEST(PhysJoint, NodeListsYieldTheOtherBodies)
{
    cPhysObject a, b;
    cLimitJoint joint, alone;
    EXPECT_EQ(joint.m_aNodes[0].m_pJoint, &joint);
    EXPECT_EQ(joint.m_aNodes[1].m_pJoint, &joint);
    joint.SetBodies(&a, &b);
    alone.SetBodies(&a, nullptr);
    EXPECT_EQ(OtherEnd(a, 0), nullptr) << "the fixed world, newest first";
    EXPECT_EQ(OtherEnd(a, 1), &b);
    EXPECT_EQ(OtherEnd(b, 0), &a);
    EXPECT_EQ(b.m_pJointList->m_pNext, nullptr);
    // Had node 0 been the one put into a's list, its next would be the node of the earlier joint.
    // Null shows that it stays unlinked when there is no body 2 whose list could hold it.
    EXPECT_EQ(alone.m_aNodes[0].m_pNext, nullptr);
}

TEST(PhysJoint, RemovingReferencesUnlinksOnlyThatJoint)
{
    cPhysObject a, b;
    // Held by pointer so that it can be destroyed in mid-test while both bodies and the last joint
    // live on.
    auto first = std::make_unique<cLimitJoint>();
    cLimitJoint middle, last;
    first->SetBodies(&a, &b);
    middle.SetBodies(&a, &b);
    last.SetBodies(&a, &b);
    middle.RemoveReferences();
    EXPECT_EQ(middle.Body1(), nullptr);
    EXPECT_EQ(middle.Body2(), nullptr);
    for (const cPhysObject* body : { &a, &b }) {
        ASSERT_NE(body->m_pJointList, nullptr);
        EXPECT_EQ(body->m_pJointList->m_pJoint, &last);
        ASSERT_NE(body->m_pJointList->m_pNext, nullptr);
        EXPECT_EQ(body->m_pJointList->m_pNext->m_pJoint, first.get());
        EXPECT_EQ(body->m_pJointList->m_pNext->m_pNext, nullptr);
    }
    middle.RemoveReferences(); // harmless a second time
    first.reset();             // the destructor unlinks too
    EXPECT_EQ(a.m_pJointList->m_pNext, nullptr);
    EXPECT_EQ(b.m_pJointList->m_pNext, nullptr);
}

TEST(PhysJoint, AxesAreNormalisedIntoTheBodyFrames)
{
    const float r = 0.70710677f;
    // A zero axis falls back to x. In the last case the squares, about 1e-60, underflow to 0 in
    // float, so a plain sum of squares would mistake this valid direction for a zero axis.
    const struct { float in[3], want[3]; } cases[] = {
        { { 0, 0, 0 }, { 1, 0, 0 } },
        { { 0, 2, 2 }, { 0, r, r } },
        { { -3, 0, 0 }, { -1, 0, 0 } },
        { { 2, -2, 0 }, { r, -r, 0 } },
        { { 1e-30f, 0, -1e-30f }, { r, 0, -r } },
    };
    cPhysObject turned;
    // A quarter turn about z: the world's x is the body's -y.
    const float quarterZ[9] = { 0, 1, 0, -1, 0, 0, 0, 0, 1 };
    turned.SetOrientation(quarterZ);
    for (const auto& c : cases) {
        cPhysObject plain;
        cLimitJoint joint;
        joint.SetBodies(&plain, &turned);
        // The nines show which entries get written; the fourth one must come back as 0.
        float axis1[4] = { 9, 9, 9, 9 }, axis2[4] = { 9, 9, 9, 9 };
        joint.SetAxes(c.in[0], c.in[1], c.in[2], axis1, axis2);
        for (int i = 0; i < 3; i++)
            EXPECT_NEAR(axis1[i], c.want[i], 1e-6f) << c.in[0] << " " << c.in[1] << " " << c.in[2];
        EXPECT_NEAR(axis2[0], c.want[1], 1e-6f);
        EXPECT_NEAR(axis2[1], -c.want[0], 1e-6f);
        EXPECT_EQ(axis1[3], 0.0f);
        EXPECT_EQ(axis2[3], 0.0f);
        joint.RemoveReferences();
    }

    cPhysObject body;
    cLimitJoint one, none;
    one.SetBodies(&body, nullptr);
    float axis1[4], axis2[4] = { 9, 9, 9, 9 }, anchor1[4], anchor2[4];
    one.SetAxes(0, 2, 2, axis1, axis2);
    EXPECT_EQ(axis2[1], 2.0f) << "without body 2 the raw input";
    float untouched[4] = { 9, 9, 9, 9 };
    // With no body 1 the first three entries keep their nines and only the fourth is cleared. A
    // null second output must be accepted.
    none.SetAxes(0, 2, 2, untouched, nullptr);
    EXPECT_EQ(untouched[0], 9.0f);
    EXPECT_EQ(untouched[3], 0.0f);
    none.SetAnchors(1, 2, 3, untouched, anchor2);
    EXPECT_EQ(untouched[0], 9.0f);
    EXPECT_EQ(anchor2[3], 0.0f);

    const tVect3 at(1, 1, 0);
    body.SetPosition(&at);
    body.SetOrientation(quarterZ);
    one.SetAnchors(1, 2, 3, anchor1, anchor2);
    // The point lies (0, 1, 3) from the body at (1, 1, 0). The quarter turn makes world y the
    // body's x, which gives (1, 0, 3). Without body 2 the second anchor stays in world space.
    const float want1[4] = { 1, 0, 3, 0 }, want2[4] = { 1, 2, 3, 0 };
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(anchor1[i], want1[i], 1e-6f) << i;
        EXPECT_EQ(anchor2[i], want2[i]) << "the world point " << i;
    }
}

TEST(PhysJointLimit, ParametersRefuseWhatContradictsThem)
{
    cLimitJoint joint;
    cPhysJointLimit& l = *joint.m_pLimit;
    EXPECT_EQ(l.GetParam(LIMIT_LO_STOP), -Infinity);
    EXPECT_EQ(l.GetParam(LIMIT_HI_STOP), Infinity);
    EXPECT_EQ(l.GetParam(LIMIT_FUDGE), 1.0f);
    joint.SetLimitParam(LIMIT_HI_STOP, 3);
    // The rows share one joint, so their order matters. With the high stop at 3 a low stop of 5 is
    // refused; once the low stop is -1, a high stop of -2 is refused and 3 stays. A fudge above 1
    // and a negative maximum force are refused as well, and id 9 reads back as 0.
    const struct { int32_t id; float value, stored; } cases[] = {
        { LIMIT_LO_STOP, 5, -Infinity }, { LIMIT_LO_STOP, -1, -1 }, { LIMIT_HI_STOP, -2, 3 },
        { LIMIT_FUDGE, 1.5f, 1 },        { LIMIT_FUDGE, 0.5f, 0.5f }, { LIMIT_FMAX, -1, 0 },
        { LIMIT_FMAX, 4, 4 },            { LIMIT_VEL, -7, -7 },       { LIMIT_BOUNCE, 0.3f, 0.3f },
        { LIMIT_STOP_ERP, 0.8f, 0.8f },  { LIMIT_STOP_CFM, 0.01f, 0.01f }, { 9, 1, 0 },
    };
    for (const auto& c : cases) {
        joint.SetLimitParam(c.id, c.value);
        // A start value that no row expects, so a getter that leaves its output alone fails.
        float got = 123.0f;
        joint.GetLimitParam(c.id, &got);
        EXPECT_EQ(got, c.stored) << "param " << c.id << " set to " << c.value;
    }
    cPhysJointLimit* limit = nullptr;
    joint.GetLimit(0, &limit);
    EXPECT_EQ(limit, &l);
    joint.GetLimit(1, &limit);
    EXPECT_EQ(limit, nullptr);
    EXPECT_TRUE(joint.HasLimit());
}

TEST(PhysJointLimit, RowsOfStopsAndMotors)
{
    const float inf = Infinity;
    // On a stop the row corrects the error, 0.2 * 10 * 0.5 = 1 towards the allowed range, and the
    // motor acts on the bodies as a torque instead. Its sign follows the velocity, with 0 treated
    // as negative, hence -5 in the third case. Driving off the stop scales it by the fudge factor:
    // 5 * 0.5 = 2.5. Pinned stops get no motor torque and keep the cfm already in the row.
    const struct {
        float lo, hi, vel, fmax, fudge, bounce, angle;
        int32_t used;
        float rhs, low, high, cfm;
        float torque1; // along the axis
        const char* what;
    } cases[] = {
        { -inf, inf, 0, 0, 1, 0, 0, 0, 0, -inf, inf, 0.001f, 0, "free without a motor: no row" },
        { -inf, inf, 2, 5, 1, 0, 0, 1, 2, -5, 5, 0.001f, 0, "free motor" },
        { -1, 1, 0, 5, 1, 0, 1.5f, 1, -0.2f * 10 * 0.5f, -inf, 0, 0.01f, -5, "motor of velocity 0 on the high stop" },
        { -1, 1, 1, 5, 0.5f, 0, -1.5f, 1, 0.2f * 10 * 0.5f, 0, inf, 0.01f, 2.5f, "motor driving off the low stop" },
        { -1, 1, -1, 5, 0.5f, 0, -1.5f, 1, 0.2f * 10 * 0.5f, 0, inf, 0.01f, -5, "motor pressing the low stop" },
        { 0.5f, 0.5f, 1, 5, 1, 0, 1, 1, -0.2f * 10 * 0.5f, -inf, inf, 0.001f, 0, "pinned: unbounded, no motor" },
        { -1, 1, 0, 0, 1, 0.5f, -1.5f, 1, 0.5f * 4, 0, inf, 0.01f, 0, "bouncing off the low stop" },
    };
    for (const auto& c : cases) {
        cPhysObject a, b;
        // All cases have this spin, but it counts only in the last, where bounce is not 0: 0.5 * 4
        // = 2 beats the correction of 1 and becomes the right-hand side.
        const tVect3 spin(0, 0, -4); // closing on the low stop
        a.SetAngularSpeed(&spin);
        cLimitJoint joint;
        joint.SetBodies(&a, &b);
        cPhysJointLimit& l = *joint.m_pLimit;
        l.m_fLoStop = c.lo;
        l.m_fHiStop = c.hi;
        l.m_fVel = c.vel;
        l.m_fFMax = c.fmax;
        l.m_fFudge = c.fudge;
        l.m_fBounce = c.bounce;
        l.m_fStopCfm = 0.01f;
        joint.m_fAngle = c.angle;
        tPhysJointInfo count;
        joint.GetInfo(&count);
        EXPECT_EQ(count.m_nRows, c.used) << c.what;
        tRows rows;
        EXPECT_EQ(l.Add(&rows.info, 0, joint.m_vAxis, 1), c.used) << c.what;
        EXPECT_NEAR(rows.rhs[0], c.rhs, 1e-6f) << c.what;
        EXPECT_EQ(rows.lo[0], c.low) << c.what;
        EXPECT_EQ(rows.hi[0], c.high) << c.what;
        EXPECT_FLOAT_EQ(rows.cfm[0], c.cfm) << c.what;
        EXPECT_EQ(rows.j1a[2], c.used ? 1.0f : 0.0f) << c.what;
        EXPECT_EQ(rows.j2a[2], c.used ? -1.0f : 0.0f) << c.what;
        EXPECT_EQ(rows.j1l[2], 0.0f) << c.what;
        EXPECT_EQ(rows.rhs[1], 0.0f) << c.what << ": the next row untouched";
        // Add changes the bodies as well as the row, which is why each case builds new ones whose
        // torque starts at zero.
        EXPECT_FLOAT_EQ(a.m_vTorque[2], c.torque1) << c.what;
        EXPECT_FLOAT_EQ(b.m_vTorque[2], -c.torque1) << c.what;
        EXPECT_EQ(a.m_vForce[2], 0.0f) << c.what;
    }
}

TEST(PhysJointLimit, ALinearUnitPushesWithForces)
{
    cPhysObject a;
    cLimitJoint joint;
    joint.SetBodies(&a, nullptr);
    cPhysJointLimit& l = *joint.m_pLimit;
    l.m_fLoStop = -1;
    l.m_fHiStop = 1;
    l.m_fFMax = 3;
    // Sets the state directly in place of GetInfo: 2 is past the high stop of 1, so Add will see
    // AT_HI and bound the row above by 0.
    l.TestRotLimit(2);
    tRows rows;
    const float axis[3] = { 1, 0, 0 };
    EXPECT_EQ(l.Add(&rows.info, 1, axis, 0), 1);
    // Row 1 starts at index 1 * SKIP = 4, so this is its x entry.
    EXPECT_EQ(rows.j1l[4], 1.0f);
    EXPECT_EQ(rows.j2l[4], 0.0f) << "no second body, nothing written";
    EXPECT_EQ(rows.hi[1], 0.0f);
    EXPECT_EQ(a.m_vForce[0], -3.0f);
    EXPECT_EQ(a.m_vTorque[0], 0.0f);
}

TEST(PhysJointLimit, ASkippedStopTestLeavesTheUnitFree)
{
    const struct { float lo, hi; int32_t state; const char* what; } cases[] = {
        { -Infinity, Infinity, cPhysJointLimit::FREE, "both stops beyond pi" },
        { 1, -1, cPhysJointLimit::FREE, "crossed stops" },
        { -4, 0.5f, cPhysJointLimit::AT_HI, "one stop within pi" },
    };
    for (const auto& c : cases) {
        cLimitJoint joint;
        cPhysJointLimit& l = *joint.m_pLimit;
        // A stale state from an earlier step. If a skipped test left it in place, Add would write
        // a row that GetInfo had not counted.
        l.m_nState = cPhysJointLimit::AT_HI;
        l.m_fLoStop = c.lo;
        l.m_fHiStop = c.hi;
        joint.m_fAngle = 1.0f;
        tPhysJointInfo count;
        joint.GetInfo(&count);
        EXPECT_EQ(l.m_nState, c.state) << c.what;
        tRows rows;
        EXPECT_EQ(l.Add(&rows.info, 0, joint.m_vAxis, 1), count.m_nRows) << c.what << ": Add writes what GetInfo counted";
    }
}

TEST(PhysJoint, SavesTheHeaderAndTheLimitUnit)
{
    cLimitJoint saved;
    saved.m_nId = 4;
    saved.m_dwFlags = PHYS_JOINT_REVERSE;
    saved.SetLimitParam(LIMIT_LO_STOP, -0.5f);
    saved.SetLimitParam(LIMIT_FMAX, 2.0f);
    // Leaves a state and an error to save: -1 is below the low stop of -0.5, so the error is -1 +
    // 0.5 = -0.5.
    saved.m_pLimit->TestRotLimit(-1.0f);
    cByteStream stream;
    EXPECT_EQ(saved.Save(&stream), 56);
    EXPECT_EQ(stream.GetSize(), 56);
    stream.Rewind();
    cLimitJoint loaded;
    EXPECT_EQ(loaded.Load(&stream), 56);
    cByteStream again;
    loaded.Save(&again);
    ASSERT_EQ(again.GetSize(), 56);
    EXPECT_EQ(memcmp(again.GetBuffer(), stream.GetBuffer(), 56), 0);
    EXPECT_EQ(loaded.m_pLimit->m_nState, cPhysJointLimit::AT_LO);
    EXPECT_FLOAT_EQ(loaded.m_pLimit->m_fError, -0.5f);

    // A stream that ends after the floats: the words take their presets.
    cByteStream cut;
    // 12 header bytes and nine floats make 48 of the 56 bytes; the two words left out are the
    // state and the reserved one.
    cut.InternalWrite(12 + 36, stream.GetBuffer());
    cut.Rewind();
    cLimitJoint shortened;
    shortened.Load(&cut);
    EXPECT_EQ(shortened.m_pLimit->m_fLoStop, -0.5f);
    EXPECT_EQ(shortened.m_pLimit->m_nState, -1);
    EXPECT_EQ(shortened.m_pLimit->m_nReserved, -1);
}

TEST(PhysContactGeom, CopiesCarryEveryField)
{
    static_assert(std::is_trivially_copyable_v<tPhysContactGeom>);
    cPhysObject body;
    const tPhysContactGeom contact = { { 1, 2, 3, 4 }, { 0, 1, 0, -1 }, 0.25f, &body, nullptr };
    tPhysContactGeom copy;
    // Filled with ones so that a field missed by the copy shows up, the null body pointer
    // included.
    memset(&copy, 0xFF, sizeof(copy));
    copy = contact;
    EXPECT_EQ(copy.m_vPos[3], 4.0f);
    EXPECT_EQ(copy.m_vNormal[3], -1.0f);
    EXPECT_EQ(copy.m_fDepth, 0.25f);
    EXPECT_EQ(copy.m_pBody1, &body);
    EXPECT_EQ(copy.m_pBody2, nullptr);
}

} // namespace
