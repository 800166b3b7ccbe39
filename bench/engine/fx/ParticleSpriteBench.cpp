// Sprite particles per second: 10,000 and 100,000 particles in several emitters
// under gravity and friction, their size and colour read from keys over their
// lives, every frame updated by the sprite particle system and drawn as point
// sprites into the null back end. Beside it a plain reference loop over flat
// arrays doing the same integration and key lookups and writing the same
// camera-facing quads into an array. For a fixed seed both are checked to agree
// on positions, colours and every quad before anything is timed.

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BackEndHooks.h"
#include "Peers.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/system/Random.h"
#include "engine/fx/classes/FXPS.h"
#include "engine/fx/classes/FXVecOps.h"
#include "engine/render/front/RenderCamera.h"
#include "engine/render/null/RenderNULL.h"

namespace {

// Both sides advance by this one fixed step, so the 30 check frames cover half a second of
// simulated time.
constexpr float kDt = 1.0f / 60.0f;
constexpr int kCheckFrames = 30;
constexpr int kShader = 1;
// Particles live far longer than any run, so both sides keep every one.
constexpr float kLife = 1000.0f;
// The burst is aged over two seconds: the keys' first segment at once, the next ones later.
constexpr float kSpan = 2.0f;
constexpr float kFriction = 0.4f;
const tVect3 kGravity(0.0f, -9.8f, 0.0f);
// Key times are fractions of a life, not seconds: with a life of 1000 the size keys fall at ages
// of 0, 2 and 10 seconds, the colour keys below at 0, 3 and 20.
constexpr float kSizeTimes[3] = { 0.0f, 0.002f, 0.01f };
constexpr float kSizes[3] = { 0.05f, 0.4f, 0.1f };
constexpr float kColourTimes[3] = { 0.0f, 0.003f, 0.02f };
// Each row is red, green, blue, alpha; Frame moves alpha to the top byte when it packs the colour.
constexpr float kColours[3][4] = { { 1.0f, 1.0f, 1.0f, 1.0f }, { 0.6f, 0.8f, 1.0f, 0.7f }, { 0.2f, 0.3f, 0.5f, 0.0f } };
constexpr float kBase[4] = { 0.9f, 0.95f, 1.0f, 1.0f };

// The null back end, keeping the quads it is handed while asked to.
class cKeepingRender : public cRenderNULL
{
public:
    // Copies and counts the queued vertices before the base class flushes, since the queue is
    // relied on only up to that call. Both totals are added to rather than set, so several flushes
    // within one frame still sum to the whole frame.
    void Flush() override
    {
        if (m_bKeep) {
            // The cast holds only while the queue contains vertices of this one format, as the
            // point sprites here do.
            const auto* v = reinterpret_cast<const tRenderVertexColor*>(m_pVertexStaging);
            m_Kept.insert(m_Kept.end(), v, v + m_nQueueVertices);
        }
        // Four vertices make a quad, so 8,000 queued vertices add 2,000.
        m_nQuads += m_nQueueVertices / 4;
        cRenderNULL::Flush();
    }
    // Off by default and switched on only in Disagreement, which keeps the cost of the copy out of
    // the timed frames.
    bool m_bKeep = false;
    // Runs on until someone zeroes it: the end of the cEngineParticles constructor does, and
    // Disagreement before each frame.
    int64_t m_nQuads = 0;
    std::vector<tRenderVertexColor> m_Kept;
};

cRenderCamera MakeCamera()
{
    cRenderCamera camera;
    camera.SetZ(0.3f, 500.0f, 0.0f, 0.0f);
    camera.SetPosLookAt(tVect3(0.0f, 5.0f, -10.0f), tVect3(0.0f, 0.0f, 30.0f), 0.0f);
    return camera;
}

// The emitters as the engine runs them, each burst full at its place.
class cEngineParticles
{
public:
    // The renderer is initialised, given its camera and made the global one before the first
    // system is built. Each system is then configured, initialised and updated once by zero
    // seconds, which leaves the burst in place as the common start for both sides.
    cEngineParticles(int emitters, int each)
    {
        tRenderConfig config = {};
        config.m_nWidth = 640;
        config.m_nHeight = 480;
        config.m_bWindowed = 1;
        m_Render.Init(nullptr, &config);
        m_Camera = MakeCamera();
        m_Render.SetCamera(&m_Camera);
        m_pPrevious = g_pRender;
        g_pRender = &m_Render;
        // Seeded once, before the loop, so the emitters differ from each other but every instance
        // built with the same counts starts alike. That is why the check on one instance also
        // speaks for the instance that is timed later.
        SetRandomSeed(1234);
        for (int e = 0; e < emitters; ++e) {
            auto ps = std::make_unique<cFXPS>();
            ps->maxParticles = each;
            // Equal bounds fix the size of the burst, which the test on the count below relies on.
            ps->burstMin = ps->burstMax = each;
            ps->burstSpan = kSpan;
            const float life[2] = { kLife, kLife };
            ps->lifeRange.Init(1);
            ps->lifeRange.Add(0.0f, life);
            ps->gForce = kGravity;
            kPSFriction.Set(ps->flags, 1);
            ps->friction = kFriction;
            ps->emitShape.shapeBox = tVect3(2.0f, 2.0f, 2.0f);
            ps->emitShape.velBoxCenter = tVect3(0.0f, 6.0f, 0.0f);
            ps->emitShape.velBoxSpread = tVect3(3.0f, 2.0f, 3.0f);
            // Or-ed in, because the friction setting above already lives in the same flags.
            ps->flags |= PSFLAG_ROTATION;
            ps->rotMax = 360.0f;
            ps->sizeKeys.Init(3);
            ps->colorKeys.Init(3);
            for (int k = 0; k < 3; ++k) {
                ps->sizeKeys.Add(kSizeTimes[k], &kSizes[k]);
                ps->colorKeys.Add(kColourTimes[k], kColours[k]);
            }
            for (int c = 0; c < 4; ++c)
                ps->baseColor[c] = kBase[c];
            // Five emitters to a row, 6 apart in x and centred on zero, with rows 4 apart in
            // depth. Emitter 7 has column 2 and row 1, so it stands at x = 0, z = 34.
            ps->pos = tVect3(float(e % 5) * 6.0f - 12.0f, 0.0f, 30.0f + float(e / 5) * 4.0f);
            ps->Init();
            ps->shaderIndex = kShader;
            // A step of zero brings out the burst without moving time on, so the particles can be
            // counted and copied before any frame has run.
            ps->Update(0.0f);
            if (ps->count != each)
                m_Why = "emitter " + std::to_string(e) + " burst " + std::to_string(ps->count);
            m_Systems.push_back(std::move(ps));
        }
        // Empties whatever setup has queued and zeroes the count, so the first frame is counted
        // from nothing.
        m_Render.Flush();
        m_Render.m_nQuads = 0;
    }
    // The body runs before the members are destroyed, so the global pointer has already left
    // m_Render when the systems and the renderer go. Instances must therefore end in the reverse
    // order of their making, as they do in Measure.
    ~cEngineParticles() { g_pRender = m_pPrevious; }
    // A copy would leave the renderer pointing at the other object's camera and would put the
    // previous renderer back a second time.
    cEngineParticles(const cEngineParticles&) = delete;
    cEngineParticles& operator=(const cEngineParticles&) = delete;

    // The order of the systems fixes the order of the quads, and the plain side lays out its
    // arrays in that same order. The flush at the end pushes out what is still queued, so the
    // count is complete when the frame returns.
    void Frame()
    {
        for (const auto& ps : m_Systems) {
            ps->Update(kDt);
            ps->Draw();
        }
        m_Render.Flush();
    }

    std::string m_Why;
    // Must stay declared ahead of m_Render: members are built in this order and destroyed in
    // reverse, so this one spans the renderer's whole life.
    const bench::cKeepBackEndHooks m_Hooks;  // the renderer installs its own, and the base ones when it goes
    cKeepingRender m_Render;
    cRenderCamera m_Camera;
    std::vector<std::unique_ptr<cFXPS>> m_Systems;

private:
    cRender* m_pPrevious = nullptr;
};

// Keys of n values at ascending times, clamped at both ends, read linearly.
template <int N>
void Lookup(const float* times, const float* values, int count, float t, float* out)
{
    // Picks the two keys i and j around t and the fraction f between them. For the sizes at t =
    // 0.001 that is keys 0 and 1 with f = 0.5, giving 0.05 + 0.5 * 0.35 = 0.225. Before the first
    // key both indices stay 0.
    int i = 0, j = 0;
    float f = 0.0f;
    if (t >= times[count - 1]) {
        i = j = count - 1;
    } else if (!(t < times[0])) {
        // The strict comparison leaves a t that lies exactly on a middle key in the segment before
        // it, with f = 1, which yields that key's value. As t is below the last time here, j stays
        // a valid index. Times must rise strictly or the division below would be by zero.
        while (i + 1 < count && times[i + 1] < t)
            ++i;
        j = i + 1;
        f = (t - times[i]) / (times[j] - times[i]);
    }
    const float* a = values + i * N;
    const float* b = values + j * N;
    for (int k = 0; k < N; ++k)
        out[k] = i == j ? a[k] : a[k] + f * (b[k] - a[k]);
}

using fxops::Byte;

// The same particles in flat arrays, stepped and turned into quads in one pass.
class cPlainParticles
{
public:
    // Takes the particles system by system in index order, which Disagreement repeats when it
    // compares. It has to run before the engine's first frame, or the two sides would start a step
    // apart.
    explicit cPlainParticles(const cEngineParticles& from) : m_Camera(from.m_Camera)
    {
        for (const auto& ps : from.m_Systems)
            for (int32_t i = 0; i < ps->count; ++i) {
                const tParticle& p = ps->particles[i];
                m_Px.push_back(p.pos.x);
                m_Py.push_back(p.pos.y);
                m_Pz.push_back(p.pos.z);
                m_Vx.push_back(p.vel.x);
                m_Vy.push_back(p.vel.y);
                m_Vz.push_back(p.vel.z);
                m_Age.push_back(p.age);
                m_Life.push_back(p.life);
                m_Scale.push_back(p.scale);
                m_Rot.push_back(p.rot);
                m_Size.push_back(p.size);
                m_Colour.push_back(p.color);
            }
        // Sized once for a quad per particle, so Frame writes by index and never allocates.
        m_Quads.resize(m_Px.size() * 4);
    }

    // The order of the steps matters for agreement: acceleration from the old velocity, then the
    // new velocity, then the position from the new velocity. A particle rising at 6 has ay = -9.8
    // - 6 * 0.4 = -12.2, so its speed becomes about 5.797 and it climbs about 0.097.
    void Frame()
    {
        const float dt = kDt;
        // Limits friction so that one step can take away at most the whole velocity and never
        // reverse it. Here 0.4 / 60 is far below 1 and k stays 0.4; a friction of 90 would be cut
        // to 60.
        const float k = kFriction * dt > 1.0f ? 1.0f / dt : kFriction;
        const float* view = m_Camera.m_mView;
        const float* cam = m_Camera.m_mCamera;
        const size_t n = m_Px.size();
        m_nQuads = 0;
        for (size_t i = 0; i < n; ++i) {
            const float ax = kGravity.x - m_Vx[i] * k, ay = kGravity.y - m_Vy[i] * k, az = kGravity.z - m_Vz[i] * k;
            m_Age[i] += dt;
            m_Vx[i] += ax * dt;
            m_Vy[i] += ay * dt;
            m_Vz[i] += az * dt;
            m_Px[i] += m_Vx[i] * dt;
            m_Py[i] += m_Vy[i] * dt;
            m_Pz[i] += m_Vz[i] * dt;
            // An expired particle has moved but writes no quad, and the later ones close the gap
            // because quads are placed by m_nQuads, not by i.
            if (!(m_Age[i] < m_Life[i]))
                continue;
            const float t = m_Age[i] / m_Life[i];
            float size;
            Lookup<1>(kSizeTimes, kSizes, 3, t, &size);
            m_Size[i] = size * m_Scale[i];
            float q[4];
            Lookup<4>(kColourTimes, &kColours[0][0], 3, t, q);
            // Packed as alpha, red, green, blue from the top byte down. Disagreement compares
            // colours for equality, so any other rounding here would part the two sides.
            m_Colour[i] = Byte(q[3] * kBase[3]) << 24 | Byte(q[0] * kBase[0]) << 16 | Byte(q[1] * kBase[1]) << 8 |
                          Byte(q[2] * kBase[2]);

            const tVect3 p(m_Px[i], m_Py[i], m_Pz[i]);
            tVect3 c;
            // The centre goes into camera space, the corners are offset there in x and y only, and
            // each is taken back to the world. That is what turns the quad towards the camera.
            VecMulMat43(&p, view, &c);
            // The size is the distance from centre to corner, not the edge. With no rotation the
            // angle is 135 degrees and the first corner lies up and to the left; each following
            // one is a quarter turn clockwise, in step with kUV.
            const float a = (m_Rot[i] + 135.0f) * DEG2RAD;
            const float x = m_Size[i] * std::cos(a), y = m_Size[i] * std::sin(a);
            const float offsets[4][2] = { { x, y }, { y, -x }, { -x, -y }, { -y, x } };
            static constexpr float kUV[4][2] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
            tRenderVertexColor* quad = &m_Quads[size_t(m_nQuads) * 4];
            for (int v = 0; v < 4; ++v) {
                const tVect3 inCamera(c.x + offsets[v][0], c.y + offsets[v][1], c.z);
                tVect3 world;
                VecMulMat43(&inCamera, cam, &world);
                quad[v] = { { world.x, world.y, world.z }, m_Colour[i], { kUV[v][0], kUV[v][1] } };
            }
            ++m_nQuads;
        }
    }

    cRenderCamera m_Camera;
    std::vector<float> m_Px, m_Py, m_Pz, m_Vx, m_Vy, m_Vz, m_Age, m_Life, m_Scale, m_Rot, m_Size;
    std::vector<uint32_t> m_Colour;
    std::vector<tRenderVertexColor> m_Quads;
    int64_t m_nQuads = 0;
};

// The tolerance is absolute near zero and relative further out: 1e-5 at 0, about 3.1e-4 at 30. A
// NaN on either side fails the comparison and so shows up as a disagreement.
bool Same(float a, float b)
{
    return std::fabs(a - b) <= 1e-5f * (1.0f + std::fabs(a));
}

// Empty when both agree over the check frames, else where they first part.
std::string Disagreement(int emitters, int each)
{
    // Lives only for this check; its destructor gives the global renderer back before Measure
    // builds the instance it times.
    cEngineParticles engine(emitters, each);
    if (!engine.m_Why.empty())
        return engine.m_Why;
    cPlainParticles plain(engine);
    engine.m_Render.m_bKeep = true;
    char line[200];
    for (int frame = 0; frame < kCheckFrames; ++frame) {
        engine.m_Render.m_Kept.clear();
        engine.m_Render.m_nQuads = 0;
        engine.Frame();
        plain.Frame();
        // Tested before the vertices are compared, since the loop below indexes the reference's
        // quads by the engine's vertex count.
        if (engine.m_Render.m_nQuads != plain.m_nQuads || int64_t(engine.m_Render.m_Kept.size()) != plain.m_nQuads * 4) {
            snprintf(line, sizeof line, "frame %d: %lld quads against the reference's %lld", frame,
                     static_cast<long long>(engine.m_Render.m_nQuads), static_cast<long long>(plain.m_nQuads));
            return line;
        }
        // Runs on across the systems, matching the order in which the reference copied them.
        size_t at = 0;
        for (const auto& ps : engine.m_Systems)
            for (int32_t i = 0; i < ps->count; ++i, ++at) {
                const tParticle& p = ps->particles[i];
                if (!Same(p.pos.x, plain.m_Px[at]) || !Same(p.pos.y, plain.m_Py[at]) || !Same(p.pos.z, plain.m_Pz[at]) ||
                    p.color != plain.m_Colour[at]) {
                    snprintf(line, sizeof line, "frame %d, particle %zu: (%g %g %g) %08x against (%g %g %g) %08x",
                             frame, at, double(p.pos.x), double(p.pos.y), double(p.pos.z), p.color,
                             double(plain.m_Px[at]), double(plain.m_Py[at]), double(plain.m_Pz[at]),
                             plain.m_Colour[at]);
                    return line;
                }
            }
        for (size_t v = 0; v < engine.m_Render.m_Kept.size(); ++v) {
            const tRenderVertexColor& a = engine.m_Render.m_Kept[v];
            const tRenderVertexColor& b = plain.m_Quads[v];
            // Colour and texture coordinates must be equal, while positions have the tolerance of
            // Same.
            bool same = a.m_dwColour == b.m_dwColour;
            for (int c = 0; c < 3; ++c)
                same = same && Same(a.m_afPos[c], b.m_afPos[c]);
            for (int c = 0; c < 2; ++c)
                same = same && a.m_afUV[c] == b.m_afUV[c];
            if (!same) {
                snprintf(line, sizeof line, "frame %d, vertex %zu: (%g %g %g) %08x against (%g %g %g) %08x", frame,
                         v, double(a.m_afPos[0]), double(a.m_afPos[1]), double(a.m_afPos[2]), a.m_dwColour,
                         double(b.m_afPos[0]), double(b.m_afPos[1]), double(b.m_afPos[2]), b.m_dwColour);
                return line;
            }
        }
    }
    return {};
}

// The engine's frame, or the reference's over the same start.
struct tEngineSide
{
    // Holds only a reference, so the engine must outlive it; Measure declares the engine first.
    explicit tEngineSide(cEngineParticles& engine) : m_Engine(engine) {}
    void Frame() { m_Engine.Frame(); }
    const void* Out() const { return &m_Engine.m_Render.m_nQuads; }
    cEngineParticles& m_Engine;
};
struct tPlainSide
{
    // Copies the fresh burst out of the engine, which then stays idle while the plain loop is
    // timed.
    explicit tPlainSide(cEngineParticles& engine) : m_Plain(engine) {}
    void Frame() { m_Plain.Frame(); }
    const void* Out() const { return m_Plain.m_Quads.data(); }
    cPlainParticles m_Plain;
};

template <class tSide>
void Measure(benchmark::State& state)
{
    const int emitters = int(state.range(0)), each = int(state.range(1));
    // Runs on each call, outside the timed loop.
    const std::string why = Disagreement(emitters, each);
    if (!why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    // A new instance from the same seed, so timing starts at the burst and not after the check's
    // frames.
    cEngineParticles engine(emitters, each);
    tSide side(engine);
    // Each iteration is the next frame of one continuing simulation, not the same frame again.
    for (auto _ : state) {
        side.Frame();
        benchmark::DoNotOptimize(side.Out());
        benchmark::ClobberMemory();
    }
    // One item is one particle advanced by one frame: 5 emitters of 2,000 count 10,000 per
    // iteration.
    state.SetItemsProcessed(int64_t(state.iterations()) * emitters * each);
}

const bool s_bRegistered = [] {
    // 10,000 in 5 emitters of 2,000; 100,000 in 25 of 4,000.
    const struct { const char* group; int emitters, each; } layouts[] = {
        { "ParticleSprites10k", 5, 2000 },
        { "ParticleSprites100k", 25, 4000 },
    };
    // ComparePeers stands to the left of the && below, so it is called for the second group even
    // if the first returned false.
    bool ok = true;
    for (const auto& l : layouts) {
        const std::string group = l.group;
        benchmark::RegisterBenchmark((group + "/Engine").c_str(), Measure<tEngineSide>)
            ->Args({ l.emitters, l.each })
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(9)
            ->DisplayAggregatesOnly(true);
        benchmark::RegisterBenchmark((group + "/PlainLoop").c_str(), Measure<tPlainSide>)
            ->Args({ l.emitters, l.each })
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(9)
            ->DisplayAggregatesOnly(true);
        // Goal: at least 0.7 of the reference's particles per second.
        ok = bench::ComparePeers(l.group, "Engine", "PlainLoop", 0.7) && ok;
    }
    return ok;
}();

} // namespace
