// The records' pointers into the level's pools: each variable-length part is
// one pool for the whole level, divided among the records in record order.

#include "engine/core/debug/DebugSystem.h"
#include "engine/world/bsp/BspTree.h"

namespace {

// Hands out runs of a pool in order; false once a run passes its end.
template <class T>
class cCursor
{
public:
    // The cursor keeps a reference, and the runs it hands out point straight into the vector's
    // storage. A pool must therefore have its final size before it is linked; a later resize could
    // move the storage and leave every record pointing at freed memory.
    explicit cCursor(std::vector<T>& pool) : m_Pool(pool) {}
    T* Take(size_t count)
    {
        // The count is compared with the room that is left, so no sum can wrap. A refused run does
        // not advance the cursor, yet m_bOk stays false, so Done() fails even when shorter runs
        // fit afterwards.
        if (count > m_Pool.size() - m_nPos) {
            m_bOk = false;
            return nullptr;
        }
        T* run = count ? m_Pool.data() + m_nPos : nullptr;
        m_nPos += count;
        return run;
    }
    // The whole pool handed out and nothing passed.
    bool Done() const { return m_bOk && m_nPos == m_Pool.size(); }

private:
    std::vector<T>& m_Pool;
    size_t m_nPos = 0;
    bool m_bOk = true;
};

} // namespace

bool cBspTree::LinkLeafLists()
{
    // One cursor serves all four lists, so the order of the takes is the layout of the pool. A
    // leaf with 2 portals, 1 patch, no models and 3 brushes gets entries 0-1, entry 2, null and
    // entries 3-5, and the next leaf starts at 6.
    cCursor<uint16_t> lists(m_LeafLists);
    for (tBspLeaf& leaf : m_Leafs) {
        leaf.m_pPortals = lists.Take(leaf.m_wNumPortals);
        leaf.m_pPatches = lists.Take(leaf.m_wNumPatches);
        leaf.m_pModels = lists.Take(leaf.m_wNumModels);
        leaf.m_pInvBrushes = lists.Take(leaf.m_wNumInvBrushes);
    }
    return lists.Done();
}

bool cBspTree::LinkSurfaces()
{
    cCursor<tBspVertex> verts(m_SurfVerts);
    cCursor<uint16_t> indexes(m_SurfIndexes);
    for (tBspSurf& surf : m_Surfs) {
        // Such a surface takes nothing from either pool, so its counts are zeroed and the cursors
        // stay where they are for the next surface.
        if (surf.m_dwFlags & BSP_SURF_STORED_EMPTY) {
            surf.m_nNumVerts = 0;
            surf.m_wNumIndexes = 0;
            surf.m_pVerts = nullptr;
            surf.m_pIndexes = nullptr;
            surf.m_dwFlags = (surf.m_dwFlags | BSP_SURF_NO_GEOMETRY) & ~BSP_SURF_LIGHT_PENDING;
            continue;
        }
        if (surf.m_nNumVerts < 0)
            return false;
        surf.m_pVerts = verts.Take(size_t(surf.m_nNumVerts));
        surf.m_pIndexes = indexes.Take(surf.m_wNumIndexes);
    }
    // Leftover vertices or indexes fail as well as missing ones, since either means that counts
    // and pools disagree. The infos run parallel to the surfaces, one for each.
    return verts.Done() && indexes.Done() && m_SurfInfos.size() == m_Surfs.size();
}

bool cBspTree::LinkInvBrushes()
{
    cCursor<uint32_t> planes(m_InvBrushPlanes);
    for (tBspInvBrush& brush : m_InvBrushes) {
        if (brush.m_nNumPlanes < 0)
            return false;
        brush.m_pPlanes = planes.Take(size_t(brush.m_nNumPlanes));
    }
    return planes.Done();
}

bool cBspTree::LinkBrushModels()
{
    // The levels are linked from the top down: models take hulls and meshes, then hulls take
    // faces, then faces take points. Each pass walks a whole pool in order, not model by model.
    cCursor<tBspBrushModelHull> hulls(m_BrushModelHulls);
    cCursor<tBspBrushModelMesh> meshes(m_BrushModelMeshes);
    for (tBspBrushModel& model : m_BrushModels) {
        if (model.m_nNumHulls < 0 || model.m_nNumMeshes < 0)
            return false;
        model.m_pHulls = hulls.Take(size_t(model.m_nNumHulls));
        model.m_pMeshes = meshes.Take(size_t(model.m_nNumMeshes));
    }
    cCursor<tBspBrushModelFace> faces(m_BrushModelFaces);
    for (tBspBrushModelHull& hull : m_BrushModelHulls) {
        if (hull.m_nNumFaces < 0)
            return false;
        hull.m_pFaces = faces.Take(size_t(hull.m_nNumFaces));
    }
    cCursor<tVect3> points(m_FacePoints);
    cCursor<tBspFacePointExtra> extras(m_FaceExtras);
    for (tBspBrushModelFace& face : m_BrushModelFaces) {
        if (face.m_nNumPoints < 0)
            return false;
        face.m_pPoints = points.Take(size_t(face.m_nNumPoints));
        // Points and extras share one count, so entry i of a face's extras belongs to its point i.
        face.m_pExtras = extras.Take(size_t(face.m_nNumPoints));
    }
    cCursor<tBspMeshVertex> verts0(m_MeshVerts0);
    cCursor<tBspVertex> verts1(m_MeshVerts1);
    cCursor<uint16_t> indexes(m_MeshIndexes);
    for (tBspBrushModelMesh& mesh : m_BrushModelMeshes) {
        // The kind selects the vertex pool, and with it the type behind the untyped m_pVerts, so a
        // third kind has to be refused here.
        if (mesh.m_wKind > 1)
            return false;
        mesh.m_pVerts = mesh.m_wKind == 0 ? static_cast<void*>(verts0.Take(mesh.m_wNumVerts))
                                          : static_cast<void*>(verts1.Take(mesh.m_wNumVerts));
        mesh.m_pIndexes = indexes.Take(mesh.m_wNumIndexes);
    }
    return hulls.Done() && meshes.Done() && faces.Done() && points.Done() && extras.Done() && verts0.Done()
           && verts1.Done() && indexes.Done();
}

bool cBspTree::LinkZones()
{
    cCursor<uint16_t> lists(m_ZoneLists);
    for (tBspZone& zone : m_Zones)
        zone.m_pList = lists.Take(zone.m_wNumList);
    return lists.Done();
}

bool cBspTree::LinkFogGroups()
{
    cCursor<uint16_t> lists(m_FogGroupLists);
    for (tBspFogGroup& group : m_FogGroups)
        group.m_pList = lists.Take(group.m_wNumList);
    return lists.Done();
}

bool cBspTree::LinkEnvs()
{
    if (m_EnvNames.size() != m_Envs.size())
        return false;
    // The pointers borrow the strings' own buffers: m_EnvNames must stay unchanged for as long as
    // the records are in use.
    for (size_t i = 0; i < m_Envs.size(); ++i)
        m_Envs[i].m_pszName = m_EnvNames[i].c_str();
    return true;
}
