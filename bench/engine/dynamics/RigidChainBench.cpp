// A chain of 20 bodies on ball-and-socket joints hangs from a fixed world point,
// let go level so that it swings, for 10 s in frames of 0.03 s: ours is the rigid
// world's Update(0.03) with its ten sub-steps, the peer Bullet's discrete world
// with a btPoint2PointConstraint chain, ten solver iterations and the same ten
// sub-steps of 0.003 s a frame. Beside the time per frame: the largest anchor
// error of the run, the distance between the two ends of any joint; a side whose
// error reaches 0.01 says so before timing. At the same sub-steps the accuracy still
// differs: ours solves each joint alone once a sub-step (about 0.2 at worst), Bullet
// all of them together ten times (near 0.01); with one step a frame Bullet's chain
// tore apart (metres), which timed less work than ours.

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "Frames.h"
#include "Peers.h"
#include "engine/dynamics/joints/PhysJointBS.h"
#include "engine/dynamics/world/PhysObject.h"
#include "engine/dynamics/world/PhysWorld.h"

#ifdef TOLVAR_BENCH_BULLET
#include "BulletWorld.h"
#endif

namespace {

constexpr int LINKS = 20;
constexpr float LINK = 0.2f;   // m between joints
constexpr float RADIUS = 0.1f;  // of each 1 kg ball
constexpr float FRAME = 0.03f;
constexpr int FRAMES = 333;    // 10 s
constexpr int SUB_STEPS = 10;  // ours, and Bullet's as well

// Joint i sits at x = i * LINK, body i halfway to the next joint.
float BodyX(int i)
{
    return (float(i) + 0.5f) * LINK;
}

class cOurChain
{
public:
    cOurChain()
    {
        cPhysObject* prev = nullptr;
        for (int i = 0; i < LINKS; i++) {
            cPhysObject* body = m_World.CreatePhysBody(cPhysObject::TYPE_BODY);
            cPhysMass mass;
            mass.SetSphere(1.0f, RADIUS);
            mass.AdjustMass(1.0f);
            body->SetMass(mass);
            const tVect3 at(BodyX(i), 0, 0);
            body->SetPosition(&at);
            auto* joint = static_cast<cPhysJointBS*>(m_World.CreatePhysJoint(PHYS_JOINT_BS, 1));
            joint->SetBodies(body, prev);
            const float pivot[3] = { float(i) * LINK, 0, 0 };
            joint->SetAnchor(pivot);
            m_Joints.push_back(joint);
            prev = body;
        }
    }
    ~cOurChain() { m_World.Clear(); }

    void Frame() { m_World.Update(FRAME); }
    float AnchorError()
    {
        float worst = 0.0f;
        for (cPhysJointBS* joint : m_Joints) {
            float a[4], b[4];
            joint->GetAnchors(a, b);
            worst = std::max(worst, std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]));
        }
        return worst;
    }

private:
    cPhysWorld m_World;
    std::vector<cPhysJointBS*> m_Joints;
};

#ifdef TOLVAR_BENCH_BULLET
class cBulletChain
{
public:
    cBulletChain()
        : m_Bullet(9.81f, 10), m_Shape(RADIUS)
    {
        btVector3 inertia;
        m_Shape.calculateLocalInertia(1.0f, inertia);
        btRigidBody* prev = nullptr;
        for (int i = 0; i < LINKS; i++) {
            btTransform start;
            start.setIdentity();
            start.setOrigin(btVector3(BodyX(i), 0, 0));
            m_States.push_back(std::make_unique<btDefaultMotionState>(start));
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, m_States.back().get(), &m_Shape, inertia);
            m_Bodies.push_back(std::make_unique<btRigidBody>(info));
            btRigidBody* body = m_Bodies.back().get();
            body->setActivationState(DISABLE_DEACTIVATION);
            // The balls never touch: no pair is tested, as on our side.
            m_Bullet.m_World.addRigidBody(body, 1, 0);
            const btVector3 toPrev(-0.5f * LINK, 0, 0);
            if (prev)
                m_Joints.push_back(std::make_unique<btPoint2PointConstraint>(*body, *prev, toPrev, -toPrev));
            else
                m_Joints.push_back(std::make_unique<btPoint2PointConstraint>(*body, toPrev));
            m_Bullet.m_World.addConstraint(m_Joints.back().get(), true);
            prev = body;
        }
    }
    ~cBulletChain()
    {
        for (auto& joint : m_Joints)
            m_Bullet.m_World.removeConstraint(joint.get());
        for (auto& body : m_Bodies)
            m_Bullet.m_World.removeRigidBody(body.get());
    }

    void Frame() { m_Bullet.m_World.stepSimulation(FRAME, SUB_STEPS, FRAME / float(SUB_STEPS)); }
    float AnchorError()
    {
        float worst = 0.0f;
        for (auto& joint : m_Joints) {
            const btRigidBody& a = joint->getRigidBodyA();
            const btRigidBody& b = joint->getRigidBodyB();
            const btVector3 pa = a.getCenterOfMassTransform() * joint->getPivotInA();
            // A joint to the world has the fixed body as its second, its pivot a world point.
            const btVector3 pb = b.getCenterOfMassTransform() * joint->getPivotInB();
            worst = std::max(worst, float((pa - pb).length()));
        }
        return worst;
    }

private:
    bench::cBulletWorld m_Bullet;
    btSphereShape m_Shape;
    std::vector<std::unique_ptr<btDefaultMotionState>> m_States;
    std::vector<std::unique_ptr<btRigidBody>> m_Bodies;
    std::vector<std::unique_ptr<btPoint2PointConstraint>> m_Joints;
};
#endif

// The largest anchor error over a whole run.
template <class tChain>
float WorstError()
{
    tChain chain;
    float worst = 0.0f;
    for (int f = 0; f < FRAMES; f++) {
        chain.Frame();
        worst = std::max(worst, chain.AnchorError());
    }
    return worst;
}

template <class tChain>
void Measure(benchmark::State& state)
{
    bench::MeasureFrames<tChain>(state, FRAMES);
    state.counters["anchor_error"] = WorstError<tChain>();
}

void Warn(const char* side, float error)
{
    if (!(error < 0.01f))
        std::fprintf(stderr, "rigid chain: %s largest anchor error %.4f is not below 0.01\n", side, double(error));
}

const bool s_bRegistered = [] {
    const float ours = WorstError<cOurChain>();
    Warn("our", ours);
    benchmark::RegisterBenchmark("RigidChain/Ours", Measure<cOurChain>)->Repetitions(5)->DisplayAggregatesOnly(true);
#ifdef TOLVAR_BENCH_BULLET
    const float bullet = WorstError<cBulletChain>();
    Warn("Bullet's", bullet);
    std::fprintf(stderr, "rigid chain at %d sub-steps a frame: anchor error ours %.3f, Bullet's %.3f\n", SUB_STEPS,
                 double(ours), double(bullet));
    benchmark::RegisterBenchmark("RigidChain/Bullet", Measure<cBulletChain>)->Repetitions(5)->DisplayAggregatesOnly(true);
    // Goal: a frame in at most Bullet's time.
    return bench::ComparePeers("RigidChain", "Ours", "Bullet", 1.0);
#else
    return true;
#endif
}();

} // namespace
