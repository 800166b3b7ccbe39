/*
 * Checks the mass record: mass, centre and inertia built from shapes or raw parameters, then
 * moved, turned, rescaled, validated and streamed. The fixture routes the physics channel into the
 * debug system's message storage, so a test can compare the exact text a validity check leaves
 * behind. That storage is global state, which is why it is emptied around each test and after each
 * read.
 */
#include "engine/dynamics/world/PhysMass.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/ByteStream.h"
#include "support/ChannelScope.h"

namespace {

class PhysMassTest : public ::testing::Test
{
protected:
    // Members are built before the constructor body and destroyed after the destructor body, so
    // the channel exists for as long as storage is switched on.
    test::cChannelScope m_Phys{ CH_PHYS, "PHYS", OUT_STORAGE };

    PhysMassTest()
    {
        // Switching storage off and on again empties it, so text left by an earlier test can't
        // reach the first comparison.
        cDebugSystem::EnableMsgStorage(0);
        cDebugSystem::EnableMsgStorage(1);
    }
    ~PhysMassTest() override { cDebugSystem::EnableMsgStorage(0); }
    // Reading does not empty the storage. The off and on pair does, and without it the second case
    // of a loop would also see the first case's message.
    static std::string TakeLog()
    {
        std::string log = cDebugSystem::GetMsgStorage();
        cDebugSystem::EnableMsgStorage(0);
        cDebugSystem::EnableMsgStorage(1);
        return log;
    }
};

// The tolerance grows with the expected value: 0.001 around a zero, about 0.053 around 52.36. A
// fixed 0.001 would be too strict for the large entries in single precision.
void ExpectInertia(const cPhysMass& m, const float (&want)[3][3], const char* what)
{
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            EXPECT_NEAR(m.m_mI[i][j], want[i][j], 1e-3f * (1.0f + std::fabs(want[i][j]))) << what << " I" << i << j;
}

TEST_F(PhysMassTest, SolidShapes)
{
    cPhysMass sphere, box, cylinder;
    sphere.SetSphere(1000.0f, 0.5f);
    box.SetBox(1.0f, tVect3(1, 2, 3));
    cylinder.SetCylinder(1.0f, 2, 1.0f, 2.0f);
    // Sphere: 4/3 π 0.5³ × 1000 = 523.599, and 0.4 m r² = 52.36. Box: mass 1·2·3 = 6, and Ixx =
    // 6/12 × (2² + 3²) = 6.5. The cylinder has round caps: 2π for the barrel plus 4π/3 for the two
    // half spheres gives 10.472. Axis 2 is z, so the odd entry out is the last one.
    const struct { const cPhysMass* m; float mass; float I[3][3]; const char* what; } cases[] = {
        { &sphere, 523.599f, { { 52.3599f, 0, 0 }, { 0, 52.3599f, 0 }, { 0, 0, 52.3599f } }, "sphere" },
        { &box, 6.0f, { { 6.5f, 0, 0 }, { 0, 5.0f, 0 }, { 0, 0, 2.5f } }, "box" },
        { &cylinder, 10.472f, { { 13.718f, 0, 0 }, { 0, 13.718f, 0 }, { 0, 0, 4.8171f } }, "cylinder" },
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.m->m_fMass, c.mass, 1e-3f) << c.what;
        ExpectInertia(*c.m, c.I, c.what);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(c.m->m_vCenter[i], 0.0f) << c.what;
        EXPECT_TRUE(c.m->IsValid()) << c.what;
    }
    EXPECT_EQ(TakeLog(), "");
}

TEST_F(PhysMassTest, ValidityWarnsForTheFirstFailingCheck)
{
    // fresh stays as constructed, which shows that a new record is not valid until it has been
    // given a mass.
    cPhysMass fresh, zero, flat, offCentre;
    zero.SetZero();
    const float origin[3] = { 0, 0, 0 };
    // The zero in the middle of the diagonal makes the matrix singular, while the mass of 1 gets
    // it past the first check.
    flat.SetParams(1.0f, origin, 1.0f, 0.0f, 1.0f, 0, 0, 0);
    // A point mass far from the reference point but with a tiny inertia about it.
    const float far[3] = { 10, 0, 0 };
    // Taking the offset out again by the parallel axis rule leaves Iyy = 1 - 1 × 10² = -99, which
    // no real body has.
    offCentre.SetParams(1.0f, far, 1.0f, 1.0f, 1.0f, 0, 0, 0);
    const struct { const cPhysMass* m; const char* log; } cases[] = {
        { &fresh, "[PHYS    ] [WARNING ] mass must be greater than zero\n" },
        { &zero, "[PHYS    ] [WARNING ] mass must be greater than zero\n" },
        { &flat, "[PHYS    ] [WARNING ] inertia must be positive definite\n" },
        { &offCentre, "[PHYS    ] center of mass is inconsistent with mass parameters\n" },
    };
    // The zero record has no inertia either, yet only the mass message appears, so checking ends
    // at the first failure.
    for (const auto& c : cases) {
        EXPECT_FALSE(c.m->IsValid()) << c.log;
        EXPECT_EQ(TakeLog(), c.log);
    }
}

TEST_F(PhysMassTest, AdjustmentsMoveTurnAndScaleTheRecord)
{
    cPhysMass sphere;
    sphere.SetSphere(1.0f, 1.0f);
    const float m = sphere.m_fMass, I = sphere.m_mI[0][0];
    // A shift along x leaves Ixx alone and adds m × 1² to Iyy and Izz, because the inertia is kept
    // about the reference point and not about the centre.
    sphere.AdjustCenter(tVect3(1, 0, 0));
    EXPECT_FLOAT_EQ(sphere.m_vCenter[0], 1.0f);
    ExpectInertia(sphere, { { I, 0, 0 }, { 0, I + m, 0 }, { 0, 0, I + m } }, "moved");
    EXPECT_TRUE(sphere.IsValid());

    cPhysMass box;
    box.SetBox(1.0f, tVect3(1, 2, 3));
    const float identity[3][4] = { { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 1, 0 } };
    box.AdjustRot(identity);
    ExpectInertia(box, { { 6.5f, 0, 0 }, { 0, 5, 0 }, { 0, 0, 2.5f } }, "identity");
    // Each row carries a fourth float as padding. This matrix takes x to y, so the centre (1, 0,
    // 0) must end at (0, 1, 0).
    const float quarterZ[3][4] = { { 0, -1, 0, 0 }, { 1, 0, 0, 0 }, { 0, 0, 1, 0 } };
    // With mass 6 the shift turns the diagonal (6.5, 5, 2.5) into (6.5, 11, 8.5), and the turn
    // then swaps the first two. Turning first would give a different result.
    box.AdjustCenter(tVect3(1, 0, 0));
    box.AdjustRot(quarterZ);
    EXPECT_NEAR(box.m_vCenter[0], 0.0f, 1e-6f);
    EXPECT_NEAR(box.m_vCenter[1], 1.0f, 1e-6f);
    ExpectInertia(box, { { 5 + 6, 0, 0 }, { 0, 6.5f, 0 }, { 0, 0, 2.5f + 6 } }, "quarter turn");

    // Going from 6 to 12 scales the inertia by the same factor of 2, and the centre has no part in
    // it.
    box.AdjustMass(2 * box.m_fMass);
    EXPECT_FLOAT_EQ(box.m_fMass, 12.0f);
    ExpectInertia(box, { { 22, 0, 0 }, { 0, 13, 0 }, { 0, 0, 17 } }, "double mass");

    // The scale factor is new mass over old mass, which does not exist for an old mass of 0. The
    // mass is still set and the inertia stays zero.
    cPhysMass none;
    none.SetZero();
    none.AdjustMass(3.0f);
    EXPECT_EQ(none.m_fMass, 3.0f);
    ExpectInertia(none, { { 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 } }, "no mass to scale by");
}

TEST_F(PhysMassTest, SavesSixtyFourBytesAndLoadsThemBack)
{
    cPhysMass saved;
    saved.SetBox(2.0f, tVect3(1, 2, 3));
    saved.AdjustCenter(tVect3(0.5f, -1, 2));
    // A marker in the padding float, to show below that it doesn't travel through the stream.
    saved.m_vCenter[3] = 42.0f;
    cByteStream stream;
    // 64 bytes are 4 for the mass, 12 for three floats of the centre and 48 for the inertia as
    // three rows of four.
    EXPECT_EQ(saved.Save(&stream), 64);
    EXPECT_EQ(stream.GetSize(), 64);
    stream.Rewind();
    cPhysMass loaded;
    EXPECT_EQ(loaded.Load(&stream), 64);
    EXPECT_EQ(loaded.m_fMass, saved.m_fMass);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(loaded.m_vCenter[i], saved.m_vCenter[i]);
    EXPECT_NE(loaded.m_vCenter[3], 42.0f) << "the fourth float is not saved";
    EXPECT_EQ(memcmp(loaded.m_mI, saved.m_mI, sizeof(saved.m_mI)), 0);

    // A short stream: the mass takes its preset, the rest stays as it was.
    cByteStream empty;
    cPhysMass kept;
    kept.SetSphere(1.0f, 1.0f);
    // Taken before the load, so the comparison proves that the inertia was left untouched.
    const float I = kept.m_mI[1][1];
    kept.Load(&empty);
    EXPECT_EQ(kept.m_fMass, 0.0f);
    EXPECT_EQ(kept.m_mI[1][1], I);
}

} // namespace
