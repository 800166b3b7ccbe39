/*
 * Creates, moves and draws the sprites of one emitter in a fixed array whose live records fill the
 * slots below count. Init sizes the array and resets the system; GenerateParticles fills the slot
 * at count and steps it once before counting it in; StepParticle integrates, collides and colours
 * a particle; Draw sends the results to the renderer. Keys read at the emitter's age shape a
 * birth, while keys read at the particle's own age shape its later look. Start shapes, friction,
 * bounces and light probing are free functions that need no emitter.
 */
#include "engine/fx/classes/FXPS.h"

#include <cmath>
#include <cstring>
#include <typeinfo>
#include <utility>

#include "engine/core/math/RayHit.h"
#include "engine/fx/FXManager.h"
#include "engine/fx/classes/FXEmitter.h"
#include "engine/fx/classes/FXVecOps.h"
#include "engine/fx/core/FXRandom.h"
#include "engine/fx/mods/ModBase.h"
#include "engine/fx/mods/ModHelpers.h"
#include "engine/render/Font.h"
#include "engine/render/front/Render.h"
#include "engine/shader/ShaderManager.h"
#include "engine/terrain/LightEngine.h"
#include "engine/world/LevelRays.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kJumpSq = 6.2f;
constexpr uint32_t kCollisionMask = 0x147AB7;
constexpr uint32_t kGroundMask = RAYMASK_SURFACE | RAYMASK_BRUSHES;

tFXEntityModelType s_pfnEntityModelType = nullptr;

using fxops::Add;
using fxops::Byte;
using fxops::Mul;
using fxops::Sub;
bool IsZero(const tVect3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }
bool Differ(const tVect3& a, const tVect3& b) { return a.x != b.x || a.y != b.y || a.z != b.z; }

// U(-h, h), drawing nothing for an empty range.
float Spread(float h)
{
    return FXRandRangeOrLow(-h, h);
}

uint32_t PackColour(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return a << 24 | r << 16 | g << 8 | b;
}

float Fraction(float age, float life)
{
    return life > 0.0f ? age / life : 0.0f;
}

inline void GrowAxis(float& lo, float& hi, float v)
{
    // Two separate tests, not an else: when a box starts inverted, lo above hi, the first value
    // has to set both ends. A NaN fails both and leaves the box as it was.
    if (v < lo)
        lo = v;
    if (v > hi)
        hi = v;
}

inline void Grow(tVect3& lo, tVect3& hi, const tVect3& p)
{
    GrowAxis(lo.x, hi.x, p.x);
    GrowAxis(lo.y, hi.y, p.y);
    GrowAxis(lo.z, hi.z, p.z);
}

} // namespace

void FXSetEntityModelType(tFXEntityModelType hook)
{
    s_pfnEntityModelType = hook;
}

int32_t FXRayHit(const tVect3& start, const tVect3& dir, float length, tRayHit* hit, uint32_t mask)
{
    std::memset(hit, 0, sizeof(*hit));
    cBspTree* world = g_fxManager ? g_fxManager->world : nullptr;
    if (!world)
        return 0;
    const int32_t result = BspRayHit(*world, start, dir, length, hit, mask);
    // 2 fills no normal: it is no hit for a particle.
    return result == 1 || result == -1 ? result : 0;
}

int32_t FXMoveHit(const tVect3& from, const tVect3& to, tRayHit* hit, uint32_t mask)
{
    const tVect3 d = Sub(to, from);
    const float length = VecLength(&d);
    const tVect3 u = length > 0.0f ? Mul(d, 1.0f / length) : d;
    return FXRayHit(from, u, length, hit, mask);
}

float FXDrawRange(const cKeyArrayEx& range, float t, float fallback)
{
    float values[2] = { fallback, fallback };
    range.Get(t, values);
    return FXRandRangeOrLow(values[0], values[1]);
}

tVect3 FXRotate(const tVect3& v, const float* m)
{
    return tVect3(v.x * m[0] + v.y * m[4] + v.z * m[8], v.x * m[1] + v.y * m[5] + v.z * m[9],
                  v.x * m[2] + v.y * m[6] + v.z * m[10]);
}

tVect3 FXTransform(const tVect3& v, const float* m)
{
    return Add(FXRotate(v, m), tVect3(m[12], m[13], m[14]));
}

float FXColourLight(uint32_t argb)
{
    constexpr float k = 0.003921569f;
    return (float((argb >> 16) & 0xFF) * k + float((argb >> 8) & 0xFF) * k + float(argb & 0xFF) * k) * 0.33333334f;
}

// Settles the position before the velocity, as the radial velocity is measured from it and the
// cone may still push it outwards. A type without a case leaves the particle at base or at rest.
// The number of draws varies, since a zero thickness or cone angle skips its own.
void FXEmitStart(const tFXEmitShape& s, uint32_t shapeType, uint32_t velType, const tVect3& base, const float* m,
                 const tVect3& centre, bool extended, tVect3* outP, tVect3* outV)
{
    tVect3 p = base;
    switch (shapeType) {
    case 0: {
        tVect3 o;
        // shapeBox holds full widths: x = 2 spreads from -1 to 1. One statement per axis fixes the
        // order of the draws, which constructor arguments would leave to the compiler.
        o.x = Spread(s.shapeBox.x * 0.5f);
        o.y = Spread(s.shapeBox.y * 0.5f);
        o.z = Spread(s.shapeBox.z * 0.5f);
        p = Add(base, FXRotate(o, m));
        break;
    }
    case 1: {
        // The thickness lies outside the radius: radius 2 with thickness 1 gives distances from 2
        // to 3. Unlike the box and the ring, this offset is not turned by m.
        const float rho = s.sphereThickness == 0.0f ? s.sphereRadius
                                                  : s.sphereRadius + float(RandomInt()) * kFXRandScale * s.sphereThickness;
        const float a = float(RandomInt()) * kFXRandScale * kTwoPi;
        const float b = float(RandomInt()) * kFXRandScale * kTwoPi;
        p = Add(base, Mul(tVect3(std::cos(a) * std::sin(b), std::sin(a), std::cos(a) * std::cos(b)), rho));
        break;
    }
    case 2: {
        if (!extended)
            break;
        const float a = float(RandomInt()) * kFXRandScale * kTwoPi;
        p = Add(base, FXRotate(tVect3(std::cos(a) * s.shapeBox.x * 0.5f, std::sin(a) * s.shapeBox.y * 0.5f, 0.0f), m));
        break;
    }
    default:
        break;
    }

    tVect3 v = g_vZero;
    switch (velType) {
    case 0: {
        tVect3 o = s.velBoxCenter;
        // velBoxSpread is a half width, unlike shapeBox: centre 5 with spread 1 draws from 4 to 6.
        o.x += Spread(s.velBoxSpread.x);
        o.y += Spread(s.velBoxSpread.y);
        o.z += Spread(s.velBoxSpread.z);
        v = FXRotate(o, m);
        break;
    }
    case 1: {
        // coneAngle is the full opening in degrees around the local z axis, hence the half: 90
        // lets theta reach 45 degrees.
        const float theta =
            s.coneAngle == 0.0f ? 0.0f : float(RandomInt()) * kFXRandScale * s.coneAngle * 0.5f * kRadiansPerDegree;
        const float phi = float(RandomInt()) * kFXRandScale * 360.0f * kRadiansPerDegree;
        const tVect3 d(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta));
        const tVect3 dir = FXRotate(d, m);
        v = Mul(dir, FXRandRangeOrLow(s.coneSpeedMin, s.coneSpeedMax));
        if (s.coneOffset > 0.0f)
            p = Add(p, Mul(dir, s.coneOffset));
        break;
    }
    case 2: {
        if (!extended)
            break;
        const tVect3 d = Sub(p, centre);
        const float length = VecLength(&d);
        v = length > 0.0f ? Mul(d, 1.0f / length) : g_vZero;
        break;
    }
    default:
        break;
    }

    *outP = p;
    *outV = v;
}

cFXPS::cFXPS()
{
    classId = CLASSID_CFXPS;
}

cFXPS::~cFXPS()
{
    // In this destructor the object is already a plain cFXPS, so a derived DeleteOneParticle is no
    // longer reached. A derived class that keeps objects in extra must empty the container in its
    // own destructor.
    cFXPS::Destroy();
}

int32_t cFXPS::Init()
{
    FXEmitterInitLimits(*this, PSFLAG_SIZELOOP, PSFLAG_COLORLOOP, kPSMinParticles, kPSMaxParticles);
    delete[] particles;
    particles = new tParticle[size_t(maxParticles)]();
    count = 0;
    shaderIndex = g_pShaderManager && shaderName[0] ? g_pShaderManager->GetShaderIndex(shaderName) : -1;
    FXModsInit(this);
    // Comes last, since the reset runs the release hook over count, which must already be 0 for
    // the fresh array.
    SendCmd(FXCMD_RESET);
    return 0;
}

void cFXPS::Destroy()
{
    FXModsDelete(this);
    for (int32_t i = 0; i < count; ++i)
        DeleteOneParticle(i);
    count = 0;
    delete[] particles;
    particles = nullptr;
}

void cFXPS::RemoveParticle(int32_t i)
{
    // The hook must see the record before the last one overwrites it. With count 5, removing slot
    // 1 moves record 4 there and leaves count 4, so a loop going upwards has to look at slot 1
    // again.
    DeleteOneParticle(i);
    if (i != count - 1)
        particles[i] = particles[count - 1];
    --count;
}

int32_t cFXPS::Update(float dt)
{
    return FXEmitterUpdate(*this, dt, PSFLAG_BURST, IsLocal(), [this](int32_t i) { RemoveParticle(i); });
}

void cFXPS::AutoGenerate(float dt)
{
    FXEmitterStream(*this, kJumpSq, kPSMaxParticles);
}

// Spreads n births over the span just passed. With n = 4 the fractions are 0, 0.25, 0.5 and 0.75:
// at 0.75 a world-space particle starts three quarters of the way back from pos to emitPos and is
// then advanced by 0.75 of the span, so a fast emitter leaves a trail and not a clump. With n = 0
// the loop does not run and nothing is divided.
void cFXPS::GenerateParticles(int32_t n, float span)
{
    cModBase* emitter = FXFirstMod(this, FXMODPHASE_EMISSION);
    for (int32_t k = 0; k < n; ++k) {
        if (count >= maxParticles) {
            const uint32_t policy = kPSPolicy.Get(flags);
            // Policy 0 drops the births that are left; another policy gives up a live particle
            // picked by FXEmitterVictim. The count test covers a container with no room at all,
            // where there is no victim.
            if (policy == 0 || count == 0)
                break;
            RemoveParticle(FXEmitterVictim(particles, count, policy));
        }
        const float frac = float(k) / float(n);
        if (emitter) {
            // The modifier fills the slot itself. A nonzero answer means no birth: count stays,
            // and the next round uses the same slot.
            if (FXModEmit(emitter, count, frac) != 0)
                continue;
        } else {
            GenerateOneParticle(count, frac);
        }
        UpdateOneParticle(count, frac * span);
        ++count;
    }
}

void cFXPS::GenerateOneParticle(int32_t i, float frac)
{
    const bool local = IsLocal();
    const tVect3 base = local ? g_vZero : Sub(pos, Mul(Sub(pos, emitPos), frac));
    const tVect3 angles = local ? g_vZero : Sub(rot, Mul(Sub(rot, emitRot), frac));
    float m[16];
    FXRotationMatrix(angles, g_vZero, m);

    tVect3 p, v;
    FXEmitStart(emitShape, kPSShapeType.Get(flags), kPSVelType.Get(flags), base, m, local ? g_vZero : pos, true, &p, &v);
    // The emitter's age, not the particle's, picks the point on the velMul, scale and life keys.
    // Without a positive life they are read at 0.
    const float t = life > 0.0f ? age / life : 0.0f;
    float mul = 1.0f;
    if (velMul.Get(t, &mul))
        v = Mul(v, mul);
    if (velInherit > 0.0f && lastDt > 0.0f) {
        const tVect3 e = Mul(Sub(pos, prevPos), 1.0f / lastDt);
        if (!IsZero(e))
            v = Add(v, Mul(e, velInherit));
    }

    tParticle& part = particles[i];
    part.rot = (flags & PSFLAG_ROTATION) ? FXRandRangeOrLow(rotMin, rotMax) : 0.0f;
    // Bits 0 and 1 mirror the sprite in Draw, bit 2 turns the spin around in StepParticle. A coin
    // is tossed just for the bits the field allows.
    const uint32_t flips = kPSFlips.Get(flags);
    part.flip = 0;
    for (uint32_t bit = 0; bit < 3; ++bit)
        if (flips & (1u << bit))
            part.flip |= uint32_t(RandomInt() % 2) << bit;
    part.scale = FXDrawRange(scaleRange, t, 1.0f);
    part.life = FXDrawRange(lifeRange, t, 0.0f);

    uint32_t channel[4];  // alpha, red, green, blue
    for (uint32_t& c : channel)
        c = uint32_t(float(RandomInt()) * kFXRandScale * 255.0f);
    // Bits 2 and 3 multiply the base colour and alpha by the keys, bits 4 and 5 take the keys as a
    // spread around the base (0.5 with a key of 0.1 gives 0.4 to 0.6), and multiplying wins where
    // both are set. The key is picked at random, not by age, and one pick serves all four
    // channels.
    if (colorUse & 0x3C) {
        float q[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
        colorKeys.Get(float(RandomInt()) * kFXRandScale, q);
        if (colorUse & 0x04) {
            for (int32_t c = 0; c < 3; ++c)
                channel[c + 1] = Byte(q[c] * baseColor[c]);
        } else if (colorUse & 0x10) {
            for (int32_t c = 0; c < 3; ++c)
                channel[c + 1] = Byte(Spread(q[c]) + baseColor[c]);
        }
        if (colorUse & 0x08)
            channel[0] = Byte(q[3] * baseColor[3]);
        else if (colorUse & 0x20)
            channel[0] = Byte(Spread(q[3]) + baseColor[3]);
    }
    part.color = PackColour(channel[0], channel[1], channel[2], channel[3]);
    part.pos = p;
    part.vel = v;
    part.size = 1.0f;
    part.age = 0.0f;
    part.oldPos = p;
    // The slot may still hold the pointer of a particle that has moved or gone. turnRot needs no
    // such reset, as its cosine and sine belong to the rotation it names.
    part.extra = nullptr;
}

tPSStep cFXPS::MakeStep(float dt) const
{
    tPSStep s;
    s.dt = dt;
    s.k = FXFrictionK(kPSFriction.Get(flags), friction, dt);
    s.accel = gForce;
    if (g_fxManager && g_fxManager->windActive && windScale != 0.0f)
        s.accel = Add(s.accel, Mul(g_fxManager->wind, windScale));
    s.collide = kPSCollision.Get(flags) != 0;
    s.factor = kPSLighting.Get(flags) != 0 ? light : 1.0f;
    return s;
}

// Inlined into both callers: the loop over all particles keeps its box in registers.
__attribute__((always_inline)) inline void cFXPS::StepParticle(int32_t i, const tPSStep& s, tVect3& lo, tVect3& hi)
{
    tParticle& p = particles[i];
    const float dt = s.dt;
    tVect3 a = Sub(s.accel, Mul(p.vel, s.k));
    if (modCount > 0)
        FXModsForce(this, i, &a);

    const tVect3 old = p.pos;
    p.age += dt;
    // Velocity first, then position with the new velocity: from rest, an acceleration of -10 and
    // dt 0.1 give velocity -1 and a move of -0.1 in this same step.
    p.vel = Add(p.vel, Mul(a, dt));
    p.oldPos = old;
    p.pos = Add(old, Mul(p.vel, dt));
    // An expired particle stops here, before the division: past this line life is above 0 and t
    // below 1. The negated test also catches NaN.
    if (!(p.age < p.life))
        return;
    const float t = p.age / p.life;
    // The modifiers are asked first, and a true answer from them takes the place of the level
    // collision.
    if (!(modCount > 0 && FXModsCollide(this, i)) && s.collide)
        Collide(p);

    float spin = 0.0f;
    // The number in Get<> has to match the dimension the array was built with: 1 for rotAdd and
    // sizeKeys, 4 for colorKeys.
    rotAdd.Get<1>(t, &spin);
    p.rot += (p.flip & 4) ? spin * dt : -spin * dt;
    float size = 0.0f;
    sizeKeys.Get<1>(t, &size);
    p.size = size * p.scale;
    Grow(lo, hi, Sub(p.pos, tVect3(p.size, p.size, p.size)));
    Grow(lo, hi, Add(p.pos, tVect3(p.size, p.size, p.size)));

    if (colorUse & 0x3) {
        float q[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
        colorKeys.Get<4>(t, q);
        uint32_t colour = p.color;
        if (colorUse & 0x1) {
            const float factor = s.factor;
            colour = (colour & 0xFF000000) | Byte(q[0] * baseColor[0] * factor) << 16 |
                     Byte(q[1] * baseColor[1] * factor) << 8 | Byte(q[2] * baseColor[2] * factor);
        }
        if (colorUse & 0x2)
            colour = (colour & 0x00FFFFFF) | Byte(q[3] * baseColor[3]) << 24;
        p.color = colour;
    }
}

void cFXPS::UpdateOneParticle(int32_t i, float dt)
{
    StepParticle(i, MakeStep(dt), boxMin, boxMax);
}

void cFXPS::UpdateParticles(float dt)
{
    // A modifier or a derived step may change what the steps share: each particle
    // takes its own then. Otherwise the shared part is made once.
    if (modCount > 0 || typeid(*this) != typeid(cFXPS)) {
        // Goes through the virtual UpdateOneParticle, which the direct StepParticle loop below
        // would bypass in a derived class.
        for (int32_t i = 0; i < count; ++i)
            UpdateOneParticle(i, dt);
        return;
    }
    const tPSStep s = MakeStep(dt);
    tVect3 lo = boxMin, hi = boxMax;
    for (int32_t i = 0; i < count; ++i)
        StepParticle(i, s, lo, hi);
    boxMin = lo;
    boxMax = hi;
}

void cFXPS::Collide(tParticle& p)
{
    if (!g_fxManager || !g_fxManager->world)
        return;
    tRayHit hit;
    const int32_t result = FXMoveHit(p.oldPos, p.pos, &hit, kCollisionMask);
    if (result == -1) {
        p.vel = Mul(p.vel, -1.0f);
        return;
    }
    if (result != 1)
        return;
    if (!FXHitBounces(hit))
        return;
    // Back to where the step began, in front of the surface; the rest of this step's motion is
    // given up and the reflected velocity counts from the next one.
    p.pos = p.oldPos;
    FXBounce(p.vel, hit.m_vNormal, bounce, scatter);
}

float FXFrictionK(uint32_t mode, float friction, float dt)
{
    float k = 0.0f;
    switch (mode) {
    case 1: k = friction; break;
    case 2: k = friction * friction; break;
    case 3: k = friction * friction * friction; break;
    default: break;
    }
    // Capped so that friction alone takes at most the whole velocity in one step: friction 3 in
    // mode 2 gives 9, and at dt 0.2 the cap makes it 5, which stops the particle where 9 would
    // throw it back. A dt of 0 fails the test, so nothing is divided by it.
    return k * dt > 1.0f ? 1.0f / dt : k;
}

bool FXHitBounces(const tRayHit& hit)
{
    if (hit.m_nKind != RAYHIT_ENTITY || !hit.m_pEntity || !s_pfnEntityModelType)
        return true;
    int32_t type = 2;
    return !s_pfnEntityModelType(hit.m_pEntity, &type) || type == 2;
}

void FXBounce(tVect3& vel, const tVect3& n, float bounce, float scatter)
{
    // n is taken as a unit normal. Velocity (3, -4, 0) on normal (0, 1, 0) has a dot of -4: bounce
    // 1 gives (3, 4, 0), bounce 0 gives (3, 0, 0), a slide along the surface.
    vel = Sub(vel, Mul(n, (1.0f + bounce) * VecDot(vel, n)));
    const float speed = VecLength(&vel);
    tVect3 w = speed > 0.0f ? Mul(vel, 1.0f / speed) : vel;
    w.x += Spread(scatter);
    w.y += Spread(scatter);
    w.z += Spread(scatter);
    const float wl = VecLength(&w);
    if (wl != 0.0f)
        w = Mul(w, 1.0f / wl);
    vel = Mul(w, speed);
}

int32_t cFXPS::Draw()
{
    if (!particles || shaderIndex == -1)
        return -1;
    if (state == FXSTATE_REMOVE)
        return 1;
    const bool local = IsLocal();
    float m[16];
    if (local)
        FXPlacementMatrix(this, m);
    rectKeys.clamp = (flags & PSFLAG_ANIMLOOP) ? 0 : 1;
    rectKeys.interp = 0;
    const uint32_t type = kPSType.Get(flags);
    // One hold of the renderer's lock for the whole system; sprites go to it in runs.
    const cRenderLock lock;
    // A run is sent when full and the remainder after the loop: 600 point sprites go out as 256,
    // 256 and 88.
    constexpr int32_t kRun = 256;
    tPointSprite run[kRun];
    int32_t queued = 0;
    for (int32_t i = 0; i < count && g_pRender; ++i) {
        tParticle& part = particles[i];
        float uv[4] = { 0.0f, 0.0f, 1.0f, 1.0f };
        if (rectKeys.count > 0)
            rectKeys.Get((flags & PSFLAG_ANIMSECONDS) ? part.age : Fraction(part.age, part.life), uv);
        if (part.flip & 1)
            std::swap(uv[0], uv[2]);
        if (part.flip & 2)
            std::swap(uv[1], uv[3]);
        tVect3 p = part.pos, q = part.oldPos;
        if (local) {
            p = FXTransform(p, m);
            q = FXTransform(q, m);
        }
        if (type == 0) {
            // The turn is worked out again just when rot has changed. A fresh record holds NaN,
            // which equals nothing, so it enters here too.
            if (!(part.turnRot == part.rot)) {
                cRender::PointSpriteTurn(part.rot, &part.turnCos, &part.turnSin);
                part.turnRot = part.rot;
            }
            run[queued++] = { p, part.size, part.turnCos, part.turnSin, part.color, { uv[0], uv[1], uv[2], uv[3] } };
            if (queued == kRun) {
                g_pRender->DrawPointSprites(run, queued, shaderIndex);
                queued = 0;
            }
        } else if (type == 1 && Differ(p, pos)) {
            g_pRender->DrawLineSprite(&pos, &p, part.size, part.size, part.color, uv, shaderIndex);
        } else if (type == 2 && Differ(q, p)) {
            g_pRender->DrawLineSprite(&p, &q, part.size, part.size, part.color, uv, shaderIndex);
        }
    }
    if (queued > 0 && g_pRender)
        g_pRender->DrawPointSprites(run, queued, shaderIndex);
    FXModsDraw(this);
    return 0;
}

float FXProbeLight(uint32_t mode, const tVect3& pos)
{
    float light = 1.0f;
    if ((mode == 1 || mode == 2) && g_pLightEngine)
        light = FXColourLight(g_pLightEngine->m_dwAmbient);
    if (mode == 2 && g_fxManager && g_fxManager->world) {
        tRayHit hit;
        const tVect3 down(0.0f, -1.0f, 0.0f);
        if (FXRayHit(pos, down, 100.0f, &hit, kGroundMask) == 1 && hit.m_nSurf >= 0 &&
            hit.m_nSurf < BspSurfCount(*g_fxManager->world))
            light = FXColourLight(g_fxManager->GetSurfaceColor(hit.m_nSurf, &hit.m_vPoint));
    }
    return light < 0.2f ? 0.2f : light;
}

void cFXPS::SendCmd(int32_t command)
{
    if (command != FXCMD_RESET) {
        FXEmitterCommand(*this, command, PSFLAG_BURST);
        return;
    }
    ResetMotion();
    // The light is probed here and not on each update, so an emitter that moves keeps its old
    // light until the next reset.
    light = FXProbeLight(kPSLighting.Get(flags), pos);
    for (int32_t i = 0; i < count; ++i)
        DeleteOneParticle(i);
    count = 0;
}

void cFXPS::DrawDebugInfo(float x, float y, cFont* font)
{
    if (!font)
        return;
    cFXBase::DrawDebugInfo(x, y, font);
    font->m_dwColour = count == maxParticles ? 0xFFFF0000 : 0xFFFFFFFF;
    font->Printf(x, y + 36.0f, "container: %i / %i ", count, maxParticles);
    if (debit.times)
        font->Printf(x, y + 48.0f, "debit: %f", double(debit.values[0]));
}
