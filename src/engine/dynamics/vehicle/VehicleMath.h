#pragma once
// The vehicle's small vector helpers: a body's orientation rows are its right, up and
// forward axes, and body vectors turn into the world as v times those rows.

#include "engine/core/math/Matrix.h"
#include "engine/core/math/Vector.h"

namespace vehicle {

inline tVect3 Row(const float* m, int k)
{
    return tVect3(m[3 * k], m[3 * k + 1], m[3 * k + 2]);
}

inline tVect3 Turned(const tVect3& v, const float* m)
{
    tVect3 out;
    VecMulMat33To(&out, &v, m);
    return out;
}

} // namespace vehicle
