// The collision models on the floor room: the particle's six probes, the swept
// and cached boxes, the plane crossing, the ellipsoid's face walk, the box that
// never reports, and the level a model needs.

#include "engine/dynamics/collide/CollModel.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

#include "engine/dynamics/FloorRoom.h"
#include "engine/dynamics/collide/CMBox.h"
#include "engine/dynamics/collide/CMComplex.h"
#include "engine/dynamics/collide/CMEllipsys.h"
#include "engine/dynamics/collide/CMParticle.h"
#include "engine/dynamics/collide/CMRay.h"
#include "support/Raises.h"

namespace {

// Places collision models in a small level with a floor and a ceiling, runs their tests and
// compares the contacts left behind with values worked out by hand. A typical case sets the
// dimensions, which fixes the radii, then the level and the current and previous positions, and
// calls TestCollisions. The return value, the contact list and the state bits are checked
// separately, because some models fill or keep contacts while returning 0. Boxes, radii and plane
// crossings are also tested without a level.
constexpr float R_LINE = 0.34641016f; // sqrt(0.12): the probe of a (0.2, 0.2, 0.2) particle

// A tolerance of 0 demands equal values; it is used for normals and for the limits of an empty
// box, which are not rounded.
void ExpectVec(const tVect3& got, float x, float y, float z, float tolerance = 1e-5f)
{
    EXPECT_NEAR(got.x, x, tolerance);
    EXPECT_NEAR(got.y, y, tolerance);
    EXPECT_NEAR(got.z, z, tolerance);
}

class CollModelTest : public test::cFloorRoomTest
{
protected:
    // A particle of those half sizes at the point, previous position equal, on the floor room.
    void Place(cCollModel& model, const tVect3& at)
    {
        model.SetBsp(&m_Level);
        model.m_vPosition = at;
        // Equal positions mean no movement. A test that needs a sweep sets the previous position
        // after this call, or it would be overwritten.
        model.m_vPrevPosition = at;
    }
};

TEST_F(CollModelTest, KindsCarryTheirTypeWordsAndConstructionState)
{
    cCollModel plain;
    cCMParticle particle;
    cCMRay ray;
    cCMBox box;
    cCMEllipsys ellipsys;
    cCMComplex complex;
    // The type words are the ones written to a saved block. The ray's 0x85 is the particle's 5
    // with 0x80 added; the complex alone lacks bit 1.
    const struct { const cCollModel* model; uint32_t type; uint32_t state; } cases[] = {
        { &plain, 1, 0 },
        { &particle, 5, COLL_STATE_PROBE },
        { &ray, 0x85, COLL_STATE_PROBE },
        { &box, 0x11, 0 },
        { &ellipsys, 0x41, 0 },
        { &complex, 2, COLL_STATE_HIT_CACHE },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.model->GetType(), c.type);
        EXPECT_EQ(c.model->m_dwState, c.state) << c.type;
        ExpectVec(c.model->m_vDimensions, COLL_DEFAULT_HALF_SIZE, COLL_DEFAULT_HALF_SIZE, COLL_DEFAULT_HALF_SIZE);
        EXPECT_EQ(c.model->m_fBoundRadius, 0.0f) << "radii wait for SetDimension";
        EXPECT_EQ(c.model->GetContactCount(), 0);
    }
}

TEST_F(CollModelTest, ProbeLengthIsTheBoundingRadiusOfTheDimensions)
{
    cCMParticle defaults;
    // SetDimension was never called, so the stored bounding radius is still 0, and yet the probe
    // is 0.1 long: the length does not come from that field. The zero normal shows that a particle
    // needs no direction for it.
    defaults.ComputeCollRad(g_vZero);
    EXPECT_NEAR(defaults.m_fCollRadius, 0.1f, 1e-6f);
    cCMParticle line;
    line.SetDimension(tVect3(0.2f, 0.2f, 0.2f));
    // Three half sizes of 0.2 give sqrt(3 * 0.04) = 0.3464.
    EXPECT_NEAR(line.m_fBoundRadius, R_LINE, 1e-6f);
    line.ComputeCollRad(g_vZero);
    EXPECT_NEAR(line.m_fCollRadius, R_LINE, 1e-6f);
}

TEST_F(CollModelTest, ParticleOverTheFloorStandsOffByItsRadius)
{
    // From 0.34 a probe of 0.3464 still reaches y = 0; from 0.35 it ends 0.0036 above it.
    const struct { float height; int hit; } cases[] = {
        { 0.2f, 1 },   // the -Y probe reaches the floor
        { 0.34f, 1 },
        { 0.35f, 0 },  // just beyond the probe
        { 1.0f, 0 },
    };
    for (const auto& c : cases) {
        cCMParticle particle;
        particle.SetDimension(tVect3(0.2f, 0.2f, 0.2f));
        Place(particle, tVect3(1.5f, c.height, -2.0f));
        EXPECT_EQ(particle.TestCollisions(), c.hit) << c.height;
        EXPECT_EQ(particle.GetContactCount(), c.hit) << c.height;
        // Comparing the masked state with 0 or 1 works because the contact flag is bit 0.
        EXPECT_EQ(particle.m_dwState & COLL_STATE_CONTACT, uint32_t(c.hit)) << c.height;
        if (c.hit) {
            // The point is the floor raised by the probe length, not the spot touched, so both
            // hitting heights give the same y of 0.3464. A caller can use it as the place to
            // stand.
            ExpectVec(particle.GetContact(0).m_vPoint, 1.5f, R_LINE, -2.0f);
            ExpectVec(particle.GetContact(0).m_vNormal, 0.0f, 1.0f, 0.0f, 0.0f);
        }
    }
}

TEST_F(CollModelTest, CollisionsOffKeepTheLastContacts)
{
    cCMParticle particle;
    particle.SetDimension(tVect3(0.2f, 0.2f, 0.2f));
    Place(particle, tVect3(0.0f, 0.2f, 0.0f));
    ASSERT_EQ(particle.TestCollisions(), 1);
    particle.m_dwState |= COLL_STATE_OFF;
    // At this height no probe reaches the floor. The old contact survives because the off bit ends
    // the test before the list is cleared, so the return value, not the contact count, tells
    // whether this pass hit.
    particle.m_vPosition.y = 3.0f;
    EXPECT_EQ(particle.TestCollisions(), 0);
    EXPECT_EQ(particle.GetContactCount(), 1);
    ExpectVec(particle.GetContact(0).m_vPoint, 0.0f, R_LINE, 0.0f);

    cCollModel plain;
    // The contact is put in by hand, as a plain model finds none itself. With the off bit it
    // stays; without it the test empties the list and drops the contact bit.
    plain.m_lContacts.Add(tPhysContact{ g_vZero, g_vAxisY });
    plain.m_dwState = COLL_STATE_OFF | COLL_STATE_CONTACT;
    EXPECT_EQ(plain.TestCollisions(), 0);
    EXPECT_EQ(plain.GetContactCount(), 1);
    plain.m_dwState = COLL_STATE_CONTACT;
    EXPECT_EQ(plain.TestCollisions(), 0);
    EXPECT_EQ(plain.GetContactCount(), 0);
    EXPECT_EQ(plain.m_dwState, 0u);
}

TEST_F(CollModelTest, ProbesOffOrNoLevelCastNoRay)
{
    cCMParticle quiet;
    // 0.05 is within the default probe length of 0.1, so the floor would be hit if rays were cast.
    // The cached particle below, at the same point, does hit it.
    Place(quiet, tVect3(0.0f, 0.05f, 0.0f));
    quiet.m_dwState &= ~COLL_STATE_PROBE;
    EXPECT_EQ(quiet.TestCollisions(), 0);
    cCMParticle lost;
    lost.m_vPosition = lost.m_vPrevPosition = tVect3(0.0f, 0.05f, 0.0f);
    // A model without a level answers 0 and raises no error.
    EXPECT_EQ(lost.TestCollisions(), 0);
    // Through the hit cache the answer is the same.
    cCMParticle cached;
    Place(cached, tVect3(0.0f, 0.05f, 0.0f));
    cached.m_dwState |= COLL_STATE_HIT_CACHE;
    EXPECT_EQ(cached.TestCollisions(), 1);
    ExpectVec(cached.GetContact(0).m_vPoint, 0.0f, 0.1f, 0.0f);
}

TEST_F(CollModelTest, Boxes)
{
    cCollModel plain;
    plain.SetDimension(tVect3(0.3f, 0.4f, 0.0f)); // bounding radius 0.5
    plain.m_vPrevPosition = tVect3(1.0f, 2.0f, 3.0f);
    plain.m_vPosition = tVect3(0.0f, 4.0f, 3.0f);
    tAABB box;
    plain.GetAABB(&box);
    // The box spans both positions and grows by the radius 0.5 on every side: x runs from 0 to 1
    // and becomes -0.5 to 1.5, y from 2 to 4 and becomes 1.5 to 4.5.
    ExpectVec(box.min, -0.5f, 1.5f, 2.5f);
    ExpectVec(box.max, 1.5f, 4.5f, 3.5f);
    // A plain model does not mark its box as valid, so it is worked out again on the next request.
    EXPECT_FALSE(plain.m_dwState & COLL_STATE_BOX_VALID);

    cCMParticle particle;
    // The half sizes are set to 1, but the particle's box still uses the default half size around
    // its position.
    particle.SetDimension(tVect3(1.0f, 1.0f, 1.0f));
    particle.m_vPosition = tVect3(1.0f, 2.0f, 3.0f);
    particle.GetAABB(&box);
    const float h = COLL_DEFAULT_HALF_SIZE;
    ExpectVec(box.min, 1.0f - h, 2.0f - h, 3.0f - h);
    ExpectVec(box.max, 1.0f + h, 2.0f + h, 3.0f + h);
    // Moving the particle does not clear the valid bit. Code that changes the position must clear
    // it to get a box at the new place.
    particle.m_vPosition = tVect3(9.0f, 9.0f, 9.0f);
    particle.GetAABB(&box);
    // The cached box stands until the valid bit goes.
    ExpectVec(box.min, 1.0f - h, 2.0f - h, 3.0f - h);

    cCMComplex empty;
    empty.GetAABB(&box);
    // With no submodels the box stays inverted, min above max, so the first real box to be merged
    // would replace both corners.
    ExpectVec(box.min, 9999999.0f, 9999999.0f, 9999999.0f, 0.0f);
    ExpectVec(box.max, -9999999.0f, -9999999.0f, -9999999.0f, 0.0f);
    // An empty complex answers 1, so its result is not a number of hits.
    EXPECT_EQ(empty.TestCollisions(), 1);

    cCMComplex complex;
    for (const tVect3& at : { tVect3(0.0f, 1.0f, 0.0f), tVect3(2.0f, 0.5f, -1.0f) }) {
        cCollModel* const sub = complex.cCollManager::GetModel(complex.AddModel(COLL_MODEL_PARTICLE));
        sub->m_vPosition = at;
        sub->m_dwState |= COLL_STATE_BOX_VALID; // stale: the complex box asks anew
    }
    complex.GetAABB(&box);
    // The submodels' boxes are joined and widened by 0.05 on each side. The lowest x comes from
    // the first particle at 0, the lowest y and z from the second at 0.5 and -1.
    ExpectVec(box.min, -h - 0.05f, 0.5f - h - 0.05f, -1.0f - h - 0.05f);
    ExpectVec(box.max, 2.0f + h + 0.05f, 1.0f + h + 0.05f, h + 0.05f);
    complex.SetAABB(tAABB(g_vZero, g_vZero));
    // A new particle does not have the hit cache bit; after the complex has been given a box, its
    // submodel carries it.
    EXPECT_TRUE(complex.cCollManager::GetModel(1)->m_dwState & COLL_STATE_HIT_CACHE);
}

TEST_F(CollModelTest, PlaneCrossingNeedsBothSidesStrictly)
{
    // Plane y = 0 shifted by the collision radius 0.5: the crossing is about y = 0.5.
    const struct { float prev, cur; int crossed; } cases[] = {
        { 1.0f, 0.2f, 1 },
        { 0.2f, 1.0f, 1 },
        { 1.0f, 0.6f, 0 },  // same side
        { 0.4f, 0.1f, 0 },
        { 1.0f, 0.5f, 0 },  // on the shifted plane: a product of 0
    };
    for (const auto& c : cases) {
        cCollModel model;
        // sqrt(0.09 + 0.16) = 0.5, the shift used in the table.
        model.SetDimension(tVect3(0.3f, 0.4f, 0.0f));
        model.m_vPrevPosition = tVect3(0.0f, c.prev, 0.0f);
        model.m_vPosition = tVect3(0.0f, c.cur, 0.0f);
        EXPECT_EQ(model.PreTestCollision(g_vAxisY, 0.0f), c.crossed) << c.prev << " -> " << c.cur;
        // The test flags report the outcome too, and a miss leaves them at 0.
        EXPECT_EQ(model.m_dwTestFlags, c.crossed ? 10u : 0u);
    }
}

TEST_F(CollModelTest, EllipsoidMeasuresAlongTheNormal)
{
    cCMEllipsys ellipsys;
    ellipsys.SetDimension(tVect3(1.0f, 2.0f, 3.0f));
    // The bounding radius is the longest semi-axis, not the length of the dimension vector as for
    // the other models.
    EXPECT_EQ(ellipsys.m_fBoundRadius, 3.0f);
    const struct { tVect3 n; float radius; } cases[] = {
        { g_vAxisY, 2.0f },
        { g_vAxisNegX, 1.0f },
        { g_vAxisZ, 3.0f },
        { tVect3(0.6f, 0.8f, 0.0f), std::sqrt(0.36f + 2.56f) },
    };
    for (const auto& c : cases) {
        ellipsys.ComputeCollRad(c.n);
        EXPECT_NEAR(ellipsys.m_fCollRadius, c.radius, 1e-6f);
    }
}

TEST_F(CollModelTest, EllipsoidWalksTheFacesOfItsLeaves)
{
    // Falling from 3 to 1.5 with semi-axis 2 along Y: the floor plane, shifted by 2, is crossed.
    cCMEllipsys ellipsys;
    ellipsys.SetDimension(tVect3(1.0f, 2.0f, 3.0f));
    Place(ellipsys, tVect3(0.5f, 1.5f, 0.0f));
    // Must follow Place, which set it to the current position. The distances to the shifted floor
    // are 3 - 2 = 1 and 1.5 - 2 = -0.5, so the signs differ.
    ellipsys.m_vPrevPosition = tVect3(0.5f, 3.0f, 0.0f);
    EXPECT_EQ(ellipsys.TestCollisions(), 0) << "its contacts are never delivered";
    // The floor gives one contact; its twin surface on the same plane is skipped, and so
    // is the ceiling marked 0x20.
    ASSERT_EQ(ellipsys.GetContactCount(), 1);
    // The y of 3.5 equals the current 1.5 plus the radius 2 along the normal; it is not a point on
    // the floor.
    ExpectVec(ellipsys.GetContact(0).m_vPoint, 0.5f, 3.5f, 0.0f);
    ExpectVec(ellipsys.GetContact(0).m_vNormal, 0.0f, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(ellipsys.m_dwTestFlags, 10u);

    // With state bit 0 the ceiling counts too: crossed by the top of a rising ellipsoid.
    ellipsys.m_dwState |= COLL_STATE_CONTACT;
    // The top rises from y = 7 to y = 9 and passes the ceiling, while the bottom goes from 3 to 5
    // and stays clear of the floor. The list is made anew, so the floor contact is gone.
    ellipsys.m_vPrevPosition = tVect3(0.5f, 5.0f, 0.0f);
    ellipsys.m_vPosition = tVect3(0.5f, 7.0f, 0.0f);
    EXPECT_EQ(ellipsys.TestCollisions(), 0);
    ASSERT_EQ(ellipsys.GetContactCount(), 1);
    ExpectVec(ellipsys.GetContact(0).m_vNormal, 0.0f, -1.0f, 0.0f, 0.0f);

    ellipsys.m_dwState |= COLL_STATE_OFF;
    ellipsys.m_vPosition = tVect3(0.5f, 1.5f, 0.0f);
    EXPECT_EQ(ellipsys.TestCollisions(), 0);
    EXPECT_EQ(ellipsys.GetContactCount(), 1) << "off: the contacts stay";
}

TEST_F(CollModelTest, EllipsoidSkipsFacesAndPlanesOutsideTheLevel)
{
    // The movement is the one that gives a floor contact in an intact level, so an empty list here
    // means the damaged references were skipped. A plane of 0 in a row leaves the surfaces alone.
    const struct { int32_t firstFace; uint32_t plane; } cases[] = {
        { 1 << 30, 0 },   // the leaf's faces lie past the table
        { -5, 0 },
        { 0, 4000000 },   // every face names a plane past the table
    };
    for (const auto& c : cases) {
        // Each row damages a level of its own, so neither the fixture's level nor the next row is
        // affected.
        cBspTree level;
        std::string why;
        ASSERT_TRUE(test::BuildFloorRoom(level, why)) << why;
        level.m_Leafs[0].m_nFirstSurf = c.firstFace;
        if (c.plane)
            for (tBspSurf& surf : level.m_Surfs)
                surf.m_dwPlane = c.plane;
        cCMEllipsys ellipsys;
        ellipsys.SetDimension(tVect3(1.0f, 2.0f, 3.0f));
        ellipsys.SetBsp(&level);
        ellipsys.m_vPrevPosition = tVect3(0.5f, 3.0f, 0.0f);
        ellipsys.m_vPosition = tVect3(0.5f, 1.5f, 0.0f);
        EXPECT_EQ(ellipsys.TestCollisions(), 0);
        EXPECT_EQ(ellipsys.GetContactCount(), 0) << c.firstFace << " " << c.plane;
    }
}

TEST_F(CollModelTest, BoxNeverReports)
{
    cCMBox box;
    box.SetDimension(tVect3(0.3f, 0.4f, 0.0f));
    EXPECT_NEAR(box.m_fBoundRadius, 0.5f, 1e-6f);
    box.ComputeCollRad(g_vAxisY);
    // The bounding radius is 0.5, yet the box leaves its collision radius at 0 for any use along a
    // normal.
    EXPECT_EQ(box.m_fCollRadius, 0.0f);
    box.m_lContacts.Add(tPhysContact{ g_vZero, g_vAxisY });
    Place(box, tVect3(0.0f, 0.01f, 0.0f));
    EXPECT_EQ(box.TestCollisions(), 0);
    // The contact added by hand is still there: a box's test does not even clear the list, unlike
    // a plain model's.
    EXPECT_EQ(box.GetContactCount(), 1);
}

TEST_F(CollModelTest, NullLevelRaisesAndKeepsTheLevel)
{
    cCMParticle particle;
    particle.SetBsp(&m_Level);
    // Drops what was logged before, so the message found below comes from the null call.
    m_Log.Clear();
    EXPECT_TRUE(test::RaisesError([&] { particle.SetBsp(nullptr); }));
    EXPECT_TRUE(m_Log.Has("No BSP set.\nExiting now.\n")) << m_Log.Get();
    // The null check comes before the assignment, so the model keeps the level it had.
    EXPECT_EQ(particle.GetBsp(), &m_Level);
}

TEST(CollModelDigits, Int10to2PutsBinaryDigitsInFront)
{
    // The size counts the terminator, so at most size - 1 characters remain. 255 has eight digits,
    // but a size of 4 leaves "111". 2 in front of "abcdef" would be "10abcdef", and a size of 5
    // leaves "10ab".
    const struct { uint32_t value; const char* text; size_t size; const char* out; } cases[] = {
        { 0, "", 32, "0" },
        { 5, "", 32, "101" },
        { 6, "x", 32, "110x" },
        { 0xFFFFFFFFu, "", 40, "11111111111111111111111111111111" },
        { 255, "", 4, "111" },        // cut to the destination, zero kept
        { 2, "abcdef", 5, "10ab" },
    };
    for (const auto& c : cases) {
        char text[40] = {};
        // The text already in the buffer is input as well: the digits go in front of it, so it
        // must be set and terminated before the call.
        std::snprintf(text, sizeof text, "%s", c.text);
        Int10to2(c.value, text, c.size);
        EXPECT_STREQ(text, c.out) << c.value;
    }
}

} // namespace
