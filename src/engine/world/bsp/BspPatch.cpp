// The curved patches: their surfaces rebuilt for a set of grid columns, and
// the errors of their columns.

#include <array>
#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/front/RenderCamera.h"
#include "engine/world/bsp/BspTree.h"

namespace {

// Builds the caps and strips of curved patches from a chosen subset of their grid columns.
// LinkPatches checks the loaded arrays, shares them out among the patches and builds each patch
// once at full detail. PreparePatchLod then turns column errors into squared distances, and
// UpdatePatchLod compares these with the camera's distance and passes a column mask to
// SetPatchColumns. PreparePatchLod has to run before UpdatePatchLod and again after the factor
// changes, which g_bPatchLodRecompute records. Index tables are shared by all patches, so a
// rebuild writes only vertices and counts.
constexpr int kFan = 16;

// The shared index tables of patch surfaces: two fans and two strips of 16 triangles each.
struct tPatchIndexes
{
    // A 17-point row has 16 gaps, and each adds one triangle to a fan and two to a strip, so 48
    // and 96 indexes. A row with fewer columns uses the front of the same table.
    std::array<uint16_t, 3 * kFan> m_FanA{}, m_FanB{};
    std::array<uint16_t, 6 * kFan> m_StripA{}, m_StripB{};
    constexpr tPatchIndexes()
    {
        for (int i = 0; i < kFan; ++i) {
            const uint16_t n = uint16_t(i);
            // Vertex 0 is the centre of the cap. Tables A and B hold the same triangles with
            // opposite winding.
            const uint16_t fanA[3] = { 0, uint16_t(n + 1), uint16_t(n + 2) };
            const uint16_t fanB[3] = { 0, uint16_t(n + 2), uint16_t(n + 1) };
            // Even vertices lie on the upper row and odd ones on the lower. Gap 0 lies between 0,
            // 1 and 2, 3, and strip A covers it with 0 2 3 and 3 1 0.
            const uint16_t a = uint16_t(2 * n), b = uint16_t(2 * n + 1);
            const uint16_t c = uint16_t(2 * n + 2), d = uint16_t(2 * n + 3);
            const uint16_t stripA[6] = { a, c, d, d, b, a };
            const uint16_t stripB[6] = { a, b, d, d, c, a };
            for (int k = 0; k < 3; ++k) {
                m_FanA[3 * i + k] = fanA[k];
                m_FanB[3 * i + k] = fanB[k];
            }
            for (int k = 0; k < 6; ++k) {
                m_StripA[6 * i + k] = stripA[k];
                m_StripB[6 * i + k] = stripB[k];
            }
        }
    }
};
constexpr tPatchIndexes kIndexes;

// The columns a column k of a 17-point row is measured against, by halving.
constexpr int kReference[16][2] = { { 0, 0 },   { 0, 2 },   { 0, 4 },   { 2, 4 },   { 0, 8 },  { 4, 6 },
                                    { 4, 8 },   { 6, 8 },   { 0, 16 },  { 8, 10 },  { 8, 12 }, { 10, 12 },
                                    { 8, 16 },  { 12, 14 }, { 12, 16 }, { 14, 16 } };

tVect3 Sub(const tVect3& a, const tVect3& b)
{
    return tVect3(a.x - b.x, a.y - b.y, a.z - b.z);
}

float Dot(const tVect3& a, const tVect3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

tVect3 Cross(const tVect3& a, const tVect3& b)
{
    return tVect3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

tBspVertex Vertex(const tVect3& pos, const tBspPatchAttr& attr)
{
    tBspVertex v;
    v.m_vPos = pos;
    // The factors are 1/127 for normals, 1/1024 for texture and 1/65535 for lightmap coordinates:
    // 127 gives 1, 2048 gives 2 and 65535 gives 1.
    v.m_vNormal = tVect3(attr.m_anNormal[0] * 0.007874016f, attr.m_anNormal[1] * 0.007874016f,
                         attr.m_anNormal[2] * 0.007874016f);
    v.m_fU = attr.m_wU * 0.0009765625f;
    v.m_fV = attr.m_wV * 0.0009765625f;
    v.m_fLU = attr.m_wLU * 1.5259022e-5f;
    v.m_fLV = attr.m_wLV * 1.5259022e-5f;
    return v;
}

void Grow(tAABB& box, const tVect3& p)
{
    for (int i = 0; i < 3; ++i) {
        box.min[i] = std::fmin(box.min[i], p[i]);
        box.max[i] = std::fmax(box.max[i], p[i]);
    }
}

} // namespace

// The squared distance of a column's points from the line through its two reference columns, worst
// row taken. References (0, 0, 0) and (2, 0, 0) with a point (1, 1, 0) give a cross product of
// length 2, so 4 / 4 = 1.
float PatchColumnError(const tBspBezier& patch, int column)
{
    const int width = patch.m_wWidth;
    // The end columns are always kept and have no error. The limit of 16 keeps the lookup inside
    // the table.
    if (column < 1 || column > width - 2 || column >= 16 || !patch.m_pPoints)
        return 0.0f;
    const int ia = kReference[column][0];
    const int ib = kReference[column][1];
    // A row narrower than the halving order has no reference column there.
    if (ib >= width)
        return 0.0f;
    float worst = 0.0f;
    for (int row = 0; row <= patch.m_nNumStrips; ++row) {
        const tVect3* points = patch.m_pPoints + size_t(row) * size_t(width);
        const tVect3 ab = Sub(points[ia], points[ib]);
        const float length = Dot(ab, ab);
        // Coincident reference points define no line, and dividing by their length would fail.
        if (length == 0.0f)
            continue;
        const tVect3 cross = Cross(Sub(points[ia], points[column]), ab);
        worst = std::fmax(worst, Dot(cross, cross) / length);
    }
    return worst;
}

float cBspTree::GetMaxPatchError() const
{
    float worst = 0.0f;
    // Only the middle column is measured, column 8 of 17 for example. A two-point patch adds 0.
    for (const tBspBezier& patch : m_Beziers)
        worst = std::fmax(worst, PatchColumnError(patch, patch.m_wWidth / 2));
    return std::sqrt(worst);
}

// All rows use the same columns, so neighbouring strips and caps meet without gaps. Keeping
// columns 0, 2 and 4 of a 5-point row gives a cap 4 vertices and 6 indexes, and a strip 6 and 12.
void cBspTree::SetPatchColumns(tBspBezier& patch, uint32_t mask)
{
    const int width = patch.m_wWidth;
    if (width < 2 || width > BSP_PATCH_MAX_WIDTH || !patch.m_pPoints)
        return;
    // Forcing both ends in leaves at least two columns, so each part has at least one gap to fill.
    mask |= 1u | (1u << (width - 1));
    // An unchanged mask leaves the vertices alone, along with the light frame offset already added
    // to them.
    if (mask == patch.m_dwMask)
        return;
    patch.m_dwMask = mask;
    int columns[BSP_PATCH_MAX_WIDTH];
    int n = 0;
    for (int k = 0; k < width; ++k)
        if (mask & (1u << k))
            columns[n++] = k;

    const bool reversed = patch.m_dwFlags & 0x1;
    const int rows = patch.m_nNumStrips + 1;
    for (int c = 0; c < 2; ++c) {
        const tBspPatchPart& cap = patch.m_aCaps[c];
        if (!cap.m_pAttrs)
            continue;
        tBspSurf& surf = m_Surfs[cap.m_nSurf];
        surf.m_nNumVerts = n + 1;
        surf.m_wNumIndexes = uint16_t(3 * (n - 1));
        surf.m_dwFlags |= BSP_SURF_BUILT;
        // The two caps take tables of opposite winding, and flag bit 0 swaps both. The tables are
        // static and constant, so a surface must not free or change them.
        surf.m_pIndexes = (c == 0) != reversed ? kIndexes.m_FanB.data() : kIndexes.m_FanA.data();
        const tVect3* row = patch.m_pPoints + size_t(c == 0 ? 0 : rows - 1) * size_t(width);
        // Attribute 0 belongs to the centre, which puts grid column k at 1 + k. Attributes go by
        // grid column, vertices by packed position j.
        surf.m_pVerts[0] = Vertex(patch.m_avCapCentre[c], cap.m_pAttrs[0]);
        for (int j = 0; j < n; ++j)
            surf.m_pVerts[1 + j] = Vertex(row[columns[j]], cap.m_pAttrs[1 + columns[j]]);
    }
    for (int r = 0; r < patch.m_nNumStrips; ++r) {
        const tBspPatchPart& strip = patch.m_pStrips[r];
        tBspSurf& surf = m_Surfs[strip.m_nSurf];
        surf.m_nNumVerts = 2 * n;
        surf.m_wNumIndexes = uint16_t(6 * n - 6);
        surf.m_dwFlags |= BSP_SURF_BUILT;
        surf.m_pIndexes = reversed ? kIndexes.m_StripB.data() : kIndexes.m_StripA.data();
        const tVect3* upper = patch.m_pPoints + size_t(r) * size_t(width);
        const tVect3* lower = upper + width;
        for (int j = 0; j < n; ++j) {
            const int k = columns[j];
            // Attributes are interleaved like the vertices, upper row at 2k and lower at 2k + 1.
            surf.m_pVerts[2 * j] = Vertex(upper[k], strip.m_pAttrs[2 * k]);
            surf.m_pVerts[2 * j + 1] = Vertex(lower[k], strip.m_pAttrs[2 * k + 1]);
        }
    }

    // Rebuilt vertices point into the light frame in use.
    if (m_nLightmaps <= 0 || m_LightSamples.empty())
        return;
    // Each rebuild writes the stored lightmap coordinates afresh, so the step from the first
    // sample to the current frame has to be added again. Surfaces without frames, or with samples
    // out of range, keep the stored ones.
    auto shift = [&](int32_t index) {
        if (index < 0 || size_t(index) >= m_SurfInfos.size())
            return;
        const tBspSurfInfo& info = m_SurfInfos[index];
        const int64_t first = info.m_nLightSample;
        const int64_t current = first + info.m_bCurFrame;
        if (!info.m_wLightFrames || first < 0 || current >= int64_t(m_LightSamples.size()))
            return;
        const float du = m_LightSamples[current].m_fU - m_LightSamples[first].m_fU;
        const float dv = m_LightSamples[current].m_fV - m_LightSamples[first].m_fV;
        tBspSurf& surf = m_Surfs[index];
        for (int i = 0; i < surf.m_nNumVerts; ++i) {
            surf.m_pVerts[i].m_fLU += du;
            surf.m_pVerts[i].m_fLV += dv;
        }
    };
    for (const tBspPatchPart& cap : patch.m_aCaps)
        if (cap.m_pAttrs)
            shift(cap.m_nSurf);
    for (int r = 0; r < patch.m_nNumStrips; ++r)
        shift(patch.m_pStrips[r].m_nSurf);
}

// The first pass adds up what the patches need; the second turns the same counters into running
// offsets and hands out the runs in the same order. Patches and surfaces then point into these
// vectors, so none of them may be resized afterwards.
bool cBspTree::LinkPatches()
{
    guard(cBspTree::LinkPatches);
    size_t strips = 0, attrs = 0, points = 0, errors = 0, verts = 0;
    for (const tBspBezier& patch : m_Beziers) {
        const size_t width = patch.m_wWidth;
        const size_t caps = (patch.m_aCaps[0].m_dwStored ? 1 : 0) + (patch.m_aCaps[1].m_dwStored ? 1 : 0);
        strips += size_t(patch.m_nNumStrips);
        attrs += caps * (width + 1) + size_t(patch.m_nNumStrips) * 2 * width;
        points += (size_t(patch.m_nNumStrips) + 1) * width;
        // A width below 2 wraps this unsigned sum, but CheckPatches refuses such a patch before
        // the total is used.
        errors += width - 2;
        verts += caps * (width + 1) + size_t(patch.m_nNumStrips) * 2 * width;
    }
    std::string why;
    if (m_PatchStrips.size() != strips || m_PatchAttrs.size() != attrs || m_PatchPoints.size() != points
        || !CheckPatches(why))
        return false;
    m_PatchErrors.assign(errors, 0);
    // Sized for full width, so any later choice of columns fits without new storage.
    m_PatchVerts.assign(verts, tBspVertex{});

    // What the surfaces chunk stored for the patches' surfaces is superseded.
    for (const tBspBezier& patch : m_Beziers)
        for (int s = 0; s < patch.m_wNumSurfs; ++s) {
            m_Surfs[patch.m_nFirstSurf + s].m_nNumVerts = 0;
            m_Surfs[patch.m_nFirstSurf + s].m_wNumIndexes = 0;
        }
    strips = attrs = points = errors = verts = 0;
    for (tBspBezier& patch : m_Beziers) {
        const size_t width = patch.m_wWidth;
        patch.m_pStrips = patch.m_nNumStrips ? m_PatchStrips.data() + strips : nullptr;
        strips += size_t(patch.m_nNumStrips);
        auto part = [&](tBspPatchPart& p, size_t attrCount) {
            p.m_pAttrs = m_PatchAttrs.data() + attrs;
            attrs += attrCount;
            m_Surfs[p.m_nSurf].m_pVerts = m_PatchVerts.data() + verts;
            verts += attrCount;
        };
        for (tBspPatchPart& cap : patch.m_aCaps) {
            // A null m_pAttrs tells SetPatchColumns and the bounds pass that the cap does not
            // exist.
            cap.m_pAttrs = nullptr;
            if (cap.m_dwStored)
                part(cap, width + 1);
        }
        for (int r = 0; r < patch.m_nNumStrips; ++r)
            part(patch.m_pStrips[r], 2 * width);
        patch.m_pPoints = m_PatchPoints.data() + points;
        points += (size_t(patch.m_nNumStrips) + 1) * width;
        patch.m_pErrors = width > 2 ? m_PatchErrors.data() + errors : nullptr;
        errors += width - 2;
    }

    for (tBspBezier& patch : m_Beziers) {
        // A built mask has bit 0 set, so 0 cannot match and the build is forced.
        patch.m_dwMask = 0;
        SetPatchColumns(patch, 0xFFFFFFFFu);
        // The box starts inverted so that the first point sets both corners.
        tAABB bounds(9999999.0f, 9999999.0f, 9999999.0f, -9999999.0f, -9999999.0f, -9999999.0f);
        auto bound = [&](int32_t index) {
            tBspSurf& surf = m_Surfs[index];
            tAABB box(9999999.0f, 9999999.0f, 9999999.0f, -9999999.0f, -9999999.0f, -9999999.0f);
            for (int i = 0; i < surf.m_nNumVerts; ++i)
                Grow(box, surf.m_pVerts[i].m_vPos);
            // The margin gives flat surfaces some thickness: points all at z = 10 give 9.5 to
            // 10.5. The box is taken at full detail, so it also holds every smaller choice of
            // columns.
            box = tAABB(box.min.x - 0.5f, box.min.y - 0.5f, box.min.z - 0.5f, box.max.x + 0.5f, box.max.y + 0.5f,
                        box.max.z + 0.5f);
            surf.m_Bounds = box;
            Grow(bounds, box.min);
            Grow(bounds, box.max);
        };
        for (const tBspPatchPart& cap : patch.m_aCaps)
            if (cap.m_pAttrs)
                bound(cap.m_nSurf);
        for (int r = 0; r < patch.m_nNumStrips; ++r)
            bound(patch.m_pStrips[r].m_nSurf);
        patch.m_Bounds = bounds;
    }
    return true;
    unguard;
}

// Strips are counted on across the patches, in the order in which LinkPatches hands them out. why
// is written only on failure.
bool cBspTree::CheckPatches(std::string& why) const
{
    std::vector<bool> used(m_Surfs.size(), false);
    size_t strip = 0;
    for (size_t i = 0; i < m_Beziers.size(); ++i) {
        const tBspBezier& patch = m_Beziers[i];
        const std::string name = "patch " + std::to_string(i);
        if (patch.m_wWidth < 2 || patch.m_wWidth > BSP_PATCH_MAX_WIDTH) {
            why = name + ": a width of " + std::to_string(patch.m_wWidth) + " points, not 2 to 17";
            return false;
        }
        if (patch.m_nNumStrips < 0 || patch.m_nFirstSurf < 0
            || int64_t(patch.m_nFirstSurf) + patch.m_wNumSurfs > int64_t(m_Surfs.size())) {
            why = name + ": surfaces " + std::to_string(patch.m_nFirstSurf) + " + " + std::to_string(patch.m_wNumSurfs)
                  + " pass the " + std::to_string(m_Surfs.size()) + " surfaces";
            return false;
        }
        auto own = [&](int32_t surf, const char* part) {
            if (surf < patch.m_nFirstSurf || surf >= patch.m_nFirstSurf + patch.m_wNumSurfs) {
                why = name + ": its " + part + " names surface " + std::to_string(surf) + ", outside its own";
                return false;
            }
            // A surface has a single vertex array, so two parts naming it would overwrite each
            // other.
            if (used[surf]) {
                why = name + ": its " + part + " names surface " + std::to_string(surf) + ", which another part builds";
                return false;
            }
            used[surf] = true;
            return true;
        };
        for (const tBspPatchPart& cap : patch.m_aCaps)
            if (cap.m_dwStored && !own(cap.m_nSurf, "cap"))
                return false;
        // strip cannot exceed the array's size here, so the unsigned subtraction does not wrap.
        if (size_t(patch.m_nNumStrips) > m_PatchStrips.size() - strip) {
            why = name + ": its strips pass the " + std::to_string(m_PatchStrips.size()) + " strips";
            return false;
        }
        for (int r = 0; r < patch.m_nNumStrips; ++r)
            if (!own(m_PatchStrips[strip++].m_nSurf, "strip"))
                return false;
    }
    return true;
}

float g_fPatchLodFactor = 1.0f / 480.0f;
int32_t g_nPatchQuality = -1;
int32_t g_bPatchLodRecompute = 1;

void SetPatchQuality(int level)
{
    // The starting value -1 equals no level from 0 to 3, so the first such choice gets through.
    // The test comes before the clamp: a level of 5 is applied as 3 each time.
    if (level == g_nPatchQuality)
        return;
    level = level < 0 ? 0 : level > 3 ? 3 : level;
    g_nPatchQuality = level;
    SetPatchLodFactor(1.0f / kPatchQualityDistances[level]);
}

// A larger factor shortens the distances, so columns are dropped nearer to the camera. Nothing
// changes until PreparePatchLod runs.
void SetPatchLodFactor(float factor)
{
    g_fPatchLodFactor = factor;
    g_bPatchLodRecompute = 1;
}

void cBspTree::PreparePatchLod()
{
    constexpr float kDegToRad = 0.017453292f;
    // The field of view enters the table only here, so a change to it also needs a new run.
    const float t = std::tan(CurrentCamera().m_fFov * 0.375f * kDegToRad);
    for (int i = 0; i < 256; ++i) {
        // A field of view of 120 degrees makes t 1; a squared error of 4 at factor 1/480 then
        // gives 2 * 240 = 480, kept as 230400.
        const float d = std::sqrt(m_afPatchErrors[i]) / (2.0f * g_fPatchLodFactor) / t;
        m_afPatchDistances[i] = d * d;
    }
    for (tBspBezier& patch : m_Beziers) {
        // No distance falls in a range from 1 to -1, so each patch chooses its columns anew.
        patch.m_fValidLow = 1.0f;
        patch.m_fValidHigh = -1.0f;
    }
    g_bPatchLodRecompute = 0;
}

void cBspTree::UpdatePatchLod(tBspBezier& patch, const tVect3& camera)
{
    // Squared distance from the camera to the box, 0 inside it. On one axis, a camera at 10 and a
    // box from 2 to 6 give 6 - 2 = 4, which adds 16.
    float d2 = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const float centre = (patch.m_Bounds.min[axis] + patch.m_Bounds.max[axis]) * 0.5f;
        const float half = (patch.m_Bounds.max[axis] - patch.m_Bounds.min[axis]) * 0.5f;
        const float beyond = std::fabs(camera[axis] - centre) - half;
        if (beyond > 0.0f)
            d2 += beyond * beyond;
    }
    // No column's threshold lies between the two limits, so the choice would come out the same.
    if (patch.m_fValidLow <= d2 && d2 <= patch.m_fValidHigh)
        return;
    float low = 0.0f, high = 9999999.0f;
    uint32_t mask = 1u | (1u << (patch.m_wWidth - 1));
    // A two-point row does not enter the loop, so its null m_pErrors is not read.
    for (int k = 1; k + 1 < patch.m_wWidth; ++k) {
        // The limits close in on the nearest thresholds: with 100, 400 and 900 and a d2 of 500,
        // only the third column is kept and the range becomes 400 to 900.
        const float threshold = m_afPatchDistances[patch.m_pErrors[k - 1]];
        if (d2 < threshold) {
            mask |= 1u << k;
            high = std::fmin(high, threshold);
        } else {
            low = std::fmax(low, threshold);
        }
    }
    patch.m_fValidLow = low;
    patch.m_fValidHigh = high;
    SetPatchColumns(patch, mask);
}
