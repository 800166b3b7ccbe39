/*
 * Out-of-line helpers for the joints: normalising, quaternion arithmetic and the byte check behind
 * LoadWhole. They work on the caller's arrays and keep no state between calls.
 */
#include "engine/dynamics/joints/JointRows.h"

#include <cmath>

#include "engine/core/io/StreamIO.h"
#include "engine/dynamics/joints/PhysJoint.h"
#include "engine/dynamics/world/PhysObject.h"

namespace physjoint {

void Normalise(const float* v, float* out)
{
    // On equal magnitudes x wins over y and z, y over z.
    float q[3] = { 1.0f, 0.0f, 0.0f };
    // Dividing by the largest magnitude keeps both ratios within -1..1, so the root stays between
    // 1 and sqrt(3). For (0, 3, -4), big is 2, a is 0, b is 0.75 and s is 0.8, which gives (0,
    // 0.6, -0.8).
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
    // All four parts are computed before the first store, so out may be a or b.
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

bool HasBytes(cStream* stream, int bytes)
{
    // An exact fit passes.
    return StreamBytesLeft(stream) >= bytes;
}

} // namespace physjoint
