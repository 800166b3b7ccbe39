#pragma once
// A vector compared component by component within a tolerance, named in the failure.

#include <gtest/gtest.h>

#include "engine/core/math/Vector.h"

namespace test {

inline void ExpectNear(const tVect3& got, const tVect3& want, const char* what, float tolerance = 1e-3f)
{
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

// The same against (x, y, z) within 1e-5.
inline void ExpectVect(const tVect3& got, float x, float y, float z, const char* what)
{
    ExpectNear(got, tVect3(x, y, z), what, 1e-5f);
}

} // namespace test
