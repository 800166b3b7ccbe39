#pragma once
// The camera the renderer draws through.
// - The placement is the camera matrix (camera to world: rows right, up, forward,
//   position) and its inverse, the view matrix.
// - The projection is perspective (full horizontal field of view in degrees, aspect
//   height / width, pixel ratio) or parallel (width and height of the view volume),
//   between a near and a far distance; its matrix is what the device is given.
// - The six frustum planes (near, far, left, right, bottom, top) are in world space,
//   their normals pointing out: a point is inside when normal . p - d < 0 for all six.
//   The frustum may stop at distances of its own (0: the projection's).
// - Every setter leaves the three consistent; a setter given the values the camera
//   has already recomputes nothing.
// - Row vectors (p' = p M), left-handed, looking along +z with +y up; angles are
//   (pitch, yaw, roll) in degrees, a positive pitch looking down.
// - The 104 bytes kept across a device reset: the view matrix and the ten projection
//   values, 26 little-endian words; the rest is recomputed on restore.

#include <cstdint>

#include "engine/core/math/Vector.h"

// A frustum plane: the points x with m_vNormal . x = m_fDist.
struct tRenderPlane
{
    tVect3 m_vNormal;
    float m_fDist;
    uint16_t m_wUser;   // left to the plane code of other areas; the camera never sets it
    uint16_t m_wSigns;  // bit 0, 1, 2: the normal's x, y, z is negative
};
static_assert(sizeof(tRenderPlane) == 20, "a plane is five words");

enum : int32_t
{
    RENDER_PROJ_PERSPECTIVE = 0,
    RENDER_PROJ_PARALLEL = 1,
};

enum : int
{
    RENDER_PLANE_NEAR = 0,
    RENDER_PLANE_FAR,
    RENDER_PLANE_LEFT,
    RENDER_PLANE_RIGHT,
    RENDER_PLANE_BOTTOM,
    RENDER_PLANE_TOP,
    RENDER_PLANE_COUNT,
};

class cRenderCamera
{
public:
    static constexpr int PRECACHE_SIZE = 104;

    // Perspective, 90 degrees, aspect and ratio 1, from 0.01 to 300, at the origin looking along +z.
    cRenderCamera();
    virtual ~cRenderCamera();
    cRenderCamera(const cRenderCamera&) = default;
    cRenderCamera& operator=(const cRenderCamera&) = default;

    virtual int GetPreCacheSize() const;
    virtual void Precache(void* block) const;
    virtual void Restore(const void* block);

    // Projection.
    void SetZ(float zNear, float zFar, float cullNear, float cullFar);
    void SetProjectionType(int type);
    void SetPerspective(float fov, float aspect, float ratio);
    // On a parallel camera these only store the value, for when it turns perspective.
    void SetFov(float fov);
    void SetAspect(float aspect);
    void SetRatio(float ratio);
    void SetParallel(float width, float height);
    // On a camera that is not parallel these only store the value.
    void SetWidth(float width);
    void SetHeight(float height);

    // Placement; each recomputes the view matrix and the frustum.
    void SetPosition(const tVect3& position);
    void SetRotation(const float (&rotation)[9]);
    // The upper 3 x 3 of a 4 x 4 matrix.
    void SetRotation(const float (&matrix)[16]);
    void SetRotation(const tVect3& angles);
    // Looks along the direction, turned by the roll (degrees) about it.
    void SetRotation(const tVect3& direction, float roll);
    // Rows up x forward, up, forward, as given (not normalised).
    void SetRotation(const tVect3& forward, const tVect3& up);
    // A perspective camera also takes the field of view.
    void SetPosRot(const tVect3& position, const tVect3& angles, float fov);
    // The whole camera matrix.
    void SetPosRot(const float (&matrix)[16]);
    // Looks from the position at the target, turned by the roll (degrees).
    void SetPosLookAt(const tVect3& position, const tVect3& target, float roll);
    void SetParallelPosAndRot(float width, float height, const tVect3& position, const tVect3& forward,
                              const tVect3& up);
    // The camera matrix becomes the general inverse of the view matrix.
    void SetViewMatrix(const float (&view)[16]);

    void GetRotation(float (&rotation)[9]) const;
    // Into the first three floats of the first three rows; the rest of the matrix is kept.
    void GetRotation(float (&matrix)[16]) const;
    // (pitch, yaw, roll) in degrees; given back to SetRotation they rebuild the rotation.
    void GetRotation(tVect3* angles) const;

    tVect3 GetPosition() const { return tVect3(m_mCamera[12], m_mCamera[13], m_mCamera[14]); }
    tVect3 GetRight() const { return tVect3(m_mCamera[0], m_mCamera[1], m_mCamera[2]); }
    tVect3 GetUp() const { return tVect3(m_mCamera[4], m_mCamera[5], m_mCamera[6]); }
    tVect3 GetForward() const { return tVect3(m_mCamera[8], m_mCamera[9], m_mCamera[10]); }
    bool IsParallel() const { return m_nProjType == RENDER_PROJ_PARALLEL; }

    // The inverse of a rigid transform; the fourth column of view is not written.
    static void World2View(const float* camera, float* view);
    void UpdateFrustum();
    void CalculateProjection();

    float m_mProj[16];
    float m_mView[16];
    float m_mCamera[16];
    int32_t m_nProjType;
    float m_fZNear;
    float m_fZFar;
    float m_fFov;             // degrees
    float m_fAspect;          // height / width
    float m_fRatio;
    float m_fTanX;            // tan(fov / 2): the half width of the view at distance 1
    float m_fTanY;            // m_fTanX * aspect / ratio
    float m_fParallelWidth;
    float m_fParallelHeight;
    float m_fCullNear;        // 0: m_fZNear
    float m_fCullFar;         // 0: m_fZFar
    tRenderPlane m_aFrustum[RENDER_PLANE_COUNT];

private:
    void PlacementChanged();
    void ProjectionChanged();
    void UpdatePerspectiveProjectionFrustum();
    void UpdateParalelProjectionFrustum();
    void CalculatePerspectiveMatrix();
    void CalculateParallelMatrix();
    void SetRows(const tVect3& right, const tVect3& up, const tVect3& forward);
};
