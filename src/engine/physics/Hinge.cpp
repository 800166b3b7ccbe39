/*
 * Sets up a hinge; Init overwrites any restitution set before it.
 */
#include "engine/physics/Hinge.h"

void cHinge::Init(const tVect3& axis, const tVect3& anchor)
{
    m_fRestitution = 0.95f;
    VecNormalized(&m_vAxis, &axis);
    m_vAnchor = anchor;
}
