/*
 * Puts decals on a skinned mesh by copying bind-pose triangles, links included, into a second mesh
 * that bends like its source. CreateDecalMesh makes that mesh; its AddDecal finds the hit in the
 * current pose, carries it back to the bind pose and builds the decal square there. Candidate
 * triangles then go through CopyTriangle, SplitOnTri and AddDecalSplit, which writes the slot at
 * m_wDecalCursor. SetLinks must come before the first decal, as AddDecalSplit writes nothing
 * without a link block of its own.
 */
#include "engine/model/MeshBlendedDecals.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/ModelUtil.h"
#include "engine/terrain/DecalManager.h"

cModelReplicator cMeshBlendedDecals::s_Replicator("MeshBlendedDecals", cMeshBlendedDecals::CreateModel,
                                                  &cMeshBlended::s_Replicator);

namespace {

constexpr float kHalfSegment = 0.01f;
constexpr float kLift = 0.001f;
constexpr float kMinDeterminant = 1e-7f;
// Caps both the neighbours gathered for one triangle and the triangles waiting in AddDecal's
// spread.
constexpr size_t kFillLimit = 8;

using tTriangle = cMeshBlendedDecals::tTriangle;

// The triangles of one group, in order.
std::vector<tTriangle> GroupTriangles(const cMesh* mesh, uint16_t group, uint32_t start)
{
    std::vector<tTriangle> out;
    const uint16_t type = mesh->GetPrimGroupRenderType(group);
    const uint16_t n = mesh->GetPrimGroupPrimCount(group), step = mesh->GetPrimGroupIndexStep(group);
    const uint16_t* at = mesh->m_pIndices + start;
    for (uint16_t t = 0; type && t < n; t++, at += step) {
        // t also counts the degenerate triangles skipped below, so the odd/even test keeps the
        // strip's true winding. With a step of 1, indices 5, 6, 7, 8 give (5,6,7) for t = 0 and
        // (8,7,6) for t = 1.
        tTriangle tri = { { at[0], at[1], at[2] }, t };
        if (type == cMesh::PRIM_TRISTRIP) {
            if (at[0] == at[1] || at[1] == at[2] || at[0] == at[2])
                continue;
            // An odd strip triangle faces the same way once reversed.
            if (t & 1)
                std::swap(tri.m_awIndex[0], tri.m_awIndex[2]);
        }
        out.push_back(tri);
    }
    return out;
}

// Two triangles wound the same way run along their common edge in opposite directions: (0,1,2) and
// (2,1,3) match on 1-2 against 2-1, while (0,1,2) and (1,2,3) do not. The test compares indices,
// so vertices doubled at one position do not connect.
bool SharesEdgeReversed(const tTriangle& a, const tTriangle& b)
{
    for (int e = 0; e < 3; e++) {
        const uint16_t x = a.m_awIndex[e], y = a.m_awIndex[(e + 1) % 3];
        for (int f = 0; f < 3; f++)
            if (b.m_awIndex[f] == y && b.m_awIndex[(f + 1) % 3] == x)
                return true;
    }
    return false;
}

} // namespace

void* cMeshBlendedDecals::CreateModel()
{
    cMeshBlendedDecals* mesh = new cMeshBlendedDecals;
    NewHelper(mesh);
    return mesh;
}

void cMeshBlendedDecals::Destroy()
{
    guard(cMeshBlendedDecas::~cMeshBlendedDecals);
    DeleteHelper(this);
    delete this;
    unguard;
}

void cMeshBlendedDecals::CreateMeshRenderer()
{
    if (!m_pRenderer) {
        m_pRenderer = CreateInstance<cMeshRenderer>(&cMRSW_Blended::s_Replicator);
        if (m_pRenderer)
            m_pRenderer->Create(this);
    }
}

cMesh* cMeshBlended::CreateDecalMesh(int capacity, int shader)
{
    guard(cMeshBlended::CreateDecalMesh);
    auto* decal = CreateInstance<cMeshBlendedDecals>(&cMeshBlendedDecals::s_Replicator);
    if (!decal)
        return nullptr;
    // capacity plays no part: the size is fixed at 2048 slots of three vertices, 6144 in all. On
    // failure the half-made mesh is destroyed here, so the caller gets either a complete mesh or
    // null.
    if (!GetLinks() || !decal->InitDecalMesh(this, uint16_t(shader), cMeshBlendedDecals::VERTICES,
                                             cMeshBlendedDecals::TRIANGLES, false)) {
        decal->Destroy();
        return nullptr;
    }
    // A weight of 0 leaves the whole weight to bone 1, which is also mesh bone 0 here, so unused
    // slots hold links to an existing bone.
    const std::vector<tMeshLink> zero(cMeshBlendedDecals::VERTICES, tMeshLink{ 0.0f, 0, 0 });
    decal->SetLinks(zero.data());
    decal->CreateMeshRenderer();
    return decal;
    unguard;
}

// pos and dir are given in the space of the mesh's first bone. The hit is sought in world space,
// the rest of the work is done in the bind pose.
bool cMeshBlendedDecals::AddDecal(const tVect3* pos, const tVect3* dir, int styleIndex, cBoneStatic** bones, int)
{
    guard(cMeshBlendedDecals::AddDecal);
    const tDecalStyle* style = g_pDecalManager ? g_pDecalManager->GetStyle(styleIndex) : nullptr;
    auto* source = dynamic_cast<cMeshBlended*>(m_pDecalSource);
    const int first = GetFirstBone();
    cBoneStatic* bone = bones && first >= 0 && first != NO_BONE ? bones[first] : nullptr;
    if (!style || !pos || !dir || !source || !source->m_pIndices || !source->GetLinks() || !bone)
        return false;
    // The transform must be brought up to date before GetTM is read, or the segment would lie
    // where the bone was earlier.
    bone->MakeTMCurrent();
    const float* W = bone->GetTM();
    tVect3 P, D;
    VecMulMat43(pos, W, &P);
    VecMulMat43Rot(dir, W, &D);
    // The segment starts on the side dir points to and crosses the centre: P.z = 5 with D =
    // (0,0,1) runs from 5.01 to 4.99.
    const tVect3 s0(P.x + D.x * kHalfSegment, P.y + D.y * kHalfSegment, P.z + D.z * kHalfSegment);
    const tVect3 s1(P.x - D.x * kHalfSegment, P.y - D.y * kHalfSegment, P.z - D.z * kHalfSegment);
    std::vector<std::vector<tTriangle>> groups;
    uint32_t start = 0;
    for (uint16_t g = 0; g < source->m_wGroupCount; g++) {
        groups.push_back(GroupTriangles(source, g, start));
        // Advances by the stored index count, not by triangles, since a strip has two more indices
        // than triangles.
        start += source->m_pGroups[g].m_wCount;
    }
    const tTriangle* hitTriangle = nullptr;
    size_t hitAt = 0;
    tVect3 H, skinned[3];
    for (const auto& group : groups) {
        for (size_t t = 0; t < group.size() && !hitTriangle; t++) {
            for (int k = 0; k < 3; k++)
                source->GetVertPos(&skinned[k], bones, group[t].m_awIndex[k]);
            // The first hit in index order wins, not the nearest. Both loops stop at once, so
            // skinned still holds the corners of the hit triangle afterwards.
            if (RayHitTriangle(&s0, &s1, &skinned[0], &skinned[1], &skinned[2], &H, nullptr)) {
                hitTriangle = &group[t];
                hitAt = t;
            }
        }
        if (hitTriangle)
            break;
    }
    if (!hitTriangle)
        return false;
    tVect3 bind[3];
    for (int k = 0; k < 3; k++)
        bind[k] = *source->GetVertPos(hitTriangle->m_awIndex[k]);
    const float from[9] = { skinned[0].x, skinned[0].y, skinned[0].z, skinned[1].x, skinned[1].y,
                            skinned[1].z, skinned[2].x, skinned[2].y, skinned[2].z };
    const float to[9] = { bind[0].x, bind[0].y, bind[0].z, bind[1].x, bind[1].y, bind[1].z, bind[2].x, bind[2].y, bind[2].z };
    tVect3 centre = *pos;
    // Carries the hit point from the posed triangle to the same triangle in the bind pose, where
    // the copied vertices live.
    ModelMorphPoint(from, to, &H, &centre);
    tVect3 N = VecCross(VecDiff(bind[0], bind[1]), VecDiff(bind[0], bind[2]));
    // A triangle without area leaves N zero; ClipDecal's facing test then turns every triangle
    // down and nothing is copied.
    if (const float length = VecLength(&N); length != 0.0f)
        N = VecTimes(N, 1.0f / length);
    float F[16];
    DecalFrame(N, centre, bone, F);
    tClipVertex square[4];
    MakeDecal(style, F, N, square);
    if (m_wShaderSlot == NO_SHADER)
        m_wShaderSlot = uint16_t(style->m_nShader);
    const bool oneList = source->m_wGroupCount == 1 && source->GetPrimGroupRenderType(0) == PRIM_TRILIST;
    if (!oneList) {
        for (const auto& group : groups)
            for (const tTriangle& triangle : group)
                CopyTriangle(triangle, square);
        return true;
    }
    // Spread from the hit triangle over neighbours that share an edge, while they take the decal.
    const std::vector<tTriangle>& list = groups[0];
    // One bit per triangle, with a spare word for the remainder: 40 triangles take 3 words, and
    // triangle 37 is bit 5 of word 2.
    std::vector<uint16_t> visited(list.size() / 16 + 1, 0);
    const auto seen = [&](size_t t) { return (visited[t / 16] >> (t % 16)) & 1; };
    const auto mark = [&](size_t t) { visited[t / 16] = uint16_t(visited[t / 16] | (1u << (t % 16))); };
    std::vector<size_t> pending = { hitAt };
    mark(hitAt);
    while (!pending.empty()) {
        const size_t t = pending.back();
        pending.pop_back();
        // A triangle the square misses ends its branch, so the spread stays within the connected
        // patch around the hit.
        if (!CopyTriangle(list[t], square))
            continue;
        std::vector<size_t> neighbours;
        for (size_t j = 0; j < list.size() && neighbours.size() < kFillLimit; j++)
            if (j != t && SharesEdgeReversed(list[t], list[j]))
                neighbours.push_back(j);
        for (size_t j : neighbours) {
            if (seen(j))
                continue;
            // Neighbours left out here stay unmarked, so another triangle sharing an edge with
            // them can still bring them in.
            if (pending.size() >= kFillLimit)
                break;
            // Marking on entry, not on removal, keeps a triangle from waiting twice and being
            // copied twice.
            mark(j);
            pending.push_back(j);
        }
    }
    return true;
    unguard;
}

bool cMeshBlendedDecals::CopyTriangle(const tTriangle& triangle, const tClipVertex* square)
{
    // The cast is unchecked: it relies on AddDecal having tested the source's type and its links.
    auto* source = static_cast<cMeshBlended*>(m_pDecalSource);
    tVect3 p[3];
    tMeshLink links[3];
    for (int k = 0; k < 3; k++) {
        p[k] = *source->GetVertPos(triangle.m_awIndex[k]);
        links[k] = source->GetLinks()[triangle.m_awIndex[k]];
    }
    return SplitOnTri(p, links, square) != 0;
}

int cMeshBlendedDecals::SplitOnTri(const tVect3* p, const tMeshLink* links, const tClipVertex* square)
{
    tClipVertex polygon[MODEL_CLIP_MAX];
    uint16_t count = 0;
    tVect3 n;
    // The clipped polygon only tells that the square and the triangle overlap.
    if (!ClipDecal(p, square, &n, polygon, &count))
        return 0;
    const tVect3& q1 = square[1].pos;
    const tVect3& q2 = square[2].pos;
    const tVect3& q3 = square[3].pos;
    // Relies on MakeDecal's corner order: 2 lies between 1 and 3, and 0 is opposite. Projecting a
    // corner on these two edges gives its place in the square, and any offset at right angles to
    // the square drops out.
    const tVect3 across(q3.x - q2.x, q3.y - q2.y, q3.z - q2.z), down(q1.x - q2.x, q1.y - q2.y, q1.z - q2.z);
    const float acrossSq = across.x * across.x + across.y * across.y + across.z * across.z;
    const float downSq = down.x * down.x + down.y * down.y + down.z * down.z;
    tClipVertex vertices[3];
    for (int k = 0; k < 3; k++) {
        const tVect3 r(p[k].x - q2.x, p[k].y - q2.y, p[k].z - q2.z);
        float u = acrossSq != 0.0f ? (r.x * across.x + r.y * across.y + r.z * across.z) / acrossSq : 0.0f;
        float v = downSq != 0.0f ? (r.x * down.x + r.y * down.y + r.z * down.z) / downSq : 0.0f;
        // Corners beyond the square take the texture coordinate of its edge: u = 1.5 becomes 1,
        // while u = 0.5 lands midway between the two sides.
        u = u < 0.0f ? 0.0f : u > 1.0f ? 1.0f : u;
        v = v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
        vertices[k].pos = p[k];
        memcpy(vertices[k].carried, square[k].carried, sizeof vertices[k].carried);
        vertices[k].interp[0] = square[2].interp[0] + (square[0].interp[0] - square[2].interp[0]) * u;
        vertices[k].interp[1] = square[2].interp[1] + (square[0].interp[1] - square[2].interp[1]) * v;
    }
    AddDecalSplit(vertices, 1, p, links);
    return 1;
}

void cMeshBlendedDecals::AddDecalSplit(const tClipVertex* vertices, int i, const tVect3* p, const tMeshLink* links)
{
    const float rows[9] = { p[0].x, p[0].y, p[0].z, p[1].x, p[1].y, p[1].z, p[2].x, p[2].y, p[2].z };
    tMeshLink* own = OwnLinks();
    const uint32_t first = uint32_t(m_wDecalCursor) * 3u;
    // The last slot, 2047, starts at vertex 6141 and just fits. OwnLinks is null while a clone
    // shares the links, so a shared block is never written.
    if (std::fabs(Mat33Determinant(rows)) < kMinDeterminant || !own || first + 3u > m_wVertCount)
        return;
    const tClipVertex* corners[3] = { &vertices[0], &vertices[i], &vertices[i + 1] };
    for (uint32_t k = 0; k < 3; k++) {
        const tClipVertex& c = *corners[k];
        const tVect3 lifted(c.pos.x + c.carried[0] * kLift, c.pos.y + c.carried[1] * kLift, c.pos.z + c.carried[2] * kLift);
        *GetVertPos(uint16_t(first + k)) = lifted;
        *GetVertNor(uint16_t(first + k)) = tVect3(c.carried[0], c.carried[1], c.carried[2]);
        float* uv = GetVertTex(uint16_t(first + k));
        uv[0] = c.interp[0];
        uv[1] = c.interp[1];
        // links[k] belongs to triangle corner k, which matches corners[k] only for i = 1, the
        // value SplitOnTri passes.
        own[first + k] = links[k];
    }
    NextDecalSlot();
}
