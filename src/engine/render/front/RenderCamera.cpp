/*
 * Keeps a camera's placement and projection, and derives from them the view matrix, the projection
 * matrix and six frustum planes. Placement setters write rows of the camera matrix and end in
 * PlacementChanged, which remakes the view and the frustum; projection setters store their values
 * and end in ProjectionChanged, which remakes the frustum and then the projection matrix. The
 * camera and view matrices are inverses of each other, so a change to one has to be carried to the
 * other before the frustum is rebuilt from the camera matrix. Precache and Restore carry the
 * source values across a device reset and derive the rest again.
 */
#include "engine/render/front/RenderCamera.h"

#include <cmath>
#include <cstring>

#include "engine/core/math/Matrix.h"
#include "engine/render/front/RenderBlock.h"

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.295776f;
// Half the field of view, in radians, from degrees.
constexpr float kHalfDegToRad = 0.008726646f;

tVect3 Sub(const tVect3& a, const tVect3& b)
{
    return tVect3(a.x - b.x, a.y - b.y, a.z - b.z);
}

// The order of the arguments sets the direction: up (0, 1, 0) with forward (0, 0, 1) gives right
// (1, 0, 0), and swapping them gives the opposite.
tVect3 Cross(const tVect3& a, const tVect3& b)
{
    return tVect3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float Dot(const tVect3& a, const tVect3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

tVect3 Scaled(const tVect3& v, float s)
{
    return tVect3(v.x * s, v.y * s, v.z * s);
}

tVect3 Sum(const tVect3& a, const tVect3& b)
{
    return tVect3(a.x + b.x, a.y + b.y, a.z + b.z);
}

// One bit for each negative component: x is 1, y is 2, z is 4, so (-0.6, 0.0, -0.8) gives 5. Zero
// counts as not negative.
uint16_t SignBits(const tVect3& n)
{
    return uint16_t((n.x < 0.0f ? 1 : 0) | (n.y < 0.0f ? 2 : 0) | (n.z < 0.0f ? 4 : 0));
}

// The plane through the point with the normal, which is normalised when it has a length.
void MakePlane(tRenderPlane& plane, const tVect3& normal, const tVect3& point)
{
    tVect3 n = normal;
    const float length = std::sqrt(Dot(n, n));
    // A normal without length stays zero rather than being divided by zero; the plane then has
    // distance 0 and no sign bits.
    if (length != 0.0f)
        n = Scaled(n, 1.0f / length);
    plane.m_vNormal = n;
    // Points p on the plane satisfy Dot(n, p) == m_fDist, so the distance has to be taken with the
    // normalised n.
    plane.m_fDist = Dot(n, point);
    plane.m_wSigns = SignBits(n);
}

tVect3 ToWorld(const float* camera, const tVect3& p)
{
    tVect3 out;
    VecMulMat43(&p, camera, &out);
    return out;
}

// Yaw and pitch of a direction, as sines and cosines; no length gives no turn.
void YawPitchOf(const tVect3& d, float& sy, float& cy, float& sp, float& cp)
{
    sy = 0.0f, cy = 1.0f, sp = 0.0f, cp = 1.0f;
    const float h = std::sqrt(d.x * d.x + d.z * d.z);
    const float length = std::sqrt(h * h + d.y * d.y);
    if (length == 0.0f)
        return;
    // Straight up or down has no heading, so the yaw stays at zero: (0, 5, 0) gives sy 0, cy 1, sp
    // -1, cp 0.
    if (h != 0.0f) {
        sy = d.x / h;
        cy = d.z / h;
    }
    // The minus makes a positive pitch look down, as in the forward row that SetRotation builds
    // from angles.
    sp = -d.y / length;
    cp = h / length;
}

} // namespace

cRenderCamera::cRenderCamera()
    : m_nProjType(RENDER_PROJ_PERSPECTIVE), m_fZNear(0.01f), m_fZFar(300.0f), m_fFov(90.0f), m_fAspect(1.0f),
      m_fRatio(1.0f), m_fTanX(0.0f), m_fTanY(0.0f), m_fParallelWidth(0.0f), m_fParallelHeight(0.0f),
      m_fCullNear(0.0f), m_fCullFar(0.0f)
{
    memset(m_mProj, 0, sizeof(m_mProj));
    // World2View never writes the fourth column of its output, so the 0, 0, 0, 1 there has to come
    // from this identity.
    memcpy(m_mView, g_mIdentity44, sizeof(m_mView));
    memcpy(m_mCamera, g_mIdentity44, sizeof(m_mCamera));
    memset(m_aFrustum, 0, sizeof(m_aFrustum));
    // The stored values are the defaults already: the projection is made here, not skipped.
    ProjectionChanged();
}

cRenderCamera::~cRenderCamera() {}

int cRenderCamera::GetPreCacheSize() const
{
    return PRECACHE_SIZE;
}

// Writes 26 words, 104 bytes, in the order Restore reads them; a field added here needs the same
// place there and room in PRECACHE_SIZE. The camera matrix, the projection matrix, the tangents
// and the planes are left out because Restore can derive them.
void cRenderCamera::Precache(void* block) const
{
    cRenderBlockWriter out(block);
    out.Floats(m_mView, 16);
    out.Int(m_nProjType);
    out.Float(m_fZNear);
    out.Float(m_fZFar);
    out.Float(m_fFov);
    out.Float(m_fAspect);
    out.Float(m_fRatio);
    out.Float(m_fParallelWidth);
    out.Float(m_fParallelHeight);
    out.Float(m_fCullNear);
    out.Float(m_fCullFar);
}

void cRenderCamera::Restore(const void* block)
{
    cRenderBlockReader in(block);
    in.Floats(m_mView, 16);
    m_nProjType = in.Int();
    m_fZNear = in.Float();
    m_fZFar = in.Float();
    m_fFov = in.Float();
    m_fAspect = in.Float();
    m_fRatio = in.Float();
    m_fParallelWidth = in.Float();
    m_fParallelHeight = in.Float();
    m_fCullNear = in.Float();
    m_fCullFar = in.Float();
    // The inverse of a rotation and translation has the same form, so World2View also turns a view
    // back into a camera. It must run before ProjectionChanged, whose frustum is placed by the
    // camera matrix.
    World2View(m_mView, m_mCamera);
    ProjectionChanged();
}

// For changes to m_mCamera alone: the projection matrix does not depend on placement and is left
// as it is.
void cRenderCamera::PlacementChanged()
{
    World2View(m_mCamera, m_mView);
    UpdateFrustum();
}

// Leaves the view matrix alone, so a caller that has also moved the camera must update m_mView
// itself, as SetParallelPosAndRot does.
void cRenderCamera::ProjectionChanged()
{
    // The perspective matrix takes the factors the frustum computes.
    UpdateFrustum();
    CalculateProjection();
}

void cRenderCamera::SetZ(float zNear, float zFar, float cullNear, float cullFar)
{
    // The cull distances are compared too, since they shape the frustum even when the drawn range
    // stays the same.
    if (zNear == m_fZNear && zFar == m_fZFar && cullNear == m_fCullNear && cullFar == m_fCullFar)
        return;
    m_fZNear = zNear;
    m_fZFar = zFar;
    m_fCullNear = cullNear;
    m_fCullFar = cullFar;
    ProjectionChanged();
}

void cRenderCamera::SetProjectionType(int type)
{
    if (type == m_nProjType)
        return;
    m_nProjType = type;
    ProjectionChanged();
}

void cRenderCamera::SetPerspective(float fov, float aspect, float ratio)
{
    // The type is part of the test: equal values set while the projection is parallel still have
    // to switch it back to perspective.
    if (fov == m_fFov && aspect == m_fAspect && ratio == m_fRatio && m_nProjType == RENDER_PROJ_PERSPECTIVE)
        return;
    m_fFov = fov;
    m_fAspect = aspect;
    m_fRatio = ratio;
    m_nProjType = RENDER_PROJ_PERSPECTIVE;
    ProjectionChanged();
}

void cRenderCamera::SetFov(float fov)
{
    // While parallel, the value is just stored, and takes effect when the projection next becomes
    // perspective. Going through SetPerspective would change the type. SetAspect and SetRatio
    // follow the same rule.
    if (IsParallel())
        m_fFov = fov;
    else
        SetPerspective(fov, m_fAspect, m_fRatio);
}

void cRenderCamera::SetAspect(float aspect)
{
    if (IsParallel())
        m_fAspect = aspect;
    else
        SetPerspective(m_fFov, aspect, m_fRatio);
}

void cRenderCamera::SetRatio(float ratio)
{
    if (IsParallel())
        m_fRatio = ratio;
    else
        SetPerspective(m_fFov, m_fAspect, ratio);
}

void cRenderCamera::SetParallel(float width, float height)
{
    if (width == m_fParallelWidth && height == m_fParallelHeight && IsParallel())
        return;
    m_fParallelWidth = width;
    m_fParallelHeight = height;
    m_nProjType = RENDER_PROJ_PARALLEL;
    ProjectionChanged();
}

void cRenderCamera::SetWidth(float width)
{
    // The mirror of SetFov: in perspective the width waits in its field, because SetParallel would
    // switch the type.
    if (IsParallel())
        SetParallel(width, m_fParallelHeight);
    else
        m_fParallelWidth = width;
}

void cRenderCamera::SetHeight(float height)
{
    if (IsParallel())
        SetParallel(m_fParallelWidth, height);
    else
        m_fParallelHeight = height;
}

// Writes the three axes and leaves the position and fourth column untouched. Nothing is derived
// here, so the caller has to refresh the view and frustum afterwards.
void cRenderCamera::SetRows(const tVect3& right, const tVect3& up, const tVect3& forward)
{
    const tVect3* rows[3] = { &right, &up, &forward };
    for (int i = 0; i < 3; ++i) {
        m_mCamera[4 * i] = rows[i]->x;
        m_mCamera[4 * i + 1] = rows[i]->y;
        m_mCamera[4 * i + 2] = rows[i]->z;
    }
}

void cRenderCamera::SetPosition(const tVect3& position)
{
    m_mCamera[12] = position.x;
    m_mCamera[13] = position.y;
    m_mCamera[14] = position.z;
    PlacementChanged();
}

void cRenderCamera::SetRotation(const float (&rotation)[9])
{
    // The source is packed three to a row and the matrix four, hence the two strides; element 3 of
    // the source lands in element 4.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m_mCamera[4 * i + j] = rotation[3 * i + j];
    PlacementChanged();
}

void cRenderCamera::SetRotation(const float (&matrix)[16])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m_mCamera[4 * i + j] = matrix[4 * i + j];
    PlacementChanged();
}

// Angles are in degrees: x is pitch, y is yaw, z is roll.
void cRenderCamera::SetRotation(const tVect3& angles)
{
    const float p = angles.x * kDegToRad, y = angles.y * kDegToRad, r = angles.z * kDegToRad;
    const float sp = std::sin(p), cp = std::cos(p), sy = std::sin(y), cy = std::cos(y), sr = std::sin(r),
                cr = std::cos(r);
    // Rz(roll) Rx(pitch) Ry(yaw).
    SetRows(tVect3(cr * cy + sr * sy * sp, sr * cp, sr * cy * sp - cr * sy),
            tVect3(cr * sy * sp - sr * cy, cr * cp, cr * cy * sp + sr * sy), tVect3(sy * cp, -sp, cy * cp));
    PlacementChanged();
}

void cRenderCamera::SetRotation(const tVect3& direction, float roll)
{
    float sy, cy, sp, cp;
    YawPitchOf(direction, sy, cy, sp, cp);
    const tVect3 right(cy, 0.0f, -sy), up(sp * sy, cp, sp * cy), forward(cp * sy, -sp, cp * cy);
    // Roll turns right and up about the forward axis, which stays put. The result equals the angle
    // version's rows for the same yaw, pitch and roll.
    const float r = roll * kDegToRad, cr = std::cos(r), sr = std::sin(r);
    SetRows(Sum(Scaled(right, cr), Scaled(up, sr)), Sum(Scaled(right, -sr), Scaled(up, cr)), forward);
    PlacementChanged();
}

void cRenderCamera::SetRotation(const tVect3& forward, const tVect3& up)
{
    // Neither vector is normalised or squared up here. They must be unit length and perpendicular,
    // because World2View inverts the rotation by transposing it.
    SetRows(Cross(up, forward), up, forward);
    PlacementChanged();
}

void cRenderCamera::SetPosRot(const tVect3& position, const tVect3& angles, float fov)
{
    m_mCamera[12] = position.x;
    m_mCamera[13] = position.y;
    m_mCamera[14] = position.z;
    // The position is written first so that the one PlacementChanged inside SetRotation covers
    // both.
    SetRotation(angles);
    // In a parallel projection the fov is dropped, not stored for later as SetFov does.
    if (!IsParallel() && fov != m_fFov) {
        m_fFov = fov;
        ProjectionChanged();
    }
}

void cRenderCamera::SetPosRot(const float (&matrix)[16])
{
    memcpy(m_mCamera, matrix, sizeof(m_mCamera));
    PlacementChanged();
}

void cRenderCamera::SetPosLookAt(const tVect3& position, const tVect3& target, float roll)
{
    m_mCamera[12] = position.x;
    m_mCamera[13] = position.y;
    m_mCamera[14] = position.z;
    // A target equal to the position gives a zero direction, which YawPitchOf treats as no turn:
    // the camera then looks along world +z, with the roll still applied.
    SetRotation(Sub(target, position), roll);
}

void cRenderCamera::SetParallelPosAndRot(float width, float height, const tVect3& position, const tVect3& forward,
                                         const tVect3& up)
{
    m_fParallelWidth = width;
    m_fParallelHeight = height;
    m_nProjType = RENDER_PROJ_PARALLEL;
    SetRows(Cross(up, forward), up, forward);
    m_mCamera[12] = position.x;
    m_mCamera[13] = position.y;
    m_mCamera[14] = position.z;
    // The view is updated directly rather than through PlacementChanged, since ProjectionChanged
    // rebuilds the frustum anyway and would do it a second time.
    World2View(m_mCamera, m_mView);
    ProjectionChanged();
}

void cRenderCamera::SetViewMatrix(const float (&view)[16])
{
    memcpy(m_mView, view, sizeof(m_mView));
    // Here the view is the source and the camera is derived, the reverse of the other placement
    // setters. The inverse has to come before UpdateFrustum, which reads m_mCamera.
    MatInverse(m_mCamera, m_mView);
    UpdateFrustum();
}

void cRenderCamera::GetRotation(float (&rotation)[9]) const
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            rotation[3 * i + j] = m_mCamera[4 * i + j];
}

// Fills the upper 3x3 part alone; the caller's fourth row and column keep what they held.
void cRenderCamera::GetRotation(float (&matrix)[16]) const
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            matrix[4 * i + j] = m_mCamera[4 * i + j];
}

void cRenderCamera::GetRotation(tVect3* angles) const
{
    const tVect3 f = GetForward(), u = GetUp();
    const float h = std::sqrt(f.x * f.x + f.z * f.z);
    const float length = std::sqrt(h * h + f.y * f.y);
    float pitch = 0.0f, yaw = 0.0f;
    if (length != 0.0f)
        pitch = std::atan2(-f.y / length, h / length);
    if (h != 0.0f)
        yaw = std::atan2(f.x / h, f.z / h);
    // The up row in the frame of the yaw and pitch alone leaves the roll.
    float sy, cy, sp, cp;
    YawPitchOf(f, sy, cy, sp, cp);
    const tVect3 right(cy, 0.0f, -sy), up(sp * sy, cp, sp * cy);
    // The up row is -sin(roll) * right + cos(roll) * up, so the two dot products give the sine and
    // cosine. Looking straight up or down, yaw reads as zero and the roll holds the whole
    // remaining turn.
    const float roll = std::atan2(-Dot(u, right), Dot(u, up));
    *angles = tVect3(pitch * kRadToDeg, yaw * kRadToDeg, roll * kRadToDeg);
}

// Transposes the rotation and takes the position along each axis, negated. This is an inverse only
// for unit, perpendicular rows, and the two arrays must not overlap, since camera is read after
// view is written.
void cRenderCamera::World2View(const float* camera, float* view)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            view[4 * i + j] = camera[4 * j + i];
    const float px = camera[12], py = camera[13], pz = camera[14];
    for (int j = 0; j < 3; ++j)
        view[12 + j] = -(px * view[j] + py * view[4 + j] + pz * view[8 + j]);
}

void cRenderCamera::UpdateFrustum()
{
    if (IsParallel())
        UpdateParalelProjectionFrustum();
    else
        UpdatePerspectiveProjectionFrustum();
}

void cRenderCamera::CalculateProjection()
{
    if (IsParallel())
        CalculateParallelMatrix();
    else
        CalculatePerspectiveMatrix();
}

void cRenderCamera::UpdatePerspectiveProjectionFrustum()
{
    m_fTanX = std::tan(m_fFov * kHalfDegToRad);
    // The fov spans the width, and aspect is height over width: fov 90, aspect 0.75 and ratio 1
    // give tangents 1 and 0.75.
    m_fTanY = m_fTanX * m_fAspect / m_fRatio;
    // A cull distance of zero means none is set, and the drawn distance is used. Cull distances
    // move these planes but never enter the projection matrix.
    const float zn = m_fCullNear != 0.0f ? m_fCullNear : m_fZNear;
    const float zf = m_fCullFar != 0.0f ? m_fCullFar : m_fZFar;
    tVect3 n[4], f[4];
    const float zs[2] = { zn, zf };
    tVect3* corners[2] = { n, f };
    for (int k = 0; k < 2; ++k) {
        const float z = zs[k], x = m_fTanX * z, y = m_fTanY * z;
        corners[k][0] = ToWorld(m_mCamera, tVect3(x, -y, z));
        corners[k][1] = ToWorld(m_mCamera, tVect3(x, y, z));
        corners[k][2] = ToWorld(m_mCamera, tVect3(-x, y, z));
        corners[k][3] = ToWorld(m_mCamera, tVect3(-x, -y, z));
    }
    // The order of the edges makes the normals point out of the frustum. With an unturned camera
    // and corners at x = y = 1, the near edges (-2, 0, 0) and (0, 2, 0) cross to (0, 0, -4),
    // facing back. Swapping two edges would turn the plane inside out.
    MakePlane(m_aFrustum[RENDER_PLANE_NEAR], Cross(Sub(n[3], n[0]), Sub(n[1], n[0])), n[0]);
    MakePlane(m_aFrustum[RENDER_PLANE_FAR], Cross(Sub(f[1], f[0]), Sub(f[3], f[0])), f[0]);
    MakePlane(m_aFrustum[RENDER_PLANE_LEFT], Cross(Sub(f[3], n[3]), Sub(n[2], n[3])), n[3]);
    MakePlane(m_aFrustum[RENDER_PLANE_RIGHT], Cross(Sub(n[1], n[0]), Sub(f[0], n[0])), n[0]);
    MakePlane(m_aFrustum[RENDER_PLANE_BOTTOM], Cross(Sub(f[0], n[0]), Sub(n[3], n[0])), n[0]);
    MakePlane(m_aFrustum[RENDER_PLANE_TOP], Cross(Sub(f[2], n[2]), Sub(n[1], n[2])), n[2]);
}

void cRenderCamera::UpdateParalelProjectionFrustum()
{
    const float zn = m_fCullNear != 0.0f ? m_fCullNear : m_fZNear;
    const float zf = m_fCullFar != 0.0f ? m_fCullFar : m_fZFar;
    const float hw = m_fParallelWidth * 0.5f, hh = m_fParallelHeight * 0.5f;
    const tVect3 right = GetRight(), up = GetUp(), forward = GetForward();
    const auto negated = [](const tVect3& v) { return tVect3(-v.x, -v.y, -v.z); };
    // The normals come straight from the axes, facing outward as in the perspective case, and need
    // one point per plane instead of corners. A width of 10 puts the left and right planes 5 units
    // either side.
    MakePlane(m_aFrustum[RENDER_PLANE_NEAR], negated(forward), ToWorld(m_mCamera, tVect3(0.0f, 0.0f, zn)));
    MakePlane(m_aFrustum[RENDER_PLANE_FAR], forward, ToWorld(m_mCamera, tVect3(0.0f, 0.0f, zf)));
    MakePlane(m_aFrustum[RENDER_PLANE_LEFT], negated(right), ToWorld(m_mCamera, tVect3(-hw, 0.0f, 0.0f)));
    MakePlane(m_aFrustum[RENDER_PLANE_RIGHT], right, ToWorld(m_mCamera, tVect3(hw, 0.0f, 0.0f)));
    MakePlane(m_aFrustum[RENDER_PLANE_BOTTOM], negated(up), ToWorld(m_mCamera, tVect3(0.0f, -hh, 0.0f)));
    MakePlane(m_aFrustum[RENDER_PLANE_TOP], up, ToWorld(m_mCamera, tVect3(0.0f, hh, 0.0f)));
}

void cRenderCamera::CalculatePerspectiveMatrix()
{
    memset(m_mProj, 0, sizeof(m_mProj));
    m_mProj[0] = 1.0f / m_fTanX;
    m_mProj[5] = 1.0f / m_fTanY;
    // Depth runs from 0 at near to 1 at far after the divide by w, which element 11 sets to the
    // view z. For near 1 and far 101, the elements are 1.01 and -1.01: z = 1 gives 0, and z = 101
    // gives 101 / 101 = 1.
    m_mProj[10] = m_fZFar / (m_fZFar - m_fZNear);
    m_mProj[11] = 1.0f;
    m_mProj[14] = m_fZNear * m_fZFar / (m_fZNear - m_fZFar);
}

void cRenderCamera::CalculateParallelMatrix()
{
    // The identity leaves w at 1, so size does not change with distance. Depth still maps near to
    // 0 and far to 1, here linearly. Width, height and the gap between near and far must be
    // nonzero, as each is a divisor.
    memcpy(m_mProj, g_mIdentity44, sizeof(m_mProj));
    m_mProj[0] = 2.0f / m_fParallelWidth;
    m_mProj[5] = 2.0f / m_fParallelHeight;
    m_mProj[10] = 1.0f / (m_fZFar - m_fZNear);
    m_mProj[14] = m_fZNear / (m_fZNear - m_fZFar);
}
