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

} // namespace test
