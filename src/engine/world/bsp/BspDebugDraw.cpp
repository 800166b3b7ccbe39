// The level's debug drawing: the debug pass that ends every view (bounds,
// invisible brushes, zones, portals, false-colour views and the debug lists),
// the side polygons of invisible brushes, the per-leaf visible-triangle counts
// and the debug lists that code fills for it.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/ModelStatic.h"
#include "engine/render/front/Render.h"
#include "engine/render/front/RenderCamera.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/BspPasses.h"
#include "engine/world/bsp/BspTree.h"
#include "engine/world/bsp/BspVec.h"

// Draws diagnostic geometry for one view of the level through g_pRender. DebugPass is the entry
// point for a view: it reads the debug switches and mode bits and calls the draw methods they
// select, and the false-colour methods find their surfaces through the view's visible leaves and
// its marked-surface set. Two results are built on first use and kept in the tree: the brush side
// polygons that DrawInvBrushes asks for, and the triangle counts that DrawVisCount asks for. The
// Add methods only append records; nothing is drawn until DebugPass reaches the main pass of view
// 0.
int32_t g_nBspVisCountLow = 2000;
int32_t g_nBspVisCountMiddle = 5000;
int32_t g_nBspVisCountHigh = 10000;

namespace {

constexpr int kTriangleList = 4;
// Sizes both the clip buffer in ClipWinding and the fan table in FillPolygons. Clipping a convex
// polygon by one plane adds at most one point net, so a four-point base stays within 32 points
// through 28 cuts.
constexpr int kMaxWinding = 32;
// Compared per axis, not as a distance: two points count as one when x, y and z each differ by no
// more than this.
constexpr float kSameTolerance = 0.001f;
constexpr uint32_t kYellow = 0xFFFFFF00u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kMagenta = 0xFFFF00FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kOrange = 0xFFFF7F00u;
constexpr uint32_t kCyan = 0xFF00FFFFu;
constexpr uint32_t kSideFill = 0x3FFFFF00u;

// Stored without alpha; ZoneColour adds it. The length 22 is repeated as the modulus there, so the
// two must change together.
constexpr uint32_t kZoneColours[22] = { 0x7F7F7F, 0x00007F, 0x007F00, 0x0000FF, 0x007F7F, 0x007FFF, 0x00FF7F, 0x7F0000,
                                        0x00FFFF, 0x7F007F, 0x7F7F00, 0x7F00FF, 0x7FFF00, 0x7F7FFF, 0x7FFF7F, 0x7FFFFF,
                                        0xFF007F, 0xFF7F00, 0xFF7F7F, 0xFFFF00, 0xFF7FFF, 0xFFFF7F };
constexpr uint32_t kInvColours[4] = { 0xFF00FF, 0x00FFFF, 0xFF0000, 0x00FF00 };

uint32_t ZoneColour(size_t index)
{
    // Indexes past the table wrap round: 23 takes entry 1 and gives 0xFF00007F. Two zones or
    // leaves whose indexes differ by 22 therefore look the same.
    return 0xFF000000u | kZoneColours[index % 22];
}

// An invisible brush's colour by its content, without alpha.
uint32_t InvColour(uint32_t contents)
{
    // Tested first, so this bit decides the colour whatever the two bits below say.
    if (contents & 0x400)
        return 0x0000FF;
    // The two content bits form an index from 0 to 3, with 0x200 worth two and 0x100000 worth one.
    // Contents 0x100200 give index 3 and so 0x00FF00.
    return kInvColours[2 * ((contents & 0x200) ? 1 : 0) + ((contents & 0x100000) ? 1 : 0)];
}

using bspvec::Cross;
using bspvec::Dot;

// t runs from 0 at a to 1 at b and is not clamped; ClipWinding passes values in that range.
tVect3 Lerp(const tVect3& a, const tVect3& b, float t)
{
    return bspvec::Add(a, bspvec::Scaled(bspvec::Sub(b, a), t));
}

// The order, three minimums and then three maximums, matters: BaseWindingInBox reads the maximum
// of an axis at axis + 3, and the cull planes' m_abFar values index the same layout.
void BoxOf(const tAABB& bounds, float (&box)[6])
{
    box[0] = bounds.min.x;
    box[1] = bounds.min.y;
    box[2] = bounds.min.z;
    box[3] = bounds.max.x;
    box[4] = bounds.max.y;
    box[5] = bounds.max.z;
}

tAABB Grown(const tAABB& box, float by)
{
    return tAABB(box.min.x - by, box.min.y - by, box.min.z - by, box.max.x + by, box.max.y + by, box.max.z + by);
}

// The winding clipped to the back of the plane (n . p - d <= 0); false when fewer than three points are left.
bool ClipWinding(std::vector<tVect3>& points, const tVect3& normal, float dist)
{
    // The clipped points go to a separate buffer because the loop still reads the old neighbours
    // of each edge, including the first point again for the closing edge.
    tVect3 out[kMaxWinding];
    int kept = 0;
    const size_t count = points.size();
    for (size_t i = 0; i < count && kept < kMaxWinding; ++i) {
        const tVect3& a = points[i];
        const tVect3& b = points[(i + 1) % count];
        const float da = Dot(a, normal) - dist, db = Dot(b, normal) - dist;
        // A point exactly on the plane counts as kept, so a face that only touches a neighbouring
        // plane does not lose its edge.
        if (da <= 0.0f)
            out[kept++] = a;
        // The ends lie on different sides, so da - db cannot be zero. With da = -1 and db = 3, t
        // is -1 / -4 = 0.25, a quarter of the way from a. When one end is exactly on the plane and
        // the other in front, the crossing repeats the kept point; SidePolygon removes such
        // duplicates.
        if ((da <= 0.0f) != (db <= 0.0f) && kept < kMaxWinding)
            out[kept++] = Lerp(a, b, da / (da - db));
    }
    // The caller's points are replaced even when the result is false, so after a failed clip they
    // hold the remnant, not the former polygon.
    points.assign(out, out + kept);
    return kept >= 3;
}

// A side polygon from the box and the brush's planes, the side's own first; empty when it collapses.
std::vector<tVect3> SidePolygon(const tAABB& bounds, const std::vector<const tBspPlane*>& planes, size_t side)
{
    float box[6];
    BoxOf(bounds, box);
    tVect3 base[4];
    // The start is a quad on the side's own plane that spans the box along two axes. It may reach
    // outside the brush; the clipping below trims it to shape.
    BaseWindingInBox(box, *planes[side], base);
    std::vector<tVect3> points(base, base + 4);
    // The side's own plane is left out because the points lie on it, and rounding could put some
    // of them in front and cut them away. The planes must face outwards, since what is behind them
    // is kept.
    for (size_t j = 0; j < planes.size(); ++j)
        if (j != side && !ClipWinding(points, planes[j]->m_vNormal, planes[j]->m_fDist))
            return {};
    // Clipping can leave points that coincide. They are dropped before the normal is taken, since
    // two equal points among the first three would make the cross product zero.
    std::vector<tVect3> distinct;
    for (const tVect3& p : points) {
        const bool same = std::any_of(distinct.begin(), distinct.end(), [&](const tVect3& q) {
            return std::fabs(p.x - q.x) <= kSameTolerance && std::fabs(p.y - q.y) <= kSameTolerance
                   && std::fabs(p.z - q.z) <= kSameTolerance;
        });
        if (!same)
            distinct.push_back(p);
    }
    if (distinct.size() <= 2)
        return {};
    // Puts the points in one consistent order: the cross product of the first edges has to point
    // along the side's plane normal, otherwise the list is reversed.
    const tVect3 normal = Cross(VecDiff(distinct[1], distinct[0]), VecDiff(distinct[2], distinct[0]));
    if (Dot(normal, planes[side]->m_vNormal) <= 0.0f)
        std::reverse(distinct.begin(), distinct.end());
    return distinct;
}

// The modulo closes the loop from the last point back to the first. An empty list draws nothing,
// so a collapsed side from SidePolygon can be passed without a test.
void LineLoop(const std::vector<tVect3>& points, uint32_t colour)
{
    for (size_t i = 0; i < points.size(); ++i)
        g_pRender->DrawLine3D(&points[i], &points[(i + 1) % points.size()], colour);
}

void LineLoop(const tVect3* points, int count, uint32_t colour)
{
    for (int i = 0; i < count; ++i)
        g_pRender->DrawLine3D(&points[i], &points[(i + 1) % count], colour);
}

// The polygons as triangle fans in one colour, through the current shader.
void FillPolygons(const std::vector<std::vector<tVect3>>& sides, uint32_t colour)
{
    // One index table serves polygons of different sizes, because the fan of a smaller polygon is
    // a prefix of the larger one: triangles (0,1,2), (0,2,3) and so on. Five points use the first
    // nine indexes for three triangles. The static initialiser fills it on the first call.
    static uint16_t s_awFan[3 * (kMaxWinding - 2)];
    static const bool made = [] {
        for (int i = 0; i < kMaxWinding - 2; ++i) {
            s_awFan[3 * i] = 0;
            s_awFan[3 * i + 1] = uint16_t(i + 1);
            s_awFan[3 * i + 2] = uint16_t(i + 2);
        }
        return true;
    }();
    (void)made;
    tRenderVertexColor verts[kMaxWinding];
    for (const std::vector<tVect3>& side : sides) {
        // Points past the 32nd are left out, which keeps the writes inside verts and the index
        // count inside the fan table.
        const int count = std::min(int(side.size()), kMaxWinding);
        // Sides that collapsed are stored as empty lists, and count - 2 would be negative for
        // them.
        if (count < 3)
            continue;
        for (int i = 0; i < count; ++i)
            verts[i] = { { side[size_t(i)].x, side[size_t(i)].y, side[size_t(i)].z }, colour, { 0.0f, 0.0f } };
        g_pRender->PushDynamicElements(verts, count, s_awFan, 3 * (count - 2), RENDER_VERTEX_COLOR, kTriangleList,
                                       count - 2, RENDER_FLAG_WORLD_SPACE);
    }
}

// The colour with its red, green and blue scaled by a brightness byte.
uint32_t Shaded(uint32_t colour, uint8_t shade)
{
    // Alpha is carried over unscaled, so shading never changes how transparent a colour is.
    uint32_t out = colour & 0xFF000000u;
    // Handles blue, green and red at shifts 0, 8 and 16. 0xFF00FF00 with a shade of 128 gives 255
    // * 128 / 255 = 128 for green, so 0xFF008000; a shade of 255 leaves the colour unchanged.
    for (int shift = 0; shift <= 16; shift += 8)
        out |= (((colour >> shift) & 0xFF) * shade / 255) << shift;
    return out;
}

// Green at or below the low threshold, red at or above the high, a ramp through the middle one.
uint32_t CountColour(int32_t count)
{
    // The thresholds are writable globals and are read on every call, so a changed value recolours
    // the view without the counts being made again.
    if (count <= g_nBspVisCountLow)
        return 0xFF00FF00u;
    if (count >= g_nBspVisCountHigh)
        return 0xFFFF0000u;
    // Lower ramp, green to yellow: full green with red rising. With the initial thresholds a count
    // of 3500 gives red 255 * 1500 / 3000 = 127, so 0xFF7FFF00. The product is taken in 64 bits
    // because 255 times a large count would not fit in 32.
    if (count <= g_nBspVisCountMiddle) {
        const int32_t span = std::max(1, g_nBspVisCountMiddle - g_nBspVisCountLow);
        const uint32_t red = uint32_t(255 * int64_t(count - g_nBspVisCountLow) / span);
        return 0xFF00FF00u | red << 16;
    }
    // Upper ramp, yellow to red: full red with green falling. A count of 7500 gives 255 - 127 =
    // 128, so 0xFFFF8000. Both ramps meet at yellow at the middle threshold.
    const int32_t span = std::max(1, g_nBspVisCountHigh - g_nBspVisCountMiddle);
    const uint32_t green = 255 - uint32_t(255 * int64_t(count - g_nBspVisCountMiddle) / span);
    return 0xFFFF0000u | green << 8;
}

// Appends to a list that holds at most max records, taking its room on first use.
template <class T>
void AddDynamic(std::vector<T>& list, const T& record, size_t max)
{
    // A full list drops the record silently; callers get no sign of it.
    if (list.size() >= max)
        return;
    // Reserving the maximum at once means push_back never has to reallocate. Emptying the list
    // with clear keeps this capacity, so later frames skip the reserve.
    if (list.capacity() < max)
        list.reserve(max);
    list.push_back(record);
}

// Has no upper limit. When the list is full its room grows by a fixed step instead of by the
// vector's own growth, so little memory stays unused in lists that are filled once and kept.
template <class T>
void AddStatic(std::vector<T>& list, const T& record, size_t step)
{
    if (list.size() == list.capacity())
        list.reserve(list.capacity() + step);
    list.push_back(record);
}

} // namespace

// Finds four points on the plane above the corners of the box's rectangle on the two minor axes,
// by solving the plane equation for the major axis. For normal (0.6, 0, 0.8), distance 8 and major
// axis z, the corner x = 0 gets z = 10 and x = 5 gets z = (8 - 3) / 0.8 = 6.25. The major
// coordinate is not limited to the box.
void BaseWindingInBox(const float* box, const tBspPlane& plane, tVect3 (&corners)[4])
{
    // The remainder folds the type to an axis from 0 to 2. The result is most accurate when this
    // is the normal's largest component, as the solution divides by it.
    const int major = plane.m_wType % 3;
    const int a = (major + 1) % 3, b = (major + 2) % 3;
    const float n = plane.m_vNormal[major];
    const float spans[4][2] = { { box[a], box[b] }, { box[a + 3], box[b] }, { box[a + 3], box[b + 3] },
                                { box[a], box[b + 3] } };
    for (int i = 0; i < 4; ++i) {
        tVect3& c = corners[i];
        c[a] = spans[i][0];
        c[b] = spans[i][1];
        // A zero component cannot be divided by, so the coordinate becomes 0 and the corners then
        // need not lie on the plane.
        c[major] = n != 0.0f ? (plane.m_fDist - plane.m_vNormal[a] * c[a] - plane.m_vNormal[b] * c[b]) / n : 0.0f;
    }
}

// Builds one list of side polygons per brush, in a single vector: the entries of m_InvBrushes
// first, then those of m_Brushes offset by m_InvBrushes.size(). DrawInvBrushes relies on this
// layout. The work is done once and kept until ClearInvBrushesSides is called.
void cBspTree::GenerateInvBrushesSides()
{
    guard(cBspTree::GenerateInvBrushesSides);
    if (m_bInvBrushSides)
        return;
    Printf(CH_BSP, "generating inv brushes sides...\n");
    m_InvBrushSides.assign(m_InvBrushes.size() + m_Brushes.size(), {});
    std::vector<const tBspPlane*> planes;
    // Works on whatever planes currently holds, so the list must be filled for the brush before
    // the call. Polygon i belongs to planes[i].
    auto build = [&](const tAABB& bounds, std::vector<std::vector<tVect3>>& sides) {
        sides.resize(planes.size());
        for (size_t i = 0; i < planes.size(); ++i)
            sides[i] = SidePolygon(bounds, planes, i);
    };
    for (size_t i = 0; i < m_InvBrushes.size(); ++i) {
        const tBspInvBrush& brush = m_InvBrushes[i];
        planes.clear();
        // A plane index out of range is skipped, so such a brush has fewer polygons than
        // m_nNumPlanes and polygon numbers need not match its plane numbers.
        for (int k = 0; k < brush.m_nNumPlanes; ++k)
            if (brush.m_pPlanes[k] < m_Planes.size())
                planes.push_back(&m_Planes[brush.m_pPlanes[k]]);
        build(brush.m_Bounds, m_InvBrushSides[i]);
    }
    for (size_t i = 0; i < m_Brushes.size(); ++i) {
        const tBspBrush& brush = m_Brushes[i];
        planes.clear();
        // One side with a surface index of 0 or more is enough to count the brush as surfaced. Its
        // entry then stays empty, and that is how DrawInvBrushes knows to pass over it.
        bool surfaced = false;
        for (int k = 0; k < brush.m_nNumSides; ++k) {
            const tBspBrushSide& side = m_BrushSides[size_t(brush.m_nFirstSide + k)];
            surfaced |= side.m_nSurf >= 0;
            planes.push_back(&m_Planes[size_t(side.m_nPlane)]);
        }
        if (!surfaced)
            build(brush.m_Bounds, m_InvBrushSides[m_InvBrushes.size() + i]);
    }
    m_bInvBrushSides = true;
    Printf(CH_BSP, "done\n");
    unguard;
}

// Needed whenever brushes, sides or planes change, since the polygons are derived from them. The
// flag has to be reset with the list: if it stayed set, DrawInvBrushes would index an empty
// vector.
void cBspTree::ClearInvBrushesSides()
{
    m_InvBrushSides.clear();
    m_InvBrushSides.shrink_to_fit();
    m_bInvBrushSides = false;
}

void cBspTree::DrawInvBrushes(uint32_t index)
{
    guard(cBspTree::DrawInvBrushes);
    if (!g_pRender)
        return;
    // Must come before the lambdas below are used, as they index m_InvBrushSides without a range
    // check.
    GenerateInvBrushesSides();
    const cRenderCamera& camera = CurrentCamera();
    tBspCullPlane planes[7];
    FrustumCullPlanes(camera, planes);
    // A positive m_fCullFar takes precedence over the projection's far distance.
    const float cameraFar = camera.m_fCullFar > 0.0f ? camera.m_fCullFar : camera.m_fZFar;
    // The seventh plane faces along the view direction and limits how far away surfaceless brushes
    // are drawn. With a camera far of 5000 and a limit of 1000 it stands 1000 units ahead of the
    // camera; it never lies beyond the camera's own far distance.
    tBspPlane far{};
    far.m_vNormal = camera.GetForward();
    far.m_fDist = Dot(far.m_vNormal, camera.GetPosition()) + std::min(cameraFar, g_fBspInvisibleDistance);
    planes[6] = BspCullPlane(far);
    // The count chooses the planes: 6 tests the frustum alone, 7 adds the distance plane in the
    // last slot.
    auto passes = [&](const tAABB& bounds, int count) {
        float box[6];
        BoxOf(bounds, box);
        for (int i = 0; i < count; ++i)
            if (Culled(planes[i], box))
                return false;
        return true;
    };
    const size_t firstBrush = m_InvBrushes.size();
    auto brushSides = [&](size_t brush) -> const std::vector<std::vector<tVect3>>& {
        return m_InvBrushSides[firstBrush + brush];
    };

    for (size_t b = 0; b < m_Brushes.size(); ++b)
        if (!brushSides(b).empty() && passes(m_Brushes[b].m_Bounds, 7))
            for (const std::vector<tVect3>& side : brushSides(b))
                LineLoop(side, kYellow);
    // Brushes with content bit 0x8 do have surfaces, so they have no stored polygons unless
    // surfaceless; their surface triangles are outlined instead, with no culling.
    for (const tBspBrush& brush : m_Brushes) {
        if (!(brush.m_dwContents & 0x8))
            continue;
        for (int k = 0; k < brush.m_nNumSides; ++k) {
            const int32_t s = m_BrushSides[size_t(brush.m_nFirstSide + k)].m_nSurf;
            if (s < 0 || size_t(s) >= m_Surfs.size())
                continue;
            const tBspSurf& surf = m_Surfs[size_t(s)];
            for (int t = 0; t + 2 < surf.m_wNumIndexes; t += 3) {
                const tVect3 corners[3] = { surf.m_pVerts[surf.m_pIndexes[t]].m_vPos,
                                            surf.m_pVerts[surf.m_pIndexes[t + 1]].m_vPos,
                                            surf.m_pVerts[surf.m_pIndexes[t + 2]].m_vPos };
                LineLoop(corners, 3, kMagenta);
            }
        }
    }
    // Each invisible brush of the marked leaves once, tested only against the planes its leaf straddles.
    auto markedInvBrushes = [&](auto draw) {
        // A brush can be listed by several leaves. The fresh stamp marks those already drawn in
        // this call; the outline and fill passes each take their own, otherwise the fill would
        // skip what the outline had stamped.
        const uint32_t stamp = uint32_t(NewCheckCount());
        for (const tBspLeaf& leaf : m_Leafs) {
            if (leaf.m_dwDrawMark != m_dwDrawCount || !passes(leaf.m_Bounds, 6))
                continue;
            float leafBox[6];
            BoxOf(leaf.m_Bounds, leafBox);
            tVect3 corner;
            bool straddled[6];
            // A plane that the leaf's picked corner does not pass has the whole leaf behind it, so
            // the tests of that leaf's brushes against it can be left out.
            for (int p = 0; p < 6; ++p) {
                const tBspCullPlane& plane = planes[p];
                corner = tVect3(leafBox[plane.m_abFar[0]], leafBox[plane.m_abFar[1]], leafBox[plane.m_abFar[2]]);
                straddled[p] = Dot(plane.m_vNormal, corner) > plane.m_fDist;
            }
            for (int k = 0; k < leaf.m_wNumInvBrushes; ++k) {
                const uint16_t i = leaf.m_pInvBrushes[k];
                tBspInvBrush& brush = m_InvBrushes[i];
                if (brush.m_dwStamp == stamp)
                    continue;
                float box[6];
                BoxOf(brush.m_Bounds, box);
                bool culled = false;
                for (int p = 0; p < 6 && !culled; ++p)
                    culled = straddled[p] && Culled(planes[p], box);
                if (culled)
                    continue;
                // Stamped only once it has passed. A brush culled through one leaf is looked at
                // again through the next, where a different set of planes may apply.
                brush.m_dwStamp = stamp;
                draw(brush, m_InvBrushSides[i]);
            }
        }
    };
    markedInvBrushes([](const tBspInvBrush& brush, const std::vector<std::vector<tVect3>>& sides) {
        for (const std::vector<tVect3>& side : sides)
            LineLoop(side, 0xFF000000u | InvColour(brush.m_dwContents));
    });
    // A negative index means there is no fill shader; the outlines above are drawn either way. The
    // fills use partly transparent colours so that what lies behind remains visible.
    if (m_nInvBrushShader >= 0) {
        g_pRender->SetShader(m_nInvBrushShader);
        for (size_t b = 0; b < m_Brushes.size(); ++b)
            if (!brushSides(b).empty() && passes(m_Brushes[b].m_Bounds, 7))
                FillPolygons(brushSides(b), kSideFill);
        markedInvBrushes([](const tBspInvBrush& brush, const std::vector<std::vector<tVect3>>& sides) {
            FillPolygons(sides, 0x7F000000u | InvColour(brush.m_dwContents));
        });
    }
    unguard;
}

// For each leaf, adds up the triangles of the surfaces in the leaves its visibility row names,
// leaving out surfaces that face away from the leaf's whole box. The time grows with the square of
// the leaf count, so the result is kept and made only when the view is first asked for.
void cBspTree::MakeVisCount()
{
    guard(cBspTree::MakeVisCount);
    // A filled list is the sign that the work is done. Stopping on a level without leaves also
    // keeps the division for the mean away from zero.
    if (!m_VisCounts.empty() || m_Leafs.empty())
        return;
    Printf(CH_BSP, "generating vis count...\n");
    m_VisCounts.assign(m_Leafs.size(), 0);
    // True when the box corner farthest along the normal is in front of the plane, so that some
    // point in the leaf could see the surface's front. A plane index out of range counts as not
    // facing.
    auto facing = [&](uint32_t planeIndex, const float* box) {
        if (planeIndex >= m_Planes.size())
            return false;
        const tBspPlane& plane = m_Planes[planeIndex];
        const tBspCullPlane cull = BspCullPlane(plane);
        const tVect3 corner(box[cull.m_abFar[0]], box[cull.m_abFar[1]], box[cull.m_abFar[2]]);
        return Dot(plane.m_vNormal, corner) > plane.m_fDist;
    };
    for (size_t i = 0; i < m_Leafs.size(); ++i) {
        // Without a visibility cache the row from AllLeafRow stands in, so the same loop serves
        // both cases.
        const uint8_t* row = m_pPvsCache ? m_pPvsCache->GetRow(int(i)).m_pLeafRow : AllLeafRow();
        float box[6];
        BoxOf(m_Leafs[i].m_Bounds, box);
        int32_t count = 0;
        for (size_t j = 0; j < m_Leafs.size(); ++j) {
            // One bit per leaf, lowest bit first: leaf 13 is bit 5 of byte 1.
            if (!(row[j >> 3] & (1u << (j & 7))))
                continue;
            const tBspLeaf& leaf = m_Leafs[j];
            for (int s = 0; s < leaf.m_wNumSurfs; ++s) {
                const tBspSurf& surf = m_Surfs[size_t(leaf.m_nFirstSurf + s)];
                if (facing(surf.m_dwPlane, box))
                    count += surf.m_wNumIndexes / 3;
            }
            // Brush surfaces are reached through the leaf's groups, then the group's brushes, then
            // their sides. Sides without a surface carry a negative index and add nothing.
            for (int g = 0; g < leaf.m_wNumBrushGroups; ++g) {
                const tBspBrushGroup& group = m_BrushGroups[size_t(leaf.m_wFirstBrushGroup + g)];
                for (int b = 0; b < group.m_wNumBrushes; ++b) {
                    const tBspBrush& brush = m_Brushes[size_t(group.m_wFirstBrush + b)];
                    if (brush.m_dwContents & 0x8)
                        continue;
                    for (int k = 0; k < brush.m_nNumSides; ++k) {
                        const int32_t s = m_BrushSides[size_t(brush.m_nFirstSide + k)].m_nSurf;
                        if (s >= 0 && size_t(s) < m_Surfs.size() && facing(m_Surfs[size_t(s)].m_dwPlane, box))
                            count += m_Surfs[size_t(s)].m_wNumIndexes / 3;
                    }
                }
            }
        }
        m_VisCounts[i] = count;
    }
    // The start values are reversed extremes, so that the first count replaces both.
    m_nVisCountMin = 999999;
    m_nVisCountMax = -999999;
    float sum = 0.0f;
    for (const int32_t count : m_VisCounts) {
        m_nVisCountMin = std::min(m_nVisCountMin, count);
        m_nVisCountMax = std::max(m_nVisCountMax, count);
        sum += float(count);
    }
    m_fVisCountMean = sum / float(m_VisCounts.size());
    Printf(CH_BSP, "done\n");
    unguard;
}

namespace {

// The triangles of the surface in one colour.
void FillSurf(const tBspSurf& surf, uint32_t colour)
{
    // Indexes are relative to the surface's own vertex array. The t + 2 test ignores an incomplete
    // triple at the end.
    for (int t = 0; t + 2 < surf.m_wNumIndexes; t += 3)
        g_pRender->DrawTriangle3D(&surf.m_pVerts[surf.m_pIndexes[t]].m_vPos,
                                  &surf.m_pVerts[surf.m_pIndexes[t + 1]].m_vPos,
                                  &surf.m_pVerts[surf.m_pIndexes[t + 2]].m_vPos, colour);
}

// A surface is marked in a view when the marking put its draw position in the view's set;
// calls draw(leaf index, surface index) for each one of the view's visible leaves.
template <class Draw>
void ForEachMarkedSurf(const cBspTree& level, const tBspView& view, Draw draw)
{
    // The set has 32 positions to a word. A draw position outside it is treated as unmarked, which
    // keeps the word lookup in range.
    const size_t bits = view.m_SurfSet.size() * 32;
    // Runs to m_nVisLeafs and not to the size of the list, so only the entries the view counts as
    // visible are read.
    for (int32_t l = 0; l < view.m_nVisLeafs; ++l) {
        const int leafIndex = view.m_VisLeafs[size_t(l)].m_nLeaf;
        const tBspLeaf& leaf = level.m_Leafs[size_t(leafIndex)];
        for (int i = 0; i < leaf.m_wNumSurfs; ++i) {
            const int s = leaf.m_nFirstSurf + i;
            const tBspSurf& surf = level.m_Surfs[size_t(s)];
            // A negative position is rejected before the casts. Position 70 is bit 6 of word 2.
            if (surf.m_nDrawPos < 0 || size_t(surf.m_nDrawPos) >= bits
                || !(view.m_SurfSet[size_t(surf.m_nDrawPos) / 32] & (1u << (surf.m_nDrawPos % 32))))
                continue;
            draw(leafIndex, s);
        }
    }
}

// The surface's brightness byte of the after-load step; full without one.
uint8_t Shade(const std::vector<uint8_t>& shades, int surf)
{
    // The cast turns a negative index into a huge one, so a single comparison covers both ends of
    // the range and an empty list.
    return size_t(surf) < shades.size() ? shades[size_t(surf)] : 255;
}

// One set of debug lists.
void DrawDebugLists(const std::vector<tBspDebugLine>& lines, const std::vector<tBspDebugTri>& tris,
                    const std::vector<tBspDebugBox>& boxes)
{
    // The lists are only read here; emptying the dynamic ones is left to DebugPass.
    for (const tBspDebugLine& line : lines)
        g_pRender->DrawLine3D(&line.m_vA, &line.m_vB, line.m_dwColour);
    for (const tBspDebugTri& tri : tris)
        g_pRender->DrawTriangle3D(&tri.m_avCorners[0], &tri.m_avCorners[1], &tri.m_avCorners[2], tri.m_dwColour);
    for (const tBspDebugBox& box : boxes) {
        const tAABB bounds(box.m_vMins.x, box.m_vMins.y, box.m_vMins.z, box.m_vMaxs.x, box.m_vMaxs.y, box.m_vMaxs.z);
        g_pRender->DrawBox(&bounds, box.m_dwColour);
    }
}

} // namespace

void cBspTree::DrawWire(uint32_t index)
{
    if (!g_pRender)
        return;
    ForEachMarkedSurf(*this, GetView(int(index)), [&](int, int s) {
        const tBspSurf& surf = m_Surfs[size_t(s)];
        for (int t = 0; t + 2 < surf.m_wNumIndexes; t += 3) {
            const tVect3 corners[3] = { surf.m_pVerts[surf.m_pIndexes[t]].m_vPos,
                                        surf.m_pVerts[surf.m_pIndexes[t + 1]].m_vPos,
                                        surf.m_pVerts[surf.m_pIndexes[t + 2]].m_vPos };
            LineLoop(corners, 3, kWhite);
        }
    });
}

// The colour follows the leaf index, so the borders between visible leaves show as colour changes,
// while the brightness byte keeps some of the shape readable.
void cBspTree::DrawLeafSurfs(uint32_t index)
{
    if (!g_pRender)
        return;
    ForEachMarkedSurf(*this, GetView(int(index)), [&](int leaf, int s) {
        FillSurf(m_Surfs[size_t(s)], Shaded(ZoneColour(size_t(leaf)), Shade(m_Shades, s)));
    });
}

void cBspTree::DrawZoneSurfs(uint32_t index)
{
    if (!g_pRender)
        return;
    ForEachMarkedSurf(*this, GetView(int(index)), [&](int leaf, int s) {
        FillSurf(m_Surfs[size_t(s)],
                 Shaded(ZoneColour(m_Leafs[size_t(leaf)].m_wZone), Shade(m_Shades, s)));
    });
}

void cBspTree::DrawLeafValues(uint32_t index)
{
    // The values are indexed by leaf, so a list that does not match the leaves in length is not
    // drawn at all.
    if (!g_pRender || m_LeafValues.size() != m_Leafs.size())
        return;
    // Taken in 64 bits because the difference of two 32-bit values can overflow; at least 1, so
    // equal limits do not divide by zero.
    const int64_t span = std::max<int64_t>(1, int64_t(m_nLeafValueMax) - m_nLeafValueMin);
    ForEachMarkedSurf(*this, GetView(int(index)), [&](int leaf, int s) {
        const int64_t value = std::clamp<int64_t>(m_LeafValues[size_t(leaf)], m_nLeafValueMin, m_nLeafValueMax);
        // Runs from blue at the minimum to red at the maximum. With limits 0 and 200, a value of
        // 50 gives 255 * 50 / 200 = 63, so red 63 and blue 192: 0xFF3F00C0.
        const uint32_t level = uint32_t(255 * (value - m_nLeafValueMin) / span);
        FillSurf(m_Surfs[size_t(s)], Shaded(0xFF000000u | level << 16 | (255 - level), Shade(m_Shades, s)));
    });
}

void cBspTree::DrawVisCount(uint32_t index)
{
    if (!g_pRender)
        return;
    MakeVisCount();
    // Guards the lookup by leaf index, since MakeVisCount keeps counts that already exist and does
    // not compare their number with the leaves.
    if (m_VisCounts.size() != m_Leafs.size())
        return;
    ForEachMarkedSurf(*this, GetView(int(index)), [&](int leaf, int s) {
        FillSurf(m_Surfs[size_t(s)], Shaded(CountColour(m_VisCounts[size_t(leaf)]), Shade(m_Shades, s)));
    });
}

// Shows what the hit cache currently holds: brushes and invisible brushes in red, surfaces in
// white, patches in magenta and the cache's own box in blue. The stored indexes are used
// unchecked, so an invalid cache must not get past the first test.
void cBspTree::DrawHitCache()
{
    if (!g_pRender || !m_HitCache.m_bValid)
        return;
    const tHitCache& cache = m_HitCache;
    for (int i = 0; i < cache.m_nBrushes; ++i)
        g_pRender->DrawBox(&m_Brushes[size_t(cache.m_anBrushes[i])].m_Bounds, kRed);
    for (int i = 0; i < cache.m_nInvBrushes; ++i)
        g_pRender->DrawBox(&m_InvBrushes[size_t(cache.m_anInvBrushes[i])].m_Bounds, kRed);
    for (int i = 0; i < cache.m_nSurfs; ++i)
        g_pRender->DrawBox(&m_Surfs[size_t(cache.m_anSurfs[i])].m_Bounds, kWhite);
    for (int i = 0; i < cache.m_nPatches; ++i)
        g_pRender->DrawBox(&m_Beziers[size_t(cache.m_anPatches[i])].m_Bounds, kMagenta);
    g_pRender->DrawBox(&cache.m_Box, kBlue);
}

// Builds the hull's polygons anew on every call, with the leaf's bounds as the starting box.
// Planes with an index out of range are left out, which can leave the hull larger than it is; an
// invalid leaf number draws nothing.
void cBspTree::DrawLeafHull(int leaf)
{
    if (!g_pRender || leaf < 0 || size_t(leaf) >= m_Leafs.size() || size_t(leaf) >= m_LeafHulls.size())
        return;
    const tBspLeafHull& hull = m_LeafHulls[size_t(leaf)];
    std::vector<const tBspPlane*> planes;
    for (int k = 0; k < hull.m_nNumPlanes; ++k)
        if (hull.m_pPlanes[k] < m_Planes.size())
            planes.push_back(&m_Planes[hull.m_pPlanes[k]]);
    for (size_t i = 0; i < planes.size(); ++i)
        LineLoop(SidePolygon(m_Leafs[size_t(leaf)].m_Bounds, planes, i), kYellow);
}

void cBspTree::DebugPass(uint32_t index)
{
    guard(cBspTree::DebugPass);
    if (!g_pRender)
        return;
    tBspView& view = GetView(int(index));
    // Models, portal leaves, brush groups and patches below are compared with this mark to tell
    // whether they belong to this view.
    const uint32_t mark = view.m_dwDrawMark;
    if (rDrawBSPBound) {
        for (int32_t i = 0; i < view.m_nModels; ++i)
            g_pRender->DrawBox(&m_StaticModels[view.m_Models[size_t(i)].m_wModel].m_Bounds, kGreen);
        for (int32_t i = 0; i < view.m_nEntities; ++i) {
            const tBspEntState* state = BspEntState(view.m_apEntities[i]);
            if (!state || !state->m_pBounds)
                continue;
            const tAABB& box = *state->m_pBounds;
            g_pRender->DrawBox(&box, state->m_dwDebugColour);
            // Each flag has its own margin, so an entity with several flags shows nested boxes at
            // 0.1, 0.2 and 0.3 instead of lines on top of each other.
            const struct
            {
                uint16_t m_wFlag;
                float m_fBy;
                uint32_t m_dwColour;
            } marks[3] = { { tBspEntState::DRAW_RAY_TEST, 0.1f, kMagenta },
                           { tBspEntState::DRAW_TRANSLUCENT, 0.2f, kRed },
                           { tBspEntState::DRAW_DEPTH_SORT, 0.3f, kBlue } };
            for (const auto& m : marks)
                if (state->m_wDrawFlags & m.m_wFlag) {
                    const tAABB grown = Grown(box, m.m_fBy);
                    g_pRender->DrawBox(&grown, m.m_dwColour);
                }
        }
    }
    if (g_bBspDrawInvisible)
        DrawInvBrushes(index);
    if (g_bBspDrawNormals)
        ForEachMarkedSurf(*this, view, [&](int, int s) {
            const tBspSurf& surf = m_Surfs[size_t(s)];
            for (int v = 0; v < surf.m_nNumVerts; ++v) {
                const tBspVertex& vertex = surf.m_pVerts[v];
                // Normals are drawn at half length, so a unit normal shows as a line of 0.5 units.
                const tVect3 end = VecSum(vertex.m_vPos, bspvec::Scaled(vertex.m_vNormal, 0.5f));
                g_pRender->DrawLine3D(&vertex.m_vPos, &end, kYellow);
            }
        });
    if (g_bBspDrawZones)
        for (size_t z = 0; z < m_Zones.size(); ++z) {
            // Two 16-bit numbers packed in one word, the first leaf above and the count below:
            // 0x00050003 means leaves 5, 6 and 7.
            const size_t count = m_Zones[z].m_dwOpaque & 0xFFFF, first = m_Zones[z].m_dwOpaque >> 16;
            for (size_t l = first; l < first + count && l < m_Leafs.size(); ++l)
                g_pRender->DrawBox(&m_Leafs[l].m_Bounds, ZoneColour(z));
        }
    // The modes are separate bits, so several can be on at once; later ones are drawn after
    // earlier ones.
    const int32_t mode = g_nBspDrawMode;
    if (mode & BSP_DEBUG_WIRE)
        DrawWire(index);
    if (mode & BSP_DEBUG_LEAF_SURFS)
        DrawLeafSurfs(index);
    if (mode & BSP_DEBUG_ZONE_SURFS)
        DrawZoneSurfs(index);
    if (mode & BSP_DEBUG_LEAF_VALUES)
        DrawLeafValues(index);
    if (mode & BSP_DEBUG_VIS_COUNT)
        DrawVisCount(index);
    constexpr int32_t kViews =
        BSP_DEBUG_WIRE | BSP_DEBUG_LEAF_SURFS | BSP_DEBUG_ZONE_SURFS | BSP_DEBUG_LEAF_VALUES | BSP_DEBUG_VIS_COUNT;
    // Static models are boxed along with any of the five views, but only while the models
    // themselves are switched on.
    if ((mode & kViews) && rDrawModelStatic)
        for (const tBspStaticModel& model : m_StaticModels) {
            if (model.m_dwDrawMark != mark)
                continue;
            uint32_t colour = kCyan;
            // The order is a priority, as a model can have several flags but gets one colour: with
            // 0x400 and 0x1 both set it is blue, not red.
            if (model.m_dwFlags & 0x400)
                colour = kBlue;
            else if (model.m_dwFlags & 0x200)
                colour = kMagenta;
            else if (model.m_dwFlags & 0x1)
                colour = kRed;
            else if (model.m_dwFlags & BSP_MODEL_BUSH)
                colour = model.m_wBush < m_Bushes.size() && (m_Bushes[model.m_wBush].m_dwFlags & tBspBush::BENT)
                             ? kWhite
                             : kOrange;
            else if (model.m_dwFlags & 0x4)
                colour = kGreen;
            g_pRender->DrawBox(&model.m_Bounds, colour);
            if (const cModelStatic* instance = model.m_pInstance) {
                // Elements 12 to 14 of the matrix hold the position, and elements 4r to 4r + 2
                // hold axis r. The axes are not normalised, so the length of the red, green and
                // blue lines shows the instance's scale.
                const tVect3 at(instance->m_TM[12], instance->m_TM[13], instance->m_TM[14]);
                const uint32_t axes[3] = { kRed, kGreen, kBlue };
                for (int r = 0; r < 3; ++r) {
                    const tVect3 end(at.x + instance->m_TM[4 * r], at.y + instance->m_TM[4 * r + 1],
                                     at.z + instance->m_TM[4 * r + 2]);
                    g_pRender->DrawLine3D(&at, &end, axes[r]);
                }
            }
        }
    if (g_bBspDrawPortals && !m_PortalWindings.empty())
        for (size_t p = 0; p < m_Portals.size() && p < m_PortalWindings.size(); ++p) {
            const uint16_t(&leafs)[2] = m_Portals[p].m_awLeafs;
            // Both leaves must be marked in this view. The index tests come first in the condition
            // because they protect the leaf lookups after them.
            if (leafs[0] < m_Leafs.size() && leafs[1] < m_Leafs.size() && m_Leafs[leafs[0]].m_dwDrawMark == mark
                && m_Leafs[leafs[1]].m_dwDrawMark == mark && m_PortalWindings[p].m_pPoints)
                LineLoop(m_PortalWindings[p].m_pPoints, m_PortalWindings[p].m_nNumPoints, kYellow);
        }
    if (g_bBspDrawBrushes) {
        for (const tBspBrushGroup& group : m_BrushGroups)
            if (group.m_dwDrawMark == mark)
                g_pRender->DrawBox(&group.m_Bounds, kOrange);
        for (const tBspBezier& patch : m_Beziers)
            if (patch.m_dwDrawMark == mark)
                g_pRender->DrawBox(&patch.m_Bounds, kRed);
    }
    // The debug lists once a frame, in the main view: the level's own with the bounds
    // switch, the dynamic ones always, emptied for the next frame's additions.
    if (BspDrawingMainPass() && index == 0) {
        if (rDrawBSPBound)
            DrawDebugLists(m_DebugLines, m_DebugTris, m_DebugBoxes);
        DrawDebugLists(m_DynamicLines, m_DynamicTris, m_DynamicBoxes);
        // The storage stays: the lists fill again every frame.
        m_DynamicLines.clear();
        m_DynamicTris.clear();
        m_DynamicBoxes.clear();
    }
    unguard;
}

// The record shows up at the next main pass of view 0 and is then removed, so a lasting line has
// to be added again every frame. Between two such passes at most DYNAMIC_DEBUG_MAX are kept.
void cBspTree::AddDebugLine(const tVect3& a, const tVect3& b, uint32_t colour)
{
    AddDynamic(m_DynamicLines, tBspDebugLine{ a, b, colour }, DYNAMIC_DEBUG_MAX);
}

void cBspTree::AddDebugTri(const tVect3& a, const tVect3& b, const tVect3& c, uint32_t colour)
{
    AddDynamic(m_DynamicTris, tBspDebugTri{ { a, b, c }, colour }, DYNAMIC_DEBUG_MAX);
}

// bounds must point to six floats, the three minimums first; they are copied, so the array need
// not outlive the call.
void cBspTree::AddDebugAABB(const float* bounds, uint32_t colour)
{
    AddDynamic(m_DynamicBoxes,
               tBspDebugBox{ tVect3(bounds[0], bounds[1], bounds[2]), tVect3(bounds[3], bounds[4], bounds[5]), colour },
               DYNAMIC_DEBUG_MAX);
}

// Unlike the dynamic lines these are not removed by DebugPass, so adding the same one every frame
// makes the list grow without end. They are visible only while rDrawBSPBound is on.
void cBspTree::AddStaticDebugLine(const tVect3& a, const tVect3& b, uint32_t colour)
{
    AddStatic(m_DebugLines, tBspDebugLine{ a, b, colour }, STATIC_DEBUG_STEP);
}

void cBspTree::AddStaticDebugTri(const tVect3& a, const tVect3& b, const tVect3& c, uint32_t colour)
{
    AddStatic(m_DebugTris, tBspDebugTri{ { a, b, c }, colour }, STATIC_DEBUG_STEP);
}

// Takes the same six-float layout as AddDebugAABB but keeps the box in the lasting list.
void cBspTree::AddStaticDebugAABB(const float* bounds, uint32_t colour)
{
    AddStatic(m_DebugBoxes,
              tBspDebugBox{ tVect3(bounds[0], bounds[1], bounds[2]), tVect3(bounds[3], bounds[4], bounds[5]), colour },
              STATIC_DEBUG_STEP);
}
