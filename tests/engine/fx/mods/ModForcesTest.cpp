#include "engine/fx/mods/ModForces.h"

#include <cmath>
#include <gtest/gtest.h>

#include "engine/anim/bones/BoneFx.h"
#include "engine/core/math/OOBB.h"
#include "engine/core/math/Shapes.h"
#include "engine/core/system/Random.h"
#include "engine/fx/classes/FXPS.h"
#include "engine/fx/mods/ModBase.h"
#include "support/BoneSkeletons.h"

namespace {

// A one-particle system carried by a bone that names the skeleton's bone
// "target", placed at the origin, for both its lists.
class ModForcesTest : public ::testing::Test
{
protected:
    ModForcesTest()
    {
        SetRandomSeed(0);
        m_pSkeleton = test::NamedSkeleton({ "root", "target" });
        m_pCarrier = static_cast<cBoneFx*>(cBoneFx::CreateModel());
        m_pSkeleton->AddBone(m_pCarrier);
        m_pCarrier->m_pSkeleton = m_pSkeleton;
        m_pCarrier->SetName("carrier");
        m_pSkeleton->BoneAt(0)->AddChild(m_pCarrier);
        m_pCarrier->SetParam("fxmagnetic", "target");
        m_pCarrier->SetParam("fxcolider", "target");
        m_PS.maxParticles = 1;
        m_PS.Init();
        m_PS.count = 1;
        m_PS.carrier = m_pCarrier;
    }
    ~ModForcesTest() override { m_pSkeleton->Destroy(); }
    tParticle& Particle() { return m_PS.particles[0]; }
    static float Length(const cModBase& mod)
    {
        return std::sqrt(mod.params[0] * mod.params[0] + mod.params[1] * mod.params[1] +
                         mod.params[2] * mod.params[2]);
    }

    cBoneSkeleton* m_pSkeleton;
    cBoneFx* m_pCarrier;
    cFXPS m_PS;
};

} // namespace

TEST_F(ModForcesTest, TheMagnetPullsOneOutsideItsRadiusAndLessInside)
{
    const struct { float x, length; } cases[] = { { 3.0f, 1.0f }, { 0.25f, 0.75f }, { 0.0f, 0.0f } };
    cModMagnet magnet;
    magnet.radius = 1.0f;
    magnet.owner = &m_PS;
    for (const auto& c : cases) {
        Particle().pos = tVect3(c.x, 0.0f, 0.0f);
        ASSERT_EQ(magnet.Do(), 0);
        EXPECT_NEAR(Length(magnet), c.length, 1e-5f) << c.x;
        if (c.x > 0.0f) {
            EXPECT_LT(magnet.params[0], 0.0f) << "toward the bone";
        }
    }
    // Mode 4 pulls with 1 wherever the particle is.
    magnet.mode = 4;
    Particle().pos = tVect3(0.25f, 0.0f, 0.0f);
    magnet.Do();
    EXPECT_NEAR(Length(magnet), 1.0f, 1e-5f);
    // Without a carrier it declines and writes nothing.
    m_PS.carrier = nullptr;
    magnet.params[0] = 7.0f;
    EXPECT_EQ(magnet.Do(), -1);
    EXPECT_EQ(magnet.params[0], 7.0f);
}

TEST_F(ModForcesTest, ThePointMagnetMovesWithTheEffectUnlessInWorldSpace)
{
    cModMagnetS magnet;
    magnet.owner = &m_PS;
    magnet.point = tVect3(1.0f, 0.0f, 0.0f);
    magnet.radius = 2.0f;
    magnet.mode = 2;
    m_PS.pos = tVect3(5.0f, 0.0f, 0.0f);
    m_PS.rot = tVect3(0.0f, 90.0f, 0.0f);
    // The point lies at pos + (0, 0, -1): a particle one unit from it, half the radius.
    Particle().pos = tVect3(5.0f, 0.0f, 0.0f);
    ASSERT_EQ(magnet.Do(), 0);
    EXPECT_NEAR(magnet.params[0], 0.0f, 1e-5f);
    EXPECT_NEAR(magnet.params[2], -0.25f, 1e-5f);
    // On the point itself nothing pulls.
    Particle().pos = tVect3(5.0f, 0.0f, -1.0f);
    magnet.Do();
    EXPECT_NEAR(Length(magnet), 0.0f, 1e-5f);
    magnet.world = 1;
    Particle().pos = tVect3(2.0f, 0.0f, 0.0f);
    magnet.Do();
    EXPECT_NEAR(magnet.params[0], -0.25f, 1e-5f);
    magnet.radius = 0.0f;
    EXPECT_EQ(magnet.Do(), -1);
}

TEST_F(ModForcesTest, ThePerturbatorKicksOncePerItsDebitOfTime)
{
    cModPerturbator kick;
    kick.owner = &m_PS;
    kick.debit = 4.0f;
    kick.minimum = 0.1f;
    m_PS.lastDt = 0.0625f;
    for (int call = 1; call <= 12; ++call) {
        ASSERT_EQ(kick.Do(), 0);
        if (call % 4 == 0) {
            for (int k = 0; k < 3; ++k)
                EXPECT_GE(std::fabs(kick.params[k]), 0.1f) << call;
        } else {
            EXPECT_EQ(Length(kick), 0.0f) << call;
        }
    }
    // A negative-side factor of 0 stops every kick toward that side.
    kick.debit = 0.0f;
    kick.factors[0] = 0.0f;
    for (int call = 0; call < 50; ++call) {
        kick.Do();
        EXPECT_GE(kick.params[0], 0.0f);
    }
}

TEST_F(ModForcesTest, TheColliderBouncesOffTheBonesBox)
{
    cModColider colider;
    colider.owner = &m_PS;
    m_PS.bounce = 1.0f;
    m_PS.scatter = 0.0f;
    Particle().oldPos = tVect3(0.0f, 2.0f, 0.0f);
    Particle().pos = tVect3(0.0f, 0.5f, 0.0f);
    Particle().vel = tVect3(0.0f, -5.0f, 0.0f);
    ASSERT_EQ(colider.Do(), 0);
    EXPECT_NEAR(Particle().vel.y, 5.0f, 1e-5f);
    EXPECT_EQ(Particle().pos.y, 2.0f);
    // A particle inside the box, moving away from the face just behind it, passes.
    Particle().oldPos = tVect3(0.0f, -0.45f, 0.0f);
    Particle().pos = tVect3(0.0f, -0.2f, 0.0f);
    Particle().vel = tVect3(0.0f, 1.0f, 0.0f);
    colider.Do();
    EXPECT_EQ(Particle().vel.y, 1.0f);
    EXPECT_EQ(Particle().pos.y, -0.2f);
    // A step that ends before the box does not reach it.
    Particle().oldPos = tVect3(0.0f, 3.0f, 0.0f);
    Particle().pos = tVect3(0.0f, 2.0f, 0.0f);
    Particle().vel = tVect3(0.0f, -1.0f, 0.0f);
    colider.Do();
    EXPECT_EQ(Particle().vel.y, -1.0f);
    // Bounce 0 leaves the particle sliding along the face.
    m_PS.bounce = 0.0f;
    Particle().oldPos = tVect3(0.0f, 2.0f, 0.0f);
    Particle().pos = tVect3(0.25f, 0.5f, 0.0f);
    Particle().vel = tVect3(1.0f, -3.0f, 0.0f);
    colider.Do();
    EXPECT_NEAR(Particle().vel.y, 0.0f, 1e-5f);
    EXPECT_NEAR(Particle().vel.x, 1.0f, 1e-5f);
}

TEST(RayInBoxEx, TheSmallestTWinsBehindTheOriginToo)
{
    tOOBB box;
    MakeBox(1.0f, 2.0f, 3.0f, &box);
    TransformBox(&box);
    tRay ray = { tVect3(0.0f, 0.0f, 0.0f), tVect3(1.0f, 0.0f, 0.0f) };
    tVect3 point, normal;
    ASSERT_EQ(RayInBoxEx(&ray, &box, &point, &normal), 1);
    EXPECT_FLOAT_EQ(point.x, -1.0f);
    EXPECT_FLOAT_EQ(normal.x, -1.0f);
    // Faces parallel to the direction are not tested; a line past the box meets nothing.
    ray = { tVect3(0.0f, 5.0f, 0.0f), tVect3(1.0f, 0.0005f, 0.0f) };
    point = tVect3(9.0f, 9.0f, 9.0f);
    EXPECT_EQ(RayInBoxEx(&ray, &box, &point, &normal), 0);
    EXPECT_EQ(point.x, 9.0f);
}
