#pragma once
// A level plane of terrain at one height, for tests of what asks the ground by
// rays and segments.

#include "engine/terrain/Terrain.h"

namespace test {

class cFlatTerrain : public cColormapTerrain
{
public:
    explicit cFlatTerrain(float h) : m_fHeight(h) {}
    int RayHit(const tVect3* start, const tVect3* end, tRayHit* hit) override
    {
        const float d1 = start->y - m_fHeight, d2 = end->y - m_fHeight;
        if (d1 * d2 > 0.0f || d1 == d2)
            return 0;
        const float t = d1 / (d1 - d2);
        hit->m_vPoint = tVect3(start->x + (end->x - start->x) * t, m_fHeight, start->z + (end->z - start->z) * t);
        hit->m_vNormal = tVect3(0.0f, 1.0f, 0.0f);
        return 1;
    }
    int Point2Point(const tVect3* p1, const tVect3* p2) override
    {
        return (p1->y - m_fHeight) * (p2->y - m_fHeight) > 0.0f ? 1 : 0;
    }

private:
    float m_fHeight;
};

} // namespace test
