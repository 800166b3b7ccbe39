#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/math/Matrix.h"

namespace {

// Below this horizontal length an axis counts as vertical: a pitch of 90 degrees
// leaves a cosine of about 4e-8 in the rows, which would make a full step of noise.
constexpr float kVertical = 1e-5f;

tVect3 Along(const tVect3& at, const tVect3& axis, float step)
{
    return tVect3(at.x + axis.x * step, at.y + axis.y * step, at.z + axis.z * step);
}

// The axis with its y dropped, made unit; nothing when it is vertical.
tVect3 Horizontal(const tVect3& axis)
{
    const float h = std::sqrt(axis.x * axis.x + axis.z * axis.z);
    return h < kVertical ? tVect3(0.0f, 0.0f, 0.0f) : tVect3(axis.x / h, 0.0f, axis.z / h);
}

// Into (-180, 180] by whole turns, then within [-90, 90].
float WrapPitch(float pitch)
{
    if (pitch >= 180.0f) {
        pitch -= 360.0f * std::trunc(pitch / 360.0f);
        if (pitch > 180.0f)
            pitch -= 360.0f;
    } else if (pitch <= -180.0f) {
        pitch -= 360.0f * std::trunc(pitch / 360.0f);
        if (pitch < -180.0f)
            pitch += 360.0f;
    }
    return std::fmax(-90.0f, std::fmin(90.0f, pitch));
}

} // namespace

cCamera::cCamera() {}
cCamera::~cCamera() {}

void cCamera::FreeMove(const tVect3& step)
{
    m_vPos = Along(Along(Along(m_vPos, GetRight(), step.x), GetUp(), step.y), GetForward(), step.z);
}

void cCamera::WalkMove(const tVect3& step)
{
    if (!m_bWalk) {
        FreeMove(step);
        return;
    }
    m_vPos = Along(Along(m_vPos, GetRight(), step.x), GetUp(), step.y);
    const tVect3 forward = GetForward();
    const float h = std::sqrt(forward.x * forward.x + forward.z * forward.z);
    if (h >= kVertical)
        m_vPos = Along(m_vPos, tVect3(forward.x / h, 0.0f, forward.z / h), step.z);
}

void cCamera::WalkMoveHorizontal(const tVect3& step)
{
    m_vPos = Along(Along(m_vPos, Horizontal(GetRight()), step.x), Horizontal(GetForward()), step.z);
    m_vPos.y += step.y;
}

void cCamera::FreeApply()
{
    float r1[16], r2[16], r3[16], r12[16], p[16];
    MatRotAxis(GetRight(), r1, m_vTurn.x);
    MatRotAxis(GetUp(), r2, m_vTurn.y);
    MatRotAxis(GetForward(), r3, m_vTurn.z);
    MatMulMat43(r1, r2, r12);
    MatMulMat43(r12, r3, p);
    float current[9];
    GetRotation(current);
    float rows[9];
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            rows[3 * row + col] = current[3 * row] * p[col] + current[3 * row + 1] * p[4 + col] +
                                  current[3 * row + 2] * p[8 + col];
    SetPosition(m_vPos);
    SetRotation(rows);
}

void cCamera::WalkApply()
{
    m_vAngles.z = 0.0f;
    ApplyAngles();
}

void cCamera::FlyApply()
{
    ApplyAngles();
}

void cCamera::ApplyAngles()
{
    m_vAngles.x = WrapPitch(m_vAngles.x);
    SetPosition(m_vPos);
    cRenderCamera::SetRotation(m_vAngles);
}

float* MatRotAxis(const tVect3& axis, float* out, float angle)
{
    // The conjugate of a turn about z by the frame whose forward row is the axis is
    // the turn about the axis itself, which the direction-and-roll matrix gives directly.
    float r[9];
    MatFromDirRoll(&axis, r, angle);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            out[4 * row + col] = r[3 * row + col];
        out[4 * row + 3] = 0.0f;
    }
    out[12] = out[13] = out[14] = 0.0f;
    out[15] = 1.0f;
    return out;
}
