#pragma once
// Contact records for the body tests, every byte not given zero.

#include <cstring>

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

} // namespace test
