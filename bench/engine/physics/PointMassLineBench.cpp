// A fishing line of 200 particles and 199 rigid links hanging from a pinned end,
// stepped as the point-mass manager steps it (forces, links' first pass,
// damped Verlet over 0.02 s, one projection pass over the links in order,
// contacts), beside a plain reference in flat float arrays that computes the
// same expressions in the same order. Both are checked to agree after 500 steps
// before anything is timed.

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

#include "Globals.h"
#include "Peers.h"
#include "engine/physics/WorldConstants.h"
#include "engine/physics/pointmass/PhysLinkRigid.h"
#include "engine/physics/pointmass/PhysMan.h"
#include "engine/physics/pointmass/PhysMov.h"

namespace {

constexpr int PARTICLES = 200;
constexpr float SPACING = 0.05f; // m, along X at the start
constexpr float DT = 0.02f;
constexpr int CHECK_STEPS = 500;

// The line in the manager; particle 0 has mass 0 and hangs where it is.
struct tOurLine
{
    cPhysMan m_Man;

    tOurLine()
    {
        for (int i = 0; i < PARTICLES; i++) {
            const int32_t index = m_Man.AddModel(PHYS_MODEL_MOV);
            cPhysBase* const particle = m_Man.GetModel(index);
            particle->SetPosition(tVect3(SPACING * static_cast<float>(i), 0.0f, 0.0f));
            particle->SetPrevPosition(tVect3(SPACING * static_cast<float>(i), 0.0f, 0.0f));
            if (i == 0)
                particle->SetMass(0.0f);
        }
        const float params[PHYS_LINK_PARAMS] = { 0, 0, 0, 0, SPACING };
        for (int i = 0; i + 1 < PARTICLES; i++) {
            cPhysBaseLink* const link = new cPhysLinkRigid;
            link->SetParams(params);
            link->SetAtoms(m_Man.GetModel(i), m_Man.GetModel(i + 1));
            m_Man.AddLink(link);
        }
    }

    void Step()
    {
        m_Man.CountActors();
        m_Man.ComputeForces();
        m_Man.ComputeConstraints();
        m_Man.Integrate(DT);
        m_Man.ApplyConstraints();
        m_Man.SolveCollisions();
    }

    tVect3 Position(int i) const
    {
        tVect3 p;
        return *m_Man.GetModel(i)->GetPosition(&p);
    }
};

// The same line in flat arrays, with the manager's expressions and order.
struct tPlainLine
{
    std::vector<float> px, py, pz, ox, oy, oz, vx, vy, vz, fx, fy, fz, wx, wy, wz, inv, damping;

    tPlainLine()
        : px(PARTICLES), py(PARTICLES), pz(PARTICLES), ox(PARTICLES), oy(PARTICLES), oz(PARTICLES), vx(PARTICLES),
          vy(PARTICLES), vz(PARTICLES), fx(PARTICLES), fy(PARTICLES), fz(PARTICLES), wx(PARTICLES), wy(PARTICLES),
          wz(PARTICLES), inv(PARTICLES), damping(PARTICLES, PHYS_DEFAULT_DAMPING)
    {
        for (int i = 0; i < PARTICLES; i++) {
            px[i] = ox[i] = SPACING * static_cast<float>(i);
            const float mass = i == 0 ? 0.0f : 1.0f;
            inv[i] = mass > PHYS_MIN_MASS ? 1.0f / mass : 0.0f;
            wy[i] = g_WorldConstants.m_fGravity * mass; // up axis times gravity times mass
        }
    }

    void Step()
    {
        for (int i = 0; i < PARTICLES; i++) {
            fx[i] = 0.0f + wx[i];
            fy[i] = 0.0f + wy[i];
            fz[i] = 0.0f + wz[i];
        }
        for (int i = 0; i < PARTICLES; i++) {
            const float sx = px[i], sy = py[i], sz = pz[i];
            const float dx = px[i] - ox[i], dy = py[i] - oy[i], dz = pz[i] - oz[i];
            const float k = damping[i], push = DT * DT * inv[i];
            px[i] = px[i] + dx * k + fx[i] * push;
            py[i] = py[i] + dy * k + fy[i] * push;
            pz[i] = pz[i] + dz * k + fz[i] * push;
            ox[i] = sx, oy[i] = sy, oz[i] = sz;
            const float rate = 1.0f / DT;
            vx[i] = dx * rate, vy[i] = dy * rate, vz[i] = dz * rate;
        }
        for (int a = 0; a + 1 < PARTICLES; a++) {
            const int b = a + 1;
            const float dx = px[a] - px[b], dy = py[a] - py[b], dz = pz[a] - pz[b];
            const float wa = inv[a], wb = inv[b], w = wa + wb;
            if (std::fabs(w) < 0.00001f)
                continue;
            const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
            if (length < 0.00001f)
                continue;
            const float s = (SPACING - length) / (length * w);
            const float qx = dx * s, qy = dy * s, qz = dz * s;
            px[a] = px[a] + qx * wa, py[a] = py[a] + qy * wa, pz[a] = pz[a] + qz * wa;
            px[b] = px[b] - qx * wb, py[b] = py[b] - qy * wb, pz[b] = pz[b] - qz * wb;
        }
    }
};

bool Agree()
{
    tOurLine ours;
    tPlainLine plain;
    for (int s = 0; s < CHECK_STEPS; s++) {
        ours.Step();
        plain.Step();
    }
    for (int i = 0; i < PARTICLES; i++) {
        const tVect3 p = ours.Position(i);
        if (std::fabs(p.x - plain.px[i]) > 1e-6f || std::fabs(p.y - plain.py[i]) > 1e-6f ||
            std::fabs(p.z - plain.pz[i]) > 1e-6f)
            return false;
    }
    return true;
}

template <class tLine>
void Measure(benchmark::State& state)
{
    const bench::cScopedValue<tWorldConstants> constants(g_WorldConstants);
    PhysWorldInit();
    if (!Agree()) {
        state.SkipWithError("the line and the reference parted within 500 steps");
        return;
    }
    tLine line;
    for (auto _ : state) {
        line.Step();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

const bool s_bRegistered = [] {
    benchmark::RegisterBenchmark("PointMassLine/PhysMan", Measure<tOurLine>)->Repetitions(9)->DisplayAggregatesOnly(true);
    benchmark::RegisterBenchmark("PointMassLine/PlainArrays", Measure<tPlainLine>)->Repetitions(9)->DisplayAggregatesOnly(true);
    // Goal: a step at most twice the plain reference's time.
    return bench::ComparePeers("PointMassLine", "PhysMan", "PlainArrays", 0.5);
}();

} // namespace
