// A static model's first hit along a segment (cModelStatic::RayHit) over a
// generated closed model, a bumpy sphere of strips with list caps, placed
// turned and moved, beside Embree's single-ray query on the same triangles in
// world space. Segments run between random points around the model, so every
// first hit is on a triangle's front; both answer every segment alike (hit or
// miss, the distance within 1e-4) before anything is timed. At 256 and at
// 1,024 triangles.

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "EmbreeScene.h"
#include "Peers.h"
#include "RaySets.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/math/RayHit.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelLOD.h"
#include "engine/model/ModelMakeup.h"
#include "engine/model/ModelSkin.h"
#include "engine/model/ModelStatic.h"
#include "support/RayMesh.h"

namespace {

constexpr int SEGMENTS = 4096;
// An absolute distance in world units, applied only where both sides hit.
constexpr float MATCH = 1e-4f;

struct tSegment
{
    tVect3 m_Start, m_End;
};

// The model with rings of 'around' vertices and 'bands' bands between the
// poles: 2 x around x (bands - 1) triangles.
struct tModelRays
{
    // Declared before m_Model, which is given its address, so the model is destroyed first.
    cModelDef m_Def;
    cModelStatic m_Model;
    std::vector<tSegment> m_Segments;
    std::vector<float> m_World;  // nine floats a triangle
    std::string m_Why;
    bool m_bOk = false;

    // Builds the definition, places the model, records its triangles in world space and then draws
    // the segments. An early return leaves m_bOk false and the reason in m_Why, so m_bOk is set
    // last. With 16 around and 9 bands the count is 2 * 16 * 8 = 256, with 32 and 17 it is 2 * 32
    // * 16 = 1,024.
    tModelRays(int around, int bands)
    {
        m_Def.SetName("bench/ball.model");
        m_Def.m_pSkeleton = new cBoneSkeleton;
        m_Def.m_pSkeleton->AddBone(new cBoneStatic);
        auto* skin = new cModelSkin;
        skin->m_pDef = &m_Def;
        skin->SetName("bench/ball.skin");
        m_Def.AddSkin(skin);
        cModelMakeup* makeup = skin->CreateMakeup();
        // SetSkin asks for this makeup by name, after the dollar sign.
        makeup->SetName("Default");
        makeup->AddShader("ball");
        auto* lod = new cModelLOD;
        skin->CreateLOD(lod);

        std::vector<tVect3> points;
        // The radius stays between 0.88 and 1.12. The sine vanishes at both poles, so the radius
        // there does not depend on phi and one vertex can serve each pole.
        auto radius = [](float theta, float phi) { return 1.0f + 0.12f * std::sin(3 * theta) * std::cos(2 * phi); };
        // The vertex order is fixed: top pole at 0, then the rings from top to bottom, then the
        // bottom pole. The index arithmetic in ring depends on it.
        points.push_back(tVect3(0, radius(0, 0), 0));
        for (int b = 1; b < bands; ++b) {
            const float theta = 3.14159265f * float(b) / float(bands);
            for (int a = 0; a < around; ++a) {
                const float phi = 6.2831853f * float(a) / float(around);
                const float r = radius(theta, phi);
                points.push_back(tVect3(r * std::sin(theta) * std::cos(phi), r * std::cos(theta),
                                        r * std::sin(theta) * std::sin(phi)));
            }
        }
        // Taken before the push, so it is the index the bottom pole is about to get: 1 + 8 * 16 =
        // 129 for the small model.
        const uint16_t bottom = uint16_t(points.size());
        points.push_back(tVect3(0, -radius(3.14159265f, 0), 0));
        // Rings count from 0 at the top, and a wraps round: with 16 around, ring(0, 16) is vertex
        // 1 again, the same as ring(0, 0).
        auto ring = [around](int r, int a) { return uint16_t(1 + r * around + (a % around)); };
        std::vector<test::cRayMesh::tGroup> groups;
        // The caps as lists, each band one strip closing on its first pair.
        test::cRayMesh::tGroup caps{ cMesh::PRIM_TRILIST, {} };
        for (int a = 0; a < around; ++a) {
            for (uint16_t i : { uint16_t(0), ring(0, a + 1), ring(0, a) })
                caps.m_Indices.push_back(i);
            // Goes round the other way from the top cap, because this cap is seen from below and
            // must still face out.
            for (uint16_t i : { bottom, ring(bands - 2, a), ring(bands - 2, a + 1) })
                caps.m_Indices.push_back(i);
        }
        // The caps have to be group 0; the loop that collects the strips starts at group 1.
        groups.push_back(caps);
        // One strip for each band between two rings, 7 for the small model. With 32 triangles each
        // they make 224, and the two caps add the other 32.
        for (int r = 0; r + 1 < bands - 1; ++r) {
            test::cRayMesh::tGroup strip{ cMesh::PRIM_TRISTRIP, {} };
            // Running to a = around repeats the first pair and closes the band: 34 indices give 32
            // triangles.
            for (int a = 0; a <= around; ++a) {
                strip.m_Indices.push_back(ring(r + 1, a));
                strip.m_Indices.push_back(ring(r, a));
            }
            groups.push_back(strip);
        }
        auto* mesh = new test::cRayMesh(points, groups);
        mesh->m_wShaderSlot = 0;
        lod->AddMesh(mesh);
        if (!m_Model.SetSkin(&m_Def, "bench/ball.skin$Default", 2)) {
            m_Why = "the static model takes no skin";
            return;
        }
        // Placement has to be finished before the triangles are collected, as they are carried
        // into the world through m_TM; a later move would leave Embree's copy behind.
        m_Model.m_TM[12] = 5.0f;
        m_Model.m_TM[13] = -2.0f;
        m_Model.m_TM[14] = 3.0f;
        m_Model.SetRot(tVect3(20, 35, 10));
        m_Model.SetScale(tVect3(1.5f, 1.0f, 2.0f));

        // The triangles as the walk meets them, in world space; each must face out.
        const int count = 2 * around * (bands - 1);
        // Appends one triangle in world space and tells whether it faces out. The test is made in
        // model space, where the centre is the origin: the normal must point the same way as the
        // triangle's midpoint.
        auto add = [&](uint16_t i0, uint16_t i1, uint16_t i2) {
            tVect3 w[3];
            const uint16_t idx[3] = { i0, i1, i2 };
            for (int k = 0; k < 3; ++k) {
                VecMulMat43(&points[idx[k]], m_Model.m_TM, &w[k]);
                m_World.insert(m_World.end(), { w[k].x, w[k].y, w[k].z });
            }
            const tVect3 e1(points[i1].x - points[i0].x, points[i1].y - points[i0].y, points[i1].z - points[i0].z);
            const tVect3 e2(points[i2].x - points[i0].x, points[i2].y - points[i0].y, points[i2].z - points[i0].z);
            tVect3 n;
            VecCross(&n, &e1, &e2);
            const tVect3 c((points[i0].x + points[i1].x + points[i2].x) / 3, (points[i0].y + points[i1].y + points[i2].y) / 3,
                           (points[i0].z + points[i1].z + points[i2].z) / 3);
            return VecDot(&n, &c) > 0;
        };
        // The &= below does not short-circuit, so add still runs after a failure and no triangle
        // is left out of m_World.
        bool outward = true;
        for (size_t i = 0; i < caps.m_Indices.size(); i += 3)
            outward &= add(caps.m_Indices[i], caps.m_Indices[i + 1], caps.m_Indices[i + 2]);
        for (size_t g = 1; g < groups.size(); ++g) {
            const std::vector<uint16_t>& s = groups[g].m_Indices;
            // Winding alternates along a strip, so odd triangles are read backwards: k = 1 gives
            // s[3], s[2], s[1]. Both kinds then face the same way.
            for (size_t k = 0; k + 2 < s.size(); ++k)
                outward &= k % 2 ? add(s[k + 2], s[k + 1], s[k]) : add(s[k], s[k + 1], s[k + 2]);
        }
        // The small model must have filled 256 * 9 = 2,304 floats.
        if (!outward || int(m_World.size()) != count * 9) {
            m_Why = "the generated model does not face out";
            return;
        }
        // Segments between random points on a box around the placed model.
        std::mt19937 random(47);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        // The box reaches 4 to each side of (5, -2, 3), the place the model was moved to.
        auto around3 = [&] { return tVect3(5.0f + 4.0f * u(random), -2.0f + 4.0f * u(random), 3.0f + 4.0f * u(random)); };
        // A rejected start takes the counter back, so exactly SEGMENTS are kept. Only the start is
        // tested; an end may lie inside the model, and the segment then still enters through a
        // front.
        for (int i = 0; i < SEGMENTS; ++i) {
            tSegment s{ around3(), around3() };
            // Starts outside the model: beyond its bounding sphere.
            const tVect3 d(s.m_Start.x - 5.0f, s.m_Start.y + 2.0f, s.m_Start.z - 3.0f);
            // The largest radius 1.12 times the largest scale 2 is 2.24, so a start at least 2.6
            // away is clear of the surface however the model is turned.
            if (VecLength(&d) < 2.6f)
                --i;
            else
                m_Segments.push_back(s);
        }
        m_bOk = true;
    }

    size_t Triangles() const { return m_World.size() / 9; }

    // The distance to the first hit, or -1.
    float Ours(const tSegment& s, int* result)
    {
        // Only a result of 1 counts as a hit; the raw value goes back through result. A real
        // distance is never negative, so -1 cannot be mistaken for one.
        tRayHit hit{};
        *result = m_Model.RayHit(s.m_Start, s.m_End, &hit);
        if (*result != 1)
            return -1.0f;
        const tVect3 v(hit.m_vPoint.x - s.m_Start.x, hit.m_vPoint.y - s.m_Start.y, hit.m_vPoint.z - s.m_Start.z);
        return VecLength(&v);
    }
};

// Both models are built on the first call, whichever size is asked for, and then shared, so both
// sides cast the same segments. Any size other than 256 gets the large one.
tModelRays& Rays(int triangles)
{
    static tModelRays small(16, 9), large(32, 17);
    return triangles == 256 ? small : large;
}

// MeasureRays does the timing through the cast it is handed; the triangle counter is added only
// when it reports success.
void MeasureModel(benchmark::State& state, int triangles)
{
    tModelRays& rays = Rays(triangles);
    const auto cast = [&](const tSegment& seg, tRayHit* hit) { return rays.m_Model.RayHit(seg.m_Start, seg.m_End, hit); };
    if (bench::MeasureRays(state, rays, cast))
        state.counters["triangles"] = double(rays.Triangles());
}

#ifdef TOLVAR_BENCH_EMBREE
using bench::tEmbreeScene;

// With a direction of unit length the ray's distance is in world units, comparable with what Ours
// returns, and the length as limit ends the ray where the segment ends.
float PeerDistance(const tEmbreeScene& scene, const tSegment& seg)
{
    const float dx = seg.m_End.x - seg.m_Start.x, dy = seg.m_End.y - seg.m_Start.y, dz = seg.m_End.z - seg.m_Start.z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    return scene.Distance(seg.m_Start, tVect3(dx / length, dy / length, dz / length), length);
}

// Built from the world triangles of Rays, so both sides have the same geometry, corner for corner.
tEmbreeScene& Scene(int triangles)
{
    static tEmbreeScene small(Rays(256).m_World), large(Rays(1024).m_World);
    return triangles == 256 ? small : large;
}

// Null when both answer every segment alike, else why not; checked once a size.
const char* Disagreement(int triangles)
{
    // Kept static so the answer is worked out once per size and the returned pointer stays valid
    // after the call.
    static std::string why[2];
    static int checked[2] = { 0, 0 };
    const int k = triangles == 256 ? 0 : 1;
    if (!checked[k]) {
        checked[k] = 1;
        tModelRays& rays = Rays(triangles);
        const tEmbreeScene& scene = Scene(triangles);
        int hits = 0;
        if (!rays.m_bOk)
            why[k] = rays.m_Why;
        else if (!scene.m_Scene)
            why[k] = "no Embree device";
        // Does not start if a reason is already set, and stops at the first segment that differs.
        for (size_t i = 0; i < rays.m_Segments.size() && why[k].empty(); ++i) {
            int result = 0;
            const float ours = rays.Ours(rays.m_Segments[i], &result);
            const float peer = PeerDistance(scene, rays.m_Segments[i]);
            hits += ours >= 0.0f;
            // Two ways to differ: one side hits where the other misses, or both hit further apart
            // than MATCH.
            if ((ours < 0.0f) != (peer < 0.0f) || (ours >= 0.0f && std::fabs(ours - peer) > MATCH)) {
                char line[256];
                snprintf(line, sizeof line, "segment %zu: ours %.6f, Embree %.6f", i, ours, peer);
                why[k] = line;
            }
        }
        const int n = int(rays.m_Segments.size());
        // Agreement says little if nearly all segments hit or nearly all miss. Of 4,096 between
        // 409 and 3,686 must hit.
        if (why[k].empty() && (hits < n / 10 || hits > n * 9 / 10))
            why[k] = "the segments hit " + std::to_string(hits) + " times of " + std::to_string(n);
    }
    return why[k].empty() ? nullptr : why[k].c_str();
}

void MeasureModelChecked(benchmark::State& state, int triangles)
{
    if (const char* why = Disagreement(triangles)) {
        state.SkipWithError(why);
        return;
    }
    MeasureModel(state, triangles);
}

// One iteration casts the whole set, hence 4,096 items each. The time includes the normalising in
// PeerDistance.
void MeasureEmbree(benchmark::State& state, int triangles)
{
    if (const char* why = Disagreement(triangles)) {
        state.SkipWithError(why);
        return;
    }
    tModelRays& rays = Rays(triangles);
    const tEmbreeScene& scene = Scene(triangles);
    for (auto _ : state)
        for (const tSegment& seg : rays.m_Segments)
            benchmark::DoNotOptimize(PeerDistance(scene, seg));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(rays.m_Segments.size()));
    state.counters["triangles"] = double(rays.Triangles());
}

// The part of each name after the slash must match the strings given to ComparePeers below.
const bool s_bRegistered = [] {
    for (int triangles : { 256, 1024 }) {
        const std::string suffix = "/" + std::to_string(triangles);
        benchmark::RegisterBenchmark(("StaticModelRay/RayHit" + suffix).c_str(), MeasureModelChecked, triangles)
            ->Repetitions(9)
            ->DisplayAggregatesOnly(true);
        benchmark::RegisterBenchmark(("StaticModelRay/Embree" + suffix).c_str(), MeasureEmbree, triangles)
            ->Repetitions(9)
            ->DisplayAggregatesOnly(true);
    }
    // Goal: at least half Embree's rays per second, at both sizes.
    bench::ComparePeers("StaticModelRay", "RayHit/256", "Embree/256", 0.5);
    return bench::ComparePeers("StaticModelRay", "RayHit/1024", "Embree/1024", 0.5);
}();
#else
// Without Embree there is no peer to check against, so MeasureModel is registered directly.
const bool s_bRegistered = [] {
    for (int triangles : { 256, 1024 })
        benchmark::RegisterBenchmark(("StaticModelRay/RayHit/" + std::to_string(triangles)).c_str(), MeasureModel,
                                     triangles)
            ->Repetitions(9)
            ->DisplayAggregatesOnly(true);
    return true;
}();
#endif

} // namespace
