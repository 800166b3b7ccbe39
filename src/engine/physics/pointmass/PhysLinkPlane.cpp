/*
 * Pulls a particle toward the plane through three other models, working the plane out afresh from
 * their current positions in each step. The models are named by index, so the link can be saved
 * and loaded without storing pointers.
 */
#include "engine/physics/pointmass/PhysLinkPlane.h"

#include <bit>

#include "engine/physics/pointmass/PhysBase.h"
#include "engine/physics/pointmass/PhysMan.h"

void cPhysLinkPlane::SetPlaneModels(int32_t first, int32_t second, int32_t third)
{
    // The index bits are stored unconverted, so these words have no meaning as float numbers.
    m_afParams[4] = std::bit_cast<float>(first);
    m_afParams[5] = std::bit_cast<float>(second);
    m_afParams[6] = std::bit_cast<float>(third);
}

int32_t cPhysLinkPlane::GetPlaneModel(int which) const
{
    return std::bit_cast<int32_t>(m_afParams[4 + which]);
}

cPhysBase* cPhysLinkPlane::PlaneModel(int which) const
{
    return m_pOwner ? m_pOwner->GetModel(GetPlaneModel(which)) : nullptr;
}

void cPhysLinkPlane::ApplyConstraint()
{
    cPhysBase* const p1 = PlaneModel(0);
    cPhysBase* const p2 = PlaneModel(1);
    cPhysBase* const p3 = PlaneModel(2);
    if (!m_pAtomA || !p1 || !p2 || !p3)
        return;
    tVect3 q1, q2, q3, e12, e23, n;
    p1->GetPosition(&q1);
    p2->GetPosition(&q2);
    p3->GetPosition(&q3);
    VecSub(&e12, &q1, &q2);
    VecSub(&e23, &q2, &q3);
    VecCross(&n, &e12, &e23);
    VecNormalize(&n);
    m_afParams[0] = n.x;
    m_afParams[1] = n.y;
    m_afParams[2] = n.z;
    m_afParams[3] = VecDot(&q1, &n);
    tVect3 a, offset, move;
    m_pAtomA->GetPosition(&a);
    VecSub(&offset, &a, &q1);
    // A particle 4 units off the plane moves 2 this time and, if nothing else acts, 1 the next.
    VecScaleTo(&move, &n, 0.5f * VecDot(&offset, &n));
    VecSub(&a, &move);
    m_pAtomA->SetPosition(a);
}
