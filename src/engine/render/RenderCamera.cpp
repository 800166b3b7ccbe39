/*
 * Stores a camera's placement, projection and clip distances exactly as given, deriving none from
 * another.
 */
#include "engine/render/RenderCamera.h"

cRenderCamera::cRenderCamera()
    : m_vRight(g_vAxisX), m_vUp(g_vAxisY), m_vForward(g_vAxisZ), m_vPos(g_vZero), m_vAngles(g_vZero), m_fFov(90.0f),
      m_fAspect(0.75f), m_fRatio(1.0f), m_fZNear(0.3f), m_fZFar(500.0f), m_fCullNear(0.0f), m_fCullFar(0.0f)
{
}

cRenderCamera::~cRenderCamera() {}

void cRenderCamera::SetPerspective(float fov, float aspect, float ratio)
{
    m_fFov = fov;
    m_fAspect = aspect;
    m_fRatio = ratio;
}

void cRenderCamera::SetZ(float zNear, float zFar, float cullNear, float cullFar)
{
    m_fZNear = zNear;
    m_fZFar = zFar;
    m_fCullNear = cullNear;
    m_fCullFar = cullFar;
}

// Sets the angles only; the right, up and forward axes keep their values.
void cRenderCamera::SetPosRot(const tVect3& position, const tVect3& angles, float fov)
{
    m_vPos = position;
    m_vAngles = angles;
    m_fFov = fov;
}

// Takes nine floats, three each for right, up and forward, copied without normalising. The angles
// keep their values.
void cRenderCamera::SetPosRot(const tVect3& position, const float* rows, float fov)
{
    m_vPos = position;
    m_vRight = tVect3(rows[0], rows[1], rows[2]);
    m_vUp = tVect3(rows[3], rows[4], rows[5]);
    m_vForward = tVect3(rows[6], rows[7], rows[8]);
    m_fFov = fov;
}
