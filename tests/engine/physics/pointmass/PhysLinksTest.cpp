/*
 * Checks each kind of link on a pair of models, mostly without a manager: what it does to
 * positions, which forces it queues and which state bits it sets. Rigid, range and plane links
 * correct positions directly, a spring queues instant forces for the next step, and an angular
 * link does both in separate calls. Each test places the ends, calls the constraint method itself
 * and compares with values worked out by hand. The last test covers the link's own record.
 */
#include "engine/physics/pointmass/PhysBaseLink.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

#include "PointMassFixture.h"
#include "engine/physics/pointmass/PhysLinkPlane.h"
#include "engine/physics/pointmass/PhysLinkRigid.h"
#include "engine/physics/pointmass/PhysMan.h"
#include "engine/physics/pointmass/PhysMov.h"
#include "support/Raises.h"

namespace {

using test::ExpectVect;

class PhysLinks : public test::cPointMassTest
{
};

tVect3 PositionOf(cPhysBase& model)
{
    tVect3 p;
    return *model.GetPosition(&p);
}

// Builds a link that no manager owns. Values missing from the list stay zero, and the list may
// hold at most PHYS_LINK_PARAMS values. The link keeps plain pointers to its ends, so callers
// declare the models first and the link is destroyed before them.
std::unique_ptr<cPhysBaseLink> Link(uint32_t typeId, cPhysBase* a, cPhysBase* b, std::initializer_list<float> params)
{
    std::unique_ptr<cPhysBaseLink> link(PhysCreateLinks(typeId));
    float words[PHYS_LINK_PARAMS] = {};
    int i = 0;
    for (float p : params)
        words[i++] = p;
    link->SetParams(words);
    link->SetAtoms(a, b);
    return link;
}

TEST_F(PhysLinks, TheFactoryMakesTheSixKindsAndNothingElse)
{
    for (uint32_t id : { 1u, 2u, 4u, 8u, 16u, 32u }) {
        std::unique_ptr<cPhysBaseLink> link(PhysCreateLinks(id));
        ASSERT_NE(link, nullptr) << id;
        EXPECT_EQ(link->GetTypeId(), id);
        EXPECT_EQ(link->GetState(), PHYS_LINK_STATE_DEFAULT) << id;
    }
    // Unlike the model factory, this one does not pick a kind out of combined bits: 3 makes
    // nothing, although 1 and 2 both name kinds.
    for (uint32_t id : { 0u, 3u, 64u, 0xFFFFFFFFu })
        EXPECT_EQ(PhysCreateLinks(id), nullptr) << id;
}

// Ends 1.2 apart, target 1: A at 0 and B at 1.2 on X.
TEST_F(PhysLinks, ARigidLinkSharesItsCorrectionByInverseMass)
{
    // The excess is 0.2 and each end takes a share in proportion to 1 / mass. With masses 1 and 3
    // the shares are 3/4 and 1/4: A moves 0.15 and B moves 0.05, to 1.15. At PHYS_MIN_MASS an end
    // counts as immovable, so A takes all 0.2.
    const struct
    {
        const char* what;
        bool fixedA;
        float massB;
        float wantA, wantB;
    } cases[] = {
        { "two free particles", false, 1.0f, 0.1f, 1.1f },
        { "A a fixed point", true, 1.0f, 0.0f, 1.0f },
        { "B at the least mass", false, PHYS_MIN_MASS, 0.2f, 1.2f },
        { "B three times heavier", false, 3.0f, 0.15f, 1.15f },
    };
    for (const auto& c : cases) {
        // A plain cPhysBase has no motion of its own, so it serves as the fixed point.
        std::unique_ptr<cPhysBase> a(c.fixedA ? new cPhysBase : new cPhysMov);
        cPhysMov b;
        b.SetMass(c.massB);
        b.SetPosition(tVect3(1.2f, 0, 0));
        auto link = Link(PHYS_LINK_RIGID, a.get(), &b, { 0, 0, 0, 0, 1.0f });
        link->ApplyConstraint();
        ExpectVect(PositionOf(*a), tVect3(c.wantA, 0, 0), std::string(c.what) + ": A", 1e-5f);
        ExpectVect(PositionOf(b), tVect3(c.wantB, 0, 0), std::string(c.what) + ": B", 1e-5f);
    }

    // Both ends immovable, or coincident: nothing moves.
    cPhysMov light, heavy;
    light.SetMass(0.0f);
    heavy.SetMass(0.0f);
    heavy.SetPosition(tVect3(3, 0, 0));
    // The ends are 2 too far apart, but neither can take a share; dividing by the sum of the
    // inverse masses would divide by zero.
    Link(PHYS_LINK_RIGID, &light, &heavy, { 0, 0, 0, 0, 1.0f })->ApplyConstraint();
    ExpectVect(PositionOf(heavy), tVect3(3, 0, 0), "both immovable");
    cPhysMov here, there;
    // Two ends at one place give no direction to push along, so the link must leave them there
    // although its length is 1.
    Link(PHYS_LINK_RIGID, &here, &there, { 0, 0, 0, 0, 1.0f })->ApplyConstraint();
    ExpectVect(PositionOf(there), g_vZero, "coincident");
}

TEST_F(PhysLinks, ARangeLinkIsSlackBetweenItsBoundsAndHoldsTheOneItPasses)
{
    const struct
    {
        float distance, want;
        uint32_t bits;
    } cases[] = {
        { 1.5f, 1.5f, 0 },
        { 2.5f, 2.0f, PHYS_LINK_AT_MAXIMUM },
        { 0.3f, 0.5f, PHYS_LINK_AT_MINIMUM },
        { 0.005f, 0.005f, PHYS_LINK_AT_MINIMUM }, // closer than 0.01: left alone, bits as they were
    };
    // One link serves all rows, so its state carries over from row to row. The last row depends on
    // this: its minimum bit was set by the row before, and moving the rows would change the
    // result.
    cPhysMov a, b;
    // Index 2 holds the lower bound and index 3 the upper one.
    auto link = Link(PHYS_LINK_RANGE, &a, &b, { 0, 0, 0.5f, 2.0f });
    for (const auto& c : cases) {
        a.SetPosition(g_vZero);
        b.SetPosition(tVect3(0, c.distance, 0));
        link->ApplyConstraint();
        tVect3 pa = PositionOf(a), pb = PositionOf(b), d;
        EXPECT_NEAR(VecLength(VecSub(&d, &pb, &pa)), c.want, 1e-5f) << c.distance;
        // The two lowest bits tell which bound was held; the default bits beside them must survive
        // every change.
        EXPECT_EQ(link->GetState() & 3u, c.bits) << c.distance;
        EXPECT_EQ(link->GetState() & PHYS_LINK_STATE_DEFAULT, PHYS_LINK_STATE_DEFAULT) << c.distance;
    }
    EXPECT_FLOAT_EQ(link->GetParams()[4], 0.5f); // the bound held last
}

TEST_F(PhysLinks, ASpringPullsBothEndsInTheirNextStep)
{
    // Each end gets half the force. Stretched by 1 at stiffness 10 that is 10 * 1 / 2 = 5, and
    // coincident ends are 2 too short, so 10 * 2 / 2 = 10. Damping gives 0.5 * 1 / 2 = 0.25
    // against the whole relative speed, even though that speed is across the spring here.
    const struct
    {
        const char* what;
        tVect3 b;
        float speedB;
        tVect3 onB; // A gets the opposite
    } cases[] = {
        { "at rest length", tVect3(0, 2, 0), 0.0f, g_vZero },
        { "at rest length, separating", tVect3(0, 2, 0), 1.0f, tVect3(-0.25f, 0, 0) },
        { "stretched by 1", tVect3(0, 3, 0), 0.0f, tVect3(0, -5, 0) },
        { "coincident ends push along X", g_vZero, 0.0f, tVect3(10, 0, 0) },
    };
    for (const auto& c : cases) {
        cPhysMov a, b;
        a.SetMass(0.0f);
        b.SetMass(0.0f);
        b.SetPosition(c.b);
        b.SetLinearSpeed(c.speedB, 0.0f, 0.0f);
        // The words used are stiffness at 0, damping at 1 and rest length at 4.
        Link(PHYS_LINK_SPRING, &a, &b, { 10.0f, 0.5f, 0, 0, 2.0f })->ApplyConstraint();
        // The call moves nothing and leaves one pending force on each end, even on ends of mass
        // zero and when the force is zero.
        ASSERT_EQ(a.GetInstForceCount(), 1) << c.what;
        ASSERT_EQ(b.GetInstForceCount(), 1) << c.what;
        tVect3 back;
        ExpectVect(b.GetInstForce(0).m_vForce, c.onB, std::string(c.what) + ": B", 1e-5f);
        ExpectVect(a.GetInstForce(0).m_vForce, *VectNegate(&back, &c.onB), std::string(c.what) + ": A", 1e-5f);
    }
}

TEST_F(PhysLinks, AnAngularLinkPullsATowardItsDirectionAndKeepsTheLength)
{
    cPhysMov a, b;
    b.SetPosition(tVect3(0, 2, 0));
    // Words 0 to 2 are the wanted direction from A to B and word 4 is the length.
    auto along = Link(PHYS_LINK_ANGULAR, &a, &b, { 0, 1, 0, 0, 1.0f });
    along->ComputeConstraint();
    // A force is queued even when there is nothing to turn, and it goes to A only.
    ASSERT_EQ(a.GetInstForceCount(), 1);
    ExpectVect(a.GetInstForce(0).m_vForce, g_vZero, "already along");
    EXPECT_EQ(b.GetInstForceCount(), 0);
    along->ApplyConstraint(); // the rigid correction
    tVect3 pa = PositionOf(a), pb = PositionOf(b), d;
    EXPECT_NEAR(VecLength(VecSub(&d, &pb, &pa)), 1.0f, 1e-5f);

    cPhysMov c, e;
    e.SetPosition(tVect3(1, 0, 0));
    // The link lies along X and should lie along Y. Pushing A toward +X and -Y tips the line from
    // A to B toward +Y.
    Link(PHYS_LINK_ANGULAR, &c, &e, { 0, 1, 0, 0, 1.0f })->ComputeConstraint();
    const float r = 10.0f / std::sqrt(2.0f); // -w (1 - 0) 10 with w = (-1, 1, 0) / sqrt 2
    ExpectVect(c.GetInstForce(0).m_vForce, tVect3(r, -r, 0), "a right angle", 1e-5f);
}

TEST_F(PhysLinks, APlaneLinkMovesItsFirstModelHalfwayOntoThePlaneOfThreeOwnerModels)
{
    cPhysMan owner;
    cPhysMov* corners[3];
    const tVect3 at[3] = { tVect3(0, 1, 0), tVect3(1, 1, 0), tVect3(0, 1, 1) };
    for (int i = 0; i < 3; i++) {
        corners[i] = new cPhysMov;
        corners[i]->SetPosition(at[i]);
        owner.AddModel(corners[i]);
    }
    cPhysMov* const a = new cPhysMov;
    a->SetPosition(tVect3(0.5f, 3, 0.5f));
    owner.AddModel(a);
    cPhysLinkPlane* const plane = new cPhysLinkPlane;
    // The second end stays empty: the plane comes from three models of the owner, named by index.
    plane->SetAtoms(a, nullptr);

    // Unowned, or an index that names no model: nothing.
    plane->SetPlaneModels(0, 1, 2);
    plane->ApplyConstraint();
    ExpectVect(PositionOf(*a), tVect3(0.5f, 3, 0.5f), "no owner");
    // Adding the link makes the manager its owner, and only then can the indices be looked up. The
    // manager holds four models, so index 9 names none.
    owner.AddLink(plane);
    plane->SetPlaneModels(0, 1, 9);
    plane->ApplyConstraint();
    ExpectVect(PositionOf(*a), tVect3(0.5f, 3, 0.5f), "index outside the models");

    plane->SetPlaneModels(0, 1, 2);
    EXPECT_EQ(plane->GetPlaneModel(2), 2);
    plane->ApplyConstraint();
    // The model is at y = 3 and the plane at y = 1. Half of the distance of 2 is taken off in one
    // call, which leaves y = 2.
    ExpectVect(PositionOf(*a), tVect3(0.5f, 2, 0.5f), "halfway from 2 above");
    const float* p = plane->GetParams();
    // The normal may point up or down depending on the order of the three corners, so only its
    // size is checked, and the distance must carry the same sign.
    EXPECT_NEAR(FAbs(p[1]), 1.0f, 1e-6f);
    EXPECT_NEAR(p[3], p[1], 1e-6f); // the distance of the plane y = 1 along its normal
    for (int i = 0; i < 3; i++)
        ExpectVect(PositionOf(*corners[i]), at[i], "a corner stays");
}

// As the rod's line link is saved: an end is missing until it is linked again.
TEST_F(PhysLinks, ALinkWithAMissingEndDoesNothing)
{
    for (uint32_t id : { 1u, 2u, 4u, 8u, 16u, 32u })
        for (int missing = 0; missing < 2; missing++) {
            cPhysMov end;
            end.SetPosition(tVect3(5, 0, 0));
            // All words are 1 and the present end is 5 from the origin, so treating the missing
            // end as a point at the origin would show as a move or a queued force.
            auto link = Link(id, missing ? &end : nullptr, missing ? nullptr : &end, { 1, 1, 1, 1, 1, 1, 1 });
            link->ComputeConstraint();
            link->ApplyConstraint();
            ExpectVect(PositionOf(end), tVect3(5, 0, 0), "type " + std::to_string(id));
            EXPECT_EQ(end.GetInstForceCount(), 0) << id;
        }
}

TEST_F(PhysLinks, TheRecordIsTheReservedVectorAndTheSevenWords)
{
    auto saved = Link(PHYS_LINK_RANGE, nullptr, nullptr, { 1, 2, 3, 4, 5, 6, -7 });
    const std::string bytes = Bytes([&](cStream* s) { saved->Save(s); });
    // 12 bytes of vector and 7 * 4 bytes of words. The ends are not in here; the manager saves
    // them as indices in its own header.
    ASSERT_EQ(bytes.size(), 40u);
    EXPECT_EQ(bytes.substr(0, 12), std::string(12, '\0'));
    // 0x3F800000 is the float 1.0, the first word of the list.
    EXPECT_EQ(bytes.substr(12, 4), test::Le32(0x3F800000u));
    auto loaded = Link(PHYS_LINK_RANGE, nullptr, nullptr, {});
    cByteStream stream;
    Fill(stream, bytes);
    loaded->Load(&stream);
    for (int i = 0; i < PHYS_LINK_PARAMS; i++)
        EXPECT_EQ(loaded->GetParams()[i], saved->GetParams()[i]) << i;

    cByteStream cut;
    // One byte short of the full record: the load must raise an error before it overwrites any
    // word, so the 9 set earlier is still there.
    Fill(cut, bytes.substr(0, 39));
    auto refused = Link(PHYS_LINK_RIGID, nullptr, nullptr, { 9 });
    EXPECT_TRUE(test::RaisesError([&] { refused->MemLoad(&cut); }));
    EXPECT_EQ(refused->GetParams()[0], 9.0f);
}

} // namespace
