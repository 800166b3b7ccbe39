// Distance fading of static models by size class: each model placed from a
// name with the CTB flag falls into one of 256 classes by its size, and each
// class has a far distance (not drawn beyond) and a near one (fading from
// there), as squared integers in tenths of a unit, from the camera's field of view.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Saturate.h"
#include "engine/render/front/RenderCamera.h"
#include "engine/world/bsp/BspTree.h"

namespace {

float s_fCTBScale = 1.0f;
bool s_bClassesDirty = true;
bool s_bDistancesDirty = true;

constexpr float kBaseSize = 0.05f;
constexpr float kMaxSize = 100.0f;
constexpr float kHalfDown = 0.49999988f;
constexpr float kInv255 = 0.003921569f;
constexpr float kDegree = 0.017453292f;
// From here on a squared tenth of the distance leaves 32 bits: the class is never culled.
constexpr double kUnculled = 4634.0;
constexpr int32_t kFarAway = 0x7FFFFFFF;

// The model's size for its class; limited is the first pass's.
float ModelSize(const tBspStaticModel& model, const tBspModelName& name, bool limited)
{
    const tVect3 extent(model.m_Bounds.max.x - model.m_Bounds.min.x, model.m_Bounds.max.y - model.m_Bounds.min.y,
                        model.m_Bounds.max.z - model.m_Bounds.min.z);
    const float e = std::max(extent.x, std::max(extent.y, extent.z));
    const float s = kBaseSize / (s_fCTBScale * name.m_fCTBSize) * e;
    return limited ? std::min(s, kMaxSize) : s;
}

int32_t RoundToInt(float value)
{
    return SaturateToInt32(std::nearbyint(double(value)));
}

// (10 d)^2 truncated, for a distance short of kUnculled; NaN and beyond give kFarAway.
int32_t SquaredTenths(double d)
{
    if (!(std::fabs(d) < kUnculled))
        return kFarAway;
    return int32_t(std::trunc((10.0 * d) * (10.0 * d)));
}

} // namespace

void cBspTree::SetCTBSize(const char* name, float size)
{
    guard(cBspTree::SetCTBSize);
    for (tBspModelName& entry : m_ModelNames) {
        if (!name || strcasecmp(entry.m_szName, name) != 0)
            continue;
        entry.m_fCTBSize = std::fabs(size);
        if (size > 0.0f)
            entry.m_dwFlags |= BSP_NAME_CTB;
        else if (size < 0.0f)
            entry.m_dwFlags |= BSP_NAME_CTB | BSP_NAME_FADE_IN;
        else
            entry.m_dwFlags &= ~BSP_NAME_CTB;
        s_bClassesDirty = true;
        return;
    }
    Printf(CH_BSP, "could not set ctb size for %s !\n", name ? name : "");
    unguard;
}

void cBspTree::SetCTBScale(float scale)
{
    s_fCTBScale = scale;
    s_bClassesDirty = s_bDistancesDirty = true;
}

bool cBspTree::CTBClassesDirty()
{
    return s_bClassesDirty;
}

bool cBspTree::CTBDistancesDirty()
{
    return s_bDistancesDirty;
}

void cBspTree::MarkCTBDistancesDirty()
{
    s_bDistancesDirty = true;
}

void cBspTree::ResetCTB()
{
    s_bClassesDirty = s_bDistancesDirty = true;
}

void cBspTree::UpdateCTBClasses()
{
    guard(cBspTree::UpdateCTBClasses);
    if (!s_bClassesDirty)
        return;
    const float k = 0.1f / m_fScale;
    float lo = 1.0e9f, hi = -1.0e9f;
    for (tBspStaticModel& model : m_StaticModels) {
        const tBspModelName& name = m_ModelNames[model.m_bName];
        if (!(name.m_dwFlags & BSP_NAME_CTB))
            continue;
        // This pass only ever sets the model's bits: a model classed once stays classed.
        model.m_dwFlags |= BSP_MODEL_CTB;
        if (name.m_dwFlags & BSP_NAME_FADE_IN)
            model.m_dwFlags |= BSP_MODEL_FADE_IN;
        const float s = ModelSize(model, name, true);
        lo = std::min(lo, s);
        hi = std::max(hi, s);
        for (int axis = 0; axis < 3; ++axis) {
            const float centre = (model.m_Bounds.min[axis] + model.m_Bounds.max[axis]) / 2;
            model.m_anCTBCentre[axis] = RoundToInt(centre * k - kHalfDown);
        }
        const int64_t ri = RoundToInt(s * k * 0.5f + kHalfDown);
        model.m_nCTBNegRadius2 = int32_t(std::max<int64_t>(-ri * ri, INT32_MIN));
    }
    for (int i = 0; i < 256; ++i) {
        const float f = float(i) * kInv255;
        m_afCTBSizes[i] = lo + (hi - lo) * (f * f * f);
    }
    for (tBspStaticModel& model : m_StaticModels) {
        if (!(model.m_dwFlags & BSP_MODEL_CTB))
            continue;
        const float s = ModelSize(model, m_ModelNames[model.m_bName], false);
        int low = 0, high = 255, found = -1;
        while (low < high - 1) {
            const int mid = (low + high) / 2;
            if (s < m_afCTBSizes[mid]) {
                high = mid;
            } else if (s == m_afCTBSizes[mid]) {
                found = mid;
                break;
            } else {
                low = mid;
            }
        }
        if (found < 0)
            found = s >= m_afCTBSizes[high] ? high : low;
        model.m_bCTBClass = uint8_t(found);
    }
    s_bDistancesDirty = true;
    s_bClassesDirty = false;
    unguard;
}

void cBspTree::UpdateCTBDistances()
{
    guard(cBspTree::UpdateCTBDistances);
    if (!s_bDistancesDirty)
        return;
    const float a = std::tan(CurrentCamera().m_fFov * 0.375f * kDegree);
    for (int i = 0; i < 256; ++i) {
        const float d = m_afCTBSizes[i] * 10.0f / a;
        float n = d - m_fScale * 2000.0f;
        if (n < 0.0f)
            n = 0.0f;
        m_aCTBDistances[i].m_nFar = SquaredTenths(d);
        m_aCTBDistances[i].m_nNear = SquaredTenths(n);
    }
    s_bDistancesDirty = false;
    unguard;
}
