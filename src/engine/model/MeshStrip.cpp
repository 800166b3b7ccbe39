// The mesh's geometry tools: texture patches near the origin, strips, decal quads.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/Mesh.h"
#include "engine/model/ModelUtil.h"
#include "engine/model/strip/Tunneling.h"
#include "engine/terrain/DecalManager.h"
#include "platform/strip/Strips.h"
#include "platform/system/Clock.h"

namespace {

// Indexed by the method number GenerateStrips takes, so the order must match the cases of its
// switch.
const char* const kMethodNames[] = { "NONE", "NV (cache aware)", "SGI", "TUNNELING", "TUNNELING (ignore winding)" };
constexpr uint32_t kNvCacheSize = 24;
constexpr uint32_t kMaxIndices = 0xFFFF;

// New groups and indices for a mesh, built apart so that a refusal changes nothing.
struct tStripOutput
{
    std::vector<tPrimGroup> groups;
    std::vector<uint16_t> indices;

    // False, logged, when a count would pass the mesh's 16-bit counts.
    bool Append(const uint16_t* run, uint32_t count)
    {
        // Testing count alone first keeps the sum from wrapping where size_t has 32 bits. With
        // 65000 indices held, a run of 600 is refused and one of 535 still fits.
        if (count > kMaxIndices || indices.size() + count > kMaxIndices) {
            Printf(CH_MESHMAN, "Stripifier: %u indices are past the 65535 of a mesh; the mesh is left as it was\n",
                   unsigned(indices.size() + count));
            return false;
        }
        // Each run becomes one strip group. A group stores only its count, so runs must be
        // appended to both arrays in the same order for the start of a group to be the sum of the
        // counts before it.
        groups.push_back({ cMesh::PRIM_TRISTRIP, uint16_t(count) });
        indices.insert(indices.end(), run, run + count);
        return true;
    }
};

bool RunTunnelling(const uint16_t* indices, uint32_t count, bool keepWinding, tStripOutput& out)
{
    // The setting is the inverse of the parameter: keeping the winding passes 0. Both settings are
    // made before the strips are generated.
    SetTunnelIgnoreWinding(keepWinding ? 0 : 1);
    SetTunnelSingleStrip(1);
    tTunnelStrip* strips = nullptr;
    uint16_t stripCount = 0;
    if (!GenerateTunnelStrips(indices, count, &strips, &stripCount))
        return false;
    bool fits = true;
    for (uint16_t i = 0; i < stripCount; ++i) {
        // Once one strip does not fit, fits stays false and Append is no longer called, but the
        // loop runs on because every strip's index array still has to be freed.
        fits = fits && out.Append(strips[i].m_pIndices, strips[i].m_dwCount);
        cDebugSystem::SafeFree(strips[i].m_pIndices);
    }
    cDebugSystem::SafeFree(strips);
    return fits;
}

bool RunNv(const uint16_t* indices, uint32_t count, tStripOutput& out)
{
    std::vector<platform::tNvStripGroup> groups;
    if (!platform::NvStrips(indices, count, kNvCacheSize, groups))
        return false;
    for (const platform::tNvStripGroup& group : groups)
        if (!out.Append(group.m_Indices.data(), uint32_t(group.m_Indices.size())))
            return false;
    return true;
}

} // namespace

void cMesh::MakeDecal(tDecalBufferVertex* quad, const tDecalStyle* style, const float* placement, const tVect3& normal)
{
    tClipVertex square[4];
    // The other overload works out the four corners with their texture coordinates; here they are
    // copied into the buffer's vertex layout, with the one normal repeated at each corner.
    MakeDecal(style, placement, normal, square);
    for (int k = 0; k < 4; ++k) {
        memcpy(quad[k].m_afPos, &square[k].pos, sizeof quad[k].m_afPos);
        memcpy(quad[k].m_afNormal, &normal, sizeof quad[k].m_afNormal);
        quad[k].m_fU = square[k].interp[0];
        quad[k].m_fV = square[k].interp[1];
    }
}

void cMesh::MakeDecal(tVect3* positions, const tDecalStyle* style, const float* placement)
{
    tClipVertex square[4];
    MakeDecal(style, placement, g_vZero, square);
    for (int k = 0; k < 4; ++k)
        positions[k] = square[k].pos;
}

// Splits the triangle list into patches joined by shared vertices and moves each patch's texture
// coordinates by whole numbers towards the origin. Marks run from 0 (not reached) through 1 (in
// the current patch) to 2 (finished). A patch larger than limit is logged but moved all the same.
void cMesh::OptimizeTexCoords(const float* limit)
{
    guard(cMesh::OptimizeTexCoords);
    const uint32_t triangles = uint32_t(GetIndCount()) / 3;
    std::vector<uint8_t> vertexMark(m_wVertCount, 0), triangleMark(triangles, 0);
    // Takes a triangle and its corners into the current patch. An index at or past the vertex
    // count is skipped, since it would write outside vertexMark.
    auto markTriangle = [&](uint32_t t) {
        triangleMark[t] = 1;
        for (int k = 0; k < 3; ++k)
            if (m_pIndices[3 * t + k] < m_wVertCount)
                vertexMark[m_pIndices[3 * t + k]] = 1;
    };
    auto touchesPatch = [&](uint32_t t) {
        for (int k = 0; k < 3; ++k) {
            const uint16_t v = m_pIndices[3 * t + k];
            if (v < m_wVertCount && vertexMark[v] == 1)
                return true;
        }
        return false;
    };
    for (uint32_t t = 0; t < triangles; ++t) {
        if (triangleMark[t])
            continue;
        markTriangle(t);
        // Passes repeat until one adds nothing, because a triangle late in the list can connect
        // one that was passed over earlier. Starting at t + 1 is enough: all triangles before t
        // already belong to finished patches.
        for (bool grew = true; grew;) {
            grew = false;
            for (uint32_t u = t + 1; u < triangles; ++u)
                if (!triangleMark[u] && touchesPatch(u)) {
                    markTriangle(u);
                    grew = true;
                }
        }
        float minU = 1e10f, minV = 1e10f, maxU = -1e10f, maxV = -1e10f;
        for (uint16_t v = 0; v < m_wVertCount; ++v)
            if (vertexMark[v] == 1)
                if (const float* tex = GetVertTex(v)) {
                    minU = std::fmin(minU, tex[0]), maxU = std::fmax(maxU, tex[0]);
                    minV = std::fmin(minV, tex[1]), maxV = std::fmax(maxV, tex[1]);
                }
        // The minimum is cut to a whole number before the size is measured, so a patch from 3.25
        // to 3.75 counts as 3 to 3.75, a size of 0.75.
        minU = std::trunc(minU);
        minV = std::trunc(minV);
        if (std::fabs(maxU - minU) > limit[0] || std::fabs(maxV - minV) > limit[1]) {
            static const char kRule[] = "=============================================================\n";
            Printf(CH_MESHMAN, "Tex patch: (%g,%g) - (%g,%g) = %g, %g\n", minU, minV, maxU, maxV, maxU - minU,
                   maxV - minV);
            Printf(CH_MESHMAN, "%s", kRule);
            Printf(CH_MESHMAN, "Warning: Texture square too big (%g, %g)!\n", limit[0], limit[1]);
            Printf(CH_MESHMAN, "%s", kRule);
        }
        // Only whole numbers are subtracted, which leaves the look of a repeating texture
        // unchanged. For u from 3.25 to 3.75 the middle is (3 + 3.75) / 2 = 3.375, the offset 3,
        // and the result 0.25 to 0.75.
        const float offU = std::trunc((minU + maxU) * 0.5f), offV = std::trunc((minV + maxV) * 0.5f);
        for (uint16_t v = 0; v < m_wVertCount; ++v) {
            if (vertexMark[v] != 1)
                continue;
            if (float* tex = GetVertTex(v); tex && (offU != 0.0f || offV != 0.0f)) {
                tex[0] -= offU;
                tex[1] -= offV;
            }
            // Marking the vertex finished keeps a later patch from measuring it or shifting it a
            // second time.
            vertexMark[v] = 2;
        }
        for (uint32_t u = t; u < triangles; ++u)
            if (triangleMark[u] == 1)
                triangleMark[u] = 2;
    }
    unguard;
}

// Turns the mesh's triangles into strips by the chosen method, replaces its groups and indices,
// and logs statistics. A method outside 1 to 4 changes nothing and only logs. The indices of all
// groups are handed over as one triangle list, so the groups must hold plain triangles when a
// method runs.
void cMesh::GenerateStrips(int method)
{
    guard(cMesh::GenerateStrips);
    // A clone's groups and indices are its source's.
    if (m_wBoneCount > 2 || m_pSource)
        return;
    const uint32_t start = platform::GetTickCount();
    uint32_t indexTotal = 0;
    for (uint16_t g = 0; g < m_wGroupCount; ++g)
        indexTotal += m_pGroups[g].m_wCount;
    if (indexTotal > kMaxIndices) {
        Printf(CH_MESHMAN, "Stripifier: %u indices are past the 65535 of a mesh; the mesh is left as it was\n",
               unsigned(indexTotal));
        return;
    }
    const uint32_t initialTriangles = indexTotal / 3;

    tStripOutput out;
    bool made = false;
    switch (method) {
    case 3:
    case 4:
        // Methods 3 and 4 share the generator; only 3 keeps the winding.
        made = RunTunnelling(m_pIndices, indexTotal, method == 3, out);
        break;
    case 1:
        made = RunNv(m_pIndices, indexTotal, out);
        break;
    case 2: {
        platform::tStriperCreate create;
        create.m_dwTriangles = initialTriangles;
        create.m_pIndices16 = m_pIndices;
        create.m_bOutput16 = true;
        create.m_bKeepWinding = true;
        create.m_bSortByNeighbours = false;
        create.m_bOneStrip = true;
        platform::cStriper striper;
        // Unlike the other methods, a failure here goes to error_exit instead of reporting that no
        // strips were made.
        if (!striper.Init(create))
            error_exit(CH_MESHMAN, "Could not init stripifier.\n");
        platform::tStriperResult result;
        if (!striper.Compute(result))
            error_exit(CH_MESHMAN, "Could not stripify mesh.\n");
        made = true;
        // The strips lie end to end in m_Indices, and at is the start of strip s: with lengths 5
        // and 7 the second starts at 5. The loop stops at the first strip that does not fit.
        for (uint32_t s = 0, at = 0; s < result.m_dwStrips && made; at += result.m_Lengths[s++])
            made = out.Append(result.m_Indices.data() + at, result.m_Lengths[s]);
        break;
    }
    default:
        break;
    }
    if (method >= 1 && method <= 4) {
        // The strips were built in out, so returning here leaves the mesh's own arrays untouched.
        if (!made) {
            Printf(CH_MESHMAN, "Stripifier: method %s made no strips; the mesh is left as it was\n",
                   kMethodNames[method]);
            return;
        }
        // The ray index is dropped before the index array it goes with is resized and overwritten.
        ForgetRayIndex();
        const uint32_t groups = uint32_t(out.groups.size()), indices = uint32_t(out.indices.size());
        m_pGroups = static_cast<tPrimGroup*>(cDebugSystem::SafeRealloc(sizeof(tPrimGroup) * groups, m_pGroups));
        m_pIndices = static_cast<uint16_t*>(cDebugSystem::SafeRealloc(sizeof(uint16_t) * indices, m_pIndices));
        memcpy(m_pGroups, out.groups.data(), sizeof(tPrimGroup) * groups);
        memcpy(m_pIndices, out.indices.data(), sizeof(uint16_t) * indices);
        m_wGroupCount = uint16_t(groups);
    }

    // The counts are taken from the mesh as it now stands, whether or not strips were made.
    // Degenerate triangles split a group into several logical strips, so strips can exceed the
    // group count.
    uint32_t strips = 0, longest = 0, degenerate = 0, newTriangles = 0;
    for (uint16_t g = 0; g < m_wGroupCount; ++g) {
        const uint16_t count = GetPrimGroupPrimCount(g), step = GetPrimGroupIndexStep(g);
        newTriangles += count;
        // Groups do not store where they start, so the first index is summed from the groups
        // before.
        uint32_t first = 0;
        for (uint16_t before = 0; before < g; ++before)
            first += m_pGroups[before].m_wCount;
        uint32_t run = 0;
        bool afterDegenerate = false;
        for (uint32_t t = 0; t < count; ++t) {
            const uint16_t* tri = m_pIndices + first + t * step;
            ++run;
            // Two equal corners make a triangle without area, such as those that join strips into
            // one.
            if (tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2]) {
                ++degenerate;
                longest = std::max(longest, run);
                run = 0;
                afterDegenerate = true;
            } else if (afterDegenerate) {
                // A new strip is counted only when a real triangle follows, so a row of
                // degenerates splits once: real, real, degenerate, degenerate, real gives 2 strips
                // and 2 degenerates.
                afterDegenerate = false;
                ++strips;
            }
        }
        ++strips;
    }
    const char* name = method >= 0 && method <= 4 ? kMethodNames[method] : kMethodNames[0];
    // An empty mesh has no strips or triangles to divide by.
    Printf(CH_MESHMAN, "Stripifier statistics:\n");
    Printf(CH_MESHMAN, "  Method: %s\n", name);
    Printf(CH_MESHMAN, "  Strip count:      %d\n", int(strips));
    Printf(CH_MESHMAN, "  Real strip count: %d\n", int(m_wGroupCount));
    Printf(CH_MESHMAN, "  Longest strip:    %d\n", int(longest));
    // The average divides the triangles there were before, so joining triangles do not raise it:
    // 100 triangles in 4 strips give 25.0.
    Printf(CH_MESHMAN, "  Avg strip length: %.1f\n", strips ? double(initialTriangles) / double(strips) : 0.0);
    Printf(CH_MESHMAN, "  Vertex count:     %d\n", int(m_wVertCount));
    Printf(CH_MESHMAN, "  Init tri count:   %d\n", int(initialTriangles));
    Printf(CH_MESHMAN, "  New tri count:    %d\n", int(newTriangles));
    Printf(CH_MESHMAN, "  Degen tri count:  %d\n", int(degenerate));
    // Integer division drops the fraction: 1 degenerate in 3 triangles shows as 33%.
    Printf(CH_MESHMAN, "  Degen tri ratio:  %d%%\n", newTriangles ? int(degenerate * 100 / newTriangles) : 0);
    Printf(CH_MESHMAN, "  Processing time:  %.3fs\n", double(platform::GetTickCount() - start) * 0.001);
    unguard;
}
