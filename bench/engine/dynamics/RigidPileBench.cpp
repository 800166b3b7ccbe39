// 64 spheres and boxes of 1 kg dropped in a pile onto the ground for 10 s in
// frames of 0.03 s: ours through the bridge's rigid world and its contact
// generator (every pair, the ground plane), the peer Bullet's discrete world with
// ten solver iterations and one step a frame. Beside the time per frame: how many
// bodies end at rest on each side, and how many end within 0.01 m of the same
// height on both.

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <vector>

#include "Frames.h"
#include "Peers.h"
#include "engine/dynamics/PhysBridge.h"
#include "engine/dynamics/collide/geoms/CollGeom.h"
#include "engine/dynamics/world/CollMan.h"
#include "engine/dynamics/world/PhysMass.h"
#include "engine/dynamics/world/PhysObject.h"
#include "engine/dynamics/world/PhysWorld.h"
#include "engine/physics/WorldConstants.h"

#ifdef TOLVAR_BENCH_BULLET
#include "BulletWorld.h"
#endif

namespace {

constexpr int SIDE = 4;        // bodies along x and z in a layer
constexpr int LAYERS = 4;
constexpr int BODIES = SIDE * SIDE * LAYERS;
constexpr float SPACING = 0.6f;
constexpr float RADIUS = 0.25f;  // of a sphere; a box is twice that wide
constexpr float FRAME = 0.03f;
constexpr int FRAMES = 333;      // 10 s
constexpr float REST_SPEED = 0.05f;

bool IsSphere(int i)
{
    return i % 2 == 0;
}

// Each layer a little turned against the one below, so the pile settles unevenly.
tVect3 Start(int i)
{
    const int layer = i / (SIDE * SIDE), x = i % SIDE, z = (i / SIDE) % SIDE;
    const float shift = 0.1f * float(layer % 2);
    return tVect3(float(x) * SPACING + shift, 0.4f + float(layer) * SPACING, float(z) * SPACING + shift);
}

struct tEnd
{
    std::vector<float> heights;
    int resting = 0;
};

class cOurPile
{
public:
    // The world constants and the world's globals are set for this pile and put back after
    // it: other benchmarks of the executable use them too.
    cOurPile() : m_Constants(g_WorldConstants), m_pWorld(g_pPhysWorld), m_pCollMan(g_pCollMan)
    {
        PhysWorldInit();
        m_pBridge = std::make_unique<cPhysBridge>();
        for (int i = 0; i < BODIES; i++) {
            cPhysObject* body = g_pPhysWorld->CreatePhysBody(cPhysObject::TYPE_BODY);
            cPhysMass mass;
            cCollGeom* geom;
            if (IsSphere(i)) {
                mass.SetSphere(1.0f, RADIUS);
                cCollSphere* sphere = g_pCollMan->CreateCollSphere();
                sphere->m_fRadius = RADIUS;
                geom = sphere;
            } else {
                const tVect3 sides(2 * RADIUS, 2 * RADIUS, 2 * RADIUS);
                mass.SetBox(1.0f, sides);
                cCollBox* box = g_pCollMan->CreateCollBox();
                box->m_vSides[0] = box->m_vSides[1] = box->m_vSides[2] = 2 * RADIUS;
                geom = box;
            }
            mass.AdjustMass(1.0f);
            body->SetMass(mass);
            const tVect3 at = Start(i);
            body->SetPosition(&at);
            geom->SetPos(body->m_vPos);
            geom->SetRot(&body->m_mR[0][0]);
            geom->m_pBody = body;
            geom->m_dwCategory = 2;
            geom->m_dwCollide = 2u | 1u << 28;
            m_Bodies.push_back(body);
        }
    }
    ~cOurPile()
    {
        g_pCollMan->Clean();
        g_pPhysWorld->Clear();
        m_pBridge.reset();
        g_WorldConstants = m_Constants;
        g_pPhysWorld = m_pWorld;
        g_pCollMan = m_pCollMan;
    }

    void Frame() { g_pPhysWorld->Update(FRAME); }
    tEnd End() const
    {
        tEnd end;
        for (const cPhysObject* body : m_Bodies) {
            end.heights.push_back(body->m_vPos[1]);
            const float* v = body->m_vLinVel;
            end.resting += std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) < REST_SPEED;
        }
        return end;
    }

private:
    tWorldConstants m_Constants;
    cPhysWorld* m_pWorld;
    cCollMan* m_pCollMan;
    std::unique_ptr<cPhysBridge> m_pBridge;
    std::vector<cPhysObject*> m_Bodies;
};

#ifdef TOLVAR_BENCH_BULLET
class cBulletPile
{
public:
    cBulletPile()
        : m_Bullet(9.81f, 10), m_Ground(btVector3(0, 1, 0), 0), m_Sphere(RADIUS),
          m_Box(btVector3(RADIUS, RADIUS, RADIUS))
    {
        btRigidBody::btRigidBodyConstructionInfo floor(0.0f, nullptr, &m_Ground);
        m_Floor = std::make_unique<btRigidBody>(floor);
        m_Bullet.m_World.addRigidBody(m_Floor.get());
        for (int i = 0; i < BODIES; i++) {
            btCollisionShape* shape = IsSphere(i) ? static_cast<btCollisionShape*>(&m_Sphere) : &m_Box;
            btVector3 inertia;
            shape->calculateLocalInertia(1.0f, inertia);
            btTransform start;
            start.setIdentity();
            const tVect3 at = Start(i);
            start.setOrigin(btVector3(at.x, at.y, at.z));
            m_States.push_back(std::make_unique<btDefaultMotionState>(start));
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, m_States.back().get(), shape, inertia);
            m_Bodies.push_back(std::make_unique<btRigidBody>(info));
            m_Bodies.back()->setActivationState(DISABLE_DEACTIVATION);
            m_Bullet.m_World.addRigidBody(m_Bodies.back().get());
        }
    }
    ~cBulletPile()
    {
        for (auto& body : m_Bodies)
            m_Bullet.m_World.removeRigidBody(body.get());
        m_Bullet.m_World.removeRigidBody(m_Floor.get());
    }

    void Frame() { m_Bullet.m_World.stepSimulation(FRAME, 0); }
    tEnd End() const
    {
        tEnd end;
        for (const auto& body : m_Bodies) {
            end.heights.push_back(float(body->getCenterOfMassPosition().y()));
            end.resting += body->getLinearVelocity().length() < REST_SPEED;
        }
        return end;
    }

private:
    bench::cBulletWorld m_Bullet;
    btStaticPlaneShape m_Ground;
    btSphereShape m_Sphere;
    btBoxShape m_Box;
    std::unique_ptr<btRigidBody> m_Floor;
    std::vector<std::unique_ptr<btDefaultMotionState>> m_States;
    std::vector<std::unique_ptr<btRigidBody>> m_Bodies;
};
#endif

template <class tPile>
tEnd Run()
{
    tPile pile;
    for (int f = 0; f < FRAMES; f++)
        pile.Frame();
    return pile.End();
}

// Bodies within 0.01 m of the same height on both sides; -1 without the peer.
int SameHeights(const tEnd& ours)
{
#ifdef TOLVAR_BENCH_BULLET
    const tEnd theirs = Run<cBulletPile>();
    int same = 0;
    for (size_t i = 0; i < ours.heights.size(); i++)
        same += std::fabs(ours.heights[i] - theirs.heights[i]) < 0.01f;
    return same;
#else
    return -1;
#endif
}

template <class tPile>
void Measure(benchmark::State& state)
{
    bench::MeasureFrames<tPile>(state, FRAMES);
    const tEnd end = Run<tPile>();
    state.counters["resting"] = end.resting;
    state.counters["same_height"] = SameHeights(Run<cOurPile>());
}

const bool s_bRegistered = [] {
    benchmark::RegisterBenchmark("RigidPile/Ours", Measure<cOurPile>)->Repetitions(9)->DisplayAggregatesOnly(true);
#ifdef TOLVAR_BENCH_BULLET
    benchmark::RegisterBenchmark("RigidPile/Bullet", Measure<cBulletPile>)->Repetitions(9)->DisplayAggregatesOnly(true);
    // Goal: a frame in at most Bullet's time.
    return bench::ComparePeers("RigidPile", "Ours", "Bullet", 1.0);
#else
    return true;
#endif
}();

} // namespace
