/*
 * Stateless helpers that write only through the pointers they are given, so each can be called on
 * its own and in any order.
 */
#include "engine/dynamics/solver/SolverGeometry.h"

#include <cmath>

namespace {

constexpr float kFourThirdsPi = 4.1887903f;
constexpr float kPi = 3.1415927f;

} // namespace

void PlaneSpace(const float* n, float* p, float* q)
{
    // Build p in the plane of the two largest components, where it cannot vanish.
    if (std::fabs(n[2]) > 0.70710677f) {
        // For a unit n this branch keeps a above 0.5, so the division is well defined; q is n x p,
        // and n = (0, 0, 1) gives p = (0, -1, 0), q = (1, 0, 0).
        const float a = n[1] * n[1] + n[2] * n[2];
        const float k = 1.0f / std::sqrt(a);
        p[0] = 0.0f;
        p[1] = -n[2] * k;
        p[2] = n[1] * k;
        q[0] = a * k;
        q[1] = -n[0] * p[2];
        q[2] = n[0] * p[1];
    } else {
        const float a = n[0] * n[0] + n[1] * n[1];
        const float k = 1.0f / std::sqrt(a);
        p[0] = -n[1] * k;
        p[1] = n[0] * k;
        p[2] = 0.0f;
        q[0] = -n[2] * p[1];
        q[1] = n[2] * p[0];
        q[2] = a * k;
    }
}

float ComputeBoxVolume(float x, float y, float z)
{
    return x * y * z;
}

float ComputeSphereVolume(float r)
{
    return r * r * r * kFourThirdsPi;
}

float ComputeCylinderVolume(float r, float l)
{
    return (r * kFourThirdsPi + l * kPi) * r * r;
}

void ScaleMatrixColumns(const float* v, float* M)
{
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            M[i * 3 + j] *= v[j];
}
