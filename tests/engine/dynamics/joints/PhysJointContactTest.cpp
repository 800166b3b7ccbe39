/*
 * Checks the contact joint: GetInfo clamps negative friction values to 0 and counts the rows, then
 * GetExtInfo writes row 0 along the normal and up to two friction rows along the tangents. The
 * tests vary the surface, the normal, the flags or body 1's speed on one fixture pose and compare
 * the rows with worked values or with PlaneSpace. tJointRows presets infinite bounds and a findex
 * of -1, which is what a row keeps where the joint writes nothing.
 */
#include "engine/dynamics/joints/PhysJointContact.h"

#include <gtest/gtest.h>

#include "JointRowArrays.h"
#include "engine/dynamics/joints/PhysJointLimit.h"
#include "engine/dynamics/solver/SolverGeometry.h"

namespace {

using test::tJointRows;

constexpr float inf = Infinity;

// A contact at (1, 0, 0) on body 1 at the origin, pushing it up from body 2 below.
struct tContactFixture
{
    cPhysObject a, b;
    cPhysJointContact joint;

    explicit tContactFixture(bool second = true)
    {
        const tVect3 below(1, -1, 0);
        b.SetPosition(&below);
        // The depth is 0.1; with the default rate of 10 and ERP of 0.2 the normal row asks for 10
        // * 0.2 * 0.1 = 0.2, the base value in the bounce cases.
        joint.m_Contact = { { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, 0.1f, &a, second ? &b : nullptr };
        joint.SetBodies(&a, second ? &b : nullptr);
    }
    tPhysJointInfo Count()
    {
        tPhysJointInfo info;
        joint.GetInfo(&info);
        return info;
    }
};

TEST(PhysJointContact, SurfacesGiveTheirRowCounts)
{
    // Without the MU2 bit, mu serves both tangents, so the mu2 of 0 in the fourth case has no
    // effect. An infinite coefficient makes its row unbounded; a negative one counts as 0 and
    // takes no row. The normal row is bounded below by 0 and so is not in the unbounded count.
    const struct { uint32_t mode; float mu, mu2; int32_t rows, unbounded; float storedMu, hi2; } cases[] = {
        { 0, 0, 0, 1, 0, 0, inf },
        { 0, inf, 0, 3, 2, inf, inf },
        { 0, -1, 0, 1, 0, 0, inf },
        { 0, 0.5f, 0, 3, 0, 0.5f, 0.5f },
        { PHYS_SURFACE_MU2, 0.5f, inf, 3, 1, 0.5f, inf },
        { PHYS_SURFACE_MU2, 0, 0.3f, 2, 0, 0, inf },
        { PHYS_SURFACE_MU2, 0, -2, 1, 0, 0, inf },
    };
    for (const auto& c : cases) {
        tContactFixture f;
        f.joint.m_Surface.m_dwMode = c.mode;
        f.joint.m_Surface.m_fMu = c.mu;
        f.joint.m_Surface.m_fMu2 = c.mu2;
        const tPhysJointInfo info = f.Count();
        const auto what = testing::Message() << "mode " << c.mode << " mu " << c.mu << " mu2 " << c.mu2;
        EXPECT_EQ(info.m_nRows, c.rows) << what;
        EXPECT_EQ(info.m_nUnbounded, c.unbounded) << what;
        EXPECT_EQ(f.joint.m_Surface.m_fMu, c.storedMu) << what;
        EXPECT_GE(f.joint.m_Surface.m_fMu2, 0.0f) << what;
        tJointRows rows;
        f.joint.GetExtInfo(&rows.info);
        // Infinity here is either an infinite coefficient or the preset of a row 2 that was not
        // written.
        EXPECT_EQ(rows.hi[2], c.hi2) << what;
        if (c.rows == 2) {
            EXPECT_EQ(rows.lo[1], 0.0f) << what << ": row 1 along t1 with bounds of mu";
            EXPECT_NE(rows.J1L(1)[0] + rows.J1L(1)[2], 0.0f) << what;
        }
    }
}

TEST(PhysJointContact, TheDefaultSurfaceWritesThreeRows)
{
    tContactFixture f;
    f.joint.m_Surface = PhysDefaultSurface();
    const tPhysJointInfo info = f.Count();
    EXPECT_EQ(info.m_nRows, 3);
    EXPECT_EQ(info.m_nUnbounded, 2);
    tJointRows rows(33.333f, 0.2f);
    f.joint.GetExtInfo(&rows.info);
    // 33.333 * 0.4 * 0.1 = 1.3333, so an ERP of 0.4 is at work; 0.2 would give 0.667.
    EXPECT_NEAR(rows.rhs[0], 1.3333f, 1e-4f) << "soft ERP, not the world's";
    EXPECT_FLOAT_EQ(rows.cfm[0], 0.003f);
    EXPECT_EQ(rows.cfm[1], 1e-5f);
    EXPECT_EQ(rows.lo[0], 0.0f);
    EXPECT_EQ(rows.hi[0], inf);
    EXPECT_EQ(rows.lo[1], -inf);
    EXPECT_EQ(rows.hi[2], inf);
    EXPECT_EQ(rows.findex[1], -1);

    // Row 0: n and c1 x n for body 1; body 2's arm is (0, 1, 0), parallel to n.
    const float want1L[3] = { 0, 1, 0 }, want1A[3] = { 0, 0, 1 };
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(rows.J1L(0)[i], want1L[i]) << i;
        EXPECT_EQ(rows.J1A(0)[i], want1A[i]) << i;
        // The negation yields -0.0 for the zero parts, which compares equal to 0.0.
        EXPECT_EQ(rows.J2L(0)[i], -want1L[i]) << i;
        EXPECT_EQ(rows.J2A(0)[i], 0.0f) << i;
    }
    // Rows 1 and 2 along the plane space of n.
    float t1[3], t2[3];
    const float n[3] = { 0, 1, 0 };
    PlaneSpace(n, t1, t2);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(rows.J1L(1)[i], t1[i]) << i;
        EXPECT_EQ(rows.J2L(2)[i], -t2[i]) << i;
    }
}

TEST(PhysJointContact, FrictionRowsFollowANewNormal)
{
    tContactFixture f;
    f.joint.m_Surface = PhysDefaultSurface();
    f.Count();
    // The last normal repeats the second with a different one between, and each is run twice, so
    // tangents kept from an earlier normal or spoiled by an earlier pass would show.
    const float normals[][3] = { { 0, 1, 0 }, { 0, 0, 1 }, { 0.6f, 0.8f, 0 }, { 0, 0, 1 } };
    for (const auto& n : normals) {
        for (int i = 0; i < 3; i++)
            f.joint.m_Contact.m_vNormal[i] = n[i];
        float t1[3], t2[3];
        PlaneSpace(n, t1, t2);
        for (int pass = 0; pass < 2; pass++) {
            tJointRows rows;
            f.joint.GetExtInfo(&rows.info);
            for (int i = 0; i < 3; i++) {
                EXPECT_EQ(rows.J1L(1)[i], t1[i]) << n[0] << n[1] << n[2] << " pass " << pass;
                EXPECT_EQ(rows.J1L(2)[i], t2[i]) << n[0] << n[1] << n[2] << " pass " << pass;
            }
        }
    }
}

TEST(PhysJointContact, TheReversedFlagNegatesTheRows)
{
    tContactFixture plain, reversed;
    for (tContactFixture* f : { &plain, &reversed })
        f->joint.m_Surface.m_fMu = 1.0f;
    reversed.joint.m_dwFlags |= PHYS_JOINT_REVERSE;
    tJointRows a, b;
    plain.Count();
    reversed.Count();
    plain.joint.GetExtInfo(&a.info);
    reversed.joint.GetExtInfo(&b.info);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(b.J1L(0)[i], -a.J1L(0)[i]) << i;
        EXPECT_EQ(b.J1A(0)[i], -a.J1A(0)[i]) << i;
        EXPECT_EQ(b.J2L(0)[i], -a.J2L(0)[i]) << i;
    }
    // The tangents are built from the negated normal rather than negated themselves, so they are
    // compared with PlaneSpace of (0, -1, 0) and not with the plain joint's rows.
    float t1[3], t2[3];
    const float down[3] = { 0, -1, 0 };
    PlaneSpace(down, t1, t2);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(b.J1L(1)[i], t1[i]) << "tangents of the negated normal " << i;
        EXPECT_EQ(b.J1L(2)[i], t2[i]) << i;
    }
}

TEST(PhysJointContact, BouncesOnlyAboveTheBounceVelocity)
{
    // The normal row takes the larger of the depth's 0.2 and bounce times approach. With a bounce
    // of 0.5, approach 2 gives 1.0, while approach 0.2 gives 0.1 and loses to 0.2. The threshold
    // is strict: an approach of 1 against 1 would otherwise give 0.5.
    const struct { float bounceVel, approach, rhs; const char* what; } cases[] = {
        { 0, 2, 0.2f, "bounce velocity 0 never bounces" },
        { 1, 1, 0.2f, "approach equal to the bounce velocity" },
        { 1, 2, 1.0f, "approach above it: half of it back" },
        { 0.1f, 0.2f, 0.2f, "a bounce below the depth's correction" },
    };
    for (const auto& c : cases) {
        tContactFixture f(false);
        f.joint.m_Surface.m_dwMode = PHYS_SURFACE_BOUNCE;
        f.joint.m_Surface.m_fBounce = 0.5f;
        f.joint.m_Surface.m_fBounceVel = c.bounceVel;
        // Body 1 moves against the normal (0, 1, 0), and with no body 2 its speed is the whole
        // approach speed.
        const tVect3 falling(0, -c.approach, 0);
        f.a.SetLinearSpeed(&falling);
        f.Count();
        tJointRows rows(10.0f, 0.2f);
        f.joint.GetExtInfo(&rows.info);
        EXPECT_NEAR(rows.rhs[0], c.rhs, 1e-6f) << c.what;
        EXPECT_TRUE(rows.Body2Untouched()) << c.what;
    }
}

TEST(PhysJointContact, ModeBitsShapeTheFrictionRows)
{
    tContactFixture f;
    tPhysSurface& s = f.joint.m_Surface;
    s.m_dwMode = PHYS_SURFACE_MU2 | PHYS_SURFACE_FDIR1 | PHYS_SURFACE_MOTION1 | PHYS_SURFACE_MOTION2 |
                 PHYS_SURFACE_FRICTION_CFM1 | PHYS_SURFACE_FRICTION_CFM2 | PHYS_SURFACE_SCALED1 | PHYS_SURFACE_SCALED2;
    s.m_fMu = 0.5f;
    s.m_fMu2 = 0.25f;
    s.m_fMotion1 = 3;
    s.m_fMotion2 = -4;
    s.m_fFrictionCfm1 = 0.01f;
    s.m_fFrictionCfm2 = 0.02f;
    const float fdir[4] = { 0, 0, 1, 0 };
    memcpy(f.joint.m_vFDir1, fdir, sizeof(fdir));
    EXPECT_EQ(f.Count().m_nRows, 3);
    tJointRows rows;
    f.joint.GetExtInfo(&rows.info);
    const float t2[3] = { 1, 0, 0 }; // n x t1
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(rows.J1L(1)[i], fdir[i]) << i;
        EXPECT_EQ(rows.J1L(2)[i], t2[i]) << i;
    }
    // Motion sets the right-hand side, mu and mu2 become symmetric bounds, and findex 0 ties both
    // rows to the normal row in place of the preset -1.
    const struct { float rhs, lo, hi, cfm; int32_t findex; } want[2] = { { 3, -0.5f, 0.5f, 0.01f, 0 }, { -4, -0.25f, 0.25f, 0.02f, 0 } };
    for (int r = 1; r < 3; r++) {
        EXPECT_EQ(rows.rhs[r], want[r - 1].rhs) << r;
        EXPECT_EQ(rows.lo[r], want[r - 1].lo) << r;
        EXPECT_EQ(rows.hi[r], want[r - 1].hi) << r;
        EXPECT_EQ(rows.cfm[r], want[r - 1].cfm) << r;
        EXPECT_EQ(rows.findex[r], want[r - 1].findex) << r;
    }
    EXPECT_EQ(rows.rhs[0], 10.0f * 0.2f * 0.1f) << "the world's ERP";
}

TEST(PhysJointContact, WithoutBodyOneNothingHappens)
{
    cPhysObject b;
    cPhysJointContact joint;
    joint.m_Contact = { { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, 0.1f, nullptr, &b };
    joint.SetBodies(nullptr, &b);
    joint.m_Surface.m_fMu = -1;
    tPhysJointInfo info;
    joint.GetInfo(&info);
    EXPECT_EQ(info.m_nRows, 0);
    // With body 1 absent GetInfo skips the clamping as well, so the negative value survives.
    EXPECT_EQ(joint.m_Surface.m_fMu, -1.0f);
    tJointRows rows;
    joint.GetExtInfo(&rows.info);
    EXPECT_EQ(rows.rhs[0], 0.0f);
    EXPECT_EQ(rows.lo[0], -inf);
    EXPECT_TRUE(rows.Body2Untouched());
}

TEST(PhysJointContact, SavesOnlyTheBaseBlock)
{
    cPhysJointContact joint;
    EXPECT_EQ(joint.GetType(), PHYS_JOINT_CONTACT);
    joint.m_nId = 7;
    joint.m_dwFlags = PHYS_JOINT_REVERSE;
    joint.SetLimitParam(LIMIT_FMAX, 2);
    // Contact point and surface are not part of the record; the 56 bytes are the joint's base
    // block.
    test::ExpectRecordRoundTrips(joint, 56);
}

} // namespace
