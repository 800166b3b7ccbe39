/*
 * Describes a rail by its two ends and answers whether the first body has arrived at one; Init
 * must run first, as onTarget measures against the ends it stores.
 */
#include "engine/physics/Prismatic.h"

#include "engine/physics/body/PhysObj.h"
#include "engine/physics/object/PhysicsObject.h"

void cPrismatic::Init(const tVect3& start, const tVect3& end)
{
    m_vStart = start;
    m_vEnd = end;
    m_vInitialPos = m_pFirst && m_pFirst->m_pBody ? m_pFirst->m_pBody->m_vPosition : g_vZero;
    VecSub(&m_vAxis, &end, &start);
    m_fLength = VecLength(&m_vAxis);
    // Avoids dividing by zero. A rail from the origin to (0, 0, 4) gets length 4 and axis (0, 0,
    // 1).
    if (m_fLength != 0.0f)
        VecScale(&m_vAxis, 1.0f / m_fLength);
    m_pSecond = nullptr;
}

int32_t cPrismatic::onTarget(int32_t which)
{
    if (!m_pFirst || !m_pFirst->m_pBody)
        return 0;
    tVect3 gap;
    VecSub(&gap, &m_pFirst->m_pBody->m_vPosition, which == 1 ? &m_vStart : &m_vEnd);
    return VecLength(&gap) < m_fTolerance ? 1 : 0;
}
