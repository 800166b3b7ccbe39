// A body's contacts with planes and bodies from one collision pass to the next.

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "engine/physics/body/PhysObj.h"

namespace {

constexpr int32_t kOwnManager = 3;

// A body in slot `slot` of manager `manager`.
struct tBody
{
    explicit tBody(int32_t slot, int32_t manager = kOwnManager)
    {
        m_Body.m_nObjIndex = slot;
        m_Body.m_nManIndex = manager;
    }
    cPhysObj m_Body;
};

// Each row records the plane (0, 1, 0), marks it stale and then offers a second normal, so the
// record count tells whether the two were taken as one plane. The dots 0.96 and 0.9 bracket the
// limit from both sides, and -1 shows that the sign of the dot counts: a ceiling is not merged
// with a floor.
TEST(PhysObjContacts, PlanesWithinTheDotAreOnePlane)
{
    const struct
    {
        tVect3 second;
        int32_t records;
    } cases[] = {
        { tVect3(0.0f, 1.0f, 0.0f), 1 },
        { tVect3(0.0f, 0.96f, 0.28f), 1 },  // dot 0.96
        { tVect3(0.0f, 0.9f, 0.436f), 2 },  // dot 0.9
        { tVect3(0.0f, -1.0f, 0.0f), 2 },
    };
    for (const auto& c : cases) {
        tBody b(0);
        b.m_Body.AddContact(nullptr, g_vAxisY, g_vZero, 0.25f, tVect3(1, 2, 3));
        // Turns the record stale first; without this step m_bStale could not tell a confirmed
        // plane from one left alone.
        b.m_Body.MarkPrevContacts();
        b.m_Body.AddContact(nullptr, c.second, g_vZero, 0.5f, tVect3(4, 5, 6));
        ASSERT_EQ(b.m_Body.m_nContacts, c.records) << c.second.y;
        const tContactEntry& first = b.m_Body.m_aContacts[0];
        EXPECT_EQ(first.m_bStale, c.records == 1 ? 0 : 1) << "a second touch confirms the plane";
        EXPECT_EQ(first.m_fDepth, 0.25f) << "the confirmation changes nothing else";
        EXPECT_EQ(first.m_vPoint.x, 1.0f);
        EXPECT_EQ(first.m_nOtherObjIndex, -1);
        EXPECT_EQ(first.m_nOtherManIndex, kOwnManager) << "a plane carries the body's own manager";
    }
    // The same normal moving at another speed is another surface.
    tBody b(0);
    b.m_Body.AddContact(nullptr, g_vAxisY, g_vZero, 0, g_vZero);
    b.m_Body.AddContact(nullptr, g_vAxisY, tVect3(0, 1, 0), 0, g_vZero);
    EXPECT_EQ(b.m_Body.m_nContacts, 2);
}

// A body is recognised by its object and manager index, not by the normal: the second touch turns
// the normal from x to z, which for a plane would open a second record, and still one record
// remains. The newer normal, depth and point replace the old ones, where a confirmed plane keeps
// its first values.
TEST(PhysObjContacts, ASecondTouchOfABodyRefreshesItsRecord)
{
    tBody b(0);
    tBody other(7);
    b.m_Body.AddContact(&other.m_Body, g_vAxisX, tVect3(0, 0, 1), 0.1f, tVect3(1, 1, 1));
    b.m_Body.MarkPrevContacts();
    b.m_Body.AddContact(&other.m_Body, g_vAxisZ, g_vZero, 0.3f, tVect3(2, 2, 2));
    ASSERT_EQ(b.m_Body.m_nContacts, 1);
    const tContactEntry& c = b.m_Body.m_aContacts[0];
    EXPECT_EQ(c.m_bStale, 0);
    EXPECT_EQ(c.m_vNormal.z, 1.0f);
    EXPECT_EQ(c.m_fDepth, 0.3f);
    EXPECT_EQ(c.m_vPoint.x, 2.0f);
    EXPECT_EQ(c.m_vSurfaceSpeed.z, 1.0f) << "the first surface speed stays";
    EXPECT_EQ(c.m_nOtherObjIndex, 7);
    EXPECT_EQ(b.m_Body.IsInContact(7, 0), 1);
    EXPECT_EQ(b.m_Body.IsInContact(&other.m_Body, 0), 1);

    b.m_Body.AddBodyInContact(&other.m_Body, g_vAxisX);
    b.m_Body.AddBodyInContact(&other.m_Body, g_vAxisY);
    ASSERT_EQ(b.m_Body.m_nBodies, 1);
    EXPECT_EQ(b.m_Body.m_aBodiesInContact[0].m_vNormal.y, 1.0f);
    EXPECT_EQ(b.m_Body.IsInBodyContact(&other.m_Body, 0), 1);
}

// Both lists close a gap by moving the last entry into it. Slots 10, 11, 12, 13, 14 without 12
// become 10, 11, 14, 13, so an index into either list does not survive a removal, and code that
// removes while it walks a list must look at the same place again.
TEST(PhysObjContacts, RemovalMovesTheLastRecordIntoThePlace)
{
    tBody b(0);
    tBody others[5] = { tBody(10), tBody(11), tBody(12), tBody(13), tBody(14) };
    for (tBody& o : others) {
        b.m_Body.AddContact(&o.m_Body, g_vAxisY, g_vZero, 0, g_vZero);
        b.m_Body.AddBodyInContact(&o.m_Body, g_vAxisY);
    }
    b.m_Body.RemoveContact(&others[2].m_Body, g_vZero);
    b.m_Body.RemoveBodyFromContact(&others[2].m_Body);
    ASSERT_EQ(b.m_Body.m_nContacts, 4);
    EXPECT_EQ(b.m_Body.m_aContacts[2].m_nOtherObjIndex, 14);
    EXPECT_EQ(b.m_Body.m_aContacts[3].m_nOtherObjIndex, 13);
    ASSERT_EQ(b.m_Body.m_nBodies, 4);
    EXPECT_EQ(b.m_Body.m_aBodiesInContact[2].m_nObjIndex, 14);
    b.m_Body.RemoveContact(&others[2].m_Body, g_vZero);
    b.m_Body.RemoveExternContact(-1, kOwnManager);
    EXPECT_EQ(b.m_Body.m_nContacts, 4) << "removing what is not there does nothing";
}

TEST(PhysObjContacts, SurfacesClosingInCrushTheBody)
{
    const struct
    {
        float floorSpeed;
        float ceilingSpeed;
        int32_t crushed;
    } cases[] = {
        { 1.0f, 0.0f, 1 },   // the floor rises under a fixed ceiling
        { 0.0f, 0.0f, 0 },
        { 0.0f, -1.0f, 1 },  // the ceiling comes down
        { 1.0f, 1.0f, 0 },   // both move together
        { 0.0004f, 0.0f, 0 }, // below the three decimals kept
    };
    for (const auto& c : cases) {
        tBody b(0);
        b.m_Body.AddContact(nullptr, g_vAxisY, tVect3(0, c.floorSpeed, 0), 0, g_vZero);
        b.m_Body.AddContact(nullptr, g_vAxisNegY, tVect3(0, c.ceilingSpeed, 0), 0, g_vZero);
        EXPECT_EQ(b.m_Body.IsCrushed(), c.crushed) << c.floorSpeed << " " << c.ceilingSpeed;
    }
    tBody wall(0);
    wall.m_Body.AddContact(nullptr, g_vAxisY, tVect3(0, 1, 0), 0, g_vZero);
    wall.m_Body.AddContact(nullptr, g_vAxisX, g_vZero, 0, g_vZero);
    EXPECT_EQ(wall.m_Body.IsCrushed(), 0) << "surfaces that do not face each other";
}

// ResetColisionParameters opens a pass in one of three ways, picked by the flags: an external body
// is left as it is, one without PHYS_ACTIVE gets its contacts rebuilt from its list of bodies, and
// an active one drops its body contacts and keeps its planes as stale. ResetPlaneContacts closes
// the pass by dropping the planes that are still stale.
TEST(PhysObjContacts, APassStartsFromWhatTheBodyRestsOn)
{
    // Asleep: the contacts come back from the bodies it rests on, all stale.
    tBody sleeping(0);
    tBody a(1);
    tBody b(2);
    sleeping.m_Body.m_dwFlags &= ~PHYS_ACTIVE;
    sleeping.m_Body.AddBodyInContact(&a.m_Body, g_vAxisY);
    sleeping.m_Body.AddBodyInContact(&b.m_Body, g_vAxisX);
    sleeping.m_Body.ResetColisionParameters();
    ASSERT_EQ(sleeping.m_Body.m_nContacts, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(sleeping.m_Body.m_aContacts[i].m_bStale, 1);
        EXPECT_EQ(sleeping.m_Body.m_aContacts[i].m_nOtherObjIndex, i + 1);
    }
    EXPECT_EQ(sleeping.m_Body.m_nBodies, 2) << "the bodies it rests on stay";

    // Awake: body contacts go, planes turn stale and go at the pass end unless confirmed.
    tBody awake(0);
    awake.m_Body.m_dwFlags |= PHYS_ACTIVE | PHYS_COLLIDED | PHYS_TOUCHED;
    awake.m_Body.m_fLastColImpulse = 3.0f;
    awake.m_Body.AddContact(&a.m_Body, g_vAxisX, g_vZero, 0, g_vZero);
    awake.m_Body.AddContact(nullptr, g_vAxisY, g_vZero, 0, g_vZero);
    awake.m_Body.AddContact(nullptr, g_vAxisZ, g_vZero, 0, g_vZero);
    awake.m_Body.AddBodyInContact(&a.m_Body, g_vAxisX);
    awake.m_Body.ResetColisionParameters();
    EXPECT_EQ(awake.m_Body.m_nContacts, 2);
    EXPECT_EQ(awake.m_Body.m_nBodies, 0);
    EXPECT_EQ(awake.m_Body.m_dwFlags & (PHYS_COLLIDED | PHYS_TOUCHED), 0u);
    EXPECT_NE(awake.m_Body.m_dwFlags & PHYS_TAKES_DAMAGE, 0u);
    EXPECT_EQ(awake.m_Body.m_fLastColImpulse, 0.0f);
    // Same normal and same surface speed as one of the stale planes, so this touch confirms it;
    // the y plane gets no touch and is dropped by the next call.
    awake.m_Body.AddContact(nullptr, g_vAxisZ, g_vZero, 0, g_vZero);
    awake.m_Body.ResetPlaneContacts();
    ASSERT_EQ(awake.m_Body.m_nContacts, 1);
    EXPECT_EQ(awake.m_Body.m_aContacts[0].m_vNormal.z, 1.0f) << "only the confirmed plane stays";

    // An external body keeps everything.
    tBody external(0);
    // PHYS_EXTERNAL wins over PHYS_ACTIVE: with the active flag alone the contact with a would be
    // dropped by the reset.
    external.m_Body.m_dwFlags |= PHYS_ACTIVE | PHYS_EXTERNAL;
    external.m_Body.AddContact(&a.m_Body, g_vAxisX, g_vZero, 0, g_vZero);
    external.m_Body.ResetColisionParameters();
    EXPECT_EQ(external.m_Body.m_nContacts, 1);
    EXPECT_EQ(external.m_Body.m_aContacts[0].m_bStale, 0);
}

// An entry is extern when its manager index differs from the body's own. Planes carry the body's
// own manager and so do not count, which is why one body of the same manager and one plane still
// give -1 and -1.
TEST(PhysObjContacts, ExternEntriesAreThoseOfAnotherManager)
{
    tBody b(0);
    tBody own(1);
    tBody plane(-1);
    tBody foreign(4, kOwnManager + 1);
    int32_t obj = 9;
    int32_t man = 9;
    b.m_Body.AddContact(&own.m_Body, g_vAxisY, g_vZero, 0, g_vZero);
    b.m_Body.AddContact(nullptr, g_vAxisY, g_vZero, 0, g_vZero);
    b.m_Body.GetFirstExternContact(&obj, &man);
    EXPECT_EQ(obj, -1);
    EXPECT_EQ(man, -1);

    b.m_Body.AddContact(&foreign.m_Body, g_vAxisX, g_vZero, 0, g_vZero);
    b.m_Body.AddBodyInContact(&foreign.m_Body, g_vAxisX);
    b.m_Body.AddBodyInContact(&own.m_Body, g_vAxisX);
    b.m_Body.GetFirstExternContact(&obj, &man);
    EXPECT_EQ(obj, 4);
    EXPECT_EQ(man, kOwnManager + 1);
    EXPECT_EQ(b.m_Body.IsInContact(4, 0), 0) << "the index form asks for the body's own manager";
    b.m_Body.RemoveExternContacts();
    b.m_Body.RemoveExternBodiesInContact();
    EXPECT_EQ(b.m_Body.m_nContacts, 2);
    EXPECT_EQ(b.m_Body.m_nBodies, 1);
    EXPECT_EQ(b.m_Body.IsInContact(&own.m_Body, 0), 1);

    // An object index of -1 names a plane, whatever body pointer carries it.
    b.m_Body.AddContact(&plane.m_Body, g_vAxisY, g_vZero, 0, g_vZero);
    EXPECT_EQ(b.m_Body.m_nContacts, 2) << "the plane (0, 1, 0) was there";
}

// Offers 17 bodies, slots 100 to 116, to lists that hold PHYS_CONTACTS entries; the surplus one is
// dropped. The check on slot 116 rests on a capacity of 16, so a larger PHYS_CONTACTS needs a
// longer loop here.
TEST(PhysObjContacts, TheSeventeenthEntryIsNotRecorded)
{
    tBody b(0);
    std::vector<std::unique_ptr<tBody>> others;
    for (int i = 0; i < 17; ++i)
        others.push_back(std::make_unique<tBody>(100 + i));
    for (auto& o : others) {
        b.m_Body.AddContact(&o->m_Body, g_vAxisY, g_vZero, 0, g_vZero);
        b.m_Body.AddBodyInContact(&o->m_Body, g_vAxisY);
    }
    EXPECT_EQ(b.m_Body.m_nContacts, PHYS_CONTACTS);
    EXPECT_EQ(b.m_Body.m_nBodies, PHYS_CONTACTS);
    EXPECT_EQ(b.m_Body.IsInContact(116, 0), 0);
    // Blanks the entries in place. A blank contact reads -2, distinct from the -1 that names a
    // plane in that list, while a blank entry in the list of bodies reads -1.
    b.m_Body.ResetColisionInfo();
    EXPECT_EQ(b.m_Body.m_nContacts, PHYS_CONTACTS) << "the counts stay";
    EXPECT_EQ(b.m_Body.m_aContacts[0].m_nOtherObjIndex, -2);
    EXPECT_EQ(b.m_Body.m_aBodiesInContact[0].m_nObjIndex, -1);
}

// Every body kind takes the rule: the material points at the contact, spin included, decide.
TEST(PhysObjContacts, BodiesSeparateWhenTheOtherPointRunsAwayAlongTheNormal)
{
    // The answer follows the sign of the other point's speed minus this one's along the normal,
    // and zero still counts as separating: 2 - 1 = 1 gives 1, 0 - 1 = -1 gives 0. In the two spin
    // rows 1 - 2 = -1 and 2 - 3 = -1 give 0, although the speeds of the centres alone would
    // separate the bodies.
    const struct { const char* what; tVect3 mine, myspin, theirs, theirspin; int32_t want; } cases[] = {
        { "both at rest", {}, {}, {}, {}, 1 },
        { "the other runs ahead along the normal", { 1, 0, 0 }, {}, { 2, 0, 0 }, {}, 1 },
        { "this one closes in", { 1, 0, 0 }, {}, {}, {}, 0 },
        { "the other comes back", {}, {}, { -1, 0, 0 }, {}, 0 },
        { "sideways speeds do not count", { 0, 5, 0 }, {}, { 0, -5, 3 }, {}, 1 },
        // This body sits 1 m below the point: a spin about z of -2 moves its point at +2 on x.
        { "this body's spin closes in", {}, { 0, 0, -2 }, { 1, 0, 0 }, {}, 0 },
        // The other sits 1 m above: a spin about z of -3 moves its point at -3 on x.
        { "the other's spin brings it back", {}, {}, { 2, 0, 0 }, { 0, 0, -3 }, 0 },
    };
    for (const auto& c : cases) {
        // The centres lie 1 m below and above the point, at right angles to the normal x, so a
        // spin about z moves the contact point straight along the normal.
        cPhysObj a, b;
        a.m_vPosition = tVect3(0, -1, 0);
        b.m_vPosition = tVect3(0, 1, 0);
        a.m_vLinearSpeed = c.mine;
        a.m_vAngularSpeed = c.myspin;
        b.m_vLinearSpeed = c.theirs;
        b.m_vAngularSpeed = c.theirspin;
        tColisionData record = {};
        record.m_vPoint = tVect3(0, 0, 0);
        record.m_vNormal = tVect3(1, 0, 0);
        EXPECT_EQ(a.BodiesSeparating(&b, &record), c.want) << c.what;
    }
}

} // namespace
