/*
 * Turns a contact point into one push-only row along the normal and up to two friction rows across
 * it. GetInfo cleans up the friction coefficients in the stored surface, decides the row count and
 * keeps it in m_nRows; GetExtInfo depends on that count and must follow it. Surface mode bits
 * choose which parameters take effect. Friction directions are either given or derived from the
 * normal and cached between calls.
 */
#include "engine/dynamics/joints/PhysJointContact.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/dynamics/joints/JointRows.h"
#include "engine/dynamics/solver/SolverGeometry.h"
#include "engine/dynamics/world/PhysObject.h"

using namespace physjoint;
using namespace physquad;

tPhysSurface PhysDefaultSurface()
{
    // Fields not named here are zero. The values for mu2 and bounce have no effect until their
    // mode bits are set; infinite friction gives three rows, two of them unbounded.
    tPhysSurface s = {};
    s.m_dwMode = PHYS_SURFACE_SOFT_ERP | PHYS_SURFACE_SOFT_CFM;
    s.m_fMu = Infinity;
    s.m_fMu2 = 0.1f;
    s.m_fBounce = 0.8f;
    s.m_fBounceVel = 0.7f;
    s.m_fSoftErp = 0.4f;
    s.m_fSoftCfm = 0.003f;
    return s;
}

cPhysJointContact::cPhysJointContact()
    : m_Contact{ { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, 0.0f, nullptr, nullptr },
      m_Surface(PhysDefaultSurface()),
      m_vFDir1{ 1, 0, 0, 0 }
{
    // A new joint is frictionless and hard until it is given a surface: with mode 0 and mu 0 it
    // yields the normal row alone.
    m_Surface.m_dwMode = 0;
    m_Surface.m_fMu = 0.0f;
    m_nType = PHYS_JOINT_CONTACT;
}

void cPhysJointContact::GetInfo(tPhysJointInfo* info)
{
    guard(cPhysJointContact::GetInfo);
    tPhysSurface& s = m_Surface;
    info->m_nRows = 0;
    info->m_nUnbounded = 0;
    m_nRows = 0;
    if (!Body1())
        return;
    // The normal row always exists and is never counted as unbounded, because its force cannot go
    // below 0.
    int32_t rows = 1, unbounded = 0;
    if (s.m_fMu < 0.0f)
        s.m_fMu = 0.0f;
    if (s.m_dwMode & PHYS_SURFACE_MU2) {
        if (s.m_fMu > 0.0f)
            rows++;
        if (s.m_fMu2 < 0.0f)
            s.m_fMu2 = 0.0f;
        if (s.m_fMu2 > 0.0f)
            rows++;
        if (s.m_fMu == Infinity)
            unbounded++;
        if (s.m_fMu2 == Infinity)
            unbounded++;
    } else {
        // A single coefficient covers both tangent directions, so friction adds two rows or none.
        if (s.m_fMu > 0.0f)
            rows = 3;
        if (s.m_fMu == Infinity)
            unbounded = 2;
    }
    m_nRows = rows;
    info->m_nRows = rows;
    info->m_nUnbounded = unbounded;
    unguard;
}

void cPhysJointContact::GetExtInfo(tPhysJointExtInfo* info)
{
    guard(cPhysJointContact::GetExtInfo);
    cPhysObject* body1 = Body1();
    cPhysObject* body2 = Body2();
    if (!body1 || m_nRows < 1)
        return;
    const tPhysSurface& s = m_Surface;
    const uint32_t mode = s.m_dwMode;
    const float sign = (m_dwFlags & PHYS_JOINT_REVERSE) ? -1.0f : 1.0f;
    // The flag flips the normal, so the rows are still written from body 1's side when the bodies
    // are attached in swapped order.
    const tQuad n = QMul(QSplat(sign), QLoad(m_Contact.m_vNormal));
    const tQuad at = QLoad(m_Contact.m_vPos);
    const tQuad c1 = QSub(at, QLoad(body1->m_vPos));
    const tQuad c2 = body2 ? QSub(at, QLoad(body2->m_vPos)) : QZero();
    const bool two = body2 != nullptr;

    PointRow(info, 0, n, c1, c2, two);
    const float erp = (mode & PHYS_SURFACE_SOFT_ERP) ? s.m_fSoftErp : info->m_fErp;
    // Depth becomes a separating speed: m_fFps 50, an erp of 0.4 and a depth of 0.01 ask for 0.2.
    info->m_pRhs[0] = info->m_fFps * erp * m_Contact.m_fDepth;
    if (mode & PHYS_SURFACE_SOFT_CFM)
        info->m_pCfm[0] = s.m_fSoftCfm;
    if (mode & PHYS_SURFACE_BOUNCE) {
        // Reads the Jacobian that PointRow has just written to row 0, so it must come after that
        // call. The result is negative while the bodies approach.
        float outgoing = Dot(body1->m_vLinVel, info->m_pJ1Lin) + Dot(body1->m_vAngVel, info->m_pJ1Ang);
        if (body2)
            outgoing += Dot(body2->m_vLinVel, info->m_pJ2Lin) + Dot(body2->m_vAngVel, info->m_pJ2Ang);
        // At an outgoing speed of -2, a threshold of 0.7 and a bounce of 0.8, the target is 1.6.
        // It replaces the depth correction only when larger, so a bounce never weakens the
        // push-out. A threshold of 0 or less means no bounce.
        if (s.m_fBounceVel > 0.0f && -outgoing > s.m_fBounceVel) {
            const float bounced = -s.m_fBounce * outgoing;
            if (bounced > info->m_pRhs[0])
                info->m_pRhs[0] = bounced;
        }
    }
    info->m_pLow[0] = 0.0f;
    info->m_pHigh[0] = Infinity;
    if (m_nRows < 2)
        return;

    tQuad t1, t2;
    if (mode & PHYS_SURFACE_FDIR1) {
        // The given direction is used as it stands, so the caller has to supply a unit vector in
        // the tangent plane.
        t1 = QLoad3(m_vFDir1);
        t2 = QCross(n, t1);
    } else {
        FrictionFrame(n, &t1, &t2);
    }

    PointRow(info, 1, t1, c1, c2, two);
    if (mode & PHYS_SURFACE_MOTION1)
        info->m_pRhs[1] = s.m_fMotion1;
    info->m_pLow[1] = -s.m_fMu;
    info->m_pHigh[1] = s.m_fMu;
    // Ties the bounds to row 0, the normal row, which makes mu a coefficient; without the bit it
    // is a fixed force limit.
    if (mode & PHYS_SURFACE_SCALED1)
        info->m_pFrictionIdx[1] = 0;
    if (mode & PHYS_SURFACE_FRICTION_CFM1)
        info->m_pCfm[1] = s.m_fFrictionCfm1;
    if (m_nRows < 3)
        return;

    PointRow(info, 2, t2, c1, c2, two);
    if (mode & PHYS_SURFACE_MOTION2)
        info->m_pRhs[2] = s.m_fMotion2;
    const float mu = (mode & PHYS_SURFACE_MU2) ? s.m_fMu2 : s.m_fMu;
    info->m_pLow[2] = -mu;
    info->m_pHigh[2] = mu;
    if (mode & PHYS_SURFACE_SCALED2)
        info->m_pFrictionIdx[2] = 0;
    if (mode & PHYS_SURFACE_FRICTION_CFM2)
        info->m_pCfm[2] = s.m_fFrictionCfm2;
    unguard;
}

void cPhysJointContact::FrictionFrame(tQuad n, tQuad* t1, tQuad* t2)
{
    // The comparison is exact, and n already carries the reverse sign, so a flipped contact
    // rebuilds the frame. The flag keeps the zeroed normal of a new joint from passing for a
    // cached one.
    if (!m_bFrame || !QSame3(n, QLoad(m_aFrameNormal))) {
        float normal[4];
        QStore(normal, n);
        PlaneSpace(normal, m_aFrameT1, m_aFrameT2);
        QStore(m_aFrameNormal, n);
        m_bFrame = true;
    }
    *t1 = QLoad(m_aFrameT1);
    *t2 = QLoad(m_aFrameT2);
}

int cPhysJointContact::Load(cStream* stream)
{
    guard(cPhysJointContact::Load);
    // SAVE_BYTES is the base's constant, since this class defines none and adds no fields.
    return LoadWhole(stream, SAVE_BYTES, [&] { return cPhysJoint::Load(stream); });
    unguard;
}
