#include "engine/dynamics/joints/JointRows.h"

#include <cmath>

#include "engine/core/io/StreamIO.h"
#include "engine/dynamics/joints/PhysJoint.h"
#include "engine/dynamics/world/PhysObject.h"

namespace physjoint {

void Cross(const float* a, const float* b, float* out)
{
    const float x = a[1] * b[2] - a[2] * b[1];
    const float y = a[2] * b[0] - a[0] * b[2];
    const float z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

void ToWorld(const cPhysObject* body, const float* v, float* out)
{
    const float(&R)[3][4] = body->m_mR;
    float r[3];
    for (int i = 0; i < 3; i++)
        r[i] = R[i][0] * v[0] + R[i][1] * v[1] + R[i][2] * v[2];
    for (int i = 0; i < 3; i++)
        out[i] = r[i];
}

void ToBody(const cPhysObject* body, const float* v, float* out)
{
    const float(&R)[3][4] = body->m_mR;
    float r[3];
    for (int i = 0; i < 3; i++)
        r[i] = R[0][i] * v[0] + R[1][i] * v[1] + R[2][i] * v[2];
    for (int i = 0; i < 3; i++)
        out[i] = r[i];
}

void Normalise(const float* v, float* out)
{
    // On equal magnitudes x wins over y and z, y over z.
    float q[3] = { 1.0f, 0.0f, 0.0f };
    const float ax = std::fabs(v[0]), ay = std::fabs(v[1]), az = std::fabs(v[2]);
    if (ax > 0.0f || ay > 0.0f || az > 0.0f) {
        const int big = (ax >= ay && ax >= az) ? 0 : (ay >= az ? 1 : 2);
        const int o1 = (big + 1) % 3, o2 = (big + 2) % 3;
        const float m = std::fabs(v[big]);
        const float a = v[o1] / m, b = v[o2] / m;
        const float s = 1.0f / std::sqrt(1.0f + a * a + b * b);
        q[big] = v[big] > 0.0f ? s : -s;
        q[o1] = a * s;
        q[o2] = b * s;
    }
    for (int i = 0; i < 3; i++)
        out[i] = q[i];
}

void QuatMultiply(const float* a, const float* b, float* out)
{
    const float w = a[0] * b[0] - a[1] * b[1] - a[2] * b[2] - a[3] * b[3];
    const float x = a[0] * b[1] + a[1] * b[0] + a[2] * b[3] - a[3] * b[2];
    const float y = a[0] * b[2] + a[2] * b[0] + a[3] * b[1] - a[1] * b[3];
    const float z = a[0] * b[3] + a[3] * b[0] + a[1] * b[2] - a[2] * b[1];
    out[0] = w;
    out[1] = x;
    out[2] = y;
    out[3] = z;
}

void QuatConjugate(const float* q, float* out)
{
    out[0] = q[0];
    out[1] = -q[1];
    out[2] = -q[2];
    out[3] = -q[3];
}

void PointRow(tPhysJointExtInfo* info, int32_t row, const float* dir, const float* c1, const float* c2)
{
    const int32_t k = row * info->m_nRowSkip;
    float* l1 = info->m_pJ1Lin + k;
    float* a1 = info->m_pJ1Ang + k;
    for (int i = 0; i < 3; i++)
        l1[i] = dir[i];
    Cross(c1, dir, a1);
    if (c2) {
        float* l2 = info->m_pJ2Lin + k;
        float* a2 = info->m_pJ2Ang + k;
        Cross(c2, dir, a2);
        for (int i = 0; i < 3; i++) {
            l2[i] = -dir[i];
            a2[i] = -a2[i];
        }
    }
}

void AngularRow(tPhysJointExtInfo* info, int32_t row, const float* axis, bool body2)
{
    const int32_t k = row * info->m_nRowSkip;
    for (int i = 0; i < 3; i++)
        info->m_pJ1Ang[k + i] = axis[i];
    if (body2)
        for (int i = 0; i < 3; i++)
            info->m_pJ2Ang[k + i] = -axis[i];
}

bool HasBytes(cStream* stream, int bytes)
{
    return StreamBytesLeft(stream) >= bytes;
}

} // namespace physjoint
