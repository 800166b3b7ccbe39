// One scene on both sides: a floor, a stack of five 1 kg boxes of half size 0.5 on it,
// and a boat-like swimmer (half sizes 1.5, 0.4, 0.7, 1 kg) at rest where it floats on
// the lake's water, for 10 s in frames of 0.03 s. Ours is the body layer's manager,
// its 0.02 s steps inside each frame, every body owned by an entity linked into the
// lake's leaves so that the pair pass meets the stack's neighbours; the peer is Bullet,
// one 0.03 s step per frame with the fewest solver passes that keep its stack standing,
// its hull given the same buoyancy and a water drag as forces before each step. Beside
// the time: the boat's d / 2h after 10 s and whether the top box stayed within 0.05 m of
// where it started. The same boat alone on both sides, without the floor and the stack,
// shows what the stack's contacts cost each side.

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Frames.h"
#include "Globals.h"
#include "Peers.h"
#include "engine/object/ObjEntity.h"
#include "engine/physics/WorldConstants.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/shader/ShaderManager.h"
#include "engine/world/bsp/BspTree.h"
#include "support/LakeLevel.h"

#ifdef TOLVAR_BENCH_BULLET
#include "BulletWorld.h"
#endif

namespace {

constexpr int FRAMES = 334;  // 10 s
constexpr float FRAME = 0.03f;
constexpr float GRAVITY = 9.81f;
constexpr float BUOYANCY = 1.085f;    // the bodies' buoyancy coefficient
constexpr float WATER_DRAG = 0.2f;    // the bodies' water friction, as a drag per kg
constexpr int BOXES = 5;
constexpr float BOX_HALF = 0.5f;
constexpr float STACK_X = 10.0f;      // the floor and the stack, on the lake away from the boat
constexpr int BULLET_ITERATIONS = 4;  // fewer and Bullet's stack falls
const tVect3 BOAT_HALF(1.5f, 0.4f, 0.7f);

// The boat's centre at rest: d / 2h = 1 / k under the surface at y = 0.
float BoatRestY()
{
    return BOAT_HALF.y - 2.0f * BOAT_HALF.y / BUOYANCY;
}

struct tOutcome
{
    float m_fBoatDepth = 0.0f;  // d / 2h after the run
    float m_fTopDrift = 0.0f;   // m, the top box from its start
};

void Report(benchmark::State& state, const tOutcome& outcome, bool stack)
{
    bench::CountFrames(state, FRAMES);
    state.counters["boat_d_2h"] = outcome.m_fBoatDepth;
    if (!stack)
        return;
    state.counters["top_drift"] = outcome.m_fTopDrift;
    state.counters["stack_stands"] = outcome.m_fTopDrift <= 0.05f ? 1.0 : 0.0;
}

// The lake, once for every run: the level the medium test asks, built on the server's
// side without shaders.
cBspTree* Lake()
{
    static cBspTree* const s_pLake = [] {
        const bench::cScopedGlobal<cShaderManager> shaders(g_pShaderManager, nullptr);
        const bench::cScopedGlobal<cBspTree> level(g_pLevel, g_pLevel);
        const int side = GetBspSide();
        SetBspSide(1);
        auto* lake = new cBspTree;
        std::string why;
        if (!test::LoadLake(*lake, why)) {
            delete lake;
            lake = nullptr;
        }
        SetBspSide(side);
        return lake;
    }();
    return s_pLake;
}

// The lake as the level, its server side for the entity links and the world's constants,
// for one benchmark's run; what they held before after it. Left set, the lake's frame
// drew from the server's links: without the boat, the angler and the guide.
class cLakeGlobals
{
public:
    explicit cLakeGlobals(cBspTree* lake) : m_Level(g_pLevel, lake), m_Constants(g_WorldConstants), m_nSide(GetBspSide())
    {
        SetBspSide(1);
        PhysWorldInit();
    }
    ~cLakeGlobals() { SetBspSide(m_nSide); }
    cLakeGlobals(const cLakeGlobals&) = delete;
    cLakeGlobals& operator=(const cLakeGlobals&) = delete;

private:
    bench::cScopedGlobal<cBspTree> m_Level;
    bench::cScopedValue<tWorldConstants> m_Constants;
    int m_nSide;
};

// An owner whose bounds follow its body: the sphere about the body's box.
class cBodyOwner : public cObjEntity
{
public:
    void CheckPhysics() override
    {
        const tVect3& d = m_pPhysObj->m_vDimensions;
        const float r = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        m_AABB = tAABB(m_pPhysObj->m_pBody->m_vPosition, r, r, r);
    }
    void UpdateAABB() override {}
};

// Our scene in the server's manager of 400 objects.
template <bool STACK>
struct tOurScene
{
    cPhysManager m_Manager{ 400, 400 };
    cObjEntity m_BoatOwner;
    std::vector<std::unique_ptr<cBodyOwner>> m_Owners;

    // Linked into every leaf the stack reaches, above and below the water, and testing
    // everything.
    void Own(cPhysicsObject* object)
    {
        object->TestAllColisions();
        object->DontIgnoreAllColisions();
        m_Owners.push_back(std::make_unique<cBodyOwner>());
        cBodyOwner* owner = m_Owners.back().get();
        owner->m_pPhysObj = object;
        owner->m_AABB = tAABB(tVect3(STACK_X, 2.0f, 0.0f), 5.0f, 4.0f, 5.0f);
        Lake()->UpdateEntity(owner);
        object->SetEntity(owner);
    }
    cPhysicsObject* m_pBoat = nullptr;
    cPhysicsObject* m_pTop = nullptr;
    tVect3 m_vTopStart;

    tOurScene()
    {
        if (STACK)
            AddStack();
        m_pBoat = new cPhysicsObject(2, 0);
        m_pBoat->SetDimensions(BOAT_HALF);
        m_pBoat->m_pBody->SetMass(1.0f);
        m_pBoat->SetPosition(tVect3(0.0f, BoatRestY(), 0.0f));
        m_pBoat->m_pBody->m_dwFlags |= PHYS_SWIMS;
        m_BoatOwner.m_AABB = tAABB(m_pBoat->m_pBody->m_vPosition, BOAT_HALF.x, BOAT_HALF.y, BOAT_HALF.z);
        Lake()->UpdateEntity(&m_BoatOwner);
        m_pBoat->SetEntity(&m_BoatOwner);
        m_Manager.AddObject(m_pBoat, 1);
        // The pass before the first step: a step integrates the buoyancy of the pass before it.
        cPhysManager::GetMediumProps(m_pBoat);
    }
    void AddStack()
    {
        auto* floor = new cPhysicsObject(0.0f, 5.0f, 0.5f, 5.0f, 0);
        floor->SetPosition(tVect3(STACK_X, -0.5f, 0.0f));
        m_Manager.AddObject(floor, 1);
        Own(floor);
        for (int i = 0; i < BOXES; ++i) {
            auto* box = new cPhysicsObject(4, 0);
            box->SetDimensions(tVect3(BOX_HALF, BOX_HALF, BOX_HALF));
            box->m_pBody->SetMass(1.0f);
            box->SetPosition(tVect3(STACK_X, BOX_HALF + 2.0f * BOX_HALF * float(i), 0.0f));
            m_Manager.AddObject(box, 1);
            Own(box);
            m_pTop = box;
        }
        m_vTopStart = m_pTop->m_pBody->m_vPosition;
    }
    ~tOurScene()
    {
        m_Manager.Clean();
        Lake()->ClearEntity(&m_BoatOwner);
        for (auto& owner : m_Owners) {
            Lake()->ClearEntity(owner.get());
            owner->m_pPhysObj = nullptr;
        }
    }
    void Frame() { m_Manager.Update(FRAME); }
    tOutcome Outcome() const
    {
        const tVect3& top = STACK ? m_pTop->m_pBody->m_vPosition : m_vTopStart;
        const float dx = top.x - m_vTopStart.x;
        const float dy = top.y - m_vTopStart.y;
        const float dz = top.z - m_vTopStart.z;
        const float d = 0.0f - (m_pBoat->m_pBody->m_vPosition.y - BOAT_HALF.y);
        return { d / (2.0f * BOAT_HALF.y), std::sqrt(dx * dx + dy * dy + dz * dz) };
    }
};

template <class tScene, bool STACK>
void Measure(benchmark::State& state)
{
    if (!Lake()) {
        state.SkipWithError("the lake could not be built");
        return;
    }
    const cLakeGlobals globals(Lake());
    tOutcome outcome;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<tScene>();
        state.ResumeTiming();
        for (int frame = 0; frame < FRAMES; ++frame)
            scene->Frame();
        state.PauseTiming();
        outcome = scene->Outcome();
        scene.reset();
        state.ResumeTiming();
    }
    Report(state, outcome, STACK);
}

#ifdef TOLVAR_BENCH_BULLET
// The same scene in Bullet.
template <bool STACK>
struct tBulletScene
{
    bench::cBulletWorld m_Bullet{ GRAVITY, BULLET_ITERATIONS };
    btBoxShape m_FloorShape{ btVector3(5.0f, 0.5f, 5.0f) };
    btBoxShape m_BoxShape{ btVector3(BOX_HALF, BOX_HALF, BOX_HALF) };
    btBoxShape m_BoatShape{ btVector3(BOAT_HALF.x, BOAT_HALF.y, BOAT_HALF.z) };
    std::vector<std::unique_ptr<btDefaultMotionState>> m_States;
    std::vector<std::unique_ptr<btRigidBody>> m_Bodies;
    btRigidBody* m_pBoat = nullptr;
    btRigidBody* m_pTop = nullptr;
    btVector3 m_vTopStart;

    btRigidBody* Add(btCollisionShape* shape, float mass, const btVector3& at)
    {
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f)
            shape->calculateLocalInertia(mass, inertia);
        m_States.push_back(std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at)));
        m_Bodies.push_back(std::make_unique<btRigidBody>(mass, m_States.back().get(), shape, inertia));
        m_Bullet.m_World.addRigidBody(m_Bodies.back().get());
        return m_Bodies.back().get();
    }

    tBulletScene()
    {
        if (STACK) {
            Add(&m_FloorShape, 0.0f, btVector3(STACK_X, -0.5f, 0.0f));
            for (int i = 0; i < BOXES; ++i)
                m_pTop = Add(&m_BoxShape, 1.0f, btVector3(STACK_X, BOX_HALF + 2.0f * BOX_HALF * float(i), 0.0f));
            m_vTopStart = m_pTop->getCenterOfMassPosition();
        }
        m_pBoat = Add(&m_BoatShape, 1.0f, btVector3(0.0f, BoatRestY(), 0.0f));
        m_pBoat->setActivationState(DISABLE_DEACTIVATION);
    }
    ~tBulletScene()
    {
        for (auto& body : m_Bodies)
            m_Bullet.m_World.removeRigidBody(body.get());
    }
    void Frame()
    {
        // Buoyancy: k times the weight times the immersed fraction of the height; drag against the velocity.
        const float h = BOAT_HALF.y;
        const float d = 0.0f - (float(m_pBoat->getCenterOfMassPosition().y()) - h);
        if (d > 0.0f) {
            const float fraction = d < 2.0f * h ? d / (2.0f * h) : 1.0f;
            m_pBoat->applyCentralForce(btVector3(0.0f, BUOYANCY * GRAVITY * fraction, 0.0f));
            m_pBoat->applyCentralForce(-WATER_DRAG * m_pBoat->getLinearVelocity());
        }
        m_Bullet.m_World.stepSimulation(FRAME, 1, FRAME);
    }
    tOutcome Outcome() const
    {
        const float d = 0.0f - (float(m_pBoat->getCenterOfMassPosition().y()) - BOAT_HALF.y);
        const float drift = STACK ? float((m_pTop->getCenterOfMassPosition() - m_vTopStart).length()) : 0.0f;
        return { d / (2.0f * BOAT_HALF.y), drift };
    }
};
#endif

// Each case five times, its aggregates only.
template <template <bool> class tScene>
void RegisterScenes(const char* side)
{
    const std::string name = std::string("/") + side;
    benchmark::RegisterBenchmark(("FloatingBoat" + name).c_str(), Measure<tScene<true>, true>)
        ->Repetitions(5)
        ->DisplayAggregatesOnly(true);
    benchmark::RegisterBenchmark(("FloatingBoatAlone" + name).c_str(), Measure<tScene<false>, false>)
        ->Repetitions(5)
        ->DisplayAggregatesOnly(true);
}

const bool s_bRegistered = [] {
    RegisterScenes<tOurScene>("PhysManager");
#ifdef TOLVAR_BENCH_BULLET
    RegisterScenes<tBulletScene>("Bullet");
    // Goal: a frame in at most Bullet's time.
    bench::ComparePeers("FloatingBoat", "PhysManager", "Bullet", 1.0);
    return bench::ComparePeers("FloatingBoatAlone", "PhysManager", "Bullet", 1.0);
#else
    return true;
#endif
}();

} // namespace
