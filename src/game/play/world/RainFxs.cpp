/*
 * Simulates rain as particles in the renderer's particle tanks: drops lying on a surface, upright
 * streaks falling around the camera, and ripples placed by callers. Update locks a tank's streams,
 * ages its live particles and reuses finished slots for new ones; Draw hands the tank to the
 * renderer with the effect's shader. A tank's drawing count is fixed when it is created, so
 * finished particles are hidden by zero alpha or by parking them far down. The ripple effect
 * borrows the rain effect's static tank helpers. Objects come from the Create functions and go
 * back through the matching Delete functions.
 */
#include "game/play/world/RainFxs.h"

#include <algorithm>
#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/system/Random.h"
#include "engine/render/front/Render.h"
#include "engine/render/front/RenderParticleTank.h"
#include "engine/shader/ShaderManager.h"
#include "game/play/fx/FxHelpers.h"
#include "game/play/host/CameraLink.h"
#include "game/play/host/WorldState.h"

namespace {

constexpr float kStreakFall = 17.0f;     // units per second
constexpr float kStreakBelow = 7.0f;     // a streak this far below the camera is done
// Far enough down that a parked streak still counts as finished on the next pass, as long as the
// camera is above -993.
constexpr float kStreakParked = -1000.0f;

int LoadShaderByName(const char* name)
{
    return g_pShaderManager && name && *name ? g_pShaderManager->LoadShader(name) : -1;
}

// Handles of 0 and below count as no shader, the same test the Draw methods make.
void ReleaseShader(int32_t& shader)
{
    if (shader > 0 && g_pShaderManager)
        g_pShaderManager->DeleteShader(shader);
    shader = -1;
}

cRenderParticleTank* Tank(int32_t index)
{
    return g_pRender ? g_pRender->GetParticleTank(index) : nullptr;
}

// The tank's five streams, locked for one pass.
struct tStreams
{
    // A stream that fails to lock is nulled so that Valid reports it. The destructor unlocks the
    // tank either way, so an early return after a failed check needs no cleanup.
    explicit tStreams(cRenderParticleTank* tank) : m_pTank(tank)
    {
        for (int s = 0; s < RENDER_STREAM_COUNT; ++s)
            if (!tank->Lock(s, &m_aStream[s]))
                m_aStream[s] = { nullptr, 0 };
    }
    ~tStreams() { m_pTank->Unlock(); }
    tStreams(const tStreams&) = delete;
    tStreams& operator=(const tStreams&) = delete;

    bool Valid() const
    {
        for (const tRenderStream& s : m_aStream)
            if (!s.m_pData)
                return false;
        return true;
    }
    template <typename T> T* At(int stream, int i) const
    {
        // The stride is in bytes, hence the byte pointer arithmetic before the cast.
        return reinterpret_cast<T*>(static_cast<uint8_t*>(m_aStream[stream].m_pData) + i * m_aStream[stream].m_nStride);
    }
    float* Pos(int i) const { return At<float>(RENDER_STREAM_POSITION, i); }
    float* Size(int i) const { return At<float>(RENDER_STREAM_SIZE, i); }
    uint32_t* Colour(int i) const { return At<uint32_t>(RENDER_STREAM_COLOUR, i); }
    float* Rotation(int i) const { return At<float>(RENDER_STREAM_ROTATION, i); }
    float* Rect(int i) const { return At<float>(RENDER_STREAM_RECT, i); }

    cRenderParticleTank* m_pTank;
    tRenderStream m_aStream[RENDER_STREAM_COUNT];
};

int Alpha(uint32_t colour)
{
    return int(colour >> 24);
}

void SetAlpha(uint32_t* colour, int alpha)
{
    *colour = (*colour & 0x00FFFFFFu) | (uint32_t(alpha) << 24);
}

// -1000 .. 999 thousandths of the half extent.
float Spread(float halfExtent)
{
    return float(RandomInt() % 2000 - 1000) * halfExtent * 0.001f;
}

// The published view above the water; the renderer's camera without a camera manager.
bool CameraAboveWater()
{
    const float y = CameraViewPosition(RenderCameraPos()).y;
    // A camera exactly at the water level counts as not above it.
    return y > g_fWaterLevel;
}

} // namespace

// Turns a fade rate into whole alpha steps and carries the fraction to the next call, so that slow
// fades still progress at high frame rates. With dt 0.01 and fade 0.5 a call adds 1.275: from a
// zero remainder the results are 1, 1, 1 and then 2. The remainder must persist between calls.
int FadeSteps(float dt, float fade, float& remainder)
{
    const float x = dt * fade * 255.0f + remainder;
    const float whole = std::floor(x);
    remainder = x - whole;
    return int(whole);
}

// ---- cRainFX

cRainFX::cRainFX(const char* dropShader, int dropCount, const char* streakShader, int streakCount)
    : m_nDropShader(LoadShaderByName(dropShader)),
      m_nDropCapacity(dropCount),
      m_nDropLimit(dropCount),
      m_nStreakCapacity(streakCount),
      m_nStreakLimit(streakCount),
      m_nStreakShader(LoadShaderByName(streakShader))
{
    SetRaining(0);
}

cRainFX::~cRainFX()
{
    ReleaseShader(m_nDropShader);
    ReleaseShader(m_nStreakShader);
}

// Stopping doesn't clear the particles. It sets the run-out time, which Update counts down while
// drops fade and streaks fall without being replaced.
void cRainFX::SetRaining(int on)
{
    m_bRaining = on;
    m_fRunOut = on ? 0.0f : RUN_OUT_TIME;
}

// ---- cRainFX_All

cRainFX_All::cRainFX_All(const char* dropShader, int dropCount, const char* streakShader, int streakCount)
    : cRainFX(dropShader, dropCount, streakShader, streakCount)
{
    CreatePTank(&m_nDropTank, m_nDropCapacity);
    CreatePTank(&m_nStreakTank, m_nStreakCapacity);
    // Drops lie flat on the water; streaks stand upright.
    if (cRenderParticleTank* drops = Tank(m_nDropTank))
        drops->SetFacingPlane(&g_vAxisZ, &g_vAxisX);
    if (cRenderParticleTank* streaks = Tank(m_nStreakTank))
        streaks->SetFacingPlane(&g_vAxisY, &g_vAxisX);
}

cRainFX_All::~cRainFX_All()
{
    DeletePTank(&m_nDropTank);
    DeletePTank(&m_nStreakTank);
}

// Creates a tank and gives its particles a defined start: at the origin, size 1, alpha 15 and the
// full texture rectangle. The index becomes -1 without a renderer or with a count of zero or less.
void cRainFX_All::CreatePTank(int32_t* tank, int count)
{
    *tank = g_pRender && count > 0 ? g_pRender->CreateParticleTank(count) : -1;
    cRenderParticleTank* t = Tank(*tank);
    if (!t)
        return;
    {
        // The inner scope releases the stream locks before the drawing count is set.
        const tStreams s(t);
        if (s.Valid())
            for (int i = 0; i < count; ++i) {
                float* p = s.Pos(i);
                p[0] = p[1] = p[2] = 0.0f;
                s.Size(i)[0] = s.Size(i)[1] = 1.0f;
                *s.Colour(i) = 0x0FFFFFFFu;
                *s.Rotation(i) = 0.0f;
                float* r = s.Rect(i);
                r[0] = r[1] = 0.0f;
                r[2] = r[3] = 1.0f;
            }
    }
    t->SetDrawingParticleCount(count);
}

void cRainFX_All::DeletePTank(int32_t* tank)
{
    if (g_pRender)
        g_pRender->DeleteParticleTank(*tank);
    *tank = -1;
}

void cRainFX_All::DrawPTank(const int32_t* tank, int shader)
{
    if (cRenderParticleTank* t = Tank(*tank))
        t->Draw(shader);
}

void cRainFX_All::Update(float dt)
{
    guard(cRainFX_All::Update);
    if (!Running())
        return;
    if (m_fRunOut > 0.0f)
        m_fRunOut -= dt;
    if (cRenderParticleTank* drops = Tank(m_nDropTank))
        UpdateDrops(drops, dt);
    // Under water the streaks freeze where they are, and Draw skips them by the same test.
    if (cRenderParticleTank* streaks = Tank(m_nStreakTank); streaks && CameraAboveWater())
        UpdateStreaks(streaks, dt);
    unguard;
}

// Ages the drops and restarts finished ones at random points around the centre, at the centre's
// height. Lowering the limit cuts no live drop; finished slots just stay empty until the running
// count allows more.
void cRainFX_All::UpdateDrops(cRenderParticleTank* tank, float dt)
{
    const tStreams s(tank);
    if (!s.Valid())
        return;
    const int count = std::min(m_nDropCapacity, tank->GetCapacity());
    const int d = FadeSteps(dt, m_fFade, m_fFadeRemainder);
    m_nDropsAlive = 0;
    for (int i = 0; i < count; ++i) {
        uint32_t* colour = s.Colour(i);
        const int a = Alpha(*colour);
        // The strict comparison keeps the subtraction above zero; a drop whose alpha equals the
        // step is finished.
        if (a > d) {
            SetAlpha(colour, a - d);
            ++m_nDropsAlive;
            continue;
        }
        if (!m_bRaining || m_nDropsAlive >= m_nDropLimit) {
            SetAlpha(colour, 0);
            continue;
        }
        float* p = s.Pos(i);
        float* size = s.Size(i);
        p[0] = m_vCenter.x + Spread(m_vHalfExtent.x);
        p[1] = m_vCenter.y;
        p[2] = m_vCenter.z + Spread(m_vHalfExtent.z);
        size[0] = size[1] = float(RandomInt() % 1000) * 0.00001f + 0.1f;
        // Start alphas from 10 to 249 give the drops different lifetimes, so they don't vanish
        // together.
        SetAlpha(colour, 10 + RandomInt() % 240);
        const float dx = p[0] - m_fShelterX, dz = p[2] - m_fShelterZ;
        // A drop landing inside the shelter circle is hidden but still counted in this pass. Its
        // zero alpha makes the slot finished again, so the next update rolls a new position.
        if (m_bShelter && dx * dx + dz * dz < m_fShelterRadiusSq) {
            SetAlpha(colour, 0);
            size[0] = size[1] = 0.1f;
        }
        ++m_nDropsAlive;
    }
    const float grow = dt * m_fGrowth;
    // Hidden slots grow as well; the size is set afresh when a drop restarts.
    for (int i = 0; i < count; ++i) {
        s.Size(i)[0] += grow;
        s.Size(i)[1] += grow;
    }
}

void cRainFX_All::UpdateStreaks(cRenderParticleTank* tank, float dt)
{
    const tStreams s(tank);
    if (!s.Valid())
        return;
    const tVect3 camera = RenderCameraPos();
    const int count = std::min(m_nStreakCapacity, tank->GetCapacity());
    m_nStreaksAlive = 0;
    for (int i = 0; i < count; ++i) {
        float* p = s.Pos(i);
        // The height is compared with the camera's current position, so streaks left below a
        // rising camera are recycled early.
        if (p[1] > camera.y - kStreakBelow) {
            p[1] -= dt * kStreakFall;
            ++m_nStreaksAlive;
            continue;
        }
        if (!m_bRaining || m_nStreaksAlive >= m_nStreakLimit) {
            p[1] = kStreakParked;
            continue;
        }
        // Restarts up to 8 units to either side of the camera and 0 to just under 5 above it.
        // Falling to 7 below at 17 units per second takes about 0.4 to 0.7 seconds.
        p[0] = camera.x + float(RandomInt() % 2000 - 1000) * 0.008f;
        p[1] = camera.y + float(RandomInt() % 1000) * 0.005f;
        p[2] = camera.z + float(RandomInt() % 2000 - 1000) * 0.008f;
        s.Size(i)[0] = 0.07f;
        s.Size(i)[1] = 1.0f;
        SetAlpha(s.Colour(i), 200 + RandomInt() % 50);
        ++m_nStreaksAlive;
    }
}

void cRainFX_All::Draw()
{
    guard(cRainFX_All::Draw);
    if (!Running())
        return;
    if (m_nDropShader > 0)
        DrawPTank(&m_nDropTank, m_nDropShader);
    if (m_nStreakShader > 0 && CameraAboveWater()) {
        if (cRenderParticleTank* streaks = Tank(m_nStreakTank)) {
            // Upright, facing the camera's horizontal direction.
            const tVect3 look = RenderCameraLook();
            // The cross product with the up axis stays horizontal whatever the camera's pitch, so
            // streaks turn with the view but don't tilt. It is redone at each draw because the
            // camera moves.
            const tVect3 side = (look.x == 0.0f && look.y == 0.0f && look.z == 1.0f) ? g_vAxisX
                                                                                     : VecCross(g_vAxisY, look);
            streaks->SetFacingPlane(&g_vAxisY, &side);
            streaks->Draw(m_nStreakShader);
        }
    }
    unguard;
}

cRainFX* CreateRainFX(const char* dropShader, int dropCount, const char* streakShader, int streakCount)
{
    return new cRainFX_All(dropShader, dropCount, streakShader, streakCount);
}

// Accepts a null argument or an already null pointer, and clears the caller's pointer so that a
// repeated call does nothing.
void DeleteRainFX(cRainFX** rain)
{
    if (!rain || !*rain)
        return;
    delete *rain;
    *rain = nullptr;
}

// ---- cRippleFX

cRippleFX::cRippleFX(const char* shader) : m_nShader(LoadShaderByName(shader)) {}

cRippleFX::~cRippleFX()
{
    ReleaseShader(m_nShader);
}

// Queues a ripple for the next Update; when the queue is full the request is dropped.
void cRippleFX::AddParticle(const tVect3& position, float size)
{
    if (m_nPending >= MAX_PENDING)
        return;
    m_avPending[m_nPending] = position;
    m_afPendingSize[m_nPending] = size;
    ++m_nPending;
}

cRippleFX_All::cRippleFX_All(const char* shader) : cRippleFX(shader)
{
    cRainFX_All::CreatePTank(&m_nTank, PARTICLES);
    if (cRenderParticleTank* tank = Tank(m_nTank))
        tank->SetFacingPlane(&g_vAxisZ, &g_vAxisX);
}

cRippleFX_All::~cRippleFX_All()
{
    cRainFX_All::DeletePTank(&m_nTank);
}

// Fades and grows live ripples, then fills finished slots from the pending queue. Requests that
// find no free slot stay queued for later updates.
void cRippleFX_All::Update(float dt)
{
    guard(cRippleFX_All::Update);
    cRenderParticleTank* tank = Tank(m_nTank);
    if (!tank)
        return;
    const tStreams s(tank);
    if (!s.Valid())
        return;
    const int count = std::min(PARTICLES, tank->GetCapacity());
    const int d = FadeSteps(dt, m_fFade, m_fFadeRemainder);
    const float grow = dt * m_fGrowth;
    for (int i = 0; i < count; ++i) {
        uint32_t* colour = s.Colour(i);
        float* size = s.Size(i);
        const int a = Alpha(*colour);
        if (a > d) {
            SetAlpha(colour, a - d);
            size[0] += grow;
            size[1] += grow;
            continue;
        }
        // Clears leftover alpha first, so that a finished ripple disappears even when nothing is
        // waiting for its slot.
        SetAlpha(colour, 0);
        if (m_nPending <= 0)
            continue;
        // The ripple added last starts first.
        --m_nPending;
        SetAlpha(colour, 10 + RandomInt() % 240);
        size[0] = size[1] = m_afPendingSize[m_nPending];
        float* p = s.Pos(i);
        p[0] = m_avPending[m_nPending].x;
        p[1] = m_avPending[m_nPending].y;
        p[2] = m_avPending[m_nPending].z;
    }
    unguard;
}

void cRippleFX_All::Draw()
{
    if (m_nShader > 0)
        cRainFX_All::DrawPTank(&m_nTank, m_nShader);
}

cRippleFX* CreateRippleFX(const char* shader)
{
    return new cRippleFX_All(shader);
}

void DeleteRippleFX(cRippleFX** ripples)
{
    if (!ripples || !*ripples)
        return;
    delete *ripples;
    *ripples = nullptr;
}
