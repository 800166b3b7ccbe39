/*
 * Corrects the positions of two linked models so that their distance meets a target, and adds a
 * variant with slack and one that also steers the direction. The variants share one path: KeepEnds
 * reads and stores the ends, and Project moves them toward the length in p4. The range link
 * therefore writes its chosen bound into p4 before projecting.
 */
#include "engine/physics/pointmass/PhysLinkRigid.h"

#include "engine/physics/pointmass/PhysBase.h"

namespace {

float InverseMass(cPhysBase* model)
{
    const float mass = model->GetMass();
    return mass > PHYS_MIN_MASS ? 1.0f / mass : 0.0f;
}

} // namespace

void cPhysLinkRigid::ApplyConstraint()
{
    tVect3 a, b, diff;
    if (KeepEnds(&a, &b, &diff))
        Project(a, b, diff);
}

void cPhysLinkRigid::InternalComp()
{
    // Works on the difference stored by the last KeepEnds but on the ends' present positions, so
    // ApplyConstraint has to have run before.
    if (!m_pAtomA || !m_pAtomB)
        return;
    tVect3 a, b;
    m_pAtomA->GetPosition(&a);
    m_pAtomB->GetPosition(&b);
    Project(a, b, m_vEndDiff);
}

bool cPhysLinkRigid::KeepEnds(tVect3* a, tVect3* b, tVect3* diff)
{
    if (!m_pAtomA || !m_pAtomB)
        return false;
    m_pAtomA->GetPosition(a);
    m_pAtomB->GetPosition(b);
    VecSub(diff, a, b);
    m_vEndDiff = *diff;
    return true;
}

void cPhysLinkRigid::Project(const tVect3& positionA, const tVect3& positionB, const tVect3& diff)
{
    const float wA = InverseMass(m_pAtomA), wB = InverseMass(m_pAtomB);
    const float w = wA + wB;
    if (FAbs(w) < 0.00001f)
        return;
    const float length = VecLength(&diff);
    if (length < 0.00001f)
        return;
    tVect3 q, move, a = positionA, b = positionB;
    // Example: target 2, ends 3 apart, masses 1 and 2 give wA 1, wB 0.5 and a factor of -1 / 4.5;
    // A moves 0.667 toward B and B 0.333 toward A.
    VecScaleTo(&q, &diff, (m_afParams[4] - length) / (length * w));
    VectAddTo(&a, VecScaleTo(&move, &q, wA));
    VecSub(&b, VecScaleTo(&move, &q, wB));
    m_pAtomA->SetPosition(a);
    m_pAtomB->SetPosition(b);
}

void cPhysLinkRange::ApplyConstraint()
{
    tVect3 a, b, diff;
    if (!KeepEnds(&a, &b, &diff))
        return;
    const float d2 = VecLengthSq(&diff);
    if (d2 < 0.0001f)
        return;
    const float minimum = m_afParams[2], maximum = m_afParams[3];
    // With bounds 1 and 3, ends 4 apart (16 > 9) are drawn to 3, while ends 2 apart are left
    // alone.
    if (d2 > maximum * maximum) {
        m_afParams[4] = maximum;
        m_dwState = (m_dwState | PHYS_LINK_AT_MAXIMUM) & ~PHYS_LINK_AT_MINIMUM;
        Project(a, b, diff);
    } else if (d2 < minimum * minimum) {
        m_afParams[4] = minimum;
        m_dwState = (m_dwState | PHYS_LINK_AT_MINIMUM) & ~PHYS_LINK_AT_MAXIMUM;
        Project(a, b, diff);
    } else {
        m_dwState &= ~(PHYS_LINK_AT_MAXIMUM | PHYS_LINK_AT_MINIMUM);
    }
}

void cPhysLinkAngular::ComputeConstraint()
{
    if (!m_pAtomA || !m_pAtomB)
        return;
    const tVect3 wanted(m_afParams[0], m_afParams[1], m_afParams[2]);
    tVect3 a, b, u, w;
    m_pAtomA->GetPosition(&a);
    m_pAtomB->GetPosition(&b);
    VecSub(&u, &b, &a);
    VecNormalize(&u);
    const float along = VecDot(&u, &wanted);
    VecSub(&w, &wanted, &u);
    VecNormalize(&w);
    tPhysForce pull{ g_vZero, g_vZero };
    // Pushing A against w turns the direction to B toward the wanted one. With a wanted vector of
    // unit length the force is 10 at a right angle and shrinks as the two line up.
    VecScaleTo(&pull.m_vForce, &w, -(1.0f - along) * 10.0f);
    m_pAtomA->AddInstForce(pull);
}
