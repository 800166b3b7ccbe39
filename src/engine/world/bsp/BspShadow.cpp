// Shadows laid onto the terrain: the frame of an entity's shadow map under a
// directional or point light, the terrain triangles inside the shadow volume
// (clipped to it, textured over the frame and faded with depth), and a round
// shadow drawn straight onto the ground.

#include <algorithm>
#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/OOBB.h"
#include "engine/render/front/Render.h"
#include "engine/render/front/RenderRecords.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/bsp/BspClip.h"
#include "engine/world/bsp/BspTree.h"
#include "engine/world/bsp/BspVec.h"

using namespace bspvec;

namespace {

constexpr float kMinReach = 10.0f;
constexpr float kSteepest = -0.5f;
constexpr int kClipPoints = 256;
constexpr int kVolumePlanes = 8;
constexpr int kCircleVertices = 128;
constexpr int kCircleIndices = 256;
constexpr int kTriangleList = 4;

// The ground's triangles drawn in the box, as the last level-of-detail update
// tessellated them, unclipped: the shadows clip them to their own volumes.
void GroundPolys(const cTerrain& terrain, const tAABB& box, tVect3* verts, int maxVerts, uint16_t* indices,
                 int maxIndices, int* numVerts, int* numIndices)
{
    tPolyList list { 0, maxVerts, 0, maxIndices, verts, indices };
    terrain.GetPolysInBox(box, &list, 0);
    *numVerts = list.m_nVerts;
    *numIndices = list.m_nIndices;
}

// A light flatter than 1 : 2 is made that steep.
tVect3 Steepened(tVect3 light)
{
    if (light.y <= kSteepest)
        return light;
    light.y = 0.0f;
    light = Unit(light);
    light.y = kSteepest;
    return Unit(light);
}

// The largest value of n . p over the box's corners.
float Farthest(const tVect3& n, const tAABB& box)
{
    const uint16_t signs = uint16_t((n.x < 0.0f ? 1 : 0) | (n.y < 0.0f ? 2 : 0) | (n.z < 0.0f ? 4 : 0));
    tVect3 nearCorner, farCorner;
    BoxSignCorners(signs, box, nearCorner, farCorner);
    return Dot(n, farCorner);
}

// A value truncated toward zero into 0 .. top; never converts what lies outside it.
uint32_t Byte(float value, int top)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= float(top))
        return uint32_t(top);
    return uint32_t(int(value));
}

// The frame of the bounds under the light (steepened first): the record's origin, axes and size,
// the top of the bounds along the light, and the half extents across it.
struct tShadowFrame
{
    tVect3 m_vLight;
    float m_fTop;
    float m_fHalfSide;
    float m_fHalfUp;
};

tShadowFrame MakeFrame(const tVect3& light, const tAABB& bounds, tShadowProj* proj)
{
    tShadowFrame frame;
    const tVect3 middle = Scaled(Add(bounds.min, bounds.max), 0.5f);
    frame.m_vLight = light;
    const tVect3 back = Scaled(light, -1.0f);
    frame.m_fTop = Farthest(back, bounds);
    const float square = Dot(back, back);
    const tVect3 origin =
        square != 0.0f ? Add(middle, Scaled(back, (frame.m_fTop - Dot(back, middle)) / square)) : middle;
    // A light with no horizontal part still gets a side axis.
    tVect3 across = Unit(tVect3(light.x, 0.0f, light.z));
    if (across.x == 0.0f && across.z == 0.0f)
        across = tVect3(0.0f, 0.0f, 1.0f);
    const tVect3 side(across.z, 0.0f, -across.x);
    const tVect3 up = Cross(side, light);
    frame.m_fHalfUp = Farthest(up, bounds) - Dot(up, middle);
    frame.m_fHalfSide = Farthest(side, bounds) - Dot(side, middle);
    proj->m_vOrigin = origin;
    proj->m_vSide = side;
    proj->m_vUp = up;
    proj->m_vDir = light;
    proj->m_fWidth = 2.0f * frame.m_fHalfSide;
    proj->m_fHeight = 2.0f * frame.m_fHalfUp;
    return frame;
}

// The quad over the frame, wound to face the light, and the texture axes that map it onto the unit
// square (Q0 at (0, 0), Q2 at (1, 1)). False for bounds with no width or height across the light.
bool FrameQuad(const tShadowProj& proj, const tShadowFrame& frame, tVect3 (&quad)[4], tVect3& axisU,
               tVect3& axisV, float& offsetU, float& offsetV)
{
    if (!(frame.m_fHalfSide > 0.0f) || !(frame.m_fHalfUp > 0.0f))
        return false;
    const tVect3 s = Scaled(proj.m_vSide, frame.m_fHalfSide), v = Scaled(proj.m_vUp, frame.m_fHalfUp);
    const tVect3 q0 = Sub(Add(proj.m_vOrigin, v), s), q1 = Add(Add(proj.m_vOrigin, v), s);
    const tVect3 q2 = Add(Sub(proj.m_vOrigin, v), s), q3 = Sub(Sub(proj.m_vOrigin, v), s);
    // Q0, Q1, Q2, Q3 run round the quad with its face away from the light; handed over the other
    // way round, the volume's planes keep the quad's inside.
    quad[0] = q0;
    quad[1] = q3;
    quad[2] = q2;
    quad[3] = q1;
    axisU = Scaled(proj.m_vSide, 0.5f / frame.m_fHalfSide);
    axisV = Scaled(proj.m_vUp, -0.5f / frame.m_fHalfUp);
    const tVect3 top = Scaled(frame.m_vLight, -frame.m_fTop);
    offsetU = Dot(axisU, Sub(top, q0));
    offsetV = Dot(axisV, Sub(top, q0));
    return true;
}

void BeginProj(tShadowProj* proj, tShadowVertex* verts, uint16_t* indices)
{
    proj->m_nVertexCapacity = cBspTree::SHADOW_VERTICES;
    proj->m_nIndexCapacity = cBspTree::SHADOW_INDICES;
    proj->m_nVertices = proj->m_nIndices = 0;
    proj->m_pVertices = verts;
    proj->m_pIndices = indices;
}

struct tClipPlane
{
    tVect3 m_vNormal;
    float m_fDist;
    float Distance(const tVect3& p) const { return Dot(m_vNormal, p) - m_fDist; }
};

// Keeps the part of the polygon where the plane's distance is at most 0.
int ClipPolygon(const tClipPlane& plane, const tVect3* in, int count, tVect3* out)
{
    int n = 0;
    for (int i = 0; i < count && n < kClipPoints; ++i) {
        const tVect3& a = in[i];
        const tVect3& b = in[(i + 1) % count];
        const float da = plane.Distance(a), db = plane.Distance(b);
        if (da <= 0.0f)
            out[n++] = a;
        if (((da < 0.0f && db > 0.0f) || (da > 0.0f && db < 0.0f)) && n < kClipPoints)
            out[n++] = Add(a, Scaled(Sub(b, a), da / (da - db)));
    }
    return n;
}

// The triangles as one list of coloured vertices with the shader.
void DrawShadow(const tShadowVertex* verts, int numVerts, const uint16_t* indices, int numIndices, int shader)
{
    if (!numIndices || !g_pRender)
        return;
    g_pRender->SetShader(shader);
    g_pRender->PushDynamicElements(verts, numVerts, indices, numIndices, RENDER_VERTEX_COLOR, kTriangleList,
                                   numIndices / 3, RENDER_FLAG_WORLD_SPACE);
}

// The corners of the +y and the -y face of a box, round the face from its -x +z corner, in the
// order their texture corners take: (0, 0), (1, 0), (1, 1), (0, 1); and for each corner the two
// side faces that meet there.
constexpr int kBottomCorners[2][4] = { { 4, 0, 1, 5 }, { 7, 2, 3, 6 } };
constexpr int kCornerSides[8][2] = { { 0, 4 }, { 0, 5 }, { 0, 4 }, { 0, 5 }, { 1, 4 }, { 1, 5 }, { 1, 5 }, { 1, 4 } };

} // namespace

void cBspTree::DirProjectWinding(const tVect3& light, const tVect3 (&quad)[4], float reach, const tAABB& bounds,
                                 tShadowProj* proj, float lift)
{
    const tVect3 n = Unit(Cross(Sub(quad[1], quad[0]), Sub(quad[2], quad[0])));
    const float d = Dot(n, quad[0]);
    if (Dot(n, light) > 0.0f || !m_pTerrain)
        return;
    tClipPlane planes[kVolumePlanes];
    planes[0] = { Scaled(n, -1.0f), reach - d };
    for (int i = 0; i < 4; ++i) {
        const tVect3 normal = Cross(Sub(quad[i], quad[(i + 1) % 4]), light);
        planes[1 + i] = { normal, Dot(normal, quad[i]) };
    }
    for (int k = 0; k < 3; ++k) {
        tVect3 normal(0.0f, 0.0f, 0.0f);
        normal[k] = light[k] >= 0.0f ? -1.0f : 1.0f;
        planes[5 + k] = { normal, light[k] >= 0.0f ? -bounds.min[k] : bounds.max[k] };
    }

    // The region: from the bounds' corner toward the light to the quad cast onto the far plane.
    const uint16_t signs = uint16_t((light.x < 0.0f ? 1 : 0) | (light.y < 0.0f ? 2 : 0) | (light.z < 0.0f ? 4 : 0));
    tVect3 nearCorner, farCorner;
    BoxSignCorners(signs, bounds, nearCorner, farCorner);
    tAABB region(nearCorner, nearCorner);
    const float along = Dot(planes[0].m_vNormal, light);
    for (const tVect3& corner : quad) {
        if (along == 0.0f)
            continue;
        const tVect3 cast = Add(corner, Scaled(light, -planes[0].Distance(corner) / along));
        for (int i = 0; i < 3; ++i) {
            region.min[i] = std::min(region.min[i], cast[i]);
            region.max[i] = std::max(region.max[i], cast[i]);
        }
    }
    tVect3 verts[SHADOW_VERTICES];
    uint16_t indices[SHADOW_INDICES];
    int numVerts = 0, numIndices = 0;
    GroundPolys(*m_pTerrain, region, verts, SHADOW_VERTICES, indices, SHADOW_INDICES, &numVerts, &numIndices);
    if (!numVerts || !numIndices)
        return;
    uint8_t codes[SHADOW_VERTICES];
    for (int v = 0; v < numVerts; ++v) {
        codes[v] = 0;
        for (int p = 0; p < kVolumePlanes; ++p)
            if (planes[p].Distance(verts[v]) >= 0.0f)
                codes[v] |= uint8_t(1u << p);
    }
    tVect3 bufferA[kClipPoints], bufferB[kClipPoints];
    for (int t = 0; t + 2 < numIndices; t += 3) {
        const uint16_t* corner = indices + t;
        const uint8_t all = codes[corner[0]] & codes[corner[1]] & codes[corner[2]];
        const uint8_t any = codes[corner[0]] | codes[corner[1]] | codes[corner[2]];
        if (all)
            continue;
        tVect3* points = bufferA;
        tVect3* spare = bufferB;
        int count = 3;
        for (int c = 0; c < 3; ++c)
            points[c] = verts[corner[c]];
        for (int p = 0; p < kVolumePlanes && count >= 3; ++p) {
            if (!(any & (1u << p)))
                continue;
            count = ClipPolygon(planes[p], points, count, spare);
            std::swap(points, spare);
        }
        if (count < 3)
            continue;
        if (proj->m_nVertices + uint32_t(count) > proj->m_nVertexCapacity
            || proj->m_nIndices + 3 * uint32_t(count - 2) > proj->m_nIndexCapacity)
            return;
        const uint32_t first = proj->m_nVertices;
        for (int i = 0; i + 2 < count; ++i) {
            proj->m_pIndices[proj->m_nIndices++] = uint16_t(first);
            proj->m_pIndices[proj->m_nIndices++] = uint16_t(first + uint32_t(i) + 1);
            proj->m_pIndices[proj->m_nIndices++] = uint16_t(first + uint32_t(i) + 2);
        }
        for (int i = 0; i < count; ++i) {
            tShadowVertex& out = proj->m_pVertices[proj->m_nVertices++];
            out = {};
            out.m_vPos = tVect3(points[i].x, points[i].y + lift, points[i].z);
        }
    }
}

void cBspTree::DirShadow(const tVect3& light, float reach, const void* unused, const tAABB& bounds,
                         tShadowProj* proj, int project, float intensity, float lift)
{
    guard(cBspTree::DirShadow);
    BspCount(BSP_LABEL_DIR_SHADOW);
    BeginProj(proj, m_pShadowVerts.get(), m_pShadowIndices.get());
    const tShadowFrame frame = MakeFrame(Steepened(light), bounds, proj);
    tVect3 quad[4], axisU, axisV;
    float offsetU, offsetV;
    if (!project || !FrameQuad(*proj, frame, quad, axisU, axisV, offsetU, offsetV))
        return;
    reach = std::max(reach, kMinReach);
    DirProjectWinding(frame.m_vLight, quad, reach, bounds, proj, lift);
    // Darkest (192 x intensity) level with the top of the bounds, gone at the reach below it.
    const float k = std::clamp(intensity, 0.0f, 1.0f) * 192.0f / reach;
    const tVect3 back = Scaled(frame.m_vLight, -1.0f);
    for (uint32_t i = 0; i < proj->m_nVertices; ++i) {
        tShadowVertex& v = proj->m_pVertices[i];
        v.m_dwColour = Byte((Dot(back, v.m_vPos) - (frame.m_fTop - reach)) * k, 255) << 24;
        v.m_fU = Dot(axisU, v.m_vPos) + offsetU;
        v.m_fV = Dot(axisV, v.m_vPos) + offsetV;
    }
    unguard;
}

void cBspTree::PointShadowFake(const tVect3& light, float range, const void* unused, const tAABB& bounds,
                               tShadowProj* proj, int project, float lift)
{
    guard(cBspTree::PointShadowFake);
    BspCount(BSP_LABEL_POINT_SHADOW_FAKE);
    BeginProj(proj, m_pShadowVerts.get(), m_pShadowIndices.get());
    const tVect3 middle = Scaled(Add(bounds.min, bounds.max), 0.5f);
    tVect3 dir = Unit(Sub(middle, light));
    if (light.y <= bounds.min.y) {
        // A light just below the bounds' floor still casts downward.
        if (light.y > bounds.min.y - 0.3f) {
            dir.y = (dir.y + 0.2f) * (light.y - bounds.min.y) * -3.3333333f - 0.2f;
            dir = Unit(dir);
        }
    } else {
        dir = Steepened(dir);
    }
    const tShadowFrame frame = MakeFrame(dir, bounds, proj);
    tVect3 quad[4], axisU, axisV;
    float offsetU, offsetV;
    if (!project || !FrameQuad(*proj, frame, quad, axisU, axisV, offsetU, offsetV))
        return;
    const tVect3 back = Scaled(dir, -1.0f);
    const float h = Dot(back, light) - frame.m_fTop;
    const float reach = range - h;
    // A light whose range ends above the bounds, or has none, casts nothing.
    if (!(range > 0.0f) || !(reach > 0.0f))
        return;
    DirProjectWinding(dir, quad, reach, bounds, proj, lift);
    const tVect3 farPoint = Add(proj->m_vOrigin, Scaled(dir, reach));
    const float farDepth = Dot(back, farPoint);
    for (uint32_t i = 0; i < proj->m_nVertices; ++i) {
        tShadowVertex& v = proj->m_pVertices[i];
        v.m_dwColour = Byte((Dot(back, v.m_vPos) - farDepth) * 255.0f / range, 255) << 24;
        v.m_fU = Dot(axisU, v.m_vPos) + offsetU;
        v.m_fV = Dot(axisV, v.m_vPos) + offsetV;
    }
    unguard;
}

void cBspTree::CircleShadow(const tVect3& centre, float radius, float depth, float intensity, int shader,
                            float lift)
{
    guard(cBspTree::CircleShadow);
    BspCount(BSP_LABEL_CIRCLE_SHADOW);
    if (shader == -1 || !m_pTerrain || !(radius > 0.0f))
        return;
    const uint32_t alphaMax = Byte(intensity * 255.0f, 255);
    depth = std::clamp(depth, 1.0f, 5.0f);
    const tAABB region(centre.x - radius, centre.y - depth, centre.z - radius, centre.x + radius, centre.y + 0.3f,
                       centre.z + radius);
    tVect3 verts[kCircleVertices];
    int numVerts = 0, numIndices = 0;
    uint16_t* indices = m_pShadowIndices.get();
    GroundPolys(*m_pTerrain, region, verts, kCircleVertices, indices, kCircleIndices, &numVerts, &numIndices);
    tShadowVertex* out = m_pShadowVerts.get();
    for (int i = 0; i < numVerts; ++i) {
        out[i].m_vPos = tVect3(verts[i].x, verts[i].y + lift, verts[i].z);
        out[i].m_fU = (verts[i].x - region.min.x) / (2.0f * radius);
        out[i].m_fV = (verts[i].z - region.min.z) / (2.0f * radius);
        out[i].m_dwColour = Byte((verts[i].y - region.min.y) * float(alphaMax) / (centre.y - region.min.y),
                                 int(alphaMax))
                            << 24;
    }
    DrawShadow(out, numVerts, indices, numIndices, shader);
    unguard;
}

void cBspTree::BoxShadow(const tOOBB& box, float inflation, float offset, float depth, float intensity, int shader,
                         float lift)
{
    guard(cBspTree::BoxShadow);
    BspCount(BSP_LABEL_BOX_SHADOW);
    if (shader == -1 || !m_pTerrain || std::fabs(box.m_vAxisY.y) < 0.01f)
        return;
    const uint32_t alphaMax = Byte(intensity * 255.0f, 255);
    depth = std::clamp(depth, 1.0f, 5.0f);
    // The face that looks down: +y when the box stands on its head.
    const int face = box.m_aPlanes[2].normal.y < 0.0f ? 2 : 3;
    const int* order = kBottomCorners[face == 2 ? 0 : 1];
    const tVect3& normal = box.m_aPlanes[face].normal;
    tVect3 corners[4];
    for (int i = 0; i < 4; ++i) {
        tVect3 c = box.m_avCorners[order[i]];
        if (inflation != 0.0f)
            c = Add(c, Scaled(Add(box.m_aPlanes[kCornerSides[order[i]][0]].normal,
                                  box.m_aPlanes[kCornerSides[order[i]][1]].normal),
                              inflation));
        if (offset != 0.0f)
            c = Add(c, Scaled(normal, offset));
        corners[i] = c;
    }
    float lowest = corners[0].y, highest = corners[0].y;
    tAABB region(corners[0], corners[0]);
    for (const tVect3& c : corners) {
        lowest = std::min(lowest, c.y);
        highest = std::max(highest, c.y);
        for (int k = 0; k < 3; ++k) {
            region.min[k] = std::min(region.min[k], c[k]);
            region.max[k] = std::max(region.max[k], c[k]);
        }
    }
    const float bottom = lowest - depth;
    region.min.y = bottom;
    region.max.y = highest + 1.0f;

    // u and v as affine maps of x and z through three corners.
    const float x0 = corners[0].x, z0 = corners[0].z;
    const float ax = corners[1].x - x0, az = corners[1].z - z0, bx = corners[2].x - x0, bz = corners[2].z - z0;
    const float det = ax * bz - az * bx;
    if (std::fabs(det) < 1e-12f)
        return;
    // (u, v) at corner 1 is (1, 0) and at corner 2 (1, 1): solve the gradients in x and z.
    const float ux = (1.0f * bz - 1.0f * az) / det, uz = (ax * 1.0f - bx * 1.0f) / det;
    const float vx = (0.0f * bz - 1.0f * az) / det, vz = (ax * 1.0f - bx * 0.0f) / det;

    // The four vertical planes through the corner edges, their inside toward the face's middle.
    const tVect3 middle = Scaled(Add(Add(corners[0], corners[1]), Add(corners[2], corners[3])), 0.25f);
    tClipPlane sides[4];
    for (int i = 0; i < 4; ++i) {
        const tVect3 e = Sub(corners[(i + 1) % 4], corners[i]);
        tVect3 n(e.z, 0.0f, -e.x);
        if (Dot(n, middle) > Dot(n, corners[i]))
            n = Scaled(n, -1.0f);
        sides[i] = { n, Dot(n, corners[i]) };
    }
    tVect3 verts[SHADOW_VERTICES];
    uint16_t found[SHADOW_INDICES];
    int numVerts = 0, numIndices = 0;
    GroundPolys(*m_pTerrain, region, verts, SHADOW_VERTICES, found, SHADOW_INDICES, &numVerts, &numIndices);
    tShadowVertex* out = m_pShadowVerts.get();
    uint16_t* indices = m_pShadowIndices.get();
    int kept = 0;
    for (int t = 0; t + 2 < numIndices; t += 3) {
        bool outside = false;
        for (const tClipPlane& side : sides)
            outside = outside
                      || (side.Distance(verts[found[t]]) > 0.0f && side.Distance(verts[found[t + 1]]) > 0.0f
                          && side.Distance(verts[found[t + 2]]) > 0.0f);
        if (outside)
            continue;
        for (int c = 0; c < 3; ++c)
            indices[kept++] = found[t + c];
    }
    for (int i = 0; i < numVerts; ++i) {
        const tVect3& p = verts[i];
        out[i].m_vPos = tVect3(p.x, p.y + lift, p.z);
        out[i].m_fU = ux * (p.x - x0) + uz * (p.z - z0);
        out[i].m_fV = vx * (p.x - x0) + vz * (p.z - z0);
        out[i].m_dwColour = Byte((p.y - bottom) * float(alphaMax) / depth, int(alphaMax)) << 24;
    }
    DrawShadow(out, numVerts, indices, kept, shader);
    unguard;
}
