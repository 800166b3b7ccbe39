// The physics object's debug shape: the box its body stands for.

#include "engine/core/math/OOBB.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/object/PhysicsObject.h"

bool cPhysicsObject::GetDebugBox(tOOBB* box)
{
    if (!m_pBody || !box)
        return false;
    GetBBox(box->m_vExtents);
    box->m_vPosition = m_pBody->m_vPosition;
    // The basis's columns are the body's axes in world space.
    const float* m = m_pBody->m_mBasis;
    box->m_vAxisX = tVect3(m[0], m[3], m[6]);
    box->m_vAxisY = tVect3(m[1], m[4], m[7]);
    box->m_vAxisZ = tVect3(m[2], m[5], m[8]);
    TransformBox(box);
    return true;
}
