// The level's construction and lifetime: members to their empty state, the
// reset between games, and the release of everything it took from the managers.

#include "engine/world/bsp/BspTree.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/RayHit.h"
#include "engine/model/ModelManager.h"
#include "engine/nav/PathFinderInterface.h"
#include "engine/render/front/Render.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/manager/TextureManager.h"
#include "engine/terrain/LightEngine.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainGrass.h"
#include "engine/world/bsp/BspRain.h"
#include "engine/world/bsp/BspRayLayout.h"

// Constructing a level and freeing one both end in InitMembers, so a freed level can be loaded
// again from the same scalar state as a new one. InitMembers only overwrites values, so Free has
// to hand shaders, buffers, textures and model instances back first. Tables are emptied by Drop,
// which knows nothing of handles inside the records; those are released in a loop before their
// table goes. Reset keeps the tables and rewinds only what play has changed. Handles use -1 for
// none, and the global managers are tested for null because a level may outlive them.
cBspTree* g_pLevel = nullptr;
int32_t g_nWorldLoadCount = 0;

namespace {

// One switch for the whole program, not per level; neither InitMembers nor Free touches it.
bool s_bBuilderMode = false;

// Gives a container's memory back, which clear() keeps.
template <class T>
void Drop(T& container)
{
    // The empty temporary takes over the old storage and destroys it at the end of the statement,
    // leaving the container with no elements.
    T().swap(container);
}

// Takes the handle by reference so that it becomes -1 even when the manager is already gone; a
// second call on the same handle then does nothing.
void Release(int32_t& shader)
{
    if (shader != -1 && g_pShaderManager)
        g_pShaderManager->DeleteShader(shader);
    shader = -1;
}

} // namespace

cBspTree::cBspTree()
{
    // The four owned pointers have no initialisers and InitMembers leaves them alone, so they must
    // be null before any call to Free deletes them.
    m_pTerrain = nullptr;
    m_pGrass = nullptr;
    m_pPathFinder = nullptr;
    m_pRain = nullptr;
    m_pBestHit = std::make_unique<tRayHit>();
    *m_pBestHit = {};
    // Both shadow buffers have a fixed size and stay allocated through Free and a later load; 512
    // vertices fit easily in 16-bit indices.
    m_pShadowVerts = std::make_unique<tShadowVertex[]>(SHADOW_VERTICES);
    m_pShadowIndices = std::make_unique<uint16_t[]>(SHADOW_INDICES);
    // "~name" models are the loaded level's brush models.
    cModelManager::SetBrushModelSource([](const char* name) { return g_pLevel ? g_pLevel->GetModel(name) : nullptr; });
    InitMembers();
}

cBspTree::~cBspTree()
{
    // Free is virtual, but from a destructor the call reaches this class's version, not an
    // override in a derived class.
    Free();
}

void cBspTree::SetBuilderMode(bool on)
{
    s_bBuilderMode = on;
}

bool cBspTree::IsBuilderMode()
{
    return s_bBuilderMode;
}

// Run only on a level that holds nothing: shader and buffer handles are set to -1 here without
// being released.
void cBspTree::InitMembers()
{
    guard(cBspTree::InitMembers);
    memset(&m_Info, 0, sizeof m_Info);
    m_Info.m_nLightSamples = -1;
    m_vOrigin = tVect3(0.0f, 0.0f, 0.0f);
    m_Fog = { 0, -1.0f, -1.0f, 0 };
    m_SkyInfo = { 0, 0, 0, 1.0f };
    m_fWaterLevel = 0.0f;
    memset(m_adwVegModels, 0, sizeof m_adwVegModels);
    m_dwTerVisLevel = 3;
    m_bEax = false;
    m_nLightmaps = m_nLightmapWidth = m_nLightmapHeight = 0;
    m_dwLightOpaque = 0;
    m_fLightWorldSize = 0.0f;
    m_bPlainVis = m_bPackedVis = m_bModelsVis = m_bTerVis = false;
    m_abChunkRead.fill(false);
    // Fields are cleared one at a time because the record also holds vectors, which a memset over
    // the whole would corrupt.
    for (tBspSkyMesh& mesh : m_aSkyMeshes) {
        memset(mesh.m_szShader, 0, sizeof mesh.m_szShader);
        mesh.m_nShader = mesh.m_nVertexBuffer = mesh.m_nIndexBuffer = -1;
        mesh.m_Bounds = tAABB(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    m_bSkyMesh = m_bNoSkyBottom = false;
    memset(m_afBendA, 0, sizeof m_afBendA);
    memset(m_afBendB, 0, sizeof m_afBendB);
    memset(m_afPatchErrors, 0, sizeof m_afPatchErrors);
    memset(m_afPatchDistances, 0, sizeof m_afPatchDistances);
    memset(m_anDrawRanges, 0, sizeof m_anDrawRanges);
    m_nLightMapShader = m_nInvBrushShader = -1;
    m_nVegModels = 0;
    m_vWindDir = m_vWindPerp = tVect3(0.0f, 0.0f, 0.0f);
    m_fWindLength = 0.0f;
    m_bHasWind = 0;
    m_nCheckCount = 0;
    // The cache holds indexes into the tables of the level it was set on.
    m_HitCache.m_nBrushes = m_HitCache.m_nInvBrushes = m_HitCache.m_nSurfs = m_HitCache.m_nPatches = 0;
    // The mask matters even while the cache is invalid, since HitCache then falls back to RayHit
    // under this mask.
    m_HitCache.m_dwMask = RAYMASK_COMMON;
    m_HitCache.m_bValid = 0;
    m_nCurEntLeafLink = m_nCurLeafEntLink = -1;
    m_fScale = 1.0f;
    m_dwDrawCount = 0;
    m_dwCurView = 0;
    m_fLastFov = 0.0f;
    memset(m_afCTBSizes, 0, sizeof m_afCTBSizes);
    memset(m_aCTBDistances, 0, sizeof m_aCTBDistances);
    // The size classes were just zeroed, so both derived tables are marked for recomputation.
    ResetCTB();
    SetTime(0.0f);
    for (int user = 0; user < BSP_USERS; ++user)
        BspResetUser(user);
    BspResetLogins();
    unguard;
}

void cBspTree::Reset()
{
    guard(cBspTree::Reset);
    ForgetRayLayout();
    SetTime(0.0f);
    // The grass keeps a clock of its own, which has to restart together with the level's.
    if (m_pGrass)
        m_pGrass->m_fTime = 0.0f;
    // Undoes SetStaticModelSkin: each listed model is instanced again under the name its record
    // still refers to.
    for (int32_t index : m_ChangedSkins) {
        tBspStaticModel& model = m_StaticModels[size_t(index)];
        if (g_pModelManager && model.m_pInstance)
            g_pModelManager->GetModelStatic(m_ModelNames[model.m_bName].m_szName, 0, model.m_pInstance);
    }
    ResetTreeTypes();
    // These cursors index link records, so an iteration begun before the reset must not continue.
    m_nCurEntLeafLink = m_nCurLeafEntLink = -1;
    if (g_pModelManager)
        for (const tBspStaticModel& model : m_StaticModels)
            g_pModelManager->Precache(m_ModelNames[model.m_bName].m_szName);
    // Clearing this one bit closes opened brushes again, so BreakableInBound lists them once more;
    // the other content bits stay.
    for (tBspBrush& brush : m_Brushes)
        brush.m_dwContents &= ~BSP_BRUSH_OPEN;
    for (tBspLeaf& leaf : m_Leafs)
        leaf.m_wNumWaterEnts = 0;
    bool stale = false;
    // Index 1 is the server's side. Client links, at index 0, are left as they are.
    for (tBspLeaf& leaf : m_Leafs)
        if (leaf.m_anFirstLink[1] != -1) {
            Printf(CH_BSP, "[!] bsp->Reset(): unlinked entity on %s. forced unlink...\n", "server");
            leaf.m_anFirstLink[1] = -1;
            stale = true;
        }
    // Records left on the server side name entities that may be gone: a later swap of
    // one of them would link it again, so none is kept.
    for (int table = 0; table < LINK_TABLES; ++table)
        stale |= m_aLinkTables[1][table].m_nCount > 0;
    // Reached with clean leaf heads too: a single record left in any of the three server tables is
    // enough.
    if (stale)
        EmptyLinkTables(1);
    for (tBspSurf& surf : m_Surfs) {
        // 0xFFFF marks an empty decal list. With no decals attached, a pending relight has nothing
        // to act on, so its flag goes as well.
        surf.m_wFirstDecal = 0xFFFF;
        surf.m_dwFlags &= ~BSP_SURF_DECAL_RELIGHT;
    }
    ClearDrawMarks();
    ResetCheckCount();
    unguard;
}

void cBspTree::ClearModels()
{
    guard(cBspTree::ClearModels);
    m_nWaterModels = m_nPipelineWaterModels = 0;
    // Instances are removed while their records exist, because the records hold the only pointers
    // used here to reach them.
    for (tBspStaticModel& model : m_StaticModels)
        if (model.m_pInstance && g_pModelManager)
            g_pModelManager->RemoveModel(&model.m_pInstance, 0);
    Drop(m_ModelNames);
    Drop(m_StaticModels);
    Drop(m_Placements);
    memset(m_adwVegModels, 0, sizeof m_adwVegModels);
    m_nVegModels = 0;
    unguard;
}

void cBspTree::ClearBrushModels()
{
    guard(cBspTree::ClearBrushModels);
    for (tBspShader& shader : m_BrushModelShaders)
        Release(shader.m_nIndex);
    Drop(m_BrushModelShaders);
    Drop(m_BrushModels);
    Drop(m_BrushModelHulls);
    Drop(m_BrushModelFaces);
    Drop(m_FacePoints);
    Drop(m_FaceExtras);
    Drop(m_BrushModelMeshes);
    Drop(m_MeshVerts0);
    Drop(m_MeshVerts1);
    Drop(m_MeshIndexes);
    unguard;
}

void cBspTree::FreeSky()
{
    for (tBspSkyFace& face : m_Sky)
        Release(face.m_nShader);
    Drop(m_Sky);
    for (tBspSkyMesh& mesh : m_aSkyMeshes) {
        Release(mesh.m_nShader);
        if (g_pRender) {
            if (mesh.m_nVertexBuffer != -1)
                g_pRender->DeleteBuffer(mesh.m_nVertexBuffer);
            if (mesh.m_nIndexBuffer != -1)
                g_pRender->DeleteBuffer(mesh.m_nIndexBuffer);
        }
        // The mesh array is a fixed member that outlives this call, so its handles are cleared
        // even without a renderer; otherwise a later call would delete them again.
        mesh.m_nVertexBuffer = mesh.m_nIndexBuffer = -1;
        Drop(mesh.m_Verts);
        Drop(mesh.m_Indexes);
    }
}

// May run twice, as when an explicit call is followed by the destructor: released handles are -1,
// deleted pointers null and tables empty.
void cBspTree::Free()
{
    guard(cBspTree::Free);
    // The entries index m_StaticModels, so they must not survive it: a later Reset would look them
    // up.
    Drop(m_ChangedSkins);
    ClearInvBrushesSides();
    Drop(m_VisCounts);
    Drop(m_LeafValues);
    Drop(m_PortalWindings);
    Drop(m_PortalPoints);
    Drop(m_LeafHulls);
    Drop(m_LeafHullPlanes);
    m_bPortalFile = false;
    Drop(m_InvOwners);
    Drop(m_TerVis);
    m_pPvsCache.reset();
    Release(m_nLightMapShader);
    Release(m_nInvBrushShader);
    Drop(m_SurfInfos);
    Drop(m_PatchPlanes);
    Drop(m_SurfPatchPlane);
    Drop(m_AllLeafRow);
    Drop(m_AllModelRow);
    Drop(m_DynamicLines);
    Drop(m_DynamicTris);
    Drop(m_DynamicBoxes);
    Drop(m_DebugLines);
    Drop(m_DebugTris);
    Drop(m_DebugBoxes);
    for (tBspView& view : m_aViews) {
        Drop(view.m_SurfSet);
        Drop(view.m_DrawZoneSet);
        Drop(view.m_VisLeafs);
        Drop(view.m_Models);
        Drop(view.m_LeafRowBuffer);
        Drop(view.m_ModelRowBuffer);
        // The row pointers can refer to the row buffers just dropped, so they are cleared with
        // them.
        view.m_pLeafRow = view.m_pModelRow = nullptr;
        view.m_nVisLeafs = view.m_nModels = view.m_nEntities = 0;
        view.m_Opaque.Reset();
        view.m_DepthSorted.Reset();
        view.m_Translucent.Reset();
    }
    // Points at the visible leaves of one of the views emptied above.
    m_pLastVisLeafs = nullptr;
    m_nLastVisLeafs = 0;
    delete m_pTerrain;
    m_pTerrain = nullptr;
    FreeSky();
    delete m_pPathFinder;
    m_pPathFinder = nullptr;
    delete m_pRain;
    m_pRain = nullptr;
    delete m_pGrass;
    m_pGrass = nullptr;
    Drop(m_Shades);
    FreeLinkTables();
    Drop(m_Nodes);
    Drop(m_Surfs);
    Drop(m_SurfVerts);
    Drop(m_SurfIndexes);
    Drop(m_Beziers);
    Drop(m_PatchStrips);
    Drop(m_PatchAttrs);
    Drop(m_PatchPoints);
    Drop(m_PatchErrors);
    Drop(m_PatchVerts);
    Drop(m_EntityText);
    Drop(m_DrawOrder);
    // The handles live in the records, so this loop has to come before the table is dropped.
    for (tBspShader& shader : m_Shaders)
        Release(shader.m_nIndex);
    Drop(m_Shaders);
    Drop(m_Brushes);
    Drop(m_BrushSides);
    Drop(m_BrushGroups);
    Drop(m_InvBrushes);
    Drop(m_InvBrushPlanes);
    Drop(m_Planes);
    Drop(m_Leafs);
    Drop(m_LeafLists);
    Drop(m_LeafDepths);
    Drop(m_Vis);
    Drop(m_VisOffsets);
    Drop(m_VisPacked);
    Drop(m_ModelsVis);
    Drop(m_Portals);
    Drop(m_Zones);
    Drop(m_ZoneLists);
    Drop(m_ZoneLeafs);
    Drop(m_ZonePortals);
    Drop(m_DrawZones);
    Drop(m_TexVecs);
    Drop(m_FogInfos);
    Drop(m_FogGroups);
    Drop(m_FogGroupLists);
    ClearBrushModels();
    ClearModels();
    if (g_pTextureManager)
        for (int32_t texture : m_LightmapTextures)
            g_pTextureManager->DeleteTexture(texture);
    Drop(m_LightmapTextures);
    Drop(m_Lightmaps);
    Drop(m_LightSamples);
    Drop(m_LightBlock);
    // Only the level the light engine took its lights from frees them.
    if (g_pLightEngine && g_pLightEngine->GetMap() == this)
        g_pLightEngine->Free();
    Drop(m_Envs);
    Drop(m_EnvNames);
    Drop(m_EaxZones);
    Drop(m_EaxRecords);
    if (g_pModelManager)
        g_pModelManager->SetVisibleStaticModelCount(0);
    Drop(m_FileName);
    // Comes last, since it overwrites handles and counts that the releases above still read.
    InitMembers();
    unguard;
}
