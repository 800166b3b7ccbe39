/*
 * Works out what pushes or stops a particle. The magnets and the perturbator leave a vector in the
 * first three parameter words, where FXModsForce picks it up and adds it to the acceleration. The
 * collider returns no vector: it follows the particle's last step as a ray against boxes built
 * from the carrier's bones and rewrites the particle's position and velocity directly. All of them
 * act on the slot named by particleIndex, which must be set before Do.
 */
#include "engine/fx/mods/ModForces.h"

#include <cmath>

#include "engine/core/math/OOBB.h"
#include "engine/core/math/Shapes.h"
#include "engine/fx/FXBase.h"
#include "engine/fx/classes/FXVecOps.h"
#include "engine/fx/core/FXRandom.h"
#include "engine/fx/mods/ModHelpers.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/MeshRay.h"

namespace {

using fxops::Add;
using fxops::Mul;
using fxops::Sub;

void SetForce(cModBase& mod, const tVect3& f)
{
    mod.params[0] = f.x;
    mod.params[1] = f.y;
    mod.params[2] = f.z;
}

tVect3 Normalised(const tVect3& v)
{
    const float l = VecLength(&v);
    // A zero vector comes back as it is, so the result is not always of unit length.
    return l != 0.0f ? Mul(v, 1.0f / l) : v;
}

// Raises v to the power of mode by repeated multiplication: 2 with mode 3 gives 8. A mode below 2
// returns v itself.
float Power(float v, int32_t mode)
{
    float r = v;
    for (int32_t k = 1; k < mode; ++k)
        r *= v;
    return r;
}

} // namespace

int32_t cModMagnet::Do()
{
    if (!owner || !owner->carrier)
        return -1;
    const tVect3 p = *owner->GetParticlePos(particleIndex);
    tVect3 f = g_vZero;
    cBoneStatic* bones[kFXMaxCarrierBones] = {};
    const int32_t n = FXCarrierBones(owner, FXBONES_MAGNETIC, bones);
    float r = radius;
    if (scaleByCarrier) {
        tVect3 scale;
        owner->carrier->GetScaleRel(&scale);
        r *= scale.z;
    }
    for (int32_t b = 0; b < n; ++b) {
        tVect3 at;
        bones[b]->GetPos(&at);
        const tVect3 d = Sub(at, p);
        const float dist = VecLength(&d);
        tVect3 u = dist != 0.0f ? Mul(d, 1.0f / dist) : d;
        // Inside the radius the pull grows towards the bone: radius 5, distance 3 and mode 2 give
        // a length of 4. Beyond it, or in another mode, the pull keeps unit length instead of
        // ending, so distant bones still count.
        if (dist < r && mode >= 1 && mode <= 3)
            u = Mul(u, Power(r - dist, mode));
        f = Add(f, u);
    }
    SetForce(*this, f);
    return 0;
}

int32_t cModMagnetS::Do()
{
    // Written as a negation so that a NaN radius is refused along with zero and negative ones; the
    // radius divides below.
    if (!owner || !(radius > 0.0f))
        return -1;
    tVect3 at = point;
    if (!world) {
        float m[16];
        FXPlacementMatrix(owner, m);
        // The point is taken as a row vector in the owner's frame, with the translation in
        // elements 12 to 14.
        at = tVect3(point.x * m[0] + point.y * m[4] + point.z * m[8] + m[12],
                    point.x * m[1] + point.y * m[5] + point.z * m[9] + m[13],
                    point.x * m[2] + point.y * m[6] + point.z * m[10] + m[14]);
    }
    const tVect3 d = Sub(at, *owner->GetParticlePos(particleIndex));
    const float dist = VecLength(&d);
    tVect3 f = g_vZero;
    // Unlike cModMagnet, nothing is felt from the radius outwards. At radius 10, distance 5 and
    // mode 2, k is 0.5 and the pull a quarter of strength; outside modes 1 to 3 it has unit length
    // and strength is not used.
    if (dist != 0.0f && dist < radius) {
        const float k = (radius - dist) / radius;
        const tVect3 u = Mul(d, 1.0f / dist);
        f = mode >= 1 && mode <= 3 ? Mul(u, strength * Power(k, mode)) : u;
    }
    SetForce(*this, f);
    return 0;
}

int32_t cModPerturbator::Do()
{
    if (!owner)
        return -1;
    // Time is added on each call, not once per step: with debit 4 and a lastDt of 0.125, every
    // second call gives a kick. A debit of 0 gives one on every call.
    accumulator += owner->lastDt;
    if (debit != 0.0f && accumulator * debit < 1.0f) {
        SetForce(*this, g_vZero);
        return 0;
    }
    tVect3 f = g_vZero;
    if (maximum > 0.0f) {
        if (!(minimum > 0.0f)) {
            for (int axis = 0; axis < 3; ++axis)
                f[axis] = FXRandRangeOrLow(-maximum, maximum);
        } else {
            for (int axis = 0; axis < 3; ++axis) {
                // Drawn in a statement of its own, since the operands of a product have no fixed
                // order and the random sequence would then depend on the compiler.
                const float m = FXRandRangeOrLow(minimum, maximum);
                f[axis] = FXRandSign() * m;
            }
        }
        // Each axis has two factors, the even one for negative values and the odd one for the
        // others.
        for (int axis = 0; axis < 3; ++axis)
            f[axis] *= f[axis] < 0.0f ? factors[2 * axis] : factors[2 * axis + 1];
    }
    SetForce(*this, f);
    // Jitter shifts the position itself rather than the force, and only on calls that give a kick.
    if (jitter != 0.0f) {
        tVect3& p = *owner->GetParticlePos(particleIndex);
        for (int axis = 0; axis < 3; ++axis)
            p[axis] += FXRandRangeOrLow(-jitter, jitter);
    }
    accumulator = 0.0f;
    return 0;
}

int32_t RayInBoxEx(const tRay* ray, const tOOBB* box, tVect3* point, tVect3* normal)
{
    // The three axes are read as an array, so they must lie next to each other in tOOBB.
    const tVect3* axes = &box->m_vAxisX;
    tVect3 o, d;
    World2Local(&ray->m_vOrigin, &box->m_vPosition, axes, &o);
    World2Local(&ray->m_vDir, axes, &d);
    // With unit length, t below is a distance. A zero direction passes no axis test and ends as a
    // miss, which leaves point and normal unwritten.
    d = Normalised(d);
    float best = 9999999.0f;
    bool found = false;
    tVect3 local = g_vZero;
    for (int k = 0; k < 3; ++k) {
        if (!(std::fabs(d[k]) > 0.001f))
            continue;
        const float e = box->m_vExtents[k];
        for (int side = 0; side < 2; ++side) {
            const float face = side == 0 ? e : -e;
            const float t = (face - o[k]) / d[k];
            tVect3 q = Add(o, Mul(d, t));
            const int a = (k + 1) % 3, b = (k + 2) % 3;
            // Keeps the smallest t whose point lies within the face. For half extents of 1, from
            // (-3, 0, 0) along +x, the faces lie at t = 4 and t = 2, so the -x face wins. Negative
            // t is accepted too; cModColider sorts those hits out.
            if (std::fabs(q[a]) > box->m_vExtents[a] || std::fabs(q[b]) > box->m_vExtents[b] || !(t < best))
                continue;
            best = t;
            *normal = side == 0 ? axes[k] : Mul(axes[k], -1.0f);
            // Pins the coordinate to the face, dropping the rounding error of the division.
            q[k] = face;
            local = q;
            found = true;
        }
    }
    if (!found)
        return 0;
    Local2World(&local, &box->m_vPosition, axes, point);
    return 1;
}

int32_t cModColider::Do()
{
    if (!owner || !owner->carrier)
        return -1;
    tVect3& pos = *owner->GetParticlePos(particleIndex);
    const tVect3& old = *owner->GetParticleOldPos(particleIndex);
    tVect3& vel = *owner->GetParticleVel(particleIndex);
    const float bounce = *owner->GetBounce();
    const float scatter = *owner->GetScatter();
    cBoneStatic* bones[kFXMaxCarrierBones] = {};
    const int32_t n = FXCarrierBones(owner, FXBONES_COLIDER, bones);
    for (int32_t b = 0; b < n; ++b) {
        tVect3 centre, scale, angles;
        bones[b]->GetPos(&centre);
        bones[b]->GetScaleRel(&scale);
        bones[b]->GetRotAngles(&angles);
        tOOBB box;
        // The bone's scale gives the full edge lengths, hence the halves.
        MakeBox(scale.x * 0.5f, scale.y * 0.5f, scale.z * 0.5f, &box);
        box.m_vPosition = centre;
        float m44[16];
        FXRotationMatrix(angles, g_vZero, m44);
        const float m33[3][3] = { { m44[0], m44[1], m44[2] }, { m44[4], m44[5], m44[6] }, { m44[8], m44[9], m44[10] } };
        TransformBox(&box, m33);
        tRay ray;
        MakeRay(old, pos, &ray);
        tVect3 hit, normal;
        if (!RayInBoxEx(&ray, &box, &hit, &normal))
            continue;
        // Only a face ahead of the start counts: from inside a box the face behind
        // would throw the particle back through it.
        const tVect3 toHit = Sub(hit, old), step = Sub(pos, old);
        if (VecDot(toHit, ray.m_vDir) < 0.0f || VecLength(&toHit) > VecLength(&step))
            continue;
        const tVect3 nn = Normalised(normal);
        // Takes out the part of the velocity along the normal and returns bounce times as much:
        // (3, -4, 0) against (0, 1, 0) with bounce 0.5 becomes (3, 2, 0). A bounce of 0 leaves
        // only the slide along the face.
        vel = Sub(vel, Mul(nn, VecDot(nn, vel) * (1.0f + bounce)));
        // From here on the step has no length, so later bones reject any hit away from the start.
        pos = old;
        // Measured before the scatter and restored after it, so scattering turns the particle
        // without changing its speed.
        const float speed = VecLength(&vel);
        tVect3 w = Normalised(vel);
        w.x += FXRandRangeOrLow(-scatter, scatter);
        w.y += FXRandRangeOrLow(-scatter, scatter);
        w.z += FXRandRangeOrLow(-scatter, scatter);
        vel = Mul(Normalised(w), speed);
    }
    return 0;
}

// Only the makers are stored; the objects come into being when CreateModifier is asked for one of
// these ids.
void FXRegisterForceModifiers()
{
    RegisterModifier(CLASSID_CMODMAGNET, []() -> cModBase* { return new cModMagnet; });
    RegisterModifier(CLASSID_CMODMAGNETS, []() -> cModBase* { return new cModMagnetS; });
    RegisterModifier(CLASSID_CMODPERTURBATOR, []() -> cModBase* { return new cModPerturbator; });
    RegisterModifier(CLASSID_CMODCOLIDER, []() -> cModBase* { return new cModColider; });
}
