#include "engine/world/OrientedBox.h"

void TransformBox(tOrientedBox* box)
{
    tVect3 x, y, z;
    VecScaleTo(&x, &box->m_vAxisX, box->m_vExtents.x);
    VecScaleTo(&y, &box->m_vAxisY, box->m_vExtents.y);
    VecScaleTo(&z, &box->m_vAxisZ, box->m_vExtents.z);
    for (int i = 0; i < 8; ++i) {
        tVect3& corner = box->m_avCorners[i];
        corner = box->m_vCentre;
        (i & 1) ? VectAddTo(&corner, &x) : VecSub(&corner, &x);
        (i & 2) ? VectAddTo(&corner, &y) : VecSub(&corner, &y);
        (i & 4) ? VectAddTo(&corner, &z) : VecSub(&corner, &z);
    }
}
