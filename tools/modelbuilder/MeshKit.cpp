/*
 * Builds mesh parts as plain vertex and triangle lists, then hands them to the engine's rigid or
 * blended meshes. Revolve, Tube and BevelBox only compute rings of points and pass them to Loft,
 * which joins them, smooths the normals, hides the seam and closes the ends; Slab writes its flat
 * faces directly. The parts are then changed in place: turned, moved, given UVs and appended to
 * one another. Triangle indices are 16-bit and pass through Index wherever they are computed, so a
 * part that grows too large stops with an error instead of wrapping.
 */
#include "tools/modelbuilder/MeshKit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/MeshBlended.h"
#include "engine/model/MeshRigid.h"

namespace tools {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Lengths up to 1e-8 count as zero and give the fallback, so a degenerate triangle or a repeated
// path point never leads to a division by zero.
tVect3 Unit(const tVect3& v, const tVect3& fallback)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 1e-8f ? tVect3(v.x / length, v.y / length, v.z / length) : fallback;
}

uint16_t Index(size_t at)
{
    // 65535 is the last index that fits; a bare cast would turn 65536 into 0 and join the triangle
    // to the wrong vertex.
    if (at > 0xFFFF)
        error_exit_in("MeshKit", CH_MESHMAN, "mesh kit: a part of %zu vertices is more than a mesh holds\n", at);
    return uint16_t(at);
}

// Each vertex's normal the sum of its triangles' area-weighted normals.
void SmoothNormals(tMeshPart& part, size_t first)
{
    // One sum per vertex from `first` on, so vertex v is found at sums[v - first].
    std::vector<tVect3> sums(part.m_Vertices.size() - first, g_vZero);
    for (size_t t = 0; t + 2 < part.m_Triangles.size(); t += 3) {
        const uint16_t a = part.m_Triangles[t], b = part.m_Triangles[t + 1], c = part.m_Triangles[t + 2];
        // A triangle touching an earlier vertex is left out, since v - first would fall below the
        // start of the sums.
        if (a < first || b < first || c < first)
            continue;
        // The cross product is left unnormalized: its length is twice the triangle's area, which
        // is what weights large triangles more.
        const tVect3 n = VecCross(VecDiff(part.m_Vertices[b].m_vPos, part.m_Vertices[a].m_vPos),
                               VecDiff(part.m_Vertices[c].m_vPos, part.m_Vertices[a].m_vPos));
        for (uint16_t v : { a, b, c }) {
            tVect3& sum = sums[v - first];
            sum = tVect3(sum.x + n.x, sum.y + n.y, sum.z + n.z);
        }
    }
    for (size_t v = first; v < part.m_Vertices.size(); v++)
        part.m_Vertices[v].m_vNormal = Unit(sums[v - first], tVect3(0, 1, 0));
}

// Rings of equal positions at the seam share their normals, so the seam does not show.
void WeldSeams(tMeshPart& part, size_t first, size_t ringSize)
{
    // Steps a whole ring at a time, so the vertices from `first` on must be nothing but full
    // rings; Loft therefore welds before it adds the caps.
    for (size_t at = first; at + ringSize <= part.m_Vertices.size(); at += ringSize) {
        tMeshVertex& a = part.m_Vertices[at];
        tMeshVertex& b = part.m_Vertices[at + ringSize - 1];
        // If the two normals cancel out, the first one is kept for both.
        const tVect3 n = Unit(tVect3(a.m_vNormal.x + b.m_vNormal.x, a.m_vNormal.y + b.m_vNormal.y,
                                     a.m_vNormal.z + b.m_vNormal.z),
                              a.m_vNormal);
        a.m_vNormal = b.m_vNormal = n;
    }
}

// A flat fan over the ring's points about their middle, facing `normal`.
void Cap(tMeshPart& part, const tRing& ring, const tVect3& normal, bool reverse)
{
    tVect3 middle = g_vZero;
    for (const tVect3& p : ring)
        middle = tVect3(middle.x + p.x, middle.y + p.y, middle.z + p.z);
    const float n = float(ring.size());
    middle = tVect3(middle.x / n, middle.y / n, middle.z / n);
    // The centre's index is taken before the push; the ring's points follow it as centre + 1
    // onwards. They are new vertices even where the side has the same positions, so that the cap
    // keeps its flat normal and a hard edge.
    const uint16_t centre = Index(part.m_Vertices.size());
    part.m_Vertices.push_back({ middle, normal, 0.5f, 0.5f });
    for (size_t i = 0; i < ring.size(); i++) {
        const float a = kTwoPi * float(i) / float(ring.size());
        // The UVs lie on a circle by the point's number, not its position: of 4 points, number 1
        // gets (0.5, 1).
        part.m_Vertices.push_back({ ring[i], normal, 0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a) });
    }
    for (size_t i = 0; i < ring.size(); i++) {
        // The modulo closes the fan: of 4 points, the last triangle joins point 3 to point 0. A
        // ring that still held its repeated point would add a triangle without area here.
        const uint16_t a = Index(centre + 1 + i), b = Index(centre + 1 + (i + 1) % ring.size());
        part.m_Triangles.insert(part.m_Triangles.end(), { centre, reverse ? b : a, reverse ? a : b });
    }
}

} // namespace

tRing Ellipse(const tVect3& centre, float halfWidth, float halfHeight, int points)
{
    tRing ring;
    for (int i = 0; i <= points; i++) {
        // The modulo gives the last point the very same angle as the first, so the two match
        // exactly and Loft sees a closed ring. With 8 points the ring has 9 entries, and entry 8
        // is again at angle 0.
        const float a = kTwoPi * float(i % points) / float(points);
        ring.push_back(tVect3(centre.x + halfWidth * std::cos(a), centre.y + halfHeight * std::sin(a), centre.z));
    }
    return ring;
}

tMeshPart Loft(const std::vector<tRing>& rings, bool caps)
{
    tMeshPart part;
    if (rings.size() < 2)
        return part;
    // The first ring sets the count for all; a later ring with fewer points would be read past its
    // end. It needs at least two points, as u divides by size - 1.
    const size_t size = rings[0].size();
    for (size_t r = 0; r < rings.size(); r++)
        for (size_t i = 0; i < size; i++)
            part.m_Vertices.push_back({ rings[r][i], g_vZero, float(i) / float(size - 1),
                                        float(r) / float(rings.size() - 1) });
    for (size_t r = 0; r + 1 < rings.size(); r++)
        for (size_t i = 0; i + 1 < size; i++) {
            // Corners of one quad: a and b neighbours on this ring, c and d the same places on the
            // next. For a ring counter-clockwise about +z with a = (1,0,0), b = (0,1,0) and c =
            // (1,0,1), the cross product of a, b, c is (1,1,0), pointing outwards.
            const uint16_t a = Index(r * size + i), b = Index(a + 1), c = Index(a + size), d = Index(c + 1);
            part.m_Triangles.insert(part.m_Triangles.end(), { a, b, c, b, d, c });
        }
    SmoothNormals(part, 0);
    // Only the first ring is tested, and its answer holds for all of them; open and closed rings
    // must not be mixed.
    const bool closed = std::fabs(rings[0][0].x - rings[0][size - 1].x) + std::fabs(rings[0][0].y - rings[0][size - 1].y)
                            + std::fabs(rings[0][0].z - rings[0][size - 1].z)
                        < 1e-6f;
    if (closed)
        WeldSeams(part, 0, size);
    if (caps) {
        const tRing& head = rings.front();
        const tRing& tail = rings.back();
        const tVect3 along = Unit(VecDiff(tail[0], head[0]), tVect3(0, 0, 1));
        // Cap closes the loop itself, so a closed ring's repeated point is dropped.
        const tRing headRing(head.begin(), head.end() - (closed ? 1 : 0));
        const tRing tailRing(tail.begin(), tail.end() - (closed ? 1 : 0));
        // A ring counter-clockwise about the way it advances gives a fan facing forwards, so the
        // first cap is reversed to face back out of the body.
        Cap(part, headRing, tVect3(-along.x, -along.y, -along.z), true);
        Cap(part, tailRing, along, false);
    }
    return part;
}

tMeshPart Revolve(const std::vector<tPoint2>& profile, int points, float xScale, float yScale)
{
    std::vector<tRing> rings;
    for (const tPoint2& p : profile)
        rings.push_back(Ellipse(tVect3(0, 0, p.x), p.y * xScale, p.y * yScale, points));
    // The profile runs head first, down the z axis: the rings go from the tail for faces outwards.
    std::reverse(rings.begin(), rings.end());
    return Loft(rings, true);
}

tMeshPart Tube(const std::vector<tVect3>& path, const std::vector<float>& radii, int points)
{
    std::vector<tRing> rings;
    tVect3 side(1, 0, 0);
    for (size_t i = 0; i < path.size(); i++) {
        // The direction at an inner point runs from the point before to the point after, which
        // halves the bend between the two segments; at either end the point itself stands in for
        // the missing neighbour. `radii` needs an entry for each path point. A path of fewer than
        // two points gives an empty part from Loft.
        const tVect3 ahead = path[std::min(i + 1, path.size() - 1)], behind = path[i > 0 ? i - 1 : 0];
        const tVect3 along = Unit(VecDiff(ahead, behind), tVect3(0, 0, 1));
        // A frame carried along the path, so that the rings do not twist.
        tVect3 up = Unit(VecCross(along, side), tVect3(0, 1, 0));
        // With the path nearly along the old side, their cross product is too short to trust, so
        // the frame starts afresh from the y axis. For along = side = (1,0,0), up becomes (0,0,1)
        // and side (0,1,0), still counter-clockwise about the path.
        if (std::fabs(along.x * side.x + along.y * side.y + along.z * side.z) > 0.99f)
            up = Unit(VecCross(along, tVect3(0, 1, 0)), tVect3(0, 0, 1));
        side = Unit(VecCross(up, along), tVect3(1, 0, 0));
        tRing ring;
        for (int k = 0; k <= points; k++) {
            const float a = kTwoPi * float(k % points) / float(points), c = std::cos(a) * radii[i],
                        s = std::sin(a) * radii[i];
            ring.push_back(tVect3(path[i].x + side.x * c + up.x * s, path[i].y + side.y * c + up.y * s,
                                  path[i].z + side.z * c + up.z * s));
        }
        rings.push_back(ring);
    }
    return Loft(rings, true);
}

tMeshPart Slab(const std::vector<tPoint2>& given, float thickness)
{
    // Counter-clockwise whichever way it was given, so that the rim faces out.
    std::vector<tPoint2> outline = given;
    float area = 0.0f;
    for (size_t i = 0; i < outline.size(); i++) {
        const tPoint2& a = outline[i];
        const tPoint2& b = outline[(i + 1) % outline.size()];
        // Sums twice the signed area: the unit square (0,0), (1,0), (1,1), (0,1) gives 2, and the
        // same points in reverse order give -2.
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0.0f)
        std::reverse(outline.begin(), outline.end());
    tRing front, back;
    for (const tPoint2& p : outline) {
        front.push_back(tVect3(p.x, p.y, thickness * 0.5f));
        back.push_back(tVect3(p.x, p.y, -thickness * 0.5f));
    }
    tMeshPart part;
    // Reads the first point unchecked, so the outline must not be empty.
    float minX = outline[0].x, maxX = minX, minY = outline[0].y, maxY = minY;
    for (const tPoint2& p : outline) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // The floor of 1e-6 keeps the UV divisions below finite for an outline with no width or
    // height.
    const float w = std::max(maxX - minX, 1e-6f), h = std::max(maxY - minY, 1e-6f);
    for (const tRing* face : { &front, &back }) {
        const bool isFront = face == &front;
        const uint16_t first = Index(part.m_Vertices.size());
        for (const tVect3& p : *face)
            part.m_Vertices.push_back({ p, tVect3(0, 0, isFront ? 1.0f : -1.0f), (p.x - minX) / w, (maxY - p.y) / h });
        for (size_t i = 1; i + 1 < face->size(); i++) {
            const uint16_t b = Index(first + i), c = Index(first + i + 1);
            // The back face swaps its last two corners, as the same order seen from behind would
            // face inwards.
            part.m_Triangles.insert(part.m_Triangles.end(), { first, isFront ? b : c, isFront ? c : b });
        }
    }
    // The rim: a flat quad per edge.
    for (size_t i = 0; i < outline.size(); i++) {
        const size_t j = (i + 1) % outline.size();
        const tVect3 edge(outline[j].x - outline[i].x, outline[j].y - outline[i].y, 0);
        // For a counter-clockwise outline this points outwards: a bottom edge (1,0) gives (0,-1).
        const tVect3 n = Unit(tVect3(edge.y, -edge.x, 0), tVect3(1, 0, 0));
        // Each edge has four vertices of its own, so neighbouring quads keep separate flat
        // normals. A four-cornered outline comes to 4 + 4 + 16 = 24 vertices.
        const uint16_t at = Index(part.m_Vertices.size());
        for (const tVect3& p : { front[i], front[j], back[j], back[i] })
            part.m_Vertices.push_back({ p, n, (p.x - minX) / w, (maxY - p.y) / h });
        part.m_Triangles.insert(part.m_Triangles.end(), { at, Index(at + 2), Index(at + 1), at, Index(at + 3),
                                                          Index(at + 2) });
    }
    return part;
}

tMeshPart BevelBox(const tVect3& min, const tVect3& max, float bevel)
{
    // An octagon across x and y, lofted along z with bevelled ends.
    const float b = std::min({ bevel, (max.x - min.x) * 0.45f, (max.y - min.y) * 0.45f, (max.z - min.z) * 0.45f });
    auto ring = [&](float z, float inset) {
        const float x0 = min.x + inset, x1 = max.x - inset, y0 = min.y + inset, y1 = max.y - inset, c = b;
        // Eight corners counter-clockwise, then the first again, which makes Loft treat the ring
        // as closed.
        return tRing{ { x1, y0 + c, z }, { x1, y1 - c, z }, { x1 - c, y1, z }, { x0 + c, y1, z }, { x0, y1 - c, z },
                      { x0, y0 + c, z }, { x0 + c, y0, z }, { x1 - c, y0, z }, { x1, y0 + c, z } };
    };
    return Loft({ ring(min.z, b * 0.7f), ring(min.z + b, 0), ring(max.z - b, 0), ring(max.z, b * 0.7f) }, true);
}

void Turn(tMeshPart& part, int axis, float degrees)
{
    const float a = degrees * DEG2RAD, c = std::cos(a), s = std::sin(a);
    // The turn is about the origin, not the part's middle, so turning before or after Move gives
    // different results. Any axis other than 0 or 1 means z.
    const auto turn = [&](const tVect3& p) {
        if (axis == 0)
            return tVect3(p.x, p.y * c - p.z * s, p.y * s + p.z * c);
        if (axis == 1)
            return tVect3(p.x * c + p.z * s, p.y, -p.x * s + p.z * c);
        return tVect3(p.x * c - p.y * s, p.x * s + p.y * c, p.z);
    };
    for (tMeshVertex& v : part.m_Vertices) {
        v.m_vPos = turn(v.m_vPos);
        // A rotation keeps lengths, so the normals need no renormalizing.
        v.m_vNormal = turn(v.m_vNormal);
    }
}

void Move(tMeshPart& part, const tVect3& offset)
{
    for (tMeshVertex& v : part.m_Vertices)
        v.m_vPos = tVect3(v.m_vPos.x + offset.x, v.m_vPos.y + offset.y, v.m_vPos.z + offset.z);
}

void Fan(tMeshPart& part, const tRing& ring, const tVect3& normal)
{
    if (ring.size() < 3)
        return;
    // The winding is judged by the first three points alone, which must not lie on one line; if
    // they face against `normal`, the fan is reversed.
    const tVect3 n = VecCross(VecDiff(ring[1], ring[0]), VecDiff(ring[2], ring[0]));
    Cap(part, ring, normal, n.x * normal.x + n.y * normal.y + n.z * normal.z < 0.0f);
}

void Paint(tMeshPart& part, int cell)
{
    const float size = 1.0f / float(kPaletteCells);
    // Cells count along rows: cell 6 of a 4 by 4 grid is column 2, row 1, so u0 = 0.5 and v0 =
    // 0.25.
    const float u0 = float(cell % kPaletteCells) * size, v0 = float(cell / kPaletteCells) * size;
    // Kept off the cell's edges, so that filtering takes no neighbour's colour.
    for (tMeshVertex& v : part.m_Vertices) {
        // Uses the middle half of the cell: in cell 6, u from 0 to 1 becomes 0.5625 to 0.6875. All
        // the part's vertices are remapped, so paint a part once, before appending it to one of
        // another colour.
        v.m_fU = u0 + size * (0.25f + 0.5f * v.m_fU);
        v.m_fV = v0 + size * (0.25f + 0.5f * v.m_fV);
    }
}

void SideProjection(tMeshPart& part, float front, float back, float top, float bottom)
{
    for (tMeshVertex& v : part.m_Vertices) {
        // Replaces the UVs using current positions, so it belongs after Turn and Move. With front
        // 2 and back -2, z = 1 gives u = 0.25; points beyond either end are clamped. Front and
        // back must differ, as must top and bottom.
        v.m_fU = std::clamp((front - v.m_vPos.z) / (front - back), 0.0f, 1.0f);
        v.m_fV = std::clamp((top - v.m_vPos.y) / (top - bottom), 0.0f, 1.0f);
    }
}

void Append(tMeshPart& to, const tMeshPart& from)
{
    // Taken before the insert, as the appended indices shift by the old count: with 24 vertices
    // present, index 3 becomes 27. `to` and `from` must be different parts.
    const size_t base = to.m_Vertices.size();
    to.m_Vertices.insert(to.m_Vertices.end(), from.m_Vertices.begin(), from.m_Vertices.end());
    for (uint16_t i : from.m_Triangles)
        to.m_Triangles.push_back(Index(base + i));
}

cMeshRigid* RigidMesh(const char* boneName, const tMeshPart& part, uint16_t shaderSlot)
{
    return TriangleMesh(boneName, part.m_Vertices, part.m_Triangles, shaderSlot);
}

cMeshBlended* BlendedMesh(const std::vector<const char*>& boneNames, const tMeshPart& part,
                          const std::function<tBlend(const tVect3&)>& weigh, uint16_t shaderSlot)
{
    auto* mesh = static_cast<cMeshBlended*>(cMeshBlended::CreateModel());
    FillMesh(mesh, boneNames, part.m_Vertices, part.m_Triangles, shaderSlot);
    std::vector<tMeshLink> links;
    for (const tMeshVertex& v : part.m_Vertices) {
        const tBlend blend = weigh(v.m_vPos);
        // Full weight, or the same bone twice, becomes a link to one bone; otherwise weight 0.7
        // with bones 3 and 4 is stored as it is.
        links.push_back(blend.m_fWeight >= 1.0f || blend.m_wBone0 == blend.m_wBone1
                            ? tMeshLink{ 1.0f, blend.m_wBone0, cMesh::NO_BONE }
                            : tMeshLink{ blend.m_fWeight, blend.m_wBone0, blend.m_wBone1 });
    }
    // Only a pointer is passed, without a count, so the list must hold one link per vertex in the
    // vertices' order.
    mesh->SetLinks(links.data());
    mesh->GenerateMeshChunks();
    return mesh;
}

} // namespace tools
