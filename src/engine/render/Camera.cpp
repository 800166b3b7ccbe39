#include "engine/render/Camera.h"

cCamera::cCamera() {}
cCamera::~cCamera() {}

void cCamera::WalkMove(const tVect3& step)
{
    m_vPos.x += m_vRight.x * step.x + m_vUp.x * step.y + m_vForward.x * step.z;
    m_vPos.y += m_vRight.y * step.x + m_vUp.y * step.y + m_vForward.y * step.z;
    m_vPos.z += m_vRight.z * step.x + m_vUp.z * step.y + m_vForward.z * step.z;
}
