/*
 * Simulates a set of models as loose pieces that are thrown, fall, tumble, bounce and come to
 * rest. SetParticles takes the models and derives a mass from each box; Push then reads pos, and
 * rot for a directed push, to give the pieces speed and spin, so both must be placed first. Update
 * moves the pieces, rebuilds the effect's box around them and stores the colour that Draw uses. A
 * piece's bounces counter decides whether it still moves: at 0 it stays put but is still faded and
 * drawn.
 */
#include "engine/fx/classes/FXBS.h"

#include <cmath>

#include "engine/core/math/AABB.h"
#include "engine/core/math/RayHit.h"
#include "engine/fx/FXManager.h"
#include "engine/fx/classes/FXG.h"
#include "engine/fx/classes/FXLife.h"
#include "engine/fx/classes/FXPS.h"
#include "engine/fx/classes/FXVecOps.h"
#include "engine/fx/core/FXRandom.h"
#include "engine/fx/mods/ModBase.h"
#include "engine/fx/mods/ModHelpers.h"
#include "engine/model/Model.h"
#include "engine/model/ModelManager.h"
#include "engine/model/ModelUtil.h"
#include "engine/render/front/Render.h"
#include "engine/world/bsp/BspModel.h"

namespace {

// A hit that leaves a piece slower than this counts towards rest.
constexpr float kRestSpeed = 8.0f;
constexpr int32_t kRestBounces = 10;
constexpr uint32_t kCollisionMask = 0x147AB7;

using fxops::Add;
using fxops::Byte;
using fxops::Mul;
using fxops::Sub;

tVect3 Normalised(const tVect3& v)
{
    // A zero vector is returned as it is, which avoids a division by zero.
    const float l = VecLength(&v);
    return l != 0.0f ? Mul(v, 1.0f / l) : v;
}

// The direction turned by up to h on each axis, the speed kept.
void Scatter(tVect3& vel, float h)
{
    // Taken before the direction is disturbed and multiplied back at the end, so a piece at speed
    // 10 leaves at speed 10. One that stands still stays still, whatever direction is drawn.
    const float speed = VecLength(&vel);
    tVect3 u = Normalised(vel);
    u.x += FXRandRangeOrLow(-h, h);
    u.y += FXRandRangeOrLow(-h, h);
    u.z += FXRandRangeOrLow(-h, h);
    vel = Mul(Normalised(u), speed);
}

// Half the distance between two corners, with a floor for flat boxes: an edge of 2 gives 1, an
// edge of 0.03 gives 0.015 and is replaced by 0.01.
float HalfEdge(const tVect3& a, const tVect3& b)
{
    const tVect3 d = Sub(a, b);
    const float h = VecLength(&d) * 0.5f;
    return h < 0.02f ? 0.01f : h;
}

} // namespace

cFXBS::~cFXBS()
{
    cFXBS::Destroy();
}

int32_t cFXBS::Init()
{
    SendCmd(FXCMD_RESET);
    return 0;
}

void cFXBS::Destroy()
{
    for (int32_t i = 0; particles && i < count; ++i)
        if (particles[i].model && g_pModelManager)
            g_pModelManager->RemoveModel(&particles[i].model, 1);
    delete[] particles;
    // The loops here and elsewhere test particles as well as count, because count keeps its value
    // after the array is gone.
    particles = nullptr;
    FXModsDelete(this);
}

// The set takes over the model instances and later removes them through the model manager. A null
// entry keeps its slot as a piece without a model, and a negative n counts as 0.
void cFXBS::SetParticles(int32_t n, cModel* const* models)
{
    // A second set would leak the first one's instances.
    for (int32_t i = 0; particles && i < count; ++i)
        if (particles[i].model && g_pModelManager)
            g_pModelManager->RemoveModel(&particles[i].model, 1);
    delete[] particles;
    particles = nullptr;
    count = n > 0 ? n : 0;
    if (count == 0)
        return;
    particles = new tBSParticle[size_t(count)]();
    for (int32_t i = 0; i < count; ++i) {
        tBSParticle& p = particles[i];
        p.model = models ? models[i] : nullptr;
        if (!p.model)
            continue;
        p.model->GetPos(&p.pos);
        p.prevPos = p.pos;
        p.bounces = kRestBounces;
        tBoxCorners corners;
        // Mass is the product of the half edges: a box of 2 by 1 by 4 gives 1 * 0.5 * 2 = 1. The
        // floor of 0.001 keeps very small pieces subject to gravity.
        p.model->GetBound_OOBB(&corners);
        // The three edges that meet at the first corner (maximum x, y and z).
        const float mass = HalfEdge(corners.p[0], corners.p[1]) * HalfEdge(corners.p[0], corners.p[3]) *
                           HalfEdge(corners.p[0], corners.p[4]);
        p.mass = mass < 0.001f ? 0.001f : mass;
    }
}

void cFXBS::Push(int32_t mode, float force, float radius)
{
    // The settings are stored, so the form without arguments can repeat the same push.
    pushMode = mode;
    pushForce = force;
    pushRadius = radius;
    Push();
}

void cFXBS::Push()
{
    if (pushMode == 1) {
        PushDir();
        return;
    }
    // Written as a negation so that a NaN radius is refused along with zero and negative ones; the
    // radius is a divisor below.
    if (!(pushRadius > 0.0f))
        return;
    for (int32_t i = 0; particles && i < count; ++i) {
        tBSParticle& p = particles[i];
        const tVect3 d = Sub(p.pos, pos);
        const float dist = VecLength(&d);
        if (dist <= pushRadius) {
            const tVect3 n = dist != 0.0f ? Mul(d, 1.0f / dist) : d;
            // The push fades linearly with distance: with radius 4 and force 100, a piece 1 away
            // gets 0.75 * 100 = 75, and one at the edge gets 0.
            const float s = (1.0f - dist / pushRadius) * pushForce;
            p.vel = Add(p.vel, Mul(n, s));
            Scatter(p.vel, spread);
            const float w = std::fmax(VecLength(&p.vel) * s, 100.0f);
            p.spin = tVect3(w, w, w);
        } else {
            // Pieces out of reach gain no speed here, only a small spin.
            p.spin = tVect3(20.0f, 20.0f, 20.0f);
        }
        for (int axis = 0; axis < 3; ++axis) {
            const float w = p.spin[axis];
            const float v = FXRandRangeOrLow(w * 0.125f, w);
            // Each axis ends up either still or turning negatively: for w = 100, v is drawn from
            // 12.5 to 100 and a second draw picks -v or 0. Any earlier spin is replaced.
            p.spin[axis] = (RandomInt() & 1) ? -v : 0.0f;
        }
    }
}

void cFXBS::PushDir()
{
    if (!(pushRadius > 0.0f))
        return;
    float m[16];
    FXRotationMatrix(rot, g_vZero, m);
    // The third axis of the rotation is the push direction, the same for the whole set.
    const tVect3 f(m[8], m[9], m[10]);
    for (int32_t i = 0; particles && i < count; ++i) {
        tBSParticle& p = particles[i];
        const tVect3 d = Sub(p.pos, pos);
        const float dist = VecLength(&d);
        const tVect3 n = dist != 0.0f ? Mul(d, 1.0f / dist) : d;
        // Within the radius the force is applied in full, with no fading; beyond it a piece still
        // gets a slight push.
        const float s = dist <= pushRadius ? pushForce : FXRandRangeOrLow(0.0f, 1.0f);
        p.vel = Add(p.vel, Mul(f, s));
        Scatter(p.vel, spread);
        for (int axis = 0; axis < 3; ++axis) {
            const bool odd = (RandomInt() & 1) != 0;
            const float t = n[axis] * p.vel[axis] * s * 5.0f + (2.0f * float(RandomInt()) * kFXRandScale - 1.0f);
            p.spin[axis] += odd ? t : -t;
        }
        // Spin is multiplied most near the centre: 200 at distance 0, 100 at distance 1, and a
        // fixed 2 from distance 2 on. The factor also scales spin left from an earlier push, since
        // the loop above adds to it.
        const float factor = dist >= 2.0f ? 2.0f : (2.0f - dist) * 0.5f * 200.0f;
        p.spin = Mul(p.spin, factor);
    }
}

void cFXBS::SendCmd(int32_t command)
{
    if (command != FXCMD_RESET) {
        FXLifeCommand(*this, command);
        return;
    }
    // This inner call takes the branch above, so it does not recurse further.
    SendCmd(FXCMD_STOP);
    boxMin = boxMax = g_vZero;
    prevPos = pos;
    prevRot = rot;
    // Probed once per reset at the effect's position; pieces keep this brightness wherever they
    // fly.
    light = FXProbeLight(uint32_t(lighting), pos);
}

int32_t cFXBS::Update(float dt)
{
    // A result of 0 or more ends the frame here; a negative one lets it go on.
    const int32_t entered = FXLifeEnter(*this);
    if (entered >= 0)
        return entered;
    if (!particles)
        return -1;
    const tVect3 margin(0.01f, 0.01f, 0.01f);
    // The box starts anew as a small cube around pos, and pieces with a model widen it, so it
    // follows them and never stays empty.
    boxMin = Sub(pos, margin);
    boxMax = Add(pos, margin);
    // A set runs one life.
    if (FXLifeAge(*this, dt, false))
        return 1;
    for (int32_t i = 0; i < count; ++i)
        UpdateOneParticle(particles[i], dt);
    return 0;
}

void cFXBS::Collide(tBSParticle& p)
{
    tRayHit hit;
    const int32_t result = FXMoveHit(p.prevPos, p.pos, &hit, kCollisionMask);
    if (result == -1) {
        // This result is handled without a surface normal: a fast piece simply turns back, a slow
        // one is put to rest at once.
        if (VecLength(&p.vel) >= kRestSpeed)
            p.vel = Mul(p.vel, -1.0f);
        else
            p.bounces = 0;
        return;
    }
    if (result != 1 || !FXHitBounces(hit))
        return;
    const tVect3& n = hit.m_vNormal;
    // Reflects the part of the velocity along the normal and scales it by bounce. With normal (0,
    // 1, 0), velocity (3, -10, 0) and bounce 0.5, the dot product is -10, so 15 is added upwards
    // and (3, 5, 0) results.
    p.vel = Sub(p.vel, Mul(n, VecDot(n, p.vel) * (bounce + 1.0f)));
    p.spin = Mul(p.spin, bounce);
    // Back to where the step began, so the next trace starts in front of the surface.
    p.pos = p.prevPos;
    Scatter(p.vel, scatter);
    // The order of the test matters: only slow hits lower the counter, so a piece lies down on its
    // tenth slow hit. It is then placed 0.02 off the surface.
    if (VecLength(&p.vel) < kRestSpeed && --p.bounces == 0)
        p.pos = Add(hit.m_vPoint, Mul(n, 0.02f));
}

void cFXBS::UpdateOneParticle(tBSParticle& p, float dt)
{
    if (p.bounces > 0) {
        // The acceleration grows with mass: mass 2 at massScale 1 gives -19.62.
        const float g = massScale * p.mass * -9.81f;
        float f = 0.0f;
        switch (frictionMode) {
        case 0: f = 0.0f; break;
        case 1: f = friction; break;
        case 2: f = friction * friction; break;
        case 3: f = friction * friction * friction; break;
        // Any other mode uses the frame time itself as the coefficient.
        default: f = dt; break;
        }
        p.vel = Add(p.vel, Mul(tVect3(-f * p.vel.x, g - f * p.vel.y, -f * p.vel.z), dt));
        // Must be saved before the move: Collide traces from prevPos to pos.
        p.prevPos = p.pos;
        p.pos = Add(p.pos, Mul(p.vel, dt));
        // Spin drifts towards 20 times the speed without overshooting: speed 5 gives a target of
        // 100, and f = 0.5 changes it by 5 per second. With f = 0 the spin is left alone.
        const float target = VecLength(&p.vel) * 20.0f, rate = f * 10.0f;
        for (int axis = 0; axis < 3; ++axis) {
            float& w = p.spin[axis];
            if (w > target) {
                w -= rate * dt;
                if (w < target)
                    w = target;
            } else if (w < target) {
                w += rate * dt;
                if (w > target)
                    w = target;
            }
        }
        p.rot = Add(p.rot, Mul(p.spin, dt));
        // Slow tumbling is stirred by the piece's own velocity, in the direction each axis already
        // turns.
        if (VecLength(&p.spin) < 200.0f)
            for (int axis = 0; axis < 3; ++axis) {
                const float v = FXRandRangeOrLow(0.0f, 4.0f * p.vel[axis]);
                p.spin[axis] += p.spin[axis] < 0.0f ? -v : v;
            }
        if (collision != 0 && g_fxManager && g_fxManager->world)
            Collide(p);
    }
    float alpha = 1.0f;
    // Fades over the last fadeTime of the life: life 10, fadeTime 2 and age 9 give 1 - 1 / 2 =
    // 0.5.
    if (fadeTime > 0.0f && age > life - fadeTime)
        alpha = 1.0f - (age - (life - fadeTime)) / fadeTime;
    const float c = lighting != 0 ? light : 1.0f;
    p.color = Byte(alpha) << 24 | Byte(c) << 16 | Byte(c) << 8 | Byte(c);
    if (!p.model)
        return;
    float m[16];
    FXRotationMatrix(p.rot, p.pos, m);
    p.model->SetTM(m);
    p.model->Update(dt);
    // Set again so that the box read next belongs to this frame's matrix, whatever Update did to
    // it.
    p.model->SetTM(m);
    tAABB box;
    p.model->GetAABB(&box);
    for (int axis = 0; axis < 3; ++axis) {
        boxMin[axis] = std::fmin(boxMin[axis], box.min[axis]);
        boxMax[axis] = std::fmax(boxMax[axis], box.max[axis]);
    }
}

int32_t cFXBS::Draw()
{
    if (!particles)
        return -1;
    if (state == FXSTATE_REMOVE)
        return 1;
    for (int32_t i = 0; i < count && g_pRender; ++i) {
        tBSParticle& p = particles[i];
        if (!p.model)
            continue;
        float m[16];
        FXRotationMatrix(p.rot, p.pos, m);
        // Brush models also get the alpha through their own setter, as a fraction: 128 becomes
        // about 0.5.
        if (p.model->GetModelType() == cModel::MODEL_BRUSH)
            static_cast<cBspModel*>(p.model)->SetAlpha(float(p.color >> 24) / 255.0f);
        FXDrawModel(p.model, p.color, m);
    }
    return 0;
}

void cFXBS::DrawDebugInfo(float x, float y, cFont* font)
{
    if (font)
        cFXBase::DrawDebugInfo(x, y, font);
}
