/*
 * Blends Euler angles and measures the angle between two vectors, both in degrees.
 */
#include "engine/core/math/Vector.h"

tVect3* LerpEulerDeg(tVect3* out, const tVect3* a, const tVect3* b, float t)
{
    for (int axis = 0; axis < 3; ++axis) {
        float d = (*b)[axis] - (*a)[axis];
        // From 350 to 10, d goes from -340 to 20, so t = 0.5 gives 360, not 180.
        if (d > 180.0f)
            d -= 360.0f;
        else if (d < -180.0f)
            d += 360.0f;
        (*out)[axis] = (*a)[axis] + d * t;
    }
    return out;
}

float GetAngleAroundAxis(const tVect3* a, const tVect3* b, const tVect3* n)
{
    tVect3 ua = *a, ub = *b, un = *n;
    VecNormalize(&ua);
    VecNormalize(&ub);
    VecNormalize(&un);
    tVect3 cross;
    VecCross(&cross, &ua, &ub);
    // The sign of the triple product is not used: callers only tell -1 from an angle.
    if (VecDot(&un, &cross) == 0.0f)
        return -1.0f;
    float d = VecDot(&ua, &ub);
    // Rounding can push the dot of unit vectors past 1, where acos yields NaN.
    if (FAbs(d) > 1.0f)
        d = d / FAbs(d);
    return std::acos(d) * RAD2DEG;
}
