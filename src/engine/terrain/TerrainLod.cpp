// The level of detail: the mesh refined for the camera in integer scaled grid
// units, kept restricted (a refined child forces its parent's bordering
// midpoints, every midpoint is mirrored on its neighbour), copied into the node
// cache; the frustum handed to the renderer in grid units.

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/front/Render.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainWalk.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int64_t kFar2Max = 0x7FFFFFFF;
// The power of two lets GetLodHistory wrap an index with a mask instead of a division.
constexpr int kHistory = 16;
// Below it two factors make a product of at most 52 bits.
constexpr int64_t kExactFactor = int64_t(1) << 26;

// One set for the program: it belongs to the terrain being drawn.
struct tLodState
{
    // View directions already refined for the present camera box. m_nHistory is both the count and
    // the next slot to write.
    tVect3 m_aHistory[kHistory];
    int m_nHistory = 0;
    float m_afCamBoxGrid[6] = {};
    // Centre (C) and half extents (H) of the camera box in the integer units of RefineBlock: x and
    // z in scaled grid units, y in halves of a height code.
    int64_t m_nCx = 0, m_nCy = 0, m_nCz = 0;
    int64_t m_nHx = 0, m_nHy = 0, m_nHz = 0;
    // Weight that turns a vertical gap in half codes into scaled horizontal units, with 8 fraction
    // bits that RefineBlock shifts out.
    int64_t m_nFy = 0;
    int64_t m_nFar2 = 0;
    // The view plane in the same scaled units. The octant holds the signs of its normal, taken
    // once so that Corner need not look at them for each node.
    float m_afPlane[3] = {};
    float m_fPlaneDist = 0.0f;
    int m_nPlaneOctant = 0;
};
tLodState s_Lod;

double Radians(double degrees)
{
    return degrees * kPi / 180.0;
}

// Packs the three signs into bits 0 to 2. signbit also counts -0.0 as negative, which does no harm
// because a zero component adds nothing to the dot product.
int Octant(float x, float y, float z)
{
    return (std::signbit(x) ? 1 : 0) | (std::signbit(y) ? 2 : 0) | (std::signbit(z) ? 4 : 0);
}

// n . corner of a six-value box: the far corner takes the maximum on a non-negative axis.
template <class T>
double Corner(const float* n, const T* box, int octant, bool far)
{
    double sum = 0.0;
    for (int a = 0; a < 3; ++a) {
        const bool negative = (octant >> a) & 1;
        // With n = (-1, 0, 0) the far corner takes the box's minimum x and the near corner its
        // maximum x.
        const bool takeMax = far != negative;
        sum += double(n[a]) * double(box[takeMax ? a + 3 : a]);
    }
    return sum;
}

// A scaled coordinate as an integer, held to +-2^40 (far beyond any grid) and 0 for no number.
int64_t ToInt(double v)
{
    // Only a NaN differs from itself. It has to go before the clamp, since converting a NaN or an
    // out-of-range double to an integer is undefined.
    if (!(v == v))
        return 0;
    return int64_t(std::clamp(v, -1099511627776.0, 1099511627776.0));
}

// The square of a distance; past 2^30 it is held there, which already lies beyond
// every table entry (at most 2^31 - 1), so that three of them still add up.
int64_t Square(int64_t d)
{
    const int64_t held = std::min<int64_t>(d < 0 ? -d : d, int64_t(1) << 30);
    return held * held;
}

// Squares up to the table's range, else 0x7FFFFFFF.
int32_t Square31(double r)
{
    const double r2 = r * r;
    // A NaN fails the comparison as well and ends up at the maximum.
    return r2 < 2147483648.0 ? int32_t(r2) : int32_t(kFar2Max);
}

// Edge numbers shared by the tables below: 0 centre, 1 top, 2 left, 3 right, 4 bottom. kStep gives
// the column and row step to the block across that edge.
constexpr uint16_t kEdgeFlag[5] = { TNODE_ACTIVE, TNODE_TOP, TNODE_LEFT, TNODE_RIGHT, TNODE_BOTTOM };
constexpr int kOpposite[5] = { 0, 4, 3, 2, 1 };
constexpr int kStep[5][2] = { { 0, 0 }, { 0, -1 }, { -1, 0 }, { 1, 0 }, { 0, 1 } };
// The parent's midpoints that border child ci: 0 top, left; 1 top, right; 2 left, bottom; 3 right, bottom.
constexpr int kChildEdges[4][2] = { { 1, 2 }, { 1, 3 }, { 2, 4 }, { 3, 4 } };
// What a marked child ci sets on its parent: its child bit and those midpoints, enabled.
constexpr auto kParentFlags = [] {
    // Child 1, for example, gives TNODE_CHILD0 << 1 with the top, right and active flags.
    std::array<uint16_t, 4> flags{};
    for (int ci = 0; ci < 4; ++ci)
        flags[size_t(ci)] = uint16_t((TNODE_CHILD0 << ci) | kEdgeFlag[kChildEdges[ci][0]] | kEdgeFlag[kChildEdges[ci][1]]
                                     | TNODE_ACTIVE);
    return flags;
}();

} // namespace

// Runs from 0 to 15: storing a direction in slot 15 brings the count back to 0, and the next
// direction test starts with an empty list.
int cTerrain::GetLodHistoryCount()
{
    return s_Lod.m_nHistory;
}

const tVect3& cTerrain::GetLodHistory(int index)
{
    // The mask keeps any index inside the array: 16 reads slot 0 and -1 reads slot 15.
    return s_Lod.m_aHistory[size_t(index & (kHistory - 1))];
}

// Six floats in unscaled grid units, minimum x, y, z and then maximum. They change only when
// UpdateLod does a full update.
const float* cTerrain::GetLodCamBox()
{
    return s_Lod.m_afCamBoxGrid;
}


void cTerrain::Update(const tVect3* position)
{
    if (!position || !g_pRender)
        return;
    const cRenderCamera& camera = g_pRender->GetCamera();
    UpdateLod(*position, camera.GetForward(), camera.m_fFov, g_pRender->m_fFogEnd);
}

// Turns the 256 squared errors into the squared distances, in scaled units, up to which each error
// still asks for refinement. Distance grows linearly with the error and falls with s_fLodFactor:
// doubling the factor halves a distance and quarters its squared entry.
void cTerrain::ComputeLodDistances()
{
    if (!s_bLodRecompute)
        return;
    s_bLodRecompute = 0;
    const double perError = 1.0 / (2.0 * double(s_fLodFactor)) / 0.6681786 * double(m_fScaleFactor)
                            * double(m_vInvCellSize.x);
    for (size_t i = 0; i < 256; ++i) {
        const int32_t d2 = Square31(std::sqrt(double(m_aErrorSq[i])) * perError);
        // RefineBlock compares with a strict "less than", so an entry of 0 could not be met even
        // by a node touching the camera box. With 1 a distance of 0 still refines.
        m_aLodDist2[i] = d2 == 0 ? 1 : d2;
    }
}

// Brings the mesh up to date in one of three ways. Inside the camera box with a direction close to
// a stored one, it returns and the cached mesh stays. With a new direction, it adds marks to those
// already set. Outside the box, or when a recompute is requested, it clears the marks, places a
// new box and starts over. The forward vector must have unit length for the angle test and the
// view plane to hold.
void cTerrain::UpdateLod(const tVect3& position, const tVect3& forward, float fovDegrees, float fogEnd)
{
    guard(cTerrain::UpdateLod);
    // Cells too large for the integer arithmetic (a scale shift past 40 bits) get no mesh.
    if (m_bLodFrozen || m_nBlocks == 0 || m_Nodes.empty() || m_nScaleShift + m_nLevels > 40)
        return;
    const float far = fogEnd + 25.95f;
    const float p[3] = { position.x, position.y, position.z };
    const float lo[3] = { m_vCamBoxMin.x, m_vCamBoxMin.y, m_vCamBoxMin.z };
    const float hi[3] = { m_vCamBoxMax.x, m_vCamBoxMax.y, m_vCamBoxMax.z };
    bool full = s_bLodRecompute || m_bLodDirty;
    // Distances are measured from the box and not from the point, so the marks stay valid while
    // the camera is strictly inside. A position on a face already counts as outside.
    for (int a = 0; a < 3 && !full; ++a)
        full = p[a] <= lo[a] || p[a] >= hi[a];
    if (!full) {
        // Refinement drops only what lies behind the view plane, so it covers a half space. A view
        // cone of half the field of view still fits in there after a turn of 90 degrees less that
        // half: at 90 degrees, a turn of up to 45, where the dot product exceeds about 0.707.
        const double cosA = std::cos(Radians(90.0 - double(fovDegrees) / 2.0));
        for (int i = 0; i < s_Lod.m_nHistory; ++i) {
            const tVect3& h = s_Lod.m_aHistory[i];
            if (double(h.x * forward.x + h.y * forward.y + h.z * forward.z) > cosA)
                return;
        }
    }
    const double S = m_fScaleFactor;
    const double cosHalf = std::cos(Radians(double(fovDegrees) / 2.0));
    if (full) {
        ComputeLodDistances();
        const float bmin[3] = { m_Bound.min.x, m_Bound.min.y, m_Bound.min.z };
        const float bmax[3] = { m_Bound.max.x, m_Bound.max.y, m_Bound.max.z };
        float boxMin[3], boxMax[3];
        for (int a = 0; a < 3; ++a) {
            boxMin[a] = p[a] - 10.0f;
            boxMax[a] = p[a] + 10.0f;
            // A side that comes within 5 units of the terrain's bound is moved onto it. With the
            // bound's minimum at 0, a camera at 12 would give a side at 2, which becomes 0, while
            // one at 20 keeps its side at 10.
            if (boxMin[a] < bmin[a] + 5.0f)
                boxMin[a] = bmin[a];
            if (boxMax[a] > bmax[a] - 5.0f)
                boxMax[a] = bmax[a];
        }
        m_vCamBoxMin = tVect3(boxMin[0], boxMin[1], boxMin[2]);
        m_vCamBoxMax = tVect3(boxMax[0], boxMax[1], boxMax[2]);
        m_bLodDirty = 0;
        const float o[3] = { m_vOrigin.x, m_vOrigin.y, m_vOrigin.z };
        const float inv[3] = { m_vInvCellSize.x, m_vInvCellSize.y, m_vInvCellSize.z };
        for (int a = 0; a < 3; ++a) {
            s_Lod.m_afCamBoxGrid[a] = (boxMin[a] - o[a]) * inv[a];
            s_Lod.m_afCamBoxGrid[a + 3] = (boxMax[a] - o[a]) * inv[a];
        }
        // World to scaled grid units. m_fScaleFactor must agree with the shift m_nScaleShift that
        // RefineBlock applies to node positions, or the two could not be compared.
        auto horizontal = [&](int a, double v) { return (v - double(o[a])) * double(inv[a]) * S; };
        // Heights to half codes: 65536 height steps make 255 codes, doubled so that a node's
        // minimum plus maximum code is its centre without a division.
        const double vertical = double(inv[1]) * 510.0 / 65536.0;
        s_Lod.m_nCx = ToInt(horizontal(0, 0.5 * (double(boxMin[0]) + double(boxMax[0]))));
        s_Lod.m_nCy = ToInt((0.5 * (double(boxMin[1]) + double(boxMax[1])) - double(o[1])) * vertical);
        s_Lod.m_nCz = ToInt(horizontal(2, 0.5 * (double(boxMin[2]) + double(boxMax[2]))));
        // Half extents are rounded up, so rounding can only enlarge the box and bring distances
        // down, which errs towards more detail.
        s_Lod.m_nHx = ToInt(std::ceil((double(boxMax[0]) - double(boxMin[0])) * double(inv[0]) * S * 0.5));
        s_Lod.m_nHy = ToInt(std::ceil((double(boxMax[1]) - double(boxMin[1])) * double(inv[1]) * 255.0 / 65536.0));
        s_Lod.m_nHz = ToInt(std::ceil((double(boxMax[2]) - double(boxMin[2])) * double(inv[2]) * S * 0.5));
        // A half code is about 128.502 height steps, and 32896.504 is that times 256. With a scale
        // of 1 and equal cell sizes the weight is 32896, so a gap of 10 half codes becomes 328960
        // >> 8 = 1285 units.
        s_Lod.m_nFy = ToInt(S * double(m_vCellSize.y) * double(inv[0]) * 32896.504);
        // Dividing by the cosine of half the field of view reaches the rim of the view at the far
        // depth, not just its middle: at 90 degrees the radius is about 1.414 times far.
        s_Lod.m_nFar2 = Square31(double(far) / cosHalf * S * double(inv[0]));
        // Held to the far radius in a second table, so one comparison in RefineBlock tests both
        // error and range. The first table stays untouched, and a new fog distance needs no
        // recompute.
        for (size_t i = 0; i < 256; ++i)
            m_aLodDist2Far[i] = int32_t(std::min<int64_t>(m_aLodDist2[i], s_Lod.m_nFar2));
        // The stored directions were refined for the old box and say nothing about the new one.
        s_Lod.m_nHistory = 0;
    }
    s_Lod.m_aHistory[s_Lod.m_nHistory] = forward;
    s_Lod.m_nHistory = (s_Lod.m_nHistory + 1) % kHistory;

    // The view plane behind the whole camera box, in scaled units.
    const float n[3] = { -forward.x, -forward.y, -forward.z };
    const float box[6] = { m_vCamBoxMin.x, m_vCamBoxMin.y, m_vCamBoxMin.z,
                           m_vCamBoxMax.x, m_vCamBoxMax.y, m_vCamBoxMax.z };
    // The box's rearmost corner along the view direction. From any camera position in the box,
    // what lies past this plane is behind the viewer.
    const double d = Corner(n, box, Octant(n[0], n[1], n[2]), true);
    // A normal scales inversely to the points: these are multiplied by the inverse cell size and
    // S, so the normal takes the cell size over S. 128.50197 is 65536 / 510, the inverse of the
    // vertical point scale.
    s_Lod.m_afPlane[0] = float(double(n[0]) * double(m_vCellSize.x) / S);
    s_Lod.m_afPlane[1] = float(double(n[1]) * double(m_vCellSize.y) * 128.50197);
    s_Lod.m_afPlane[2] = float(double(n[2]) * double(m_vCellSize.z) / S);
    // The point n * d lies on the plane because n has unit length. Moved to scaled units, it gives
    // the plane's distance for the scaled normal.
    const double q[3] = { (double(n[0]) * d - double(m_vOrigin.x)) * double(m_vInvCellSize.x) * S,
                          (double(n[1]) * d - double(m_vOrigin.y)) * double(m_vInvCellSize.y) * 510.0 / 65536.0,
                          (double(n[2]) * d - double(m_vOrigin.z)) * double(m_vInvCellSize.z) * S };
    s_Lod.m_fPlaneDist = float(double(s_Lod.m_afPlane[0]) * q[0] + double(s_Lod.m_afPlane[1]) * q[1]
                               + double(s_Lod.m_afPlane[2]) * q[2]);
    s_Lod.m_nPlaneOctant = Octant(s_Lod.m_afPlane[0], s_Lod.m_afPlane[1], s_Lod.m_afPlane[2]);

    if (m_LodLevels.size() != size_t(m_nBlocks))
        m_LodLevels.assign(size_t(m_nBlocks), 0xFFFF);
    if (full) {
        // Flags and level bits are cleared together. Without a full update both stay, and the
        // marks of several directions add up.
        ClearAllNodeFlags();
        std::fill(m_LodLevels.begin(), m_LodLevels.end(), uint16_t(0));
    }
    const double r = double(far) / cosHalf;
    const double blockX = double(m_nBlockVerts - 1) * double(m_vCellSize.x);
    const double blockZ = double(m_nBlockVerts - 1) * double(m_vCellSize.z);
    // Half-open range of block columns or rows, held to the map. With 4 columns, 1.7 to 2.3 gives
    // columns 1 and 2, and a range wholly past either side gives an empty loop. Values are limited
    // before the conversion to integers.
    auto first = [](double v) { return v > 0.0 ? int64_t(std::floor(std::min(v, 1e9))) : int64_t(0); };
    auto last = [](double v, int limit) {
        return v < double(limit) ? std::max<int64_t>(int64_t(std::ceil(std::max(v, -1.0))), 0) : int64_t(limit);
    };
    const int64_t c0 = first((double(position.x) - double(m_vOrigin.x) - r) / blockX);
    const int64_t c1 = last((double(position.x) - double(m_vOrigin.x) + r) / blockX, m_nBlocksX);
    const int64_t r0 = first((double(position.z) - double(m_vOrigin.z) - r) / blockZ);
    const int64_t r1 = last((double(position.z) - double(m_vOrigin.z) + r) / blockZ, m_nBlocksZ);
    for (int64_t row = r0; row < r1; ++row)
        for (int64_t col = c0; col < c1; ++col) {
            const uint16_t block = m_BlockMap[size_t(row * m_nBlocksX + col)];
            if (block == EMPTY_SLOT || !IsPvsVisible(block, 0, 0, 0))
                continue;
            // Hole marks are needed again only after the flags were cleared.
            if (full) {
                const tTerrainBlock& b = m_Blocks[block];
                for (int i = 0; i < b.m_wHoles; ++i) {
                    const uint32_t entry = b.m_pHoleList[i];
                    // Level in the top 4 bits, then 14 bits each for x and z: 0x20004003 is level
                    // 2, x 1, z 3.
                    const int v = int(entry >> 28), x = int((entry >> 14) & 0x3FFF), z = int(entry & 0x3FFF);
                    if (v < m_nLevels) {
                        Node(block, v, x, z).m_wFlags |= TNODE_MARKED;
                        m_LodLevels[size_t(block)] |= uint16_t(1u << v);
                    } else {
                        // A hole at level m_nLevels is a single cell, smaller than the finest
                        // node, so its parent is marked directly. With two levels, the example
                        // above marks node (0, 1) of level 1 as refined at child 3.
                        MarkParent(Node(block, v - 1, x >> 1, z >> 1), (x & 1) + 2 * (z & 1));
                        m_LodLevels[size_t(block)] |= uint16_t(1u << (v - 1));
                    }
                }
            }
            RefineBlock(block);
            // Gives a reached block at least its root pattern, even when no error asks for a
            // midpoint.
            Node(block, 0, 0, 0).m_wFlags |= TNODE_ACTIVE;
            m_LodLevels[size_t(block)] |= 1;
        }
    // The order matters: BuildCache copies the flags, so they have to be closed first.
    CloseMarks();
    BuildCache();
    unguard;
}

void cTerrain::RefineBlock(int block)
{
    // A node's visit reads and writes the node alone, so the block's tree is walked from a stack
    // in the order the recursion took. A node carries its centre in scaled units; a child's lies a
    // quarter of the parent's size from it.
    struct tVisit
    {
        int64_t m_nCx, m_nCz, m_nParentDist2;
        int32_t m_nV, m_nX, m_nZ;
        bool m_bPlaneTest;
    };
    const int L = m_nLevels, k = m_nScaleShift;
    const tTerrainBlock& b = m_Blocks[size_t(block)];
    tTerrainNode* const nodes = m_Nodes.data() + size_t(block) * size_t(m_nNodesPerBlock);
    const int64_t rootHalf = int64_t((m_nBlockVerts - 1) >> 1) << k;
    // Each visit takes one entry and pushes at most four, a net gain of three per level, which
    // bounds the depth for up to MAX_LEVELS levels.
    tVisit stack[3 * MAX_LEVELS + 1];
    int depth = 0;
    stack[depth++] = { (int64_t(b.m_nX) << (k + L)) + rootHalf, (int64_t(b.m_nZ) << (k + L)) + rootHalf, 0, 0, 0, 0, true };
    while (depth) {
        // Field by field: a load of the whole record would wait on its separate stores.
        const tVisit& at = stack[--depth];
        // The slot is already popped and the children pushed below overwrite it, so its fields are
        // copied before anything else.
        const int v = at.m_nV, x = at.m_nX, z = at.m_nZ;
        const int64_t cxn = at.m_nCx, czn = at.m_nCz, parentDist2 = at.m_nParentDist2;
        bool planeTest = at.m_bPlaneTest;
        if (v <= m_nPvsDepth && !IsPvsVisible(block, v, x, z))
            continue;
        tTerrainNode& node = nodes[size_t(m_aLevelOffset[size_t(v)]) + (size_t(z) << v) + size_t(x)];
        const int64_t limit = m_aLodDist2Far[node.m_nMaxErr];
        // A child lies inside its parent, so the parent's distance is a lower bound and can refuse
        // the child before its own is worked out. TNODE_FRONT means an earlier direction has
        // already refined this whole subtree for the same box.
        if (parentDist2 > limit || (node.m_wFlags & (TNODE_HOLE | TNODE_FRONT)))
            continue;
        const int64_t hs = int64_t((m_nBlockVerts - 1) >> (v + 1)) << k;
        // Gap between the two boxes along x, the distance of the centres less both half extents.
        // Centres 100 apart with halves 20 and 30 leave 50. A negative gap means overlap and
        // counts as 0.
        const int64_t dx = std::abs(cxn - s_Lod.m_nCx) - s_Lod.m_nHx - hs;
        const int64_t dz = std::abs(czn - s_Lod.m_nCz) - s_Lod.m_nHz - hs;
        int64_t dist2 = (dx > 0 ? Square(dx) : 0) + (dz > 0 ? Square(dz) : 0);
        if (dist2 > limit)
            continue;
        // Codes 10 and 20 give a centre of 30 and a half extent of 10, both in half codes.
        const int64_t sum = int64_t(node.m_nMinCode) + node.m_nMaxCode, half = int64_t(node.m_nMaxCode) - node.m_nMinCode;
        const int64_t dy = std::abs(sum - s_Lod.m_nCy) - s_Lod.m_nHy - half;
        if (dy > 0) {
            const int64_t fy = s_Lod.m_nFy;
            int64_t q;
            if (fy > -kExactFactor && fy < kExactFactor && dy < kExactFactor) {
                // The product is exact in a double, so its floor is the shift, and a quotient
                // past 16 bits squares beyond every limit.
                q = (fy * dy) >> 8;
                if (q > 0xFFFF || q < -0xFFFF || q * q > limit)
                    continue;
            } else {
                // Weighed in doubles first: a level's extreme cell sizes take the product past 64
                // bits, and a node that far is refused before the integers are formed.
                const double f = std::floor(double(fy) * double(dy) / 256.0);
                if (f * f > double(limit))
                    continue;
                q = (fy * dy) >> 8;
            }
            dist2 += Square(q);
        }
        if (dist2 > limit)
            continue;
        if (planeTest) {
            const double nodeBox[6] = { double(cxn - hs), double(sum - half), double(czn - hs),
                                        double(cxn + hs), double(sum + half), double(czn + hs) };
            const double d = s_Lod.m_fPlaneDist;
            // The node's nearest corner is on or past the plane, so all of it lies behind the
            // camera box.
            if (d <= Corner(s_Lod.m_afPlane, nodeBox, s_Lod.m_nPlaneOctant, false))
                continue;
            // Wholly in front: the children need no plane test, and the flag lets later directions
            // skip the subtree until the next full update.
            if (Corner(s_Lod.m_afPlane, nodeBox, s_Lod.m_nPlaneOctant, true) <= d) {
                node.m_wFlags |= TNODE_FRONT;
                planeTest = false;
            }
        }
        // The midpoints and the centre the distance asks for; CloseMarks makes the mesh restricted.
        uint16_t seeds = 0;
        // Only the right and bottom midpoints are tested. The top and left ones are the bottom and
        // right midpoints of the neighbours, and CloseMarks mirrors them, so a shared midpoint is
        // judged from one side.
        if (dist2 < m_aLodDist2Far[node.m_nErrRight])
            seeds |= TNODE_RIGHT | TNODE_ACTIVE;
        if (dist2 < m_aLodDist2Far[node.m_nErrBottom])
            seeds |= TNODE_BOTTOM | TNODE_ACTIVE;
        if (dist2 < m_aLodDist2Far[node.m_nErrCentre])
            seeds |= TNODE_ACTIVE;
        node.m_wFlags |= seeds;
        if (seeds)
            m_LodLevels[size_t(block)] |= uint16_t(1u << v);
        if (v < L - 1) {
            const int64_t quarter = hs >> 1;
            // Pushed in reverse, so that child 0 is popped first. The node's distance goes along
            // as the children's lower bound.
            for (int ci = 3; ci >= 0; --ci)
                stack[depth++] = { cxn + ((ci & 1) ? quarter : -quarter), czn + ((ci >> 1) ? quarter : -quarter), dist2,
                                   v + 1, 2 * x + (ci & 1), 2 * z + (ci >> 1), planeTest };
        }
    }
}

void cTerrain::CloseMarks()
{
    // Every rule adds flags on the same level or the one above, so the closure is reached level
    // by level from the finest: the midpoints mirrored on every block, then each marked node's
    // child bit and bordering midpoints set on its parent.
    constexpr uint16_t kEdges = TNODE_TOP | TNODE_LEFT | TNODE_RIGHT | TNODE_BOTTOM;
    const int per = m_nNodesPerBlock;
    tTerrainNode* nodes = m_Nodes.data();
    // Mirrors past a missing neighbour land here and are dropped.
    tTerrainNode dropped{};
    // Finest first: marks set on the level above are mirrored when the loop reaches it. In the
    // other direction, a parent's midpoint set late would lack its mirror and leave a crack.
    for (int v = m_nLevels - 1; v >= 0; --v) {
        const int side = 1 << v, last = side - 1, offset = m_aLevelOffset[size_t(v)];
        const uint16_t bit = uint16_t(1u << v);
        // One pass is enough for the mirrors. A flag that lands on a block already visited is the
        // counterpart of one that is set here, so mirroring it back would add nothing.
        for (int b = 0; b < m_nBlocks; ++b) {
            if (!(m_LodLevels[size_t(b)] & bit))
                continue;
            tTerrainNode* level = nodes + size_t(b) * size_t(per) + size_t(offset);
            // The level of the neighbour across each edge, top, left, right, bottom; looked up
            // when a node on the block's rim first needs it.
            tTerrainNode* sides[4] = {};
            uint16_t* sideLevels[4] = {};
            bool looked = false;
            for (int z = 0; z < side; ++z)
                for (int x = 0; x < side; ++x) {
                    const uint16_t f = level[(z << v) + x].m_wFlags;
                    if (!(f & kEdges))
                        continue;
                    const bool rim = x == 0 || z == 0 || x == last || z == last;
                    if (rim && !looked) {
                        for (int e = 1; e < 5; ++e) {
                            const int column = m_Blocks[size_t(b)].m_nX + kStep[e][0];
                            const int row = m_Blocks[size_t(b)].m_nZ + kStep[e][1];
                            const uint16_t slot = column < 0 || column >= m_nBlocksX || row < 0 || row >= m_nBlocksZ
                                                      ? EMPTY_SLOT
                                                      : m_BlockMap[size_t(row) * size_t(m_nBlocksX) + size_t(column)];
                            sides[e - 1] = slot == EMPTY_SLOT ? nullptr : nodes + size_t(slot) * size_t(per) + size_t(offset);
                            // Without a neighbour the pointer goes to the block's own entry, where
                            // setting the bit changes nothing.
                            sideLevels[e - 1] = slot == EMPTY_SLOT ? &m_LodLevels[size_t(b)] : &m_LodLevels[slot];
                        }
                        looked = true;
                    }
                    tTerrainNode* at = level + (z << v) + x;
                    if (rim)
                        for (uint16_t* levels : sideLevels)
                            if (levels)
                                *levels |= bit;
                    if (f & TNODE_TOP)
                        (z > 0 ? at - side : sides[0] ? sides[0] + (last << v) + x : &dropped)->m_wFlags |= TNODE_BOTTOM | TNODE_ACTIVE;
                    if (f & TNODE_LEFT)
                        (x > 0 ? at - 1 : sides[1] ? sides[1] + (z << v) + last : &dropped)->m_wFlags |= TNODE_RIGHT | TNODE_ACTIVE;
                    if (f & TNODE_RIGHT)
                        (x < last ? at + 1 : sides[2] ? sides[2] + (z << v) : &dropped)->m_wFlags |= TNODE_LEFT | TNODE_ACTIVE;
                    if (f & TNODE_BOTTOM)
                        (z < last ? at + side : sides[3] ? sides[3] + x : &dropped)->m_wFlags |= TNODE_TOP | TNODE_ACTIVE;
                }
        }
        // A second loop, since mirrors may activate nodes in blocks before or after the current
        // one. Parents are derived once all mirrors of this level are in.
        for (int b = 0; b < m_nBlocks; ++b) {
            if (!(m_LodLevels[size_t(b)] & bit))
                continue;
            tTerrainNode* level = nodes + size_t(b) * size_t(per) + size_t(offset);
            // The root has no parent to pass its mark to.
            if (v == 0) {
                if (level->m_wFlags & TNODE_ACTIVE)
                    level->m_wFlags |= TNODE_MARKED;
                continue;
            }
            tTerrainNode* above = nodes + size_t(b) * size_t(per) + size_t(m_aLevelOffset[size_t(v - 1)]);
            // Four siblings at a time, so their parent is written once. Node (5, 2) of level 3 is
            // child 1 of node (2, 1) on level 2 and sets that parent's top and right midpoints.
            for (int z = 0; z < side; z += 2)
                for (int x = 0; x < side; x += 2) {
                    uint16_t refine = 0;
                    for (int ci = 0; ci < 4; ++ci) {
                        uint16_t& f = level[((z + (ci >> 1)) << v) + x + (ci & 1)].m_wFlags;
                        if (!(f & (TNODE_ACTIVE | TNODE_MARKED)))
                            continue;
                        f |= TNODE_MARKED;
                        refine |= kParentFlags[ci];
                    }
                    above[((z >> 1) << (v - 1)) + (x >> 1)].m_wFlags |= refine;
                    // The level above must be visited in the next round, even if RefineBlock set
                    // nothing there.
                    if (refine)
                        m_LodLevels[size_t(b)] |= uint16_t(bit >> 1);
                }
        }
    }
}

void cTerrain::MarkParent(tTerrainNode& parent, int ci)
{
    parent.m_wFlags |= kParentFlags[ci];
}

// Refills the node cache from its start, keeping its memory, and lists the blocks that got a root.
// 65535 stands for "no entry", both here and in the child links.
void cTerrain::BuildCache()
{
    m_nCacheNodes = 0;
    m_nDrawBlocks = 0;
    if (m_DrawBlocks.size() < size_t(m_nBlocks))
        m_DrawBlocks.assign(size_t(m_nBlocks), 0);
    for (int b = 0; b < m_nBlocks; ++b) {
        const uint16_t entry = BuildCacheNode(b, 0, 0, 0);
        if (entry < 65535) {
            m_Blocks[size_t(b)].m_wRoot = entry;
            m_DrawBlocks[m_nDrawBlocks++] = uint16_t(b);
        }
    }
}

// Copies a node and its refined descendants depth first and returns the entry's index. Nodes that
// are holes, not visible or without room in the cache return 65535, which the parent stores as a
// missing child.
uint16_t cTerrain::BuildCacheNode(int block, int v, int x, int z)
{
    if (v >= m_nLevels || (v <= m_nPvsDepth && !IsPvsVisible(block, v, x, z)))
        return 65535;
    const tTerrainNode& node = Node(block, v, x, z);
    if (node.m_wFlags & TNODE_HOLE)
        return 65535;
    if (m_nCacheNodes >= m_nCacheSize && !ReallocNodes())
        return 65535;
    const int e = m_nCacheNodes++;
    tTerrainCacheNode& entry = m_NodeCache[size_t(e)];
    const uint16_t flags = node.m_wFlags;
    entry.m_wCodes = uint16_t(node.m_nMinCode | (node.m_nMaxCode << 8));
    entry.m_wFlags = uint16_t(flags | 0x8000);
    for (uint16_t& c : entry.m_awChild)
        c = 65535;
    const uint16_t refined = uint16_t(flags & (0xF * TNODE_CHILD0));
    uint16_t mask = 0;
    // With all four children refined nothing of the node itself is drawn, so its mask stays 0 and
    // its heights are not filled in.
    if (refined != 0xF * TNODE_CHILD0) {
        // h is half the node's side in cells. With 4 levels, node x = 1 on level 1 has h = 4 and
        // reads columns 8, 12 and 16.
        const int n = m_nBlockVerts, h = 1 << (m_nLevels - v - 1);
        mask = TerrainVertexMask(flags);
        // All nine pattern heights, drawn or not, in three rows without a branch: the slots
        // of vertices not drawn are read by nothing.
        const uint16_t* top = m_Blocks[size_t(block)].m_pHeights + size_t(z * 2 * h) * size_t(n) + size_t(x * 2 * h);
        const uint16_t* middle = top + size_t(h) * size_t(n);
        const uint16_t* bottom = middle + size_t(h) * size_t(n);
        // Centre first, then around the rim from the top left corner. DrawLodLines pairs slot k
        // with kTerrainPattern[k], so the two orders must match.
        uint16_t* out = entry.m_awHeight;
        out[0] = middle[h];
        out[1] = top[0];
        out[2] = top[h];
        out[3] = top[2 * h];
        out[4] = middle[2 * h];
        out[5] = bottom[2 * h];
        out[6] = bottom[h];
        out[7] = bottom[0];
        out[8] = middle[0];
    }
    // Nine vertex bits in bits 7 to 15. Shifted down by 8 they lose the centre bit, and the rim's
    // eight bits index m_aIndexTable.
    entry.m_wMask = uint16_t(mask << 7);
    if (!refined)
        return uint16_t(e);
    for (int ci = 0; ci < 4; ++ci) {
        if (!(refined & (TNODE_CHILD0 << ci)))
            continue;
        const uint16_t child = BuildCacheNode(block, v + 1, 2 * x + (ci & 1), 2 * z + (ci >> 1));
        // Indexed afresh, because the recursion may have grown m_NodeCache and moved its memory.
        // The reference taken above must not be used after a child was built.
        m_NodeCache[size_t(e)].m_awChild[ci] = child;
    }
    return uint16_t(e);
}

int cTerrain::ReallocNodes()
{
    // The limit of 65535 entries keeps the highest index at 65534, clear of the "no entry" value.
    // From 64000 nodes the cache grows to 65535, and the next request returns 0.
    const int size = std::min(m_nCacheNodes + 2048, 65535);
    if (size <= m_nCacheNodes)
        return 0;
    m_NodeCache.resize(size_t(size));
    m_nCacheSize = size;
    Printf(CH_BSP, "Nodes cache grow to %d!\n", size);
    return 1;
}

// Flag mask of the current water pass: one side of the water in passes 1 and 2, otherwise every
// bit except 12 and 13.
uint32_t cTerrain::WaterPassFilter() const
{
    return m_nWaterPass == 1 ? uint32_t(TNODE_BELOW_WATER) : m_nWaterPass == 2 ? uint32_t(TNODE_ABOVE_WATER) : 0xFFFFCFFFu;
}

// Tests a box against the planes still set in planeMask, the inside being where the dot product is
// below the distance. False means wholly outside one plane. With clearInside, planes that have the
// whole box inside lose their bit, which spares the children that test.
bool cTerrain::CullBox(const float* box, const tTerrainPlane* planes, uint32_t& planeMask, bool clearInside)
{
    for (int i = 0; i < 6; ++i) {
        if (!(planeMask & (1u << i)))
            continue;
        const tTerrainPlane& p = planes[i];
        const float n[3] = { p.m_vNormal.x, p.m_vNormal.y, p.m_vNormal.z };
        const float nearDot = n[0] * box[p.m_aNear[0]] + n[1] * box[p.m_aNear[1]] + n[2] * box[p.m_aNear[2]];
        if (p.m_fDist <= nearDot)
            return false;
        if (clearInside && n[0] * box[p.m_aFar[0]] + n[1] * box[p.m_aFar[1]] + n[2] * box[p.m_aFar[2]] <= p.m_fDist)
            planeMask &= ~(1u << i);
    }
    return true;
}

// Turns the camera's frustum into planes in grid units, with x and z in cells and heights as byte
// codes, so that cache nodes can be culled without converting their boxes.
void cTerrain::Flush()
{
    guard(cTerrain::Flush);
    if (m_nDrawBlocks == 0 || !g_pRender)
        return;
    const cRenderCamera& camera = g_pRender->GetCamera();
    tRenderPlane frustum[RENDER_PLANE_COUNT];
    for (int i = 0; i < RENDER_PLANE_COUNT; ++i)
        frustum[i] = camera.m_aFrustum[i];
    if (m_fFarBias > 0.0f) {
        // Sets the far plane just past the fog, but at least 16 units short of the camera's own
        // far limit.
        const float far = std::min(g_pRender->m_fFogEnd + m_fFarBias, camera.m_fZFar - 16.0f);
        const tVect3 at = camera.GetPosition(), f = camera.GetForward();
        frustum[RENDER_PLANE_FAR].m_fDist = at.x * f.x + at.y * f.y + at.z * f.z + far;
    }
    // World height of one code step: 65536 / 255 is about 257.004 height steps. The planes in
    // UpdateLod use half of it, as they count half codes.
    const float yScale = m_vCellSize.y * 257.00394f;
    tTerrainPlane planes[RENDER_PLANE_COUNT];
    for (int i = 0; i < RENDER_PLANE_COUNT; ++i) {
        const tVect3& n = frustum[i].m_vNormal;
        const float d = frustum[i].m_fDist;
        tTerrainPlane& p = planes[i];
        p.m_vNormal = tVect3(n.x * m_vCellSize.x, n.y * yScale, n.z * m_vCellSize.z);
        // As in UpdateLod, the normal takes the cell size while the point d * n on the plane is
        // moved into grid units.
        p.m_fDist = p.m_vNormal.x * (d * n.x - m_vOrigin.x) * m_vInvCellSize.x
                    + p.m_vNormal.y * (d * n.y - m_vOrigin.y) / yScale
                    + p.m_vNormal.z * (d * n.z - m_vOrigin.z) * m_vInvCellSize.z;
        const float g[3] = { p.m_vNormal.x, p.m_vNormal.y, p.m_vNormal.z };
        for (int a = 0; a < 3; ++a) {
            // Indices into a six-value box, fixed once per plane. A negative component has its
            // near corner at the maximum, three places further on.
            p.m_aNear[a] = std::signbit(g[a]) ? a + 3 : a;
            p.m_aFar[a] = std::signbit(g[a]) ? a : a + 3;
        }
    }
    RenderBlocks(planes);
    unguard;
}

// Draws the triangle edges of a cache entry and its children. A culled entry returns 1, any other
// its flags under 0x81E0. planeMask is passed by value, so planes cleared for one child do not
// affect its siblings.
uint16_t cTerrain::DrawLodLines(int entry, int x0, int z0, int v, int x, int z, const tTerrainPlane* planes,
                                uint32_t planeMask)
{
    tTerrainCacheNode& e = m_NodeCache[size_t(entry)];
    const bool hasChildren = e.m_wFlags & (0xF * TNODE_CHILD0);
    const int s = (m_nBlockVerts - 1) >> v;
    // An empty mask means an ancestor lay inside every plane, so no box is needed.
    if (planeMask) {
        const float box[6] = { float(x0 + x * s), float(e.m_wCodes & 0xFF), float(z0 + z * s),
                               float(x0 + x * s + s), float(e.m_wCodes >> 8), float(z0 + z * s + s) };
        if (!CullBox(box, planes, planeMask, hasChildren))
            return 1;
    }
    if ((e.m_wMask >> 7) && (e.m_wFlags & 0x8000) && g_pRender) {
        const uint32_t colour = (e.m_wFlags & TNODE_ABOVE_WATER) ? 0xFF00FF00u : 0xFFFF0000u;
        tVect3 p[9];
        int count = 0;
        const int L = m_nLevels;
        for (int k = 0; k < 9; ++k)
            if ((e.m_wMask >> (7 + k)) & 1) {
                const int gx = x0 + (kTerrainPattern[k][0] << (L - v - 1)) + (x << (L - v));
                const int gz = z0 + (kTerrainPattern[k][1] << (L - v - 1)) + (z << (L - v));
                // Points are packed without gaps in pattern order, and the indices of the pool
                // count these packed points and not the nine pattern slots.
                p[count++] = tVect3(m_vOrigin.x + float(gx) * m_vCellSize.x,
                                    m_vOrigin.y + float(e.m_awHeight[k]) * m_vCellSize.y,
                                    m_vOrigin.z + float(gz) * m_vCellSize.z);
            }
        const tIndexRange& range = m_aIndexTable[size_t(e.m_wMask >> 8)];
        for (uint32_t t = 0; t < range.m_nTriangles; ++t) {
            const uint16_t* tri = &m_IndexPool[range.m_nFirst + 3 * t];
            for (int j = 0; j < 3; ++j)
                g_pRender->DrawLine3D(&p[tri[j]], &p[tri[(j + 1) % 3]], colour);
        }
    }
    if (hasChildren)
        for (int ci = 0; ci < 4; ++ci) {
            const uint16_t child = m_NodeCache[size_t(entry)].m_awChild[ci];
            if (child != 65535)
                DrawLodLines(child, x0, z0, v + 1, 2 * x + (ci & 1), 2 * z + (ci >> 1), planes, planeMask);
        }
    return uint16_t(m_NodeCache[size_t(entry)].m_wFlags & 0x81E0);
}

void cTerrain::DrawAllLodLines(const tTerrainPlane* planes)
{
    if (!(m_dwDrawFlags & 0x10))
        return;
    const int L = m_nLevels;
    for (uint32_t i = 0; i < m_nDrawBlocks; ++i) {
        const tTerrainBlock& b = m_Blocks[m_DrawBlocks[i]];
        // 0x3F starts each root with all six planes to test.
        DrawLodLines(b.m_wRoot, b.m_nX << L, b.m_nZ << L, 0, 0, 0, planes, 0x3F);
    }
}

// Makes the next UpdateLod refine even for an unchanged direction. Marks, box and distance tables
// stay as they are.
void cTerrain::ResetLodHistory()
{
    s_Lod.m_nHistory = 0;
}
