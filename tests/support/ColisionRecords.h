#pragma once
// Contact records for the body tests, every byte not given zero, and a vector check.

#include <cstring>
#include <gtest/gtest.h>

#include "engine/physics/body/ColisionData.h"

namespace test {

inline tColisionData ColisionRecord(const tVect3& point, const tVect3& normal, float depth,
                                    const tVect3& refPos = g_vZero)
{
    tColisionData record;
    std::memset(&record, 0, sizeof record);
    record.m_vPoint = point;
    record.m_vRefPos = refPos;
    record.m_vNormal = normal;
    record.m_fDepth = depth;
    return record;
}

inline void ExpectNear(const tVect3& v, const tVect3& want, const char* what, float tolerance = 1e-5f)
{
    EXPECT_NEAR(v.x, want.x, tolerance) << what;
    EXPECT_NEAR(v.y, want.y, tolerance) << what;
    EXPECT_NEAR(v.z, want.z, tolerance) << what;
}

} // namespace test
