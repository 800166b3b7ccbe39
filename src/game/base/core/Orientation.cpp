/*
 * Turns a direction into a rotation and reads that rotation back as angles. GetOrientationMat
 * builds the axes by cross products; GetOrientationAngle calls it, takes pitch and yaw from the
 * forward row, then undoes both on the up row to find the roll.
 */
#include "game/base/core/Orientation.h"

#include <cmath>

#include "engine/core/math/Vector.h"

namespace {

constexpr float kRadToDeg = 57.2957763671875f;

float Length(float x, float y, float z)
{
    return std::sqrt(x * x + y * y + z * z);
}

} // namespace

void GetOrientationMat(const tVect3* direction, float* matrix)
{
    float f[3] = { direction->x, direction->y, direction->z };
    if (const float length = Length(f[0], f[1], f[2]); length != 0.0f)
        for (float& c : f)
            c /= length;
    // World up (0, 1, 0) crossed with forward. For a vertical direction the result is zero and is
    // left undivided; direction (1, 0, 0) gives right (0, 0, -1) and up (0, 1, 0).
    float r[3] = { f[2], 0.0f, -f[0] };
    if (const float length = Length(r[0], r[1], r[2]); length != 0.0f)
        for (float& c : r)
            c /= length;
    const float u[3] = { f[1] * r[2] - f[2] * r[1], f[2] * r[0] - f[0] * r[2], f[0] * r[1] - f[1] * r[0] };
    for (int i = 0; i < 3; ++i) {
        matrix[i] = r[i];
        matrix[3 + i] = u[i];
        matrix[6 + i] = f[i];
    }
}

void GetOrientationAngle(const tVect3* direction, float* angles)
{
    tVect3 d = *direction;
    // Keeps l, the divisor further down, from being zero.
    if (Length(d.x, d.y, d.z) == 0.0f)
        d = tVect3(0.0f, 0.0f, 1.0f);
    float m[9];
    GetOrientationMat(&d, m);
    const float* up = m + 3;
    const float* forward = m + 6;
    const float h = std::sqrt(forward[0] * forward[0] + forward[2] * forward[2]);
    const float l = Length(forward[0], forward[1], forward[2]);
    float sy = 0.0f, cy = 1.0f;
    // Without a horizontal part the yaw stays 0: (0, 1, 0) gives pitch -90, while (1, 0, 0) gives
    // yaw 90.
    if (h != 0.0f) {
        sy = -forward[0] / h;
        cy = forward[2] / h;
    }
    const float cp = h / l, sp = forward[1] / l;
    // The up row turned back by the yaw and the pitch leaves the roll.
    const float q[3][3] = { { cy, sp * sy, -(cp * sy) }, { 0.0f, cp, sp }, { sy, -(sp * cy), cp * cy } };
    const float ux = up[0] * q[0][0] + up[1] * q[1][0] + up[2] * q[2][0];
    const float uy = up[0] * q[0][1] + up[1] * q[1][1] + up[2] * q[2][1];
    angles[0] = std::atan2(-sp, cp) * kRadToDeg;
    angles[1] = std::atan2(-sy, cy) * kRadToDeg;
    angles[2] = std::atan2(-ux, uy) * kRadToDeg;
}
