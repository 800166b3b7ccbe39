/*
 * Computes plane geometry for lines and circles, blends directions and rectangles, and works out
 * the scale and camera that show a model at a chosen screen point. The functions keep no state;
 * results go to the caller's out pointers, which stay unwritten where GetTangent or GetIntersect
 * answers 0. GetCameraForRenderedModel combines two EulerRotation matrices and then relies on
 * ScreenToRenderCamera, which reads the viewport size from the global renderer.
 */
#include "game/base/core/GeomFuncs.h"

#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/Matrix.h"
#include "engine/model/Model.h"
#include "engine/render/front/Render.h"

namespace {

// The rotation of (pitch, yaw, roll) in degrees, as the render camera builds it.
void EulerRotation(const tVect3& angles, float* m)
{
    const float s0 = std::sin(angles.x * DEG2RAD), c0 = std::cos(angles.x * DEG2RAD);
    const float s1 = std::sin(angles.y * DEG2RAD), c1 = std::cos(angles.y * DEG2RAD);
    const float s2 = std::sin(angles.z * DEG2RAD), c2 = std::cos(angles.z * DEG2RAD);
    const float rows[9] = {
        s2 * s1 * s0 + c2 * c1, s2 * c0, s2 * c1 * s0 - c2 * s1,
        c2 * s1 * s0 - s2 * c1, c2 * c0, c2 * c1 * s0 + s2 * s1,
        s1 * c0,                -s0,     c1 * c0,
    };
    for (int i = 0; i < 9; ++i)
        m[i] = rows[i];
}

} // namespace

float Vec2Length(const float* v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1]);
}

int LineInCircle(const float* p0, const float* p1, const float* centre, float radius)
{
    guard(LineInCircle);
    const float d0[2] = { p0[0] - centre[0], p0[1] - centre[1] };
    const float d1[2] = { p1[0] - centre[0], p1[1] - centre[1] };
    if (Vec2Length(d0) < radius || Vec2Length(d1) < radius)
        return 1;
    float dir[2] = { p1[0] - p0[0], p1[1] - p0[1] };
    const float length = Vec2Length(dir);
    // Equal points leave dir at zero, so t is 0 and h2 becomes the squared distance to that one
    // point.
    if (length != 0.0f) {
        dir[0] /= length;
        dir[1] /= length;
    }
    const float t = -(d0[0] * dir[0] + d0[1] * dir[1]);
    // Pythagoras: the squared distance to p0 less the squared way along the line to the point
    // nearest the centre. Rounding can push it slightly below 0, hence the check before the
    // iteration divides by x.
    const float h2 = d0[0] * d0[0] + d0[1] * d0[1] - t * t;
    if (h2 <= 1e-6f)
        return radius > 0.0f ? 1 : 0;
    // The distance from the centre to the line, by Newton's iteration.
    const float tolerance = h2 * 0.001f;
    // With h2 = 16, x goes 8, 5, 4.1, 4.0012 and stops, its square then being within 0.016 of 16.
    float x = h2 * 0.5f;
    while (std::fabs(x * x - h2) > tolerance)
        x -= (x * x - h2) / (2.0f * x);
    return x < radius ? 1 : 0;
    unguard;
}

int GetTangent(const float* point, const float* centre, float radius, float* out0, float* out1)
{
    guard(GetTangent);
    const float dx = point[0] - centre[0], dz = point[1] - centre[1];
    const float distance = std::sqrt(dx * dx + dz * dz);
    // The centre itself has no tangents, also on a circle of radius 0.
    if (distance < radius || distance == 0.0f)
        return 0;
    // The angle at the centre between the point and either touching point. Distance 5 and radius 3
    // turn (5, 0) into (3, -4) and (3, 4), scaled below to (1.8, -2.4) and (1.8, 2.4). A point on
    // the circle gets itself twice.
    const float a = std::acos(radius / distance);
    float* const outs[2] = { out0, out1 };
    for (int i = 0; i < 2; ++i) {
        const float turn = i == 0 ? a : -a;
        const float c = std::cos(turn), s = std::sin(turn);
        const float x = dx * c + dz * s, z = dz * c - dx * s;
        const float length = std::sqrt(x * x + z * z);
        outs[i][0] = centre[0] + x / length * radius;
        outs[i][1] = centre[1] + z / length * radius;
    }
    return 1;
    unguard;
}

int GetIntersect(const float* p0, const float* p1, const float* q0, const float* q1, float* out)
{
    const float dxp = p0[0] - p1[0], dxq = q0[0] - q1[0];
    if (dxp == 0.0f && dxq == 0.0f)
        return 0;
    // A vertical line meets the other one at its own x.
    if (dxp == 0.0f || dxq == 0.0f) {
        const float* vertical = dxp == 0.0f ? p0 : q0;
        const float* a = dxp == 0.0f ? q0 : p0;
        const float* b = dxp == 0.0f ? q1 : p1;
        const float m = (a[1] - b[1]) / (a[0] - b[0]);
        out[0] = vertical[0];
        out[1] = a[1] + m * (vertical[0] - a[0]);
        return 1;
    }
    const float m1 = (p0[1] - p1[1]) / dxp, m2 = (q0[1] - q1[1]) / dxq;
    if (m1 == m2)
        return 0;
    // For y = x and y = 4 - x this gives offsets 0 and 4, so x = 4 / 2 = 2 and y = 2. The point
    // may lie beyond the given ends.
    const float b1 = p0[1] - m1 * p0[0], b2 = q0[1] - m2 * q0[0];
    out[0] = (b2 - b1) / (m1 - m2);
    out[1] = m1 * out[0] + b1;
    return 1;
}

void LerpDirs(tVect3 from, const tVect3* to, float t, tVect3* out)
{
    guard(LerpDirs);
    if (t >= 1.0f) {
        *out = *to;
        return;
    }
    t = t < 0.0f ? 0.0f : t;
    tVect3 d;
    VecSub(&d, to, &from);
    const float chord = VecLength(&d);
    float cosine = VecDot(&from, to);
    if (chord < 0.001f || cosine > 0.99999f) {
        *out = *to;
        return;
    }
    if (cosine < -0.99999f)
        cosine = -0.99999f;
    // Where the ray at the angle theta t from the first direction crosses the chord.
    tVect3 middle;
    VecScaleTo(&middle, &d, 0.5f);
    VectAddTo(&middle, &from);
    const float theta = std::acos(cosine);
    // k is the way along the chord: 0 at t = 0, half the chord at t = 0.5. For directions 90
    // degrees apart and t = 1/3 it is 0.7071 - 0.2679 * 0.7071 = 0.5176, or 0.366 of the chord,
    // which lies 30 degrees from the first direction.
    const float k = chord * 0.5f - std::tan(theta * 0.5f - theta * t) * VecLength(&middle);
    tVect3 p;
    VecScaleTo(&p, &d, k / chord);
    VectAddTo(&p, &from);
    VecNormalize(&p);
    *out = p;
    unguard;
}

// A t outside 0 to T extrapolates; T must not be 0.
void LerpRet(const float* a, const float* b, float* out, float t, float T)
{
    for (int i = 0; i < 4; ++i)
        out[i] = a[i] + (b[i] - a[i]) * t / T;
}

void SetModelBound(cModel* model, float size, float* out)
{
    guard(SetModelBound);
    if (!model)
        return;
    model->Update(0.0f);
    const tVect3 one(1.0f, 1.0f, 1.0f);
    // Scale and angles stay reset after the call, so a caller that needs others has to set them
    // again.
    model->SetScaleRel(&one);
    model->SetRotAngles(&g_vZero);
    tAABB box(g_vZero, g_vZero);
    model->GetAABB(&box);
    const float depth = box.max.z - box.min.z;
    if (depth != 0.0f)
        *out = size / depth;
    unguard;
}

// Pixel y grows downwards and camera y upwards, hence the swapped subtraction. In perspective the
// offset grows with depth: x = 600 of 800 with m_fTanX 1 at z = 10 gives 2 * 0.25 * 10 = 5.
void ScreenToRenderCamera(const tVect3* point, tVect3* out, const cRenderCamera* camera)
{
    if (!g_pRender)
        return;
    const cRenderTarget& view = g_pRender->GetDefaultTarget();
    const float w = view.GetViewWidth(), h = view.GetViewHeight();
    const float z = point->z;
    if (camera->IsParallel()) {
        *out = tVect3((point->x / w - 0.5f) * camera->m_fParallelWidth,
                      (0.5f - point->y / h) * camera->m_fParallelHeight, z);
        return;
    }
    *out = tVect3(2.0f * (point->x / w - 0.5f) * camera->m_fTanX * z,
                  2.0f * (0.5f - point->y / h) * camera->m_fTanY * z, z);
}

void GetCameraForRenderedModel(float x, float y, const tVect3* modelPosition, const tVect3* modelAngles,
                               const tVect3* viewAngles, float depth, cRenderCamera* camera)
{
    guard(GetCameraForRenderedModel);
    float model[9], view[9], rotation[9];
    EulerRotation(*modelAngles, model);
    EulerRotation(*viewAngles, view);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            rotation[3 * i + j] = view[3 * i] * model[j] + view[3 * i + 1] * model[3 + j] + view[3 * i + 2] * model[6 + j];
    camera->SetRotation(rotation);
    const tVect3 screen(x, y, depth);
    // Starts as a copy because the conversion writes nothing without a renderer.
    tVect3 seen = screen;
    ScreenToRenderCamera(&screen, &seen, camera);
    VecMulMat43InPlace(&seen, camera->m_mCamera);
    tVect3 position = camera->GetPosition();
    // Shifting the camera shifts the seen point equally, so adding the gap puts that point on the
    // model: seen z 10 and model z 50 move the camera by 40.
    position.x += modelPosition->x - seen.x;
    position.y += modelPosition->y - seen.y;
    position.z += modelPosition->z - seen.z;
    camera->SetPosition(position);
    unguard;
}
