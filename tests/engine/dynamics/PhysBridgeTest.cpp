// The fixed-step bridge: how frame time becomes rigid and point-mass steps, the
// pair registry and its back references, the collision models that follow their
// models, and a chain of particles that falls onto the floor room and rests off it.

#include "engine/dynamics/PhysBridge.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

#include "engine/dynamics/FloorRoom.h"
#include "engine/dynamics/collide/CMComplex.h"
#include "engine/dynamics/collide/CMParticle.h"
#include "engine/dynamics/collide/CollManager.h"
#include "engine/dynamics/world/CollMan.h"
#include "engine/dynamics/world/PhysWorld.h"
#include "engine/physics/PhysDriver.h"
#include "engine/physics/WorldConstants.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/physics/pointmass/PhysComplex.h"
#include "engine/physics/pointmass/PhysLinkRigid.h"
#include "engine/physics/pointmass/PhysMan.h"
#include "engine/physics/pointmass/PhysMov.h"
#include "support/WorldSteps.h"

namespace {

// A fixed point that counts the point-mass steps that reach it.
class cCountingBase : public cPhysBase
{
public:
    // ComputeForces runs once in each point-mass step, so the calls counted here are the steps
    // taken.
    void ComputeForces() override { ++m_nSteps; }
    int m_nSteps = 0;
};

// Sets up a created bridge over the floor room. The base class has put its level into g_pLevel by
// the time these members are built, and the tests read the point-mass side through m_Bridge and
// the rigid side through m_Steps.
class PhysBridgeTest : public test::cFloorRoomTest
{
protected:
    PhysBridgeTest()
    {
        PhysWorldInit();
        // The two accumulators live outside the bridge and would carry the time left over by one
        // test into the next, so they are cleared on the way in and out.
        ResetBridgeTimes();
        m_Bridge.Create();
    }
    ~PhysBridgeTest() override { ResetBridgeTimes(); }

    int WorldSteps() const { return m_Steps.Steps(); }

    cPhysBridge m_Bridge;
    // Must stay below m_Bridge: building the bridge makes g_pPhysWorld, and this initializer reads
    // it. Members are destroyed in reverse order, so the counter is also gone before the bridge
    // is.
    test::cWorldSteps m_Steps{ g_pPhysWorld };
};

TEST_F(PhysBridgeTest, ConstructionMakesTheRigidWorld)
{
    ASSERT_NE(g_pPhysWorld, nullptr);
    ASSERT_NE(g_pCollMan, nullptr);
    EXPECT_EQ(m_Steps.Previous(), &cCollMan::Test) << "the contact generator is the collision callback";
    EXPECT_NE(g_pPhysWorld->m_ppContacts, nullptr) << "the contact pool is made";
    EXPECT_EQ(g_pPhysWorld->m_nContactCapacity, 256);
    EXPECT_NE(m_Bridge.GetPhysMan(), nullptr);
    EXPECT_NE(m_Bridge.GetCollManager(), nullptr);
    EXPECT_EQ(m_Bridge.GetCollManager()->GetModelCount(), 0);
    EXPECT_EQ(m_Bridge.IsCollInit(), 0);
}

TEST_F(PhysBridgeTest, FrameTimeBecomesFixedSteps)
{
    auto* counter = new cCountingBase;
    // The point masses step only while the bridge holds a pair, so the counter is added with a
    // plain collision model.
    m_Bridge.AddModel3(counter, new cCollModel);
    // Each frame adds dt and then takes steps while the accumulator is not negative, 0.03 a step
    // for the rigid world and 0.02 for the point masses. From 0.05 the first goes to 0.02 and
    // -0.01 in two steps, the second to 0.03, 0.01 and -0.01 in three. In the last frame -0.03 +
    // 0.19 = 0.16 takes six steps to -0.02, and -0.02 + 0.19 = 0.17 takes nine to -0.01.
    const struct
    {
        float dt;
        int worldSteps, physSteps;  // steps of this frame
        float worldTime, physTime;  // accumulators after it
    } frames[] = {
        { 0.05f, 2, 3, -0.01f, -0.01f },   // stepped to 0.06: one step more than fits
        { 0.005f, 0, 0, -0.005f, -0.005f }, // a negative accumulator takes no step
        { 0.015f, 1, 1, -0.02f, -0.01f },
        { -0.01f, 0, 0, -0.03f, -0.02f },  // a negative frame time only lowers them
        { 0.19f, 6, 9, -0.02f, -0.01f },
    };
    for (const auto& f : frames) {
        const int world = WorldSteps(), phys = counter->m_nSteps;
        m_Bridge.Update(f.dt);
        EXPECT_EQ(WorldSteps() - world, f.worldSteps) << f.dt;
        EXPECT_EQ(counter->m_nSteps - phys, f.physSteps) << f.dt;
        EXPECT_NEAR(GetBridgeWorldTime(), f.worldTime, 1e-6f) << f.dt;
        EXPECT_NEAR(GetBridgePhysTime(), f.physTime, 1e-6f) << f.dt;
    }
    EXPECT_NEAR(m_Steps.Stepped(), 9 * 0.03f, 1e-5f) << "every step is 0.03 s long";
}

TEST_F(PhysBridgeTest, AccumulatorAtExactlyZeroTakesOneStep)
{
    auto* counter = new cCountingBase;
    m_Bridge.AddModel3(counter, new cCollModel);
    m_Bridge.Update(0.0f);
    EXPECT_EQ(WorldSteps(), 1);
    EXPECT_EQ(counter->m_nSteps, 1);
    // Compared exactly, because a single subtraction from zero gives the step length itself
    // without rounding.
    EXPECT_EQ(GetBridgeWorldTime(), -0.03f);
    EXPECT_EQ(GetBridgePhysTime(), -0.02f);
}

TEST_F(PhysBridgeTest, WithoutPairsThePointMassesDoNotStep)
{
    // A model and a link straight in the bridge's manager wait for some pair.
    auto* counter = new cCountingBase;
    m_Bridge.GetPhysMan()->AddModel(counter);
    m_Bridge.GetPhysMan()->AddLink(uint32_t(PHYS_LINK_RIGID));
    m_Bridge.Update(0.05f);
    EXPECT_EQ(counter->m_nSteps, 0);
    EXPECT_EQ(GetBridgePhysTime(), 0.0f) << "the frame time is lost, not saved up";
    EXPECT_EQ(WorldSteps(), 2);
    cPhysBase* const paired = new cPhysBase;
    m_Bridge.AddModel3(paired, new cCollModel);
    // Starting from 0 this is one step, to -0.01. The counter steps although it is in no pair
    // itself: one pair anywhere lets the whole manager run.
    m_Bridge.Update(0.01f);
    EXPECT_EQ(counter->m_nSteps, 1);
    EXPECT_NEAR(GetBridgePhysTime(), -0.01f, 1e-6f);
    // The last pair gone, the accumulator keeps its value however much time passes.
    m_Bridge.RemoveModel(paired, 1);
    m_Bridge.Update(0.5f);
    EXPECT_EQ(counter->m_nSteps, 1);
    EXPECT_NEAR(GetBridgePhysTime(), -0.01f, 1e-6f);
}

TEST_F(PhysBridgeTest, FrameTimeThatIsNotFiniteIsIgnored)
{
    auto* counter = new cCountingBase;
    m_Bridge.AddModel3(counter, new cCollModel);
    m_Bridge.Update(0.05f);
    // One such value added to an accumulator would stay there: a NaN fails each comparison, so no
    // step would ever follow, and positive infinity minus a step is still infinity, so the loop
    // would not end. The three calls give a single message between them.
    for (float dt : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity() })
        m_Bridge.Update(dt);
    EXPECT_EQ(WorldSteps(), 2);
    EXPECT_EQ(counter->m_nSteps, 3);
    EXPECT_NEAR(GetBridgeWorldTime(), -0.01f, 1e-6f);
    EXPECT_NEAR(GetBridgePhysTime(), -0.01f, 1e-6f);
    EXPECT_EQ(m_Log.Count("not finite"), 1) << m_Log.Get();
}

TEST_F(PhysBridgeTest, PairsHoldBackReferences)
{
    auto* a = new cPhysMov;
    auto* b = new cPhysMov;
    auto* c = new cPhysMov;
    cCollModel* ca = new cCMParticle;
    cCollModel* cb = new cCMParticle;
    EXPECT_EQ(m_Bridge.AddModel1(nullptr), -1);
    EXPECT_EQ(m_Bridge.AddModel3(a, ca), 0);
    EXPECT_EQ(m_Bridge.AddModel3(b, cb), 1);
    EXPECT_EQ(m_Bridge.AddModel3(c, nullptr), 2);
    m_Bridge.GetCollManager()->ClearLastError();
    EXPECT_EQ(a->GetCollModel(), ca);
    EXPECT_EQ(ca->GetAttachedModel(), a);
    EXPECT_EQ(c->GetCollModel(), nullptr) << "no back reference without both members";
    EXPECT_EQ(m_Bridge.GetAttachedModel(static_cast<const cPhysBase*>(b)), cb);
    EXPECT_EQ(m_Bridge.GetAttachedModel(static_cast<const cCollModel*>(cb)), b);
    // The lookup compares pointers, so null finds the pair that has no collision model, which is
    // the one of c.
    EXPECT_EQ(m_Bridge.GetAttachedModel(static_cast<const cCollModel*>(nullptr)), c);

    // Out of the middle: the last pair takes the place; flag 0 only takes them out.
    m_Bridge.RemoveModel(a, 0);
    ASSERT_EQ(m_Bridge.GetPairCount(), 2);
    EXPECT_EQ(m_Bridge.GetPair(0)->m_pPhys, c);
    EXPECT_EQ(m_Bridge.GetPhysMan()->FindObj(a), -1);
    EXPECT_EQ(m_Bridge.GetCollManager()->GetModelCount(), 1);
    EXPECT_EQ(ca->GetParent(), nullptr);
    // Taken out with flag 0, the two belong to the caller again.
    delete a;
    delete ca;
    m_Bridge.RemoveModel(cb, 1);
    EXPECT_EQ(m_Bridge.GetPairCount(), 1);
    m_Bridge.RemoveModel(static_cast<tBridgeModel*>(nullptr), 1);
    m_Bridge.RemoveModel(static_cast<cPhysBase*>(b), 1); // gone already: nothing
    // The model was deleted above, so its address may be compared but not followed.
    EXPECT_EQ(m_Bridge.GetAttachedModel(static_cast<const cPhysBase*>(a)), nullptr);
    EXPECT_EQ(m_Bridge.GetModelIdx(nullptr), -1);
}

TEST_F(PhysBridgeTest, AddModel2ReportsTheManagersErrorsAndGoesOn)
{
    testing::internal::CaptureStderr();
    // Type 4 makes a cPhysMov, while 3 is no known collision type. Two errors follow in a fixed
    // order, one for the type and then one for the number; the pair is kept all the same, with a
    // null collision model, and the manager's last error reads 0 afterwards.
    tBridgeModel* const pair = m_Bridge.AddModel2(4, 3);
    const std::string shown = testing::internal::GetCapturedStderr();
    const size_t unknown = shown.find("Collision Error: COLLMAN_UNKNOWNTYPE");
    const size_t number = shown.find("Collision Error: COLLMAN_NOTNUMBER");
    EXPECT_NE(unknown, std::string::npos) << shown;
    EXPECT_NE(number, std::string::npos) << shown;
    EXPECT_LT(unknown, number);
    EXPECT_EQ(m_Bridge.GetCollManager()->GetLastError(), 0);
    ASSERT_NE(pair, nullptr);
    EXPECT_NE(dynamic_cast<cPhysMov*>(pair->m_pPhys), nullptr);
    EXPECT_EQ(pair->m_pColl, nullptr);
    EXPECT_EQ(m_Bridge.GetModelIdx(pair), 0);

    testing::internal::CaptureStderr();
    tBridgeModel* const good = m_Bridge.AddModel2(4, 4);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(good->m_pColl->GetAttachedModel(), good->m_pPhys);
}

TEST_F(PhysBridgeTest, CollisionModelsFollowTheirModels)
{
    auto* model = new cPhysMov;
    model->SetPosition(tVect3(1.0f, 2.0f, 3.0f));
    auto* coll = new cCollModel;
    coll->m_vPosition = tVect3(9.0f, 9.0f, 9.0f);
    m_Bridge.AddModel3(model, coll);
    // An update moves the current position into the previous one and then copies the model's. One
    // run would leave 9 as the previous position; the second run of the first pass replaces it by
    // 1, so the model does not seem to have jumped.
    m_Bridge.UpdateCollModels();
    EXPECT_EQ(coll->m_vPosition.x, 1.0f);
    EXPECT_EQ(coll->m_vPrevPosition.x, 1.0f) << "the first pass runs twice";
    EXPECT_EQ(coll->m_afOrientation[0], 1.0f);
    EXPECT_EQ(coll->m_afPrevOrientation[4], 1.0f);

    // Added after the first pass: one update, its previous position as it was.
    auto* late = new cPhysMov;
    late->SetPosition(tVect3(4.0f, 0.0f, 0.0f));
    auto* lateColl = new cCollModel;
    lateColl->m_vPosition = tVect3(-7.0f, 0.0f, 0.0f);
    m_Bridge.AddModel3(late, lateColl);
    model->SetPosition(tVect3(5.0f, 2.0f, 3.0f));
    m_Bridge.UpdateCollModels();
    EXPECT_EQ(coll->m_vPosition.x, 5.0f);
    EXPECT_EQ(coll->m_vPrevPosition.x, 1.0f);
    EXPECT_EQ(lateColl->m_vPosition.x, 4.0f);
    EXPECT_EQ(lateColl->m_vPrevPosition.x, -7.0f);

    // A ray runs along its link, first end to second.
    cPhysLinkRigid link;
    cPhysMov first, second;
    first.SetPosition(tVect3(0.0f, 1.0f, 0.0f));
    second.SetPosition(tVect3(0.0f, 3.0f, 0.0f));
    link.SetAtoms(&first, &second);
    cCollModel* ray = CollCreateModel(COLL_MODEL_RAY);
    // Attached to the link and not to a point, so both of its ends are read from the link's atoms.
    ray->SetAttached(&link);
    m_Bridge.UpdateCollModel(ray);
    EXPECT_EQ(ray->m_vPrevPosition.y, 1.0f);
    EXPECT_EQ(ray->m_vPosition.y, 3.0f);
    // Its contacts go to the second end.
    ray->m_lContacts.Add(tPhysContact{ tVect3(0.0f, 2.0f, 0.0f), g_vAxisY });
    link.SetCollModel(ray);
    m_Bridge.UpdatePhysModel(&link);
    EXPECT_EQ(second.GetContactCount(), 1);
    EXPECT_EQ(first.GetContactCount(), 0);
    delete ray;
}

int s_nCalls = 0;
// Adds the user value and not 1, so a total of 10 shows one call and that m_dwCallbackUser
// arrived.
void CountContact(uint32_t user, tPhysContact* contact)
{
    s_nCalls += int(user);
}

TEST_F(PhysBridgeTest, ContactsGoToTheModelAndItsCallback)
{
    auto* model = new cPhysMov;
    model->SetPosition(tVect3(0.0f, 0.2f, 0.0f));
    model->SetPrevPosition(tVect3(0.0f, 0.2f, 0.0f));
    auto* coll = new cCMParticle;
    coll->SetDimension(tVect3(0.2f, 0.2f, 0.2f));
    coll->SetBsp(&m_Level);
    coll->m_pfnContactCallback = CountContact;
    coll->m_dwCallbackUser = 10;
    m_Bridge.AddModel3(model, coll);
    s_nCalls = 0;
    m_Bridge.Update(0.0f); // one step
    EXPECT_EQ(s_nCalls, 10);
    ASSERT_EQ(model->GetContactCount(), 1);
    // The contact lies where the centre comes to rest and not on the floor: the reach of the
    // particle is the length of its dimension, 0.2 times the square root of 3, or 0.34641.
    EXPECT_NEAR(model->GetContact(0).m_vPoint.y, 0.34641f, 1e-5f);
}

// Five particles in a row at y = 1 joined by four rigid links of 0.25, as a chain body,
// with a complex model of five particle models of 0.2 attached to them.
struct tChain
{
    // The struct deletes neither of these; they are handed to the bridge with AddModel3, and the
    // two lists only point at parts of them.
    cPhysComplex* m_pBody = new cPhysComplex;
    cCMComplex* m_pColl = new cCMComplex;
    std::vector<cPhysBase*> m_Particles;
    std::vector<cCollModel*> m_Subs;

    explicit tChain(cBspTree& level)
    {
        for (int i = 0; i < 5; ++i) {
            auto* particle = new cPhysMov;
            const tVect3 at(0.25f * float(i), 1.0f, 0.5f);
            particle->SetPosition(at);
            particle->SetPrevPosition(at);
            m_pBody->cPhysMan::AddModel(particle);
            m_Particles.push_back(particle);
            cCollModel* const sub = m_pColl->cCollManager::GetModel(m_pColl->AddModel(COLL_MODEL_PARTICLE));
            sub->SetDimension(tVect3(0.2f, 0.2f, 0.2f));
            sub->SetBsp(&level);
            // AddModel3 is given only the body and the complex model, so the references between
            // each particle and its sub-model are set here in both directions.
            sub->SetAttached(particle);
            particle->SetCollModel(sub);
            m_Subs.push_back(sub);
        }
        for (int i = 0; i < 4; ++i) {
            auto* link = new cPhysLinkRigid;
            float params[PHYS_LINK_PARAMS] = {};
            // Equal to the spacing of the particles, so the chain starts without strain.
            params[4] = 0.25f;
            link->SetParams(params);
            link->SetAtoms(m_Particles[size_t(i)], m_Particles[size_t(i + 1)]);
            m_pBody->cPhysMan::AddLink(link);
        }
        m_pColl->cCollModel::SetBsp(&level);
    }
};

TEST_F(PhysBridgeTest, ChainFallsOntoTheFloorAndRestsOffIt)
{
    tChain chain(m_Level);
    m_Bridge.AddModel3(chain.m_pBody, chain.m_pColl);
    // One long frame is cut into steps as usual, about 150 of 0.02 for the point masses, enough to
    // fall from y = 1 and settle.
    m_Bridge.Update(3.0f);
    for (cPhysBase* particle : chain.m_Particles) {
        tVect3 at;
        particle->GetPosition(&at);
        EXPECT_NEAR(at.y, 0.3464f, 0.001f);
        ASSERT_GE(particle->GetContactCount(), 1);
        EXPECT_EQ(particle->GetContact(0).m_vNormal.y, 1.0f);
    }
    for (int i = 0; i < 4; ++i) {
        tVect3 a, b, d;
        chain.m_Particles[size_t(i)]->GetPosition(&a);
        chain.m_Particles[size_t(i + 1)]->GetPosition(&b);
        VecSub(&d, &a, &b);
        EXPECT_NEAR(VecLength(&d), 0.25f, 0.0025f) << i;
    }
}

TEST_F(PhysBridgeTest, ChainWithCollisionsOffFallsThrough)
{
    tChain chain(m_Level);
    // Switched off on the sub-models alone; the complex model keeps its state, so the particles'
    // own models are what stops the chain in the case above.
    for (cCollModel* sub : chain.m_Subs)
        sub->m_dwState |= COLL_STATE_OFF;
    m_Bridge.AddModel3(chain.m_pBody, chain.m_pColl);
    m_Bridge.Update(3.0f);
    for (cPhysBase* particle : chain.m_Particles) {
        tVect3 at;
        particle->GetPosition(&at);
        EXPECT_LT(at.y, -5.0f);
        EXPECT_EQ(particle->GetContactCount(), 0);
    }
}

TEST(PhysBridgeDriver, TheBodiesManagerMakesStepsAndDeletesTheBridge)
{
    ASSERT_NE(GetPhysDriver(), nullptr) << "the bridge registers itself before main";
    ResetBridgeTimes();
    ASSERT_EQ(g_pPhysBridge, nullptr);
    {
        // The block ends these lives in reverse order: steps first, while the world it watches
        // still exists, then second, then manager. Only after that are the globals expected to be
        // null.
        cPhysManager manager(4, 4);
        ASSERT_NE(g_pPhysBridge, nullptr);
        cPhysBridge* const made = g_pPhysBridge;
        EXPECT_NE(made->GetCollManager(), nullptr) << "made and created";
        cPhysManager second(4, 4);
        EXPECT_EQ(g_pPhysBridge, made) << "one bridge for the program";
        const test::cWorldSteps steps(g_pPhysWorld);
        manager.Update(0.05f);
        EXPECT_EQ(steps.Steps(), 2);
    }
    EXPECT_EQ(g_pPhysBridge, nullptr);
    EXPECT_EQ(g_pPhysWorld, nullptr);
    cPhysManager alone(1, 1);
    ResetBridgeTimes();
}

} // namespace
