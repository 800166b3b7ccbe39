// The water level, random choices and the box of ModHelpers.h.

#include <cmath>

#include "engine/core/math/OOBB.h"
#include "engine/core/math/Vector.h"
#include "engine/core/system/Random.h"
#include "engine/world/bsp/BspTree.h"
#include "game/base/module/ModHelpers.h"

namespace {

constexpr float RANDOM_TOP = 32767.0f;

} // namespace

float GetWaterLevel(const tVect3& point, int* inWater)
{
    // Cleared before any test, so every early return reports no water.
    if (inWater)
        *inWater = 0;
    if (!g_pLevel)
        return 0.0f;
    const int leaf = g_pLevel->GetLeaf(point);
    if (leaf < 0 || size_t(leaf) >= g_pLevel->m_Leafs.size())
        return 0.0f;
    // A water leaf ends at the surface: the top of its bounds.
    const tBspLeaf& record = g_pLevel->m_Leafs[size_t(leaf)];
    if (record.m_wContent != CONTENTS_WATER)
        return 0.0f;
    if (inWater)
        *inWater = 1;
    return record.m_Bounds.max.y;
}

int GetRandomChoise(int count, const float* weights)
{
    // The number is drawn before the weights are tested, so a call with null weights still
    // advances the generator.
    const float draw = float(RandomInt()) / RANDOM_TOP;
    if (!weights)
        return count;
    float sum = 0.0f;
    for (int i = 0; i < count; ++i) {
        sum += weights[i];
        // With weights 0.2, 0.5 and 0.3 a draw of 0.6 passes 0.2 and stops at the sum 0.7, giving
        // index 1. A draw of 0 gives index 0 even when its weight is 0.
        if (sum >= draw)
            return i;
    }
    return count;
}

int GetRandomChoise(int n)
{
    // For n = 4, a generator value of 16383 gives 1.9999 and so 1, while 16384 gives 2.
    return int(std::trunc(double(RandomInt()) / double(RANDOM_TOP) * n));
}

void MakeBox(float x, float y, float z, float ex, float ey, float ez, tOOBB* box)
{
    box->m_vPosition = tVect3(x, y, z);
    box->m_vExtents = tVect3(ex, ey, ez);
    box->m_vAxisX = g_vAxisX;
    box->m_vAxisY = g_vAxisY;
    box->m_vAxisZ = g_vAxisZ;
    box->m_fRadius = std::sqrt(ex * ex + ey * ey + ez * ez);
    // Runs last because it works from the fields set above.
    TransformBox(box);
}
