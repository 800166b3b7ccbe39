// The mesh's segment queries: the nearest hit and the clear-line test, on the
// stored vertices of a one-bone mesh or on the posed vertices of a mesh of
// several bones, over one walk of its triangles.

#include "engine/model/MeshRay.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "engine/core/math/Matrix.h"
#include "engine/core/math/OOBB.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/Mesh.h"
#include "engine/model/ModelUtil.h"
#include "engine/model/TriangleHit.h"

namespace {

// Calls visit(i0, i1, i2) for every triangle in index order until it returns
// true, with the odd triangles of a strip turned round so that a strip keeps
// one facing; degenerate triangles are skipped. Each group starts where the
// one before it ends, so a group of another type, or a list whose count is no
// multiple of 3, never moves the walk off its indices.
template <class Visit>
bool WalkTriangles(const cMesh& mesh, Visit&& visit)
{
    const uint16_t* indices = mesh.m_pIndices;
    if (!indices)
        return false;
    uint32_t at = 0;
    for (uint16_t g = 0; g < mesh.m_wGroupCount; ++g) {
        const uint16_t type = mesh.GetPrimGroupRenderType(g);
        const uint16_t count = mesh.GetPrimGroupPrimCount(g);
        const uint16_t step = mesh.GetPrimGroupIndexStep(g);
        const uint16_t* p = indices + at;
        for (uint16_t k = 0; k < count; ++k, p += step) {
            uint16_t a = p[0], b = p[1], c = p[2];
            if (type == cMesh::PRIM_TRISTRIP && (k & 1))
                std::swap(a, c);
            if (a == b || b == c || a == c)
                continue;
            if (visit(a, b, c))
                return true;
        }
        at += mesh.m_pGroups[g].m_wCount;
    }
    return false;
}

// Stored positions read straight from the vertex block, as the stored accessor
// finds them; null when the layout has no position.
struct tStoredPositions
{
    const uint8_t* m_pBase = nullptr;
    size_t m_nStride = 0;
    uint16_t m_wCount = 0;

    explicit tStoredPositions(cMesh& mesh) : tStoredPositions(mesh, mesh.GetVertPosOffset(), mesh.GetVertSize()) {}
    // With the layout's position offset and vertex size known already.
    tStoredPositions(cMesh& mesh, int at, size_t stride)
    {
        if (at < 0 || !mesh.m_pVertices)
            return;
        m_pBase = mesh.m_pVertices + at;
        m_nStride = stride;
        m_wCount = mesh.m_wVertCount;
    }
    bool Corners(uint16_t a, uint16_t b, uint16_t c, const tVect3** pa, const tVect3** pb, const tVect3** pc) const
    {
        if (a >= m_wCount || b >= m_wCount || c >= m_wCount)
            return false;
        *pa = reinterpret_cast<const tVect3*>(m_pBase + m_nStride * a);
        *pb = reinterpret_cast<const tVect3*>(m_pBase + m_nStride * b);
        *pc = reinterpret_cast<const tVect3*>(m_pBase + m_nStride * c);
        return true;
    }
};

} // namespace

// The stored triangles in walk order, each wound as the walk tests it and
// with its plane, under a tree of boxes by place, eight children a node, each
// child a node or one triangle. A triangle's box is its own grown by far more
// than the rounding of a hit point, so a segment that reaches none of the boxes
// holding a triangle cannot hit it, nor can any part of that segment. A
// nearest-hit query gathers the triangles whose boxes the whole segment reaches
// and whose front its start is on, and tests them in walk order, shortening the
// segment at each hit as the whole walk does: a triangle the shortened segment
// hits is among them, so the same triangles are hit in the same order, to the
// same bits.
struct tMeshRayIndex
{
    static constexpr int WIDTH = 8;
    typedef float tLanes __attribute__((vector_size(4 * WIDTH)));
    // Aligned to the eight-lane loads, which the lanes' type alone leaves to 16 bytes.
    struct alignas(32) tNode
    {
        tLanes m_Min[3], m_Max[3];  // the children's boxes, axis by axis
        tLanes m_Plane[4];          // a triangle child's normal, axis by axis, and plane offset
        uint32_t m_anChild[WIDTH];  // a child node, or a triangle's place in walk order
        unsigned m_nUsed;           // bit c for each child the node has
        unsigned m_nTriangles;      // bit c for each child that is a triangle
    };
    // The triangle made ready for the tests as HitTriangle makes it.
    struct tTriangle
    {
        tVect3 m_vNormal;
        float m_fPlane;
        tTriangleEdges m_Edges;
    };
    std::vector<tTriangle> m_Triangles;  // in walk order
    std::vector<tNode> m_Nodes;
    // The walk's stack of nodes to visit, WIDTH - 1 entries a level at most.
    static constexpr int STACK = 256;
    bool m_bShallow = true;              // the tree's depth within the stack's room
    bool m_bBuilt = false;               // the triangles' part, made on the first one-bone query
    // The last bone matrix the queries inverted, and its inverse.
    bool m_bInverse = false;
    float m_afMatrix[16], m_afInverse[16];
};

namespace {

using tLanes = tMeshRayIndex::tLanes;

struct tBuildTriangle
{
    float m_afMin[3], m_afMax[3], m_afCentre[3];
    uint32_t m_nId;
};

float HalfArea(const float* lo, const float* hi)
{
    const float x = hi[0] - lo[0], y = hi[1] - lo[1], z = hi[2] - lo[2];
    return x * y + y * z + z * x;
}

// Cuts triangles begin .. end - 1 (two at least) in two by place: where the
// boxes of the two sides, weighted by their counts, cover least, over a few
// cuts along each axis of the centres; in halves where no cut parts them.
size_t Halve(std::vector<tBuildTriangle>& tris, size_t begin, size_t end)
{
    constexpr int BINS = 12;
    float lo[3] = { 3.4e38f, 3.4e38f, 3.4e38f }, hi[3] = { -3.4e38f, -3.4e38f, -3.4e38f };
    for (size_t i = begin; i < end; ++i)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], tris[i].m_afCentre[k]);
            hi[k] = std::max(hi[k], tris[i].m_afCentre[k]);
        }
    auto bin = [&](const tBuildTriangle& t, int k) {
        return std::min(BINS - 1, int(float(BINS) * (t.m_afCentre[k] - lo[k]) / (hi[k] - lo[k])));
    };
    int bestAxis = -1, bestCut = 0;
    float bestCost = 3.4e38f;
    for (int k = 0; k < 3; ++k) {
        if (!(hi[k] > lo[k]))
            continue;
        struct tBin
        {
            float m_afMin[3] = { 3.4e38f, 3.4e38f, 3.4e38f }, m_afMax[3] = { -3.4e38f, -3.4e38f, -3.4e38f };
            size_t m_nCount = 0;
        } bins[BINS];
        for (size_t i = begin; i < end; ++i) {
            tBin& b = bins[bin(tris[i], k)];
            ++b.m_nCount;
            for (int j = 0; j < 3; ++j) {
                b.m_afMin[j] = std::min(b.m_afMin[j], tris[i].m_afMin[j]);
                b.m_afMax[j] = std::max(b.m_afMax[j], tris[i].m_afMax[j]);
            }
        }
        // Cut c puts bins below c on the left: the right side's cover swept first.
        float right[BINS];
        tBin sweep;
        for (int c = BINS - 1; c > 0; --c) {
            sweep.m_nCount += bins[c].m_nCount;
            for (int j = 0; j < 3; ++j) {
                sweep.m_afMin[j] = std::min(sweep.m_afMin[j], bins[c].m_afMin[j]);
                sweep.m_afMax[j] = std::max(sweep.m_afMax[j], bins[c].m_afMax[j]);
            }
            right[c] = sweep.m_nCount ? HalfArea(sweep.m_afMin, sweep.m_afMax) * float(sweep.m_nCount) : 0.0f;
        }
        tBin left;
        for (int c = 1; c < BINS; ++c) {
            left.m_nCount += bins[c - 1].m_nCount;
            for (int j = 0; j < 3; ++j) {
                left.m_afMin[j] = std::min(left.m_afMin[j], bins[c - 1].m_afMin[j]);
                left.m_afMax[j] = std::max(left.m_afMax[j], bins[c - 1].m_afMax[j]);
            }
            if (left.m_nCount == 0 || left.m_nCount == end - begin)
                continue;
            const float cost = HalfArea(left.m_afMin, left.m_afMax) * float(left.m_nCount) + right[c];
            if (cost < bestCost) {
                bestCost = cost;
                bestAxis = k;
                bestCut = c;
            }
        }
    }
    if (bestAxis < 0)
        return begin + (end - begin) / 2;
    const auto mid = std::partition(tris.begin() + ptrdiff_t(begin), tris.begin() + ptrdiff_t(end),
                                    [&](const tBuildTriangle& t) { return bin(t, bestAxis) < bestCut; });
    return size_t(mid - tris.begin());
}

// Cuts triangles cut[0] .. cut[WIDTH] into WIDTH parts by place, filling
// cut[1] .. cut[WIDTH - 1]: the part whose box covers most cut in two, until
// there are WIDTH parts (empty parts at the end where too few can be cut).
void Split(std::vector<tBuildTriangle>& tris, size_t* cut)
{
    constexpr int WIDTH = tMeshRayIndex::WIDTH;
    int parts = 1;
    while (parts < WIDTH) {
        int widest = -1;
        float widestArea = -1.0f;
        for (int p = 0; p < parts; ++p) {
            if (cut[p + 1] - cut[p] < 2)
                continue;
            float lo[3] = { 3.4e38f, 3.4e38f, 3.4e38f }, hi[3] = { -3.4e38f, -3.4e38f, -3.4e38f };
            for (size_t i = cut[p]; i < cut[p + 1]; ++i)
                for (int k = 0; k < 3; ++k) {
                    lo[k] = std::min(lo[k], tris[i].m_afMin[k]);
                    hi[k] = std::max(hi[k], tris[i].m_afMax[k]);
                }
            const float area = HalfArea(lo, hi);
            if (area > widestArea) {
                widestArea = area;
                widest = p;
            }
        }
        if (widest < 0)
            break;
        for (int p = parts; p > widest; --p)
            cut[p + 1] = cut[p];
        cut[widest + 1] = Halve(tris, cut[widest], cut[widest + 2]);
        ++parts;
    }
    for (int p = parts; p < WIDTH; ++p)
        cut[p + 1] = cut[parts];
}

// The node over triangles begin .. end - 1: parts by place, one a lane, each
// one triangle or a node of its own.
uint32_t BuildNode(tMeshRayIndex& index, std::vector<tBuildTriangle>& tris, size_t begin, size_t end, int depth)
{
    constexpr int WIDTH = tMeshRayIndex::WIDTH;
    if ((WIDTH - 1) * depth > tMeshRayIndex::STACK)
        index.m_bShallow = false;
    const uint32_t at = uint32_t(index.m_Nodes.size());
    index.m_Nodes.push_back({});
    tMeshRayIndex::tNode node{};
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < WIDTH; ++c) {
            node.m_Min[k][c] = 3.4e38f;
            node.m_Max[k][c] = -3.4e38f;
        }
    size_t cut[WIDTH + 1] = {};
    cut[0] = begin;
    cut[1] = end;
    if (end - begin <= size_t(WIDTH)) {
        for (size_t c = 1; c <= size_t(WIDTH); ++c)
            cut[c] = std::min(begin + c, end);
    } else {
        Split(tris, cut);
    }
    for (int c = 0; c < WIDTH; ++c) {
        if (cut[c] == cut[c + 1])
            continue;
        for (size_t i = cut[c]; i < cut[c + 1]; ++i)
            for (int k = 0; k < 3; ++k) {
                node.m_Min[k][c] = std::min(node.m_Min[k][c], tris[i].m_afMin[k]);
                node.m_Max[k][c] = std::max(node.m_Max[k][c], tris[i].m_afMax[k]);
            }
        node.m_nUsed |= 1u << c;
        if (cut[c + 1] - cut[c] == 1) {
            node.m_anChild[c] = tris[cut[c]].m_nId;
            node.m_nTriangles |= 1u << c;
            const tMeshRayIndex::tTriangle& triangle = index.m_Triangles[node.m_anChild[c]];
            node.m_Plane[0][c] = triangle.m_vNormal.x;
            node.m_Plane[1][c] = triangle.m_vNormal.y;
            node.m_Plane[2][c] = triangle.m_vNormal.z;
            node.m_Plane[3][c] = triangle.m_fPlane;
        } else {
            node.m_anChild[c] = BuildNode(index, tris, cut[c], cut[c + 1], depth + 1);
        }
    }
    index.m_Nodes[at] = node;
    return at;
}

void BuildIndex(tMeshRayIndex* index, const cMesh& mesh, const tStoredPositions& stored)
{
    index->m_bBuilt = true;
    std::vector<tBuildTriangle> tris;
    WalkTriangles(mesh, [&](uint16_t a, uint16_t b, uint16_t c) {
        const tVect3 *ka, *kb, *kc;
        if (!stored.Corners(a, b, c, &ka, &kb, &kc))
            return false;
        tBuildTriangle box;
        for (int k = 0; k < 3; ++k) {
            const float x = (*ka)[k], y = (*kb)[k], z = (*kc)[k];
            const float lo = std::min(x, std::min(y, z)), hi = std::max(x, std::max(y, z));
            const float grow = 1e-4f * (1.0f + std::max(std::fabs(lo), std::fabs(hi)) + (hi - lo));
            box.m_afMin[k] = lo - grow;
            box.m_afMax[k] = hi + grow;
            box.m_afCentre[k] = 0.5f * (lo + hi);
        }
        box.m_nId = uint32_t(index->m_Triangles.size());
        tris.push_back(box);
        tMeshRayIndex::tTriangle triangle;
        TrianglePlane(*ka, *kb, *kc, &triangle.m_vNormal, &triangle.m_fPlane);
        triangle.m_Edges = tTriangleEdges(*ka, *kb, *kc, triangle.m_vNormal);
        index->m_Triangles.push_back(triangle);
        return false;
    });
    // The root is always a node, even over one triangle.
    if (!tris.empty())
        BuildNode(*index, tris, 0, tris.size(), 1);
}

// The segment start + t (end - start), t in 0..1, with the inverse of its
// direction, for the slab tests of a node's boxes at once. An axis the segment
// does not move along has a huge inverse: its slab then spans every t when the
// start lies within it, and none otherwise.
struct tReach
{
    float m_afStart[3], m_afInv[3];

    tReach(const tVect3& start, const tVect3& end)
    {
        typedef float tFour __attribute__((vector_size(16)));
        // The three inverses through one division of lanes; the fourth lane's is never read.
        const tFour d = { end.x - start.x, end.y - start.y, end.z - start.z, 1.0f };
        const tFour one = { 1.0f, 1.0f, 1.0f, 1.0f };
        const tFour huge = { 1e30f, 1e30f, 1e30f, 1e30f };
        const tFour zero = { 0.0f, 0.0f, 0.0f, 0.0f };
        const tFour inv = d == zero ? huge : one / d;
        const float s[3] = { start.x, start.y, start.z };
        for (int k = 0; k < 3; ++k) {
            m_afStart[k] = s[k];
            m_afInv[k] = inv[k];
        }
    }
};

// The node tests, lane by lane, on the segment's start and inverses spread
// over a register's lanes: bit c of Boxes for each child box the segment
// reaches, of InFront for each triangle child whose front the start is on, as
// PlaneSide finds it. Both forms make every lane's bits alike: the same
// operations in the same order, min and max as minps and maxps answer (a < b ?
// a : b, the second operand where the lanes are unordered), no fused
// multiply-add. Four lanes a register, the node in two halves:
struct tHalfLanes
{
#if defined(__SSE__)
    struct tSegment
    {
        __m128 m_Start[3], m_Inv[3];
        explicit tSegment(const tReach& reach)
        {
            for (int k = 0; k < 3; ++k) {
                m_Start[k] = _mm_set1_ps(reach.m_afStart[k]);
                m_Inv[k] = _mm_set1_ps(reach.m_afInv[k]);
            }
        }
    };
    static __m128 At(const tLanes& lanes, int h) { return _mm_load_ps(reinterpret_cast<const float*>(&lanes) + h); }
    static unsigned Boxes(const tSegment& segment, const tMeshRayIndex::tNode& node)
    {
        unsigned mask = 0;
        for (int h = 0; h < tMeshRayIndex::WIDTH; h += 4) {
            __m128 t0 = _mm_setzero_ps(), t1 = _mm_set1_ps(1.0f);
            for (int k = 0; k < 3; ++k) {
                const __m128 a = _mm_mul_ps(_mm_sub_ps(At(node.m_Min[k], h), segment.m_Start[k]), segment.m_Inv[k]);
                const __m128 b = _mm_mul_ps(_mm_sub_ps(At(node.m_Max[k], h), segment.m_Start[k]), segment.m_Inv[k]);
                t0 = _mm_max_ps(t0, _mm_min_ps(a, b));
                t1 = _mm_min_ps(t1, _mm_max_ps(a, b));
            }
            mask |= unsigned(_mm_movemask_ps(_mm_cmple_ps(t0, t1))) << h;
        }
        return mask & node.m_nUsed;
    }
    static unsigned InFront(const tSegment& segment, const tMeshRayIndex::tNode& node)
    {
        unsigned mask = 0;
        for (int h = 0; h < tMeshRayIndex::WIDTH; h += 4) {
            const __m128 side = _mm_sub_ps(
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(At(node.m_Plane[0], h), segment.m_Start[0]),
                                      _mm_mul_ps(At(node.m_Plane[1], h), segment.m_Start[1])),
                           _mm_mul_ps(At(node.m_Plane[2], h), segment.m_Start[2])),
                At(node.m_Plane[3], h));
            mask |= unsigned(_mm_movemask_ps(_mm_cmpgt_ps(side, _mm_setzero_ps()))) << h;
        }
        return mask & node.m_nTriangles;
    }
#else
    typedef tReach tSegment;
    static unsigned Boxes(const tSegment& segment, const tMeshRayIndex::tNode& node)
    {
        unsigned mask = 0;
        for (int c = 0; c < tMeshRayIndex::WIDTH; ++c) {
            float t0 = 0.0f, t1 = 1.0f;
            for (int k = 0; k < 3; ++k) {
                const float a = (node.m_Min[k][c] - segment.m_afStart[k]) * segment.m_afInv[k];
                const float b = (node.m_Max[k][c] - segment.m_afStart[k]) * segment.m_afInv[k];
                const float near = a < b ? a : b, far = a > b ? a : b;
                t0 = t0 > near ? t0 : near;
                t1 = t1 < far ? t1 : far;
            }
            mask |= t0 <= t1 ? 1u << c : 0u;
        }
        return mask & node.m_nUsed;
    }
    static unsigned InFront(const tSegment& segment, const tMeshRayIndex::tNode& node)
    {
        unsigned mask = 0;
        for (int c = 0; c < tMeshRayIndex::WIDTH; ++c) {
            const float side = node.m_Plane[0][c] * segment.m_afStart[0] + node.m_Plane[1][c] * segment.m_afStart[1] +
                               node.m_Plane[2][c] * segment.m_afStart[2] - node.m_Plane[3][c];
            mask |= side > 0.0f ? 1u << c : 0u;
        }
        return mask & node.m_nTriangles;
    }
#endif
};

#if defined(__x86_64__) || defined(__i386__)
#define TOLVAR_WIDE_LANES 1
#define WIDE_TARGET __attribute__((target("avx")))
// ... and eight lanes a register where the processor has them.
struct tWideLanes
{
    struct tSegment
    {
        __m256 m_Start[3], m_Inv[3];
        WIDE_TARGET explicit tSegment(const tReach& reach)
        {
            for (int k = 0; k < 3; ++k) {
                m_Start[k] = _mm256_set1_ps(reach.m_afStart[k]);
                m_Inv[k] = _mm256_set1_ps(reach.m_afInv[k]);
            }
        }
    };
    static WIDE_TARGET __m256 At(const tLanes& lanes) { return _mm256_load_ps(reinterpret_cast<const float*>(&lanes)); }
    static WIDE_TARGET unsigned Boxes(const tSegment& segment, const tMeshRayIndex::tNode& node)
    {
        __m256 t0 = _mm256_setzero_ps(), t1 = _mm256_set1_ps(1.0f);
        for (int k = 0; k < 3; ++k) {
            const __m256 a = _mm256_mul_ps(_mm256_sub_ps(At(node.m_Min[k]), segment.m_Start[k]), segment.m_Inv[k]);
            const __m256 b = _mm256_mul_ps(_mm256_sub_ps(At(node.m_Max[k]), segment.m_Start[k]), segment.m_Inv[k]);
            t0 = _mm256_max_ps(t0, _mm256_min_ps(a, b));
            t1 = _mm256_min_ps(t1, _mm256_max_ps(a, b));
        }
        return unsigned(_mm256_movemask_ps(_mm256_cmp_ps(t0, t1, _CMP_LE_OQ))) & node.m_nUsed;
    }
    static WIDE_TARGET unsigned InFront(const tSegment& segment, const tMeshRayIndex::tNode& node)
    {
        const __m256 side = _mm256_sub_ps(
            _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(At(node.m_Plane[0]), segment.m_Start[0]),
                                        _mm256_mul_ps(At(node.m_Plane[1]), segment.m_Start[1])),
                          _mm256_mul_ps(At(node.m_Plane[2]), segment.m_Start[2])),
            At(node.m_Plane[3]));
        return unsigned(_mm256_movemask_ps(_mm256_cmp_ps(side, _mm256_setzero_ps(), _CMP_GT_OQ))) & node.m_nTriangles;
    }
};

bool WideLanesAvailable()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
}
#else
bool WideLanesAvailable()
{
    return false;
}
#endif

bool s_bWideLanes = WideLanesAvailable();

// The one-bone queries' index, made on the first query; null for a mesh
// without bones, bound to a missing bone, without positions or without a
// triangle to test.
const tMeshRayIndex* StoredIndex(cMesh& mesh)
{
    // A one-bone mesh needs no bone, but one bound to a missing bone is never used.
    if (mesh.m_wBoneCount == 0 || (mesh.m_pBoneLUT && mesh.m_pBoneLUT[0] == cMesh::NO_BONE) || !mesh.m_pVertices)
        return nullptr;
    if (!mesh.m_pRayIndex)
        mesh.m_pRayIndex = new tMeshRayIndex;
    tMeshRayIndex& index = *mesh.m_pRayIndex;
    if (!index.m_bBuilt) {
        const tStoredPositions fresh(mesh);
        if (!fresh.m_pBase)
            return nullptr;
        BuildIndex(&index, mesh, fresh);
    }
    return index.m_Nodes.empty() ? nullptr : &index;
}

// VisitReached's walk of the tree, its node tests made by Lanes.
template <class Lanes, class Visit>
__attribute__((always_inline)) inline bool VisitReachedWith(const tMeshRayIndex& index, const tVect3& start,
                                                            const tVect3& end, Visit& visit)
{
    const tMeshRayIndex::tNode* nodes = index.m_Nodes.data();
    const typename Lanes::tSegment segment{ tReach(start, end) };
    uint32_t stack[tMeshRayIndex::STACK];
    int top = 0;
    uint32_t at = 0;
    for (;;) {
        const tMeshRayIndex::tNode& node = nodes[at];
        unsigned reached = Lanes::Boxes(segment, node);
        if (unsigned leaves = reached & node.m_nTriangles) {
            for (leaves &= Lanes::InFront(segment, node); leaves; leaves &= leaves - 1)
                if (visit(node.m_anChild[__builtin_ctz(leaves)]))
                    return true;
            reached &= ~node.m_nTriangles;
        }
        // The first node reached is taken at once, the others kept.
        if (reached) {
            at = node.m_anChild[__builtin_ctz(reached)];
            for (reached &= reached - 1; reached; reached &= reached - 1)
                stack[top++] = node.m_anChild[__builtin_ctz(reached)];
            continue;
        }
        if (top == 0)
            return false;
        at = stack[--top];
    }
}

#if defined(TOLVAR_WIDE_LANES)
template <class Visit>
WIDE_TARGET __attribute__((flatten)) bool VisitReachedWide(const tMeshRayIndex& index, const tVect3& start,
                                                           const tVect3& end, Visit& visit)
{
    return VisitReachedWith<tWideLanes>(index, start, end, visit);
}
#endif

// Calls visit(t) for each triangle whose boxes start..end reaches and whose
// front the start is on (neither query hits one from behind), in no set
// order, until it returns true; for every triangle where the tree is too deep
// for the walk's stack.
template <class Visit>
bool VisitReached(const tMeshRayIndex& index, const tVect3& start, const tVect3& end, Visit&& visit)
{
    if (!index.m_bShallow) {
        for (uint32_t t = 0; t < uint32_t(index.m_Triangles.size()); ++t)
            if (visit(t))
                return true;
        return false;
    }
#if defined(TOLVAR_WIDE_LANES)
    if (s_bWideLanes)
        return VisitReachedWide(index, start, end, visit);
#endif
    return VisitReachedWith<tHalfLanes>(index, start, end, visit);
}

// The oriented box of a bone's bound as its transform places it; false for a
// bound of no extent along an axis.
bool PlacedBoneBox(cBoneStatic* bone, tOOBB* box)
{
    tBoxCorners c;
    bone->GetBound_OOBB(&c);
    // Corner 0 is the bound's maximum, 1 its minimum x, 3 its minimum z, 4 its minimum y, 6 its minimum.
    const tVect3 edges[3] = { tVect3(c.p[0].x - c.p[1].x, c.p[0].y - c.p[1].y, c.p[0].z - c.p[1].z),
                              tVect3(c.p[0].x - c.p[4].x, c.p[0].y - c.p[4].y, c.p[0].z - c.p[4].z),
                              tVect3(c.p[0].x - c.p[3].x, c.p[0].y - c.p[3].y, c.p[0].z - c.p[3].z) };
    float lengths[3];
    for (int i = 0; i < 3; ++i) {
        lengths[i] = VecLength(&edges[i]);
        if (lengths[i] == 0.0f)
            return false;
    }
    tVect3* axes[3] = { &box->m_vAxisX, &box->m_vAxisY, &box->m_vAxisZ };
    for (int i = 0; i < 3; ++i) {
        const float inv = 1.0f / lengths[i];
        *axes[i] = tVect3(edges[i].x * inv, edges[i].y * inv, edges[i].z * inv);
    }
    box->m_vExtents = tVect3(lengths[0] * 0.5f, lengths[1] * 0.5f, lengths[2] * 0.5f);
    box->m_vPosition = tVect3((c.p[0].x + c.p[6].x) * 0.5f, (c.p[0].y + c.p[6].y) * 0.5f, (c.p[0].z + c.p[6].z) * 0.5f);
    box->m_fRadius = VecLength(&box->m_vExtents);
    TransformBox(box);
    return true;
}

// Start and end carried by bone 0's current transform into the posed frame.
cBoneStatic* PoseSegment(const cMesh& mesh, cBoneStatic** bones, const tVect3& start, const tVect3& end, tVect3* s,
                         tVect3* e)
{
    cBoneStatic* first = bones[mesh.m_pBoneLUT[0]];
    if (!first)
        return nullptr;
    first->MakeTMCurrent();
    VecMulMat43(&start, first->GetTM(), s);
    VecMulMat43(&end, first->GetTM(), e);
    return first;
}

// memcmp(a, b, 16 floats) == 0, four lanes at a time where the library call costs more than the compare.
bool SameBits(const float* a, const float* b)
{
#if defined(__SSE2__)
    __m128i same = _mm_set1_epi32(-1);
    for (int i = 0; i < 16; i += 4)
        same = _mm_and_si128(same, _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)),
                                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i))));
    return _mm_movemask_epi8(same) == 0xFFFF;
#else
    return memcmp(a, b, 16 * sizeof(float)) == 0;
#endif
}

} // namespace

bool SetMeshRayWideLanes(bool wide)
{
    s_bWideLanes = wide && WideLanesAvailable();
    return s_bWideLanes;
}

void cMesh::ForgetRayIndex()
{
    delete m_pRayIndex;
    m_pRayIndex = nullptr;
}

const float* cMesh::RayInverse(const float* tm)
{
    if (!m_pRayIndex)
        m_pRayIndex = new tMeshRayIndex;
    tMeshRayIndex& index = *m_pRayIndex;
    if (!index.m_bInverse || !SameBits(index.m_afMatrix, tm)) {
        memcpy(index.m_afMatrix, tm, sizeof index.m_afMatrix);
        ModelMatInv(index.m_afInverse, tm);
        index.m_bInverse = true;
    }
    return index.m_afInverse;
}

bool cMesh::HasAllBones() const
{
    if (m_wBoneCount == 0 || !m_pBoneLUT)
        return false;
    for (uint16_t i = 0; i < m_wBoneCount; ++i)
        if (m_pBoneLUT[i] == NO_BONE)
            return false;
    return true;
}

int cMesh::RayHit(const tVect3& start, const tVect3& end, tVect3* hit, tVect3* normal, cBoneStatic** bones)
{
    if (m_wBoneCount >= 2)
        return RayHitMulti(start, end, hit, normal, bones);
    const tMeshRayIndex* index = StoredIndex(*this);
    if (!index)
        return 0;
    const tMeshRayIndex::tTriangle* triangles = index->m_Triangles.data();
    // The candidates' places in walk order; past the room, the whole walk.
    constexpr int ROOM = 256;
    uint32_t candidates[ROOM];
    int count = 0;
    const bool full = VisitReached(*index, start, end, [&](uint32_t t) {
        if (count == ROOM)
            return true;
        // Sorted as they come: a segment reaches a few.
        int i = count++;
        for (; i > 0 && candidates[i - 1] > t; --i)
            candidates[i] = candidates[i - 1];
        candidates[i] = t;
        return false;
    });
    tVect3 current = end, point, nor;
    int found = 0;
    auto test = [&](const tMeshRayIndex::tTriangle& k) {
        float t;
        if (CrossPlane(k.m_vNormal, k.m_fPlane, PlaneSide(k.m_vNormal, k.m_fPlane, start), current, &t) &&
            HitCrossing(start, current, t, k.m_vNormal, k.m_Edges, &point, &nor)) {
            found = 1;
            current = point;
        }
    };
    if (full)
        for (const tMeshRayIndex::tTriangle& k : index->m_Triangles)
            test(k);
    else
        for (int i = 0; i < count; ++i)
            test(triangles[candidates[i]]);
    if (found) {
        *hit = point;
        *normal = nor;
    }
    return found;
}

int cMesh::Point2Point(const tVect3& start, const tVect3& end, cBoneStatic** bones)
{
    if (m_wBoneCount >= 2)
        return Point2PointMulti(start, end, bones);
    const tMeshRayIndex* index = StoredIndex(*this);
    if (!index)
        return 1;
    const tMeshRayIndex::tTriangle* triangles = index->m_Triangles.data();
    // Any triangle crossed blocks: the order does not matter.
    const bool blocked = VisitReached(*index, start, end, [&](uint32_t t) {
        const tMeshRayIndex::tTriangle& k = triangles[t];
        float at;
        return CrossPlane(k.m_vNormal, k.m_fPlane, PlaneSide(k.m_vNormal, k.m_fPlane, start), end, &at) &&
               BlockingCrossing(start, end, at, k.m_Edges);
    });
    return blocked ? 0 : 1;
}

int cMesh::RayHitMulti(const tVect3& start, const tVect3& end, tVect3* hit, tVect3* normal, cBoneStatic** bones)
{
    if (!bones || !HasAllBones())
        return 0;
    tVect3 s, e;
    cBoneStatic* first = PoseSegment(*this, bones, start, end, &s, &e);
    if (!first)
        return 0;
    tRay ray;
    MakeRay(s, e, &ray);
    bool met = false;
    for (uint16_t i = 0; i < m_wBoneCount && !met; ++i) {
        cBoneStatic* bone = bones[m_pBoneLUT[i]];
        tOOBB box;
        tVect3 entry;
        met = bone && PlacedBoneBox(bone, &box) && RayInBox(&ray, &box, &entry);
    }
    // The bones' boxes hold the posed triangles: a line past all of them meets none.
    if (!met)
        return 0;
    tVect3 current = e, point, nor;
    int found = 0;
    WalkTriangles(*this, [&](uint16_t a, uint16_t b, uint16_t c) {
        tVect3 ka, kb, kc;
        GetVertPos(&ka, bones, a);
        GetVertPos(&kb, bones, b);
        GetVertPos(&kc, bones, c);
        if (HitTriangle(s, current, ka, kb, kc, &point, &nor)) {
            found = 1;
            current = point;
        }
        return false;
    });
    if (!found)
        return 0;
    first->MakeTMCurrent();
    float inverse[16];
    ModelMatInv(inverse, first->GetTM());
    VecMulMat43(&point, inverse, hit);
    VecMulMat43Rot(&nor, inverse, normal);
    return 1;
}

int cMesh::Point2PointMulti(const tVect3& start, const tVect3& end, cBoneStatic** bones)
{
    if (!bones || !HasAllBones())
        return 1;
    tVect3 s, e;
    if (!PoseSegment(*this, bones, start, end, &s, &e))
        return 1;
    const bool blocked = WalkTriangles(*this, [&](uint16_t a, uint16_t b, uint16_t c) {
        tVect3 ka, kb, kc;
        GetVertPos(&ka, bones, a);
        GetVertPos(&kb, bones, b);
        GetVertPos(&kc, bones, c);
        return RayHitTriangle(&s, &e, &ka, &kb, &kc) != 0;
    });
    return blocked ? 0 : 1;
}

void MakeRay(const tVect3& a, const tVect3& b, tRay* ray)
{
    ray->m_vOrigin = a;
    tVect3 dir(b.x - a.x, b.y - a.y, b.z - a.z);
    const float length = VecLength(&dir);
    if (length != 0.0f) {
        const float inv = 1.0f / length;
        dir = tVect3(dir.x * inv, dir.y * inv, dir.z * inv);
    }
    ray->m_vDir = dir;
}

uint32_t RaySeparated(const tVect3& origin, const tVect3& angles, const tVect3& p0, const tVect3& p1)
{
    const float pitch = angles.x * 0.017453292f, yaw = angles.y * 0.017453292f;
    float hx = FSin(yaw) * FCos(pitch), hz = FCos(yaw) * FCos(pitch);
    const float hl = std::sqrt(hx * hx + hz * hz);
    if (hl != 0.0f) {
        hx /= hl;
        hz /= hl;
    }
    auto side = [&](const tVect3& q) { return hz * (q.x - origin.x) - hx * (q.z - origin.z); };
    auto sign = [](float v) { return v > 0.0f ? 1 : v < 0.0f ? -1 : 0; };
    const float s0 = side(p0);
    if (sign(s0) == sign(side(p1)))
        return 0;
    // The crossing's place along the heading, with the segment's horizontal direction at unit length.
    float dx = p1.x - p0.x, dz = p1.z - p0.z;
    const float dl = std::sqrt(dx * dx + dz * dz);
    if (dl == 0.0f)
        return 0;
    dx /= dl;
    dz /= dl;
    const float denom = hx * dz - hz * dx;
    if (denom == 0.0f)
        return 0;
    const float t = s0 / denom;
    const float ahead = (p0.x - origin.x) * hx + (p0.z - origin.z) * hz + t * (dx * hx + dz * hz);
    return ahead > 0.0f ? 1 : 0;
}
