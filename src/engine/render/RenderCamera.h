#pragma once
// The render camera: position, rotation rows and projection.
// Stand-in until the renderer lands: it keeps the values its callers set and
// read; the projection and the frustum are not computed.

#include "engine/core/math/Vector.h"

class cRenderCamera
{
public:
    cRenderCamera();
    virtual ~cRenderCamera();

    void SetFov(float degrees) { m_fFov = degrees; }
    void SetAspect(float aspect) { m_fAspect = aspect; }
    void SetRatio(float ratio) { m_fRatio = ratio; }
    void SetPerspective(float fov, float aspect, float ratio);
    // Near and far plane, culling near and far distance (0: the projection's own).
    void SetZ(float zNear, float zFar, float cullNear, float cullFar);
    void SetPosRot(const tVect3& position, const tVect3& angles, float fov);
    // The rotation as nine floats, the rows right, up and forward.
    void SetPosRot(const tVect3& position, const float* rows, float fov);
    void GetRotation(tVect3* angles) const { *angles = m_vAngles; }

    tVect3 m_vRight;
    tVect3 m_vUp;
    tVect3 m_vForward;
    tVect3 m_vPos;
    tVect3 m_vAngles;
    float m_fFov;
    float m_fAspect;
    float m_fRatio;
    float m_fZNear;
    float m_fZFar;
    float m_fCullNear;
    float m_fCullFar;
};
