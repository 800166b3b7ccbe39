// The same 100,000 random pairs on both sides: box against box and sphere against box.
// Ours are the narrow-phase tests BoxVsBoxPoints and SphereVsBox; the peer is Bullet's
// btBoxBoxDetector and the distance query of its sphere-box algorithm. Two boxes make a
// contact manifold on both sides: Bullet's up to four points, ours the clipped face (up
// to eight, one for an edge axis), so that both do the work a resting box needs.
// Beside the time per pair: the share of pairs each side calls touching, which must
// agree within 1 % before anything is timed (ours asks more than 0.01 of overlap on an
// edge axis and more than 0.001 of a sphere, which the share takes in its stride), and
// the contacts a touching pair gets on each side.

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "Peers.h"
#include "engine/physics/narrow/PairTests.h"

#ifdef TOLVAR_BENCH_BULLET
#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletCollisionCommon.h>
#endif

namespace {

constexpr int PAIRS = 100000;

struct tPair
{
    tOOBB a, b;        // b doubles as the sphere's box
    tSphere sphere;
    float turnA[4], turnB[4];  // the boxes' rotations as quaternions (x, y, z, w)
};

// A unit quaternion and the rows of its rotation (the box's axes).
void RandomTurn(std::mt19937& random, float q[4], tVect3 axes[3])
{
    std::normal_distribution<float> normal;
    float length = 0.0f;
    for (int i = 0; i < 4; ++i) {
        q[i] = normal(random);
        length += q[i] * q[i];
    }
    length = std::sqrt(length);
    for (int i = 0; i < 4; ++i)
        q[i] /= length;
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    // Column j of the rotation matrix is the image of world axis j: the box's axis j.
    axes[0] = tVect3(1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y));
    axes[1] = tVect3(2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x));
    axes[2] = tVect3(2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y));
}

const std::vector<tPair>& Pairs()
{
    static const std::vector<tPair> s_Pairs = [] {
        std::mt19937 random(100);
        std::uniform_real_distribution<float> place(-1.6f, 1.6f), size(0.2f, 1.0f);
        std::vector<tPair> pairs(PAIRS);
        for (tPair& p : pairs) {
            tVect3 axes[3];
            const auto make = [&](tOOBB& box, float turn[4], const tVect3& centre) {
                RandomTurn(random, turn, axes);
                MakeBox(size(random), size(random), size(random), &box);
                box.m_vPosition = centre;
                box.m_vAxisX = axes[0];
                box.m_vAxisY = axes[1];
                box.m_vAxisZ = axes[2];
                TransformBox(&box);
            };
            make(p.a, p.turnA, g_vZero);
            make(p.b, p.turnB, tVect3(place(random), place(random), place(random)));
            p.sphere = { tVect3(place(random), place(random), place(random)), size(random) };
        }
        return pairs;
    }();
    return s_Pairs;
}

struct tOurs
{
    // The contacts made: the manifold's points, or the one point of an edge axis.
    static int BoxBox(const tPair& p)
    {
        tColisionData contact;
        if (!BoxVsBoxPoints(&p.a, &p.b, &contact))
            return 0;
        return contact.m_nPointCount > 0 ? contact.m_nPointCount : 1;
    }
    static int SphereBox(const tPair& p)
    {
        tColisionData contact;
        // Without a refresh the box is only read.
        return SphereVsBox(&p.sphere, const_cast<tOOBB*>(&p.a), &contact, 0);
    }
};

#ifdef TOLVAR_BENCH_BULLET
btTransform Frame(const tOOBB& box, const float q[4])
{
    return btTransform(btQuaternion(q[0], q[1], q[2], q[3]),
                       btVector3(box.m_vPosition.x, box.m_vPosition.y, box.m_vPosition.z));
}

// Counts the contacts the detector reports.
struct tContacts : btDiscreteCollisionDetectorInterface::Result
{
    int m_nCount = 0;
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3&, const btVector3&, btScalar) override { ++m_nCount; }
};

struct tBullet
{
    static int BoxBox(const tPair& p)
    {
        const btBoxShape a(btVector3(p.a.m_vExtents.x, p.a.m_vExtents.y, p.a.m_vExtents.z));
        const btBoxShape b(btVector3(p.b.m_vExtents.x, p.b.m_vExtents.y, p.b.m_vExtents.z));
        btBoxBoxDetector detector(&a, &b);
        btDiscreteCollisionDetectorInterface::ClosestPointInput input;
        input.m_transformA = Frame(p.a, p.turnA);
        input.m_transformB = Frame(p.b, p.turnB);
        tContacts result;
        detector.getClosestPoints(input, result, nullptr);
        return result.m_nCount;
    }
    static int SphereBox(const tPair& p)
    {
        static btDefaultCollisionConfiguration s_Config;
        static btCollisionDispatcher s_Dispatcher(&s_Config);
        static btSphereShape s_Sphere(1.0f);
        static btBoxShape s_Box(btVector3(1, 1, 1));
        static btCollisionObject s_SphereObject, s_BoxObject;
        // Made as itself: the dispatcher's closest-point table answers a sphere and a box with
        // its general convex algorithm, which is no sphere-box algorithm to call into.
        static btSphereBoxCollisionAlgorithm* const s_pAlgorithm = [] {
            s_SphereObject.setCollisionShape(&s_Sphere);
            s_BoxObject.setCollisionShape(&s_Box);
            const btCollisionObjectWrapper sphere(nullptr, &s_Sphere, &s_SphereObject, s_SphereObject.getWorldTransform(), -1, -1);
            const btCollisionObjectWrapper box(nullptr, &s_Box, &s_BoxObject, s_BoxObject.getWorldTransform(), -1, -1);
            btCollisionAlgorithmConstructionInfo info(&s_Dispatcher, 0);
            static btSphereBoxCollisionAlgorithm s_Algorithm(nullptr, info, &sphere, &box, false);
            return &s_Algorithm;
        }();
        const btBoxShape shape(btVector3(p.a.m_vExtents.x, p.a.m_vExtents.y, p.a.m_vExtents.z));
        const btTransform frame = Frame(p.a, p.turnA);
        const btCollisionObjectWrapper box(nullptr, &shape, &s_BoxObject, frame, -1, -1);
        btVector3 point, normal;
        btScalar depth;
        const btVector3 centre(p.sphere.m_vCentre.x, p.sphere.m_vCentre.y, p.sphere.m_vCentre.z);
        return s_pAlgorithm->getSphereDistance(&box, point, normal, depth, centre, p.sphere.m_fRadius, 0.0f) ? 1 : 0;
    }
};
#endif

// The share of pairs the test calls touching.
template <int (*Test)(const tPair&)>
double Touching()
{
    int touching = 0;
    for (const tPair& p : Pairs())
        touching += Test(p) > 0;
    return double(touching) / PAIRS;
}

// The contacts a touching pair gets, on the mean.
template <int (*Test)(const tPair&)>
double ContactsPerTouching()
{
    int touching = 0, contacts = 0;
    for (const tPair& p : Pairs()) {
        const int made = Test(p);
        touching += made > 0;
        contacts += made;
    }
    return touching ? double(contacts) / touching : 0.0;
}

template <int (*Test)(const tPair&)>
void Measure(benchmark::State& state)
{
    const std::vector<tPair>& pairs = Pairs();
    for (auto _ : state) {
        int contacts = 0;
        for (const tPair& p : pairs)
            contacts += Test(p);
        benchmark::DoNotOptimize(contacts);
    }
    state.SetItemsProcessed(state.iterations() * PAIRS);
    state.counters["pair_ns"] = benchmark::Counter(double(state.iterations()) * PAIRS,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["touching"] = Touching<Test>();
    state.counters["contacts_per_touching"] = ContactsPerTouching<Test>();
}

const bool s_bRegistered = [] {
    benchmark::RegisterBenchmark("BoxVsBox/Ours", Measure<tOurs::BoxBox>)->Repetitions(5)->DisplayAggregatesOnly(true);
    benchmark::RegisterBenchmark("SphereVsBox/Ours", Measure<tOurs::SphereBox>)->Repetitions(5)->DisplayAggregatesOnly(true);
#ifdef TOLVAR_BENCH_BULLET
    // Both sides agree on which pairs touch, within 1 %, before anything is timed.
    const double shares[2][2] = { { Touching<tOurs::BoxBox>(), Touching<tBullet::BoxBox>() },
                                  { Touching<tOurs::SphereBox>(), Touching<tBullet::SphereBox>() } };
    for (const auto& share : shares)
        if (std::fabs(share[0] - share[1]) > 0.01) {
            std::fprintf(stderr, "narrow phase: touching shares %.4f and %.4f differ by more than 1 %%\n", share[0],
                         share[1]);
            return false;
        }
    benchmark::RegisterBenchmark("BoxVsBox/Bullet", Measure<tBullet::BoxBox>)->Repetitions(5)->DisplayAggregatesOnly(true);
    benchmark::RegisterBenchmark("SphereVsBox/Bullet", Measure<tBullet::SphereBox>)
        ->Repetitions(5)
        ->DisplayAggregatesOnly(true);
    // Goal: a pair in at most Bullet's time.
    return bench::ComparePeers("BoxVsBox", "Ours", "Bullet", 1.0) &&
           bench::ComparePeers("SphereVsBox", "Ours", "Bullet", 1.0);
#else
    return true;
#endif
}();

} // namespace
