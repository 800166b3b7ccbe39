// The light engine's pool of dynamic lights and their light spots.
#include <algorithm>
#include <cmath>

#include "engine/render/front/Render.h"
#include "engine/terrain/LightEngine.h"
#include "engine/terrain/Terrain.h"

namespace {

// A spot wider than this would reach past the horizon of its own plane.
constexpr float kMaxSpotDegrees = 89.0f;
// Room for 85 whole triangles in the local index array of DrawSpotOnTerrain.
constexpr int kTerrainIndices = 256;

tVect3 Sub(const tVect3& a, const tVect3& b) { return tVect3(a.x - b.x, a.y - b.y, a.z - b.z); }

// Without the clamp, a value above 255 would spill into the neighbouring channel when Argb shifts
// it into place.
uint32_t Byte(float v)
{
    return uint32_t(std::clamp(v, 0.0f, 255.0f));
}

// Takes channels already scaled to 0 to 255, not the 0 to 1 of m_afColor.
uint32_t Argb(float alpha, float red, float green, float blue)
{
    return Byte(alpha) << 24 | Byte(red) << 16 | Byte(green) << 8 | Byte(blue);
}

// Uses g_pRender without a test, as DrawDynamicLight has made sure of it before the draw helpers
// run.
void QueueTriangles(int shader, const tRenderVertexColor* verts, int vertCount, const uint16_t* indices, int indexCount)
{
    g_pRender->SetShader(shader);
    g_pRender->PushDynamicElements(verts, vertCount, indices, indexCount, 1, 4, indexCount / 3, 1);
}

} // namespace

void cLightEngine::ReleaseAllDynamicLights()
{
    ++m_nDynamicReleases;
    // Only the count goes back to zero. The light objects stay and are handed out again from index
    // 0, so an index from before the release may soon name a different light.
    m_nDynamicLights = 0;
}

int cLightEngine::AddDynamicLight(int kind)
{
    if (m_nDynamicLights >= MAX_DYNAMIC_LIGHTS)
        return -1;
    // The kind decides how the spot is drawn, and neither form of SetDynamicLight changes it.
    // Position, box and surface list are still those of the slot's last use until SetDynamicLight
    // runs.
    m_apDynamicLights[size_t(m_nDynamicLights)]->m_nKind = kind;
    m_apDynamicLights[size_t(m_nDynamicLights)]->m_nShader = -1;
    return m_nDynamicLights++;
}

void cLightEngine::FindLitSurfs(int index)
{
    cDynamicLight& light = *m_apDynamicLights[size_t(index)];
    // Each light owns a block of MAX_LIT_SURFS entries, so light 2 starts at 2 * MAX_LIT_SURFS.
    // Zeroing the count first means that without a level no surfaces of an earlier use remain. The
    // query reads m_SpotBox and m_vPos, so both must be set before this call.
    m_anLitSurfs[index] = 0;
    if (m_pLevel)
        m_pLevel->LightSurfsInBound(light.m_SpotBox, light.m_vPos, &m_LitSurfs[size_t(index) * MAX_LIT_SURFS],
                                    &m_anLitSurfs[index], MAX_LIT_SURFS);
}

namespace {

// The fields both forms store; null for an entry not handed out this frame.
cDynamicLight* Placed(cDynamicLight* light, const tVect3& position, float range, const float* colour)
{
    // A null light passes through, so each setter can stop on a single test. The colour must hold
    // four floats.
    if (light) {
        light->m_vPos = position;
        light->m_fRange = range;
        std::copy(colour, colour + 4, light->m_afColor);
    }
    return light;
}

} // namespace

void cLightEngine::SetDynamicLight(int index, const tVect3& position, float range, const float* colour)
{
    cDynamicLight* light = Placed(GetDynamicLight(index), position, range, colour);
    if (!light)
        return;
    // A point light's spot is its whole reach: centred on the light, with the range as radius.
    light->m_SpotBox.Set(position, range);
    light->m_vSpotCentre = position;
    light->m_fSpotRadius = range;
    FindLitSurfs(index);
}

void cLightEngine::SetDynamicLight(int index, const tVect3& position, float range, const float* colour,
                                   const tVect3& direction, float inner, float penumbra)
{
    cDynamicLight* light = Placed(GetDynamicLight(index), position, range, colour);
    if (!light)
        return;
    light->m_vDir = direction;
    light->m_fInner = inner;
    light->m_fPenumbra = penumbra;
    tVect3 hit;
    float distance = range;
    // Follows the cone's axis to the first thing it meets, so that the spot lies where the light
    // lands. Without a hit the spot goes to the end of the range.
    if (m_pLevel && m_pLevel->LightRayHit(position, direction, range, &hit, SPOT_RAY_MASK)) {
        light->m_vSpotCentre = hit;
        const tVect3 along = Sub(hit, position);
        // This is the distance along the axis, provided that direction has unit length.
        distance = VecDot(&along, &direction);
    } else {
        light->m_vSpotCentre = tVect3(position.x + range * direction.x, position.y + range * direction.y,
                                      position.z + range * direction.z);
    }
    // The tangent grows without bound towards 90 degrees and is negative just past it, so the cap
    // keeps it finite and positive. For 30 + 15 degrees the tangent is 1, and a wall 10 units away
    // gets a spot of radius 10.
    const float angle = std::min(inner + penumbra, kMaxSpotDegrees);
    light->m_fSpotRadius = distance * std::tan(angle * DEG2RAD);
    light->m_SpotBox.Set(light->m_vSpotCentre, light->m_fSpotRadius);
    FindLitSurfs(index);
}

void cLightEngine::DrawDynamicLight(int index)
{
    // The radius test also guards the drawing code below, which divides by the radius.
    const cDynamicLight* light = GetDynamicLight(index);
    if (!light || !g_pRender || light->m_fSpotRadius <= 0.0f)
        return;
    const cRenderCamera& camera = g_pRender->GetCamera();
    // Read as six floats in a row, min then max, so this depends on the member order of tAABB.
    const float* box = &light->m_SpotBox.min.x;
    for (const tRenderPlane& plane : camera.m_aFrustum) {
        // The corner nearest along the normal; past the plane, the whole box is.
        tVect3 corner;
        // A set sign bit takes the max value on that axis, a clear one the min. The normals point
        // out of the view, so one plane with this corner on its outer side is enough to reject the
        // light.
        for (int axis = 0; axis < 3; ++axis)
            corner[axis] = (plane.m_wSigns >> axis & 1) ? box[3 + axis] : box[axis];
        if (VecDot(&plane.m_vNormal, &corner) - plane.m_fDist >= 0.0f)
            return;
    }
    const int32_t* surfs = &m_LitSurfs[size_t(index) * MAX_LIT_SURFS];
    for (int i = 0; i < m_anLitSurfs[index]; ++i)
        DrawSpotOnSurface(*light, surfs[i]);
    DrawSpotOnTerrain(*light);
}

void cLightEngine::DrawSpotOnSurface(const cDynamicLight& light, int surf)
{
    tLightSurfGeometry geometry;
    if (!m_pLevel || !m_pLevel->GetLightSurfGeometry(surf, geometry) || geometry.m_nVerts <= 0)
        return;
    const tVect3& n = geometry.m_Plane.normal;
    const float radius = light.m_fSpotRadius;
    // Signed distance of the spot's centre from the plane, positive on the side the normal points
    // to.
    const float d = VecDot(&n, &light.m_vSpotCentre) - geometry.m_Plane.dist;
    const bool point = light.m_nKind == LIGHT_OMNI;
    // A point light reaches only surfaces it stands in front of. A spot's centre may lie on the
    // surface itself, where rounding can put it on either side, so its sign is ignored. Both tests
    // keep |d| below radius, which the square root and the division by r need.
    if (point ? !(d > 0.0f && d < radius) : !(std::fabs(d) < radius))
        return;
    // Types 0, 1 and 2 pick Z, X and Y. An axis parallel to n would make the cross product zero
    // and leave no tangent to normalise.
    const int axis = (geometry.m_Plane.type + 2) % 3;
    const tVect3 a = axis == 0 ? g_vAxisX : axis == 1 ? g_vAxisY : g_vAxisZ;
    tVect3 w, t1, t2, nw;
    VecCross(&w, &a, &n);
    VecNormalized(&t1, &w);
    VecCross(&nw, &n, &w);
    VecNormalized(&t2, &nw);
    // The sphere around the centre cuts the plane in a circle of radius r: radius 5 at d = 3 gives
    // r = 4. Scaling the unit tangents by 1 / 8 then maps offsets of -4 to 4 onto -0.5 to 0.5, and
    // the 0.5 added below moves them to 0 to 1.
    const float r = std::sqrt(radius * radius - d * d);
    VecScale(&t1, 1.0f / (2.0f * r));
    VecScale(&t2, 1.0f / (2.0f * r));
    const tVect3 reference = point ? light.m_vSpotCentre
                                   : tVect3(light.m_vSpotCentre.x - d * n.x, light.m_vSpotCentre.y - d * n.y,
                                            light.m_vSpotCentre.z - d * n.z);
    // Full strength in the plane and 0 at the radius: d = 3 with radius 5 gives 0.4. A spot uses
    // this one colour for the whole surface, while a point light shades each vertex.
    const float aten = 1.0f - std::fabs(d) / radius;
    const uint32_t spotColour = Argb(aten * 255.0f, aten * light.m_afColor[0] * 255.0f,
                                     aten * light.m_afColor[1] * 255.0f, aten * light.m_afColor[2] * 255.0f);
    // The stride is in bytes and shared by positions and normals, hence the byte pointers.
    auto position = [&](int v) {
        return *reinterpret_cast<const tVect3*>(reinterpret_cast<const uint8_t*>(geometry.m_pPositions)
                                                + size_t(v) * size_t(geometry.m_nStride));
    };
    auto normal = [&](int v) {
        return *reinterpret_cast<const tVect3*>(reinterpret_cast<const uint8_t*>(geometry.m_pNormals)
                                                + size_t(v) * size_t(geometry.m_nStride));
    };
    // A surface larger than the scratch draws in slices of whole triangles.
    uint16_t sliceIndices[SPOT_VERTICES / 3 * 3];
    const int perSlice = SPOT_VERTICES / 3;
    for (int first = 0; first < geometry.m_nIndexes; first += perSlice * 3) {
        // A surface that fits keeps its own indexes and finishes in one pass. A larger one is
        // unrolled so that each index gets its own vertex, since its indexes could point past the
        // end of m_aSpotVerts.
        const bool whole = geometry.m_nVerts <= SPOT_VERTICES;
        const int end = whole ? geometry.m_nIndexes : std::min(geometry.m_nIndexes, first + perSlice * 3);
        const int vertCount = whole ? geometry.m_nVerts : end - first;
        float vMin = 1e30f, vMax = -1e30f;
        for (int k = 0; k < vertCount; ++k) {
            const int v = whole ? k : geometry.m_pIndexes[first + k];
            // Ends the surface at a bad index; slices queued before it stay queued.
            if (v >= geometry.m_nVerts)
                return;
            const tVect3 p = position(v);
            const tVect3 rel = Sub(p, reference);
            tRenderVertexColor& out = m_aSpotVerts[k];
            out.m_afPos[0] = p.x;
            out.m_afPos[1] = p.y;
            out.m_afPos[2] = p.z;
            out.m_afUV[0] = VecDot(&rel, &t1) + 0.5f;
            out.m_afUV[1] = VecDot(&rel, &t2) + 0.5f;
            vMin = std::min(vMin, out.m_afUV[1]);
            vMax = std::max(vMax, out.m_afUV[1]);
            if (point) {
                tVect3 toLight = Sub(light.m_vSpotCentre, p);
                VecNormalize(&toLight);
                const tVect3 vn = normal(v);
                // A vertex turned away from the light has a negative cosine, which is held at 0.
                const float k2 = std::max(0.0f, VecDot(&toLight, &vn));
                out.m_dwColour = Argb(k2 * aten * 255.0f, k2 * light.m_afColor[0] * aten * 255.0f,
                                      k2 * light.m_afColor[1] * aten * 255.0f, k2 * light.m_afColor[2] * aten * 255.0f);
            } else {
                out.m_dwColour = spotColour;
            }
        }
        // Skips triangles whose second texture coordinate lies wholly on one side of the 0 to 1
        // band, where the spot does not reach. The first coordinate is not tested.
        if (point && !(vMax > 0.0f && vMin < 1.0f)) {
            if (whole)
                return;
            continue;
        }
        if (whole) {
            QueueTriangles(m_nDynamicLightsDecalShader, m_aSpotVerts, vertCount, geometry.m_pIndexes, geometry.m_nIndexes);
            return;
        }
        // The vertices were written in index order, so the new indexes simply count up.
        for (int k = 0; k < vertCount; ++k)
            sliceIndices[k] = uint16_t(k);
        QueueTriangles(m_nDynamicLightsDecalShader, m_aSpotVerts, vertCount, sliceIndices, vertCount);
    }
}

void cLightEngine::DrawSpotOnTerrain(const cDynamicLight& light)
{
    cTerrain* terrain = m_pLevel ? m_pLevel->GetLightTerrain() : nullptr;
    if (!terrain)
        return;
    tVect3 positions[SPOT_VERTICES];
    uint16_t indices[kTerrainIndices];
    // Starts empty, with the sizes of the two local arrays as its limits.
    tPolyList list{ 0, SPOT_VERTICES, 0, kTerrainIndices, positions, indices };
    if (!terrain->GetPolysInBox(light.m_SpotBox, &list, 1) || list.m_nVerts <= 0 || list.m_nIndices <= 0)
        return;
    const float radius = light.m_fSpotRadius;
    const tVect3& c = light.m_vSpotCentre;
    for (int k = 0; k < list.m_nVerts; ++k) {
        const tVect3& p = positions[k];
        // Fades with the height difference alone: 2 units above or below the centre at radius 5
        // gives 0.6.
        const float a = std::max(0.0f, 1.0f - std::fabs(c.y - p.y) / radius);
        tRenderVertexColor& out = m_aSpotVerts[k];
        out.m_dwColour = Argb(255.0f, a * light.m_afColor[0] * 255.0f, a * light.m_afColor[1] * 255.0f,
                              a * light.m_afColor[2] * 255.0f);
        out.m_afPos[0] = p.x;
        // Lifted a little so that the spot does not fight the terrain for the same depth.
        out.m_afPos[1] = p.y + 0.01f;
        out.m_afPos[2] = p.z;
        // Projects the spot straight down, from x and z only. At radius 5, a vertex 5 units along
        // x from the centre gets 1.
        out.m_afUV[0] = (p.x - c.x) / (2.0f * radius) + 0.5f;
        out.m_afUV[1] = (p.z - c.z) / (2.0f * radius) + 0.5f;
    }
    QueueTriangles(m_nDynamicLightsDecalShader, m_aSpotVerts, list.m_nVerts, indices, list.m_nIndices);
}
