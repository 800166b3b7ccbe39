// The level scaled as a whole: every position and size by the factor, the
// texture axes by its inverse, and the subsystems the file fed with it.

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/ModelStatic.h"
#include "engine/nav/PathFinderInterface.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/bsp/BspRain.h"
#include "engine/world/bsp/BspTree.h"

namespace {

// Minimum and maximum keep their order only for a factor above 0.
void ScaleBox(tAABB& box, float f)
{
    for (int i = 0; i < 3; ++i) {
        box.min[i] *= f;
        box.max[i] *= f;
    }
}

void ScaleVec(tVect3& v, float f)
{
    v.x *= f;
    v.y *= f;
    v.z *= f;
}

} // namespace

// The factor must be above 0: zero would make the inverse infinite, and a negative one would turn
// every box inside out. Shared vertex and point arrays are walked directly, so each element is
// scaled once however many surfs or faces refer to it.
void cBspTree::Scale(float f)
{
    guard(cBspTree::Scale);
    ForgetRayLayout();
    const float inv = 1.0f / f;
    m_fWaterLevel *= f;
    if (m_pTerrain)
        m_pTerrain->Scale(f);
    if (m_pPathFinder)
        m_pPathFinder->Scale(f);
    if (m_pRain)
        m_pRain->Scale(f);
    g_bPatchLodRecompute = 1;
    m_Fog.m_fStart *= f;
    m_Fog.m_fEnd *= f;
    // The scale accumulates over calls: 2 and then 0.5 bring it back to where it was.
    m_fScale *= f;
    MarkCTBDistancesDirty();
    m_fLightWorldSize *= f;
    ScaleVec(m_vOrigin, f);
    // Only the distance changes, since a uniform scale keeps normals as they are. At factor 2 a
    // plane 10 units from the origin ends up 20 away.
    for (tBspPlane& plane : m_PatchPlanes)
        plane.m_fDist *= f;
    for (tBspPlane& plane : m_Planes)
        plane.m_fDist *= f;
    for (tBspNode& node : m_Nodes)
        ScaleBox(node.m_Bounds, f);
    for (tBspLeaf& leaf : m_Leafs)
        ScaleBox(leaf.m_Bounds, f);
    for (tBspSurf& surf : m_Surfs)
        ScaleBox(surf.m_Bounds, f);
    for (tBspInvBrush& brush : m_InvBrushes)
        ScaleBox(brush.m_Bounds, f);
    for (tBspBrush& brush : m_Brushes)
        ScaleBox(brush.m_Bounds, f);
    for (tBspBrushGroup& group : m_BrushGroups)
        ScaleBox(group.m_Bounds, f);
    for (tBspStaticModel& model : m_StaticModels)
        ScaleBox(model.m_Bounds, f);
    for (tBspDrawZone& zone : m_DrawZones)
        ScaleBox(zone.m_Bounds, f);
    for (tBspZone& zone : m_Zones)
        ScaleBox(zone.m_Bounds, f);
    for (tBspBezier& patch : m_Beziers) {
        ScaleBox(patch.m_Bounds, f);
        ScaleVec(patch.m_avCapCentre[0], f);
        ScaleVec(patch.m_avCapCentre[1], f);
    }
    for (tBspVertex& vertex : m_SurfVerts)
        ScaleVec(vertex.m_vPos, f);
    for (tBspVertex& vertex : m_PatchVerts)
        ScaleVec(vertex.m_vPos, f);
    for (tVect3& point : m_PatchPoints)
        ScaleVec(point, f);
    for (size_t i = 0; i < m_Placements.size(); ++i) {
        tBspModelPlacement& placement = m_Placements[i];
        ScaleVec(placement.m_vPos, f);
        // Placement and static model share an index. A model without an instance still has its
        // placement scaled.
        if (i < m_StaticModels.size() && m_StaticModels[i].m_pInstance) {
            float* tm = m_StaticModels[i].m_pInstance->m_TM;
            // Elements 12 to 14 are the translation. They are copied from the scaled placement
            // instead of being multiplied, so the two cannot drift apart over repeated scaling.
            tm[12] = placement.m_vPos.x;
            tm[13] = placement.m_vPos.y;
            tm[14] = placement.m_vPos.z;
        }
    }
    for (tBspBrushModel& model : m_BrushModels) {
        ScaleVec(model.m_vOrigin, f);
        ScaleBox(model.m_Bounds, f);
        // These axes take the factor itself, unlike the texture axes below, which take its
        // inverse.
        for (tVect3& axis : model.m_avAxes)
            ScaleVec(axis, f);
    }
    for (tBspBrushModelHull& hull : m_BrushModelHulls) {
        ScaleVec(hull.m_vCentre, f);
        ScaleVec(hull.m_vHalf, f);
        ScaleBox(hull.m_Bounds, f);
    }
    for (tBspBrushModelFace& face : m_BrushModelFaces) {
        face.m_fDist *= f;
        face.m_fWorldDist *= f;
        // The inverse keeps texture coordinates unchanged. With factor 2, an S of 0.5 at x = 10
        // gives 5, and afterwards 0.25 at x = 20 gives 5 again.
        ScaleVec(face.m_vS, inv);
        ScaleVec(face.m_vT, inv);
    }
    for (tVect3& point : m_FacePoints)
        ScaleVec(point, f);
    for (tBspMeshVertex& vertex : m_MeshVerts0)
        ScaleVec(vertex.m_vPos, f);
    for (tBspVertex& vertex : m_MeshVerts1)
        ScaleVec(vertex.m_vPos, f);
    for (tBspPortalWinding& winding : m_PortalWindings) {
        ScaleVec(winding.m_avPos[0], f);
        ScaleVec(winding.m_avPos[1], f);
    }
    for (tVect3& point : m_PortalPoints)
        ScaleVec(point, f);
    for (tBspZonePortal& portal : m_ZonePortals) {
        for (tVect3& corner : portal.m_avCorners)
            ScaleVec(corner, f);
        ScaleBox(portal.m_Bounds, f);
    }
    for (tBspDebugLine& line : m_DebugLines) {
        ScaleVec(line.m_vA, f);
        ScaleVec(line.m_vB, f);
    }
    for (tBspDebugTri& tri : m_DebugTris)
        for (tVect3& corner : tri.m_avCorners)
            ScaleVec(corner, f);
    for (tBspDebugBox& box : m_DebugBoxes) {
        ScaleVec(box.m_vMins, f);
        ScaleVec(box.m_vMaxs, f);
    }
    // Same rule as for the brush model faces: points grow by the factor, so the vectors shrink by
    // it.
    for (tBspTexVecs& vecs : m_TexVecs) {
        ScaleVec(vecs.m_vS, inv);
        ScaleVec(vecs.m_vT, inv);
    }
    // The origin moves with the points it is taken from, or the lightmap lookup would miss.
    for (tBspLightSample& sample : m_LightSamples) {
        // For example, a point at 30 with origin 10 and S 0.1 gives 20 * 0.1 = 2; at factor 2 it
        // is (60 - 20) * 0.05 = 2.
        ScaleVec(sample.m_vOrigin, f);
        ScaleVec(sample.m_vS, inv);
        ScaleVec(sample.m_vT, inv);
    }
    // These errors scale like squared lengths: at factor 3 a length of 2 becomes 6, and its square
    // goes from 4 to 36, which is 9 times as much.
    for (float& error : m_afPatchErrors)
        error *= f * f;
    unguard;
}
