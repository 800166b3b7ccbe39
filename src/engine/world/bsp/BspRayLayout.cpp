// The ray walk's copies of the level's tables (BspRayLayout.h), made on the
// first query after the tables change.

#include "engine/world/bsp/BspRayLayout.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "engine/world/bsp/BspTree.h"

namespace {

constexpr float EPSILON = 0.001f;  // the walk's
// Upper limit on the whole grid's cells, not on one axis; MakeEntryGrid widens its cells until the
// product of the three counts fits.
constexpr int ENTRY_CELLS = 16384;

using tPath = tBspRayLayout::tPath;

} // namespace

// The plane's distance is taken at the box's corners nearest and farthest
// along the normal: each rounding step of the distance keeps order, so no
// point of the box gives less or more. All in front by more than -0.001 is
// the front child for every pair of points; all at -0.001 or less, the back.
int tBspRayLayout::DescendBox(int base, const tAABB& box) const
{
    // A result of 0 or more is the node where the box stops being on one side; a negative one is a
    // leaf, stored as -leaf - 1. The depth test reads what MakePaths wrote, so the paths must be
    // filled first.
    int n = base;
    while (n >= 0 && m_Entry.m_NodePaths[size_t(n)].m_nDepth < MAX_TURNS) {
        const tNode& node = m_Nodes[size_t(n)];
        const tBspPlane& plane = node.m_Plane;
        tVect3 low = box.min, high = box.max;
        // A negative component makes the larger coordinate the nearer one. With normal (0.6, -0.8,
        // 0), low takes the box's smallest x and largest y, which together give the smallest
        // distance.
        if (plane.m_wType >= 3)
            for (int k = 0; k < 3; ++k)
                if (plane.m_vNormal[k] < 0.0f)
                    std::swap(low[k], high[k]);
        const float d1 = cBspTree::PlaneDist(plane, low), d2 = cBspTree::PlaneDist(plane, high);
        // The negated tests send a NaN distance to the break rather than to a child. With d1 =
        // -0.5 and d2 = 0.2 the box straddles the plane and n stays; with d1 = -0.0005 it still
        // goes to the front.
        const bool back = !(d1 > -EPSILON);
        if (back && !(d2 <= -EPSILON))
            break;
        const int child = back ? node.m_nBack : node.m_nFront;
        // Solid space: the walk from this node decides.
        if (child == 0)
            break;
        n = child;
    }
    return n;
}

namespace {

// Every node and leaf below the base to the turns' depth, with its turns;
// false when one is reached twice or a child is not in the tables.
bool MakePaths(tBspRayLayout& layout, size_t leafs, int base)
{
    tBspRayLayout::tEntryGrid& grid = layout.m_Entry;
    // A depth of ~0u marks an entry not reached yet; no real path has it, as depths end at
    // MAX_TURNS.
    const tPath none{ 0, ~0u };
    grid.m_NodePaths.assign(layout.m_Nodes.size(), none);
    grid.m_LeafPaths.assign(leafs, none);
    std::vector<std::pair<int, tPath>> stack{ { base, tPath{ 0, 0 } } };
    while (!stack.empty()) {
        const auto [n, path] = stack.back();
        stack.pop_back();
        // Children of 0 or more are nodes and negative ones are leafs: -1 is leaf 0, -3 is leaf 2.
        if (n >= 0 ? size_t(n) >= layout.m_Nodes.size() : size_t(-n - 1) >= leafs)
            return false;
        tPath& own = n >= 0 ? grid.m_NodePaths[size_t(n)] : grid.m_LeafPaths[size_t(-n - 1)];
        // This also ends a cycle in the children, which would otherwise keep the stack from
        // emptying.
        if (own.m_nDepth != ~0u)
            return false;
        own = path;
        // A node at MAX_TURNS keeps its own path but its children are not visited, so the shift
        // below stays under MAX_TURNS.
        if (n < 0 || path.m_nDepth >= uint32_t(tBspRayLayout::MAX_TURNS))
            continue;
        const tBspRayLayout::tNode& node = layout.m_Nodes[size_t(n)];
        for (const int back : { 0, 1 }) {
            const int child = back ? node.m_nBack : node.m_nFront;
            // Bit d holds the turn taken at depth d, 1 for back. Front, back, back from the base
            // gives turns 6 (binary 110) and depth 3.
            if (child != 0)
                stack.push_back({ child, tPath{ path.m_nTurns | uint32_t(back) << path.m_nDepth, path.m_nDepth + 1 } });
        }
    }
    return true;
}

// The first node below the root's run of nodes with solid space on one side; -1 for none.
int BaseNode(const tBspRayLayout& layout)
{
    // Node 0 counts only as the start; met later, 0 means solid space, so a node with both sides
    // solid ends the loop with -1, as does reaching a leaf.
    int n = 0;
    for (size_t steps = 0; n > 0 || (n == 0 && steps == 0); ++steps) {
        // More steps than there are nodes means the chain loops.
        if (size_t(n) >= layout.m_Nodes.size() || steps > layout.m_Nodes.size())
            return -1;
        const tBspRayLayout::tNode& node = layout.m_Nodes[size_t(n)];
        if (node.m_nFront != 0 && node.m_nBack != 0)
            return n;
        n = node.m_nFront != 0 ? node.m_nFront : node.m_nBack;
    }
    return -1;
}

} // namespace

void tBspRayLayout::MakeEntryGrid(size_t leafs, const std::vector<tBspNode>& nodes)
{
    tBspRayLayout& layout = *this;
    tEntryGrid& grid = m_Entry;
    // Cells of about one size over the base's box, grown a little so a flat level has room.
    grid = {};
    if (layout.m_Nodes.empty())
        return;
    const int base = BaseNode(layout);
    if (base < 0)
        return;
    // Must come before the cells are filled, since DescendBox stops by these depths. On failure
    // the half-written paths are dropped with the rest of the grid.
    if (!MakePaths(layout, leafs, base)) {
        grid = {};
        return;
    }
    const tAABB& bounds = nodes[size_t(base)].m_Bounds;
    float extent[3], low[3];
    float largest = 0.0f;
    for (int k = 0; k < 3; ++k) {
        if (!std::isfinite(bounds.min[k]) || !std::isfinite(bounds.max[k]) || !(bounds.max[k] >= bounds.min[k]))
            return void(grid = {});
        largest = std::max(largest, bounds.max[k] - bounds.min[k]);
    }
    // A box that is a single point has no size to divide, and two finite bounds far enough apart
    // can still overflow to infinity when subtracted.
    if (!(largest > 0.0f) || !std::isfinite(largest))
        return void(grid = {});
    for (int k = 0; k < 3; ++k) {
        // The inner floor gives a flat axis some thickness. Sides of 1000, 1000 and 0 grow by 10,
        // 10 and 0.1 at each end, for extents of 1020, 1020 and 0.2.
        const float grow = 0.01f * std::max(bounds.max[k] - bounds.min[k], 0.01f * largest);
        low[k] = bounds.min[k] - grow;
        extent[k] = bounds.max[k] + grow - low[k];
    }
    // The edge of a cube holding an equal share of the volume is only a first guess: rounding up
    // and the clamp to at least one cell can push the total over the limit. Extents of 1020, 1020
    // and 0.2 start at about 2.33, giving 256 x 256 x 1 cells; thirteen widenings bring the edge
    // to about 8.05 and the grid to 127 x 127 x 1.
    float edge = std::cbrt(extent[0] * extent[1] * extent[2] / float(ENTRY_CELLS));
    for (;;) {
        size_t total = 1;
        for (int k = 0; k < 3; ++k) {
            grid.m_anCells[k] = int(std::clamp(std::ceil(extent[k] / edge), 1.0f, 256.0f));
            total *= size_t(grid.m_anCells[k]);
        }
        if (total <= size_t(ENTRY_CELLS))
            break;
        edge *= 1.1f;
    }
    for (int k = 0; k < 3; ++k) {
        grid.m_afLow[k] = low[k];
        grid.m_afCells[k] = float(grid.m_anCells[k]);
        grid.m_afInv[k] = float(grid.m_anCells[k]) / extent[k];
        grid.m_afSize[k] = extent[k] / float(grid.m_anCells[k]);
        // One hundredth of a cell, plus a part that grows with the coordinates as float rounding
        // does. A cell of 8 on an axis from -1000 to 1000 gets 0.08 + 0.02 = 0.1.
        grid.m_afMargin[k] = 0.01f * grid.m_afSize[k] + 1e-5f * (std::fabs(low[k]) + std::fabs(low[k] + extent[k]));
    }
    grid.m_Cells.resize(size_t(grid.m_anCells[0]) * size_t(grid.m_anCells[1]) * size_t(grid.m_anCells[2]));
    for (size_t at = 0; at < grid.m_Cells.size(); ++at)
        grid.m_Cells[at] = int16_t(DescendBox(base, grid.CellBox(int(at))));
    // Front sits at the even place and back at the odd one, so 2 * n plus a turn bit finds the
    // child that turn leads to.
    grid.m_Kids.resize(2 * layout.m_Nodes.size());
    for (size_t n = 0; n < layout.m_Nodes.size(); ++n) {
        grid.m_Kids[2 * n] = layout.m_Nodes[n].m_nFront;
        grid.m_Kids[2 * n + 1] = layout.m_Nodes[n].m_nBack;
    }
    // Set last, so every early return above leaves the base at its default along with an otherwise
    // empty grid.
    grid.m_nBase = base;
}

// The start and end addresses change when a table is moved or resized, but not when its entries
// are edited in place; such an edit needs ForgetRayLayout.
inline tBspRayLayoutKey cBspTree::RayLayoutKey() const
{
    return { { m_Nodes.data(), m_Planes.data(), m_Leafs.data(), m_BrushGroups.data(), m_BrushSides.data(), m_Brushes.data(),
               m_Surfs.data() },
             { std::to_address(m_Nodes.end()), std::to_address(m_Planes.end()), std::to_address(m_Leafs.end()),
               std::to_address(m_BrushGroups.end()), std::to_address(m_BrushSides.end()), std::to_address(m_Brushes.end()),
               std::to_address(m_Surfs.end()) } };
}

const tBspRayLayout& cBspTree::RayLayout()
{
    // Asked on every query: only the tables' ends compared, out of line of the making.
    const tBspRayLayout* layout = m_pRayLayout.get();
    if (layout && layout->m_bMade && layout->m_Key == RayLayoutKey()) [[likely]]
        return *layout;
    return MakeRayLayout(RayLayoutKey());
}

// The layout object is made once and refilled in place, so a reference from an earlier call sees
// the new contents, while pointers into its tables may no longer hold. Nodes and sides are copied
// first because the leaf runs and the entry grid read them.
const tBspRayLayout& cBspTree::MakeRayLayout(const tBspRayLayoutKey& key)
{
    if (!m_pRayLayout)
        m_pRayLayout = std::make_unique<tBspRayLayout>();
    tBspRayLayout& layout = *m_pRayLayout;
    layout.m_Key = key;
    layout.m_bMade = true;

    layout.m_Nodes.resize(m_Nodes.size());
    for (size_t i = 0; i < m_Nodes.size(); ++i) {
        const tBspNode& node = m_Nodes[i];
        // A table the loader would refuse leaves a zero plane the walk never reaches.
        const tBspPlane plane = node.m_wPlane < m_Planes.size() ? m_Planes[node.m_wPlane] : tBspPlane{};
        layout.m_Nodes[i] = { plane, node.m_nFront, node.m_nBack };
    }
    layout.m_Sides.resize(m_BrushSides.size());
    for (size_t i = 0; i < m_BrushSides.size(); ++i) {
        const int32_t plane = m_BrushSides[i].m_nPlane;
        layout.m_Sides[i] = { plane >= 0 && size_t(plane) < m_Planes.size() ? m_Planes[size_t(plane)] : tBspPlane{},
                              m_BrushSides[i].m_nSurf };
    }
    auto groupOf = [&](const tBspLeaf& leaf, int g) {
        const size_t group = size_t(leaf.m_wFirstBrushGroup + g);
        return group < m_BrushGroups.size() ? m_BrushGroups[group] : tBspBrushGroup{};
    };
    // A group's brushes as far as the tables hold them and their sides.
    auto brushesOf = [&](const tBspBrushGroup& group) {
        // Counting stops at the first brush that does not fit, so the later ones of that group are
        // left out too and the kept ones stay consecutive.
        int count = 0;
        for (; count < group.m_wNumBrushes; ++count) {
            const size_t brush = size_t(group.m_wFirstBrush) + size_t(count);
            // The signs are tested before the casts, since a negative value would become a huge
            // size_t.
            if (brush >= m_Brushes.size() || m_Brushes[brush].m_nFirstSide < 0 || m_Brushes[brush].m_nNumSides < 0
                || size_t(m_Brushes[brush].m_nFirstSide) + size_t(m_Brushes[brush].m_nNumSides) > layout.m_Sides.size())
                break;
        }
        return count;
    };
    // Only for brushes that brushesOf has counted; the index and the number of sides are not
    // checked here.
    auto brushBytes = [&](int brush) {
        return sizeof(tBspRayBrush) + sizeof(tBspRaySide) * size_t(m_Brushes[size_t(brush)].m_nNumSides);
    };
    using tBatch = tBspRayLayout::tBatch;
    using tChunk = tBspRayLayout::tChunk;
    layout.m_Leafs.resize(m_Leafs.size());
    layout.m_Runs.clear();
    layout.m_SurfBoxes.clear();
    // Ordered comparisons with NaN are false, so a lane left like this cannot pass a test that
    // needs one to hold.
    tBspRayLayout::tSurfBoxes emptyBoxes;
    for (int k = 0; k < 3; ++k)
        emptyBoxes.m_Lo[k] = emptyBoxes.m_Hi[k] = tBspRayLayout::tLanes{} + std::nanf("");
    for (size_t i = 0; i < m_Leafs.size(); ++i) {
        const tBspLeaf& leaf = m_Leafs[i];
        // The surfaces' boxes; one the tables do not hold stays empty.
        const size_t surfBoxes = layout.m_SurfBoxes.size();
        // Four boxes to an entry, rounded up: five surfaces take two entries, and the fifth is in
        // lane 0 of the second.
        layout.m_SurfBoxes.resize(surfBoxes + (leaf.m_wNumSurfs + 3) / 4, emptyBoxes);
        for (int n = 0; n < leaf.m_wNumSurfs; ++n) {
            const int64_t surf = int64_t(leaf.m_nFirstSurf) + n;
            if (surf < 0 || size_t(surf) >= m_Surfs.size())
                continue;
            tBspRayLayout::tSurfBoxes& boxes = layout.m_SurfBoxes[surfBoxes + size_t(n / 4)];
            for (int k = 0; k < 3; ++k) {
                boxes.m_Lo[k][n % 4] = m_Surfs[size_t(surf)].m_Bounds.min[k];
                boxes.m_Hi[k][n % 4] = m_Surfs[size_t(surf)].m_Bounds.max[k];
            }
        }
        // The run's length first: its batches, then every group's brushes with their sides.
        const int batchCount = (leaf.m_wNumBrushGroups + 3) / 4;
        size_t bytes = size_t(batchCount) * sizeof(tBatch);
        for (int g = 0; g < leaf.m_wNumBrushGroups; ++g) {
            const tBspBrushGroup group = groupOf(leaf, g);
            for (int b = 0; b < brushesOf(group); ++b)
                bytes += brushBytes(group.m_wFirstBrush + b);
        }
        const size_t at = layout.m_Runs.size();
        // Offsets rather than pointers, because m_Runs may move when a later leaf extends it. The
        // first counts chunks; the second counts bytes from the run's start to its first brush.
        layout.m_Leafs[i] = { uint32_t(at), uint32_t(size_t(batchCount) * sizeof(tBatch)), uint32_t(surfBoxes) };
        // Rounded up to whole chunks, so the next leaf's run starts on a chunk boundary. The full
        // size is taken before any write, as a resize midway could leave run and batches dangling.
        layout.m_Runs.resize(at + (bytes + sizeof(tChunk) - 1) / sizeof(tChunk));
        unsigned char* run = reinterpret_cast<unsigned char*>(layout.m_Runs.data() + at);
        auto* batches = reinterpret_cast<tBatch*>(run);
        for (int b = 0; b < batchCount; ++b)
            new (batches + b) tBatch{};
        size_t brushAt = size_t(batchCount) * sizeof(tBatch);
        for (int g = 0; g < leaf.m_wNumBrushGroups; ++g) {
            tBatch& batch = batches[g / 4];
            const tBspBrushGroup group = groupOf(leaf, g);
            for (int k = 0; k < 3; ++k) {
                batch.m_Lo[k][g % 4] = group.m_Bounds.min[k];
                batch.m_Hi[k][g % 4] = group.m_Bounds.max[k];
            }
            const int count = brushesOf(group);
            // In bytes from the start of this leaf's run, not of m_Runs.
            batch.m_anBrushAt[g % 4] = uint32_t(brushAt);
            batch.m_anNumBrushes[g % 4] = uint16_t(count);
            batch.m_anFirstBrush[g % 4] = group.m_wFirstBrush;
            for (int b = 0; b < count; ++b) {
                const int index = group.m_wFirstBrush + b;
                const tBspBrush& brush = m_Brushes[size_t(index)];
                // The sides follow directly behind their brush, so record + 1 is the first of
                // them.
                auto* record = new (run + brushAt) tBspRayBrush{ 0, brush.m_nFirstSide, brush.m_nNumSides, index };
                auto* sides = reinterpret_cast<tBspRaySide*>(record + 1);
                for (int side = 0; side < brush.m_nNumSides; ++side)
                    new (sides + side) tBspRaySide(layout.m_Sides[size_t(brush.m_nFirstSide + side)]);
                // The same brushBytes that sized the run, over the same brushes, which keeps the
                // writes inside it.
                brushAt += brushBytes(index);
            }
        }
    }
    // Comes after the node copy it descends through; the original nodes are passed for their
    // bounds, which the copies lack.
    layout.MakeEntryGrid(m_Leafs.size(), m_Nodes);
    return layout;
}

void cBspTree::ForgetRayLayout()
{
    // Only the flag is cleared: the old contents stay until the next RayLayout call refills them,
    // even if the key is unchanged.
    if (m_pRayLayout)
        m_pRayLayout->m_bMade = false;
}
