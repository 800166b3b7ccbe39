/*
 * Holds the state of a level and its smaller operations: emptying it, readying it for play,
 * finding the leaf of a point, editing the visibility matrix and collecting debug shapes. The
 * constructor and Free both end in InitMembers, so a freed level is in the same empty state as a
 * new one and can be filled again. Once the tables are filled, AfterLoad sizes its rows from them
 * and sets up the row cache. The entity side and the builder switch are file-wide values, shared
 * by every level.
 */
#include "engine/world/BspTree.h"

#include <strings.h>

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/system/CmdLine.h"
#include "engine/nav/PathFinder.h"
#include "engine/terrain/LightEngine.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainGrass.h"
#include "engine/world/BspRain.h"

cBspTree* g_pLevel = nullptr;
int32_t g_nWorldLoadCount = 0;
int32_t g_nBspDrawMode = BSP_DRAW_TEXTURE;
int32_t g_bBspDrawInvisible = 0;
float g_fBspInvisibleDistance = 10000.0f;
int32_t g_bBspMarkEntities = 0;
int32_t g_bLevelDrawTerrain = 1;
int32_t g_bLevelDrawSky = 1;
int32_t bspDrawDetail = 1;
int32_t bspUseLightmap = 1;
int32_t bspUseTexture = 1;
int32_t bspUseVis = 1;
int32_t bspDrawSky = 1;
int32_t bspDrawGrass = 1;
int32_t bspDrawRain = 1;
int32_t bspUnderWaterReflect = 0;
int32_t rDrawModelStatic = 1;
int32_t rDrawPlanes = 0;
int32_t rDrawBSPBound = 0;

namespace {

int s_nSide = 0;
bool s_bBuilderMode = false;

// Appends to a list that holds at most max records, taking its room on first use.
template <class T>
void AddDynamic(std::vector<T>& list, const T& record, size_t max)
{
    if (list.size() >= max)
        return;
    // Reserving the full capacity once means later additions never move the records.
    if (list.capacity() < max)
        list.reserve(max);
    list.push_back(record);
}

// Makes room in steps rather than leaving growth to the vector: with a step of 256, the first
// record reserves 256 and, if exactly that was granted, the 257th reserves 512. Growth moves the
// records, so pointers into the list do not survive it.
template <class T>
void AddStatic(std::vector<T>& list, const T& record, size_t step)
{
    if (list.size() == list.capacity())
        list.reserve(list.capacity() + step);
    list.push_back(record);
}

// Strict overlap of two boxes, the second grown by grow on every side.
bool Overlap(const tAABB& a, const tAABB& b, float grow)
{
    for (int i = 0; i < 3; ++i)
        if (!(a.max[i] > b.min[i] - grow && b.max[i] + grow > a.min[i]))
            return false;
    return true;
}

} // namespace

// InitMembers does not touch the four owned pointers, so they are nulled here; otherwise the first
// Free would delete garbage.
cBspTree::cBspTree()
{
    m_pTerrain = nullptr;
    m_pGrass = nullptr;
    m_pPathFinder = nullptr;
    m_pRain = nullptr;
    InitMembers();
}

// A virtual call in a destructor does not reach a derived class, so this runs cBspTree's own Free;
// an override must release its own data.
cBspTree::~cBspTree()
{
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

void cBspTree::InitMembers()
{
    guard(cBspTree::InitMembers);
    memset(&m_Info, 0, sizeof m_Info);
    // Must follow the memset, which would turn it back into 0.
    m_Info.m_nLightSamples = -1;
    m_vOrigin = tVect3(0.0f, 0.0f, 0.0f);
    // Leaves the fog disabled, so ClipVisByFog returns at once until a fog is set.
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
    m_fTime = 0.0f;
    // These counters are not kept per level: creating or freeing any level clears them.
    for (int user = 0; user < BSP_USERS; ++user)
        BspResetUser(user);
    BspResetLogins();
    unguard;
}

void cBspTree::Free()
{
    guard(cBspTree::Free);
    // The cache holds a pointer back to this level, so it goes before the tables do.
    m_pPvsCache.reset();
    delete m_pTerrain;
    // Nulled because Free can run again, at the latest from the destructor.
    m_pTerrain = nullptr;
    delete m_pGrass;
    m_pGrass = nullptr;
    delete m_pPathFinder;
    m_pPathFinder = nullptr;
    delete m_pRain;
    m_pRain = nullptr;
    // Only the level the light engine took its lights from frees them.
    if (g_pLightEngine && g_pLightEngine->GetMap() == this)
        g_pLightEngine->Free();

    m_EntityText.clear();
    m_FileName.clear();
    m_CTB.clear();
    m_Planes.clear();
    m_Nodes.clear();
    m_Leafs.clear();
    m_LeafLists.clear();
    m_Surfs.clear();
    m_SurfInfos.clear();
    m_SurfVerts.clear();
    m_SurfIndexes.clear();
    m_Brushes.clear();
    m_BrushSides.clear();
    m_BrushGroups.clear();
    m_InvBrushes.clear();
    m_InvBrushPlanes.clear();
    m_InvOwners.clear();
    m_Beziers.clear();
    m_PatchStrips.clear();
    m_PatchAttrs.clear();
    m_PatchPoints.clear();
    m_PatchErrors.clear();
    m_PatchVerts.clear();
    m_Portals.clear();
    m_Shaders.clear();
    m_BrushModelShaders.clear();
    m_BrushModels.clear();
    m_BrushModelHulls.clear();
    m_BrushModelFaces.clear();
    m_FacePoints.clear();
    m_FaceExtras.clear();
    m_BrushModelMeshes.clear();
    m_MeshVerts0.clear();
    m_MeshVerts1.clear();
    m_MeshIndexes.clear();
    m_ModelNames.clear();
    m_StaticModels.clear();
    m_Placements.clear();
    m_Zones.clear();
    m_ZoneLists.clear();
    m_ZoneLeafs.clear();
    m_ZonePortals.clear();
    m_DrawZones.clear();
    m_TexVecs.clear();
    m_FogInfos.clear();
    m_FogGroups.clear();
    m_FogGroupLists.clear();
    m_Sky.clear();
    m_Envs.clear();
    m_EnvNames.clear();
    m_EaxZones.clear();
    m_EaxRecords.clear();
    m_DebugLines.clear();
    m_DebugTris.clear();
    m_DebugBoxes.clear();
    m_DynamicLines = {};
    m_DynamicTris = {};
    m_DynamicBoxes = {};
    m_LightSamples.clear();
    m_Lightmaps.clear();
    m_LightBlock.clear();
    m_Vis.clear();
    m_VisOffsets.clear();
    m_VisPacked.clear();
    m_ModelsVis.clear();
    m_TerVis.clear();
    m_AllLeafRow.clear();
    m_AllModelRow.clear();
    InitMembers();
    unguard;
}

// Works on the records in place and keeps what is not run-time state: brushes lose just their open
// bit, surfaces just the bits in BSP_SURF_RUNTIME.
void cBspTree::Reset()
{
    guard(cBspTree::Reset);
    m_fTime = 0.0f;
    if (m_pGrass)
        m_pGrass->m_fTime = 0.0f;
    for (tBspBrush& brush : m_Brushes)
        brush.m_dwContents &= ~BSP_BRUSH_OPEN;
    for (tBspLeaf& leaf : m_Leafs)
        leaf.m_wNumWaterEnts = 0;
    for (tBspSurf& surf : m_Surfs) {
        surf.m_wFirstDecal = 0xFFFF;
        surf.m_dwFlags &= ~BSP_SURF_RUNTIME;
    }
    unguard;
}

void cBspTree::AfterLoad(int loadFlags)
{
    guard(cBspTree::AfterLoad);
    // Needs the final leaf and static model counts, since both row sizes come from them. The
    // padding bits are set too: 10 leaves take 2 bytes, so bits 10 to 15 are also 1 and a reader
    // must stop at the leaf count.
    m_AllLeafRow.assign(VisRowBytes(), 0xFF);
    m_AllModelRow.assign(ModelRowBytes(), 0xFF);
    m_pPvsCache = std::make_unique<cPvsCache>();
    // Set before Init, so the cache already knows its level there.
    m_pPvsCache->m_pLevel = this;
    m_pPvsCache->Init();
    unguard;
}

void cBspTree::ShaderReport()
{
    guard(cBspTree::ShaderReport);
    if (g_pCmdLine && g_pCmdLine->Search("-debug", 0) >= 0)
        Printf(CH_BSP, "======================================\n");
    unguard;
}

int cBspTree::GetLeaf(const tVect3& point) const
{
    BspCount(BSP_LABEL_GET_LEAF);
    if (m_Nodes.empty())
        return -1;
    // The loader's check made the nodes a tree over valid planes and leaves.
    int child = 0;
    // The test comes last because the root is node 0, which would fail it. Positive children are
    // nodes; a leaf is stored as the complement of its index, so leaf 0 is -1 and leaf 5 is -6,
    // and ~child turns it back.
    do {
        const tBspNode& node = m_Nodes[size_t(child)];
        const tBspPlane& plane = m_Planes[node.m_wPlane];
        // Types 0 to 2 name the axis the plane is perpendicular to, so one coordinate replaces the
        // dot product. This relies on x, y and z lying next to each other in tVect3.
        const float d = plane.m_wType < 3 ? (&point.x)[plane.m_wType] : VecDot(&plane.m_vNormal, &point);
        // A point exactly on the plane goes to the back: with distance 64, a d of 64 takes
        // m_nBack.
        child = d > plane.m_fDist ? node.m_nFront : node.m_nBack;
    } while (child > 0);
    return ~child;
}

int cBspTree::VegModelCount() const
{
    // Signed 64-bit arithmetic lets the difference go below zero instead of wrapping: 100 models
    // with a first value of 30 give 70, while 5 with 8 give -3, returned as 0.
    const int64_t count = int64_t(m_StaticModels.size()) - int64_t(m_adwVegModels[0]);
    return count > 0 ? int(count) : 0;
}

void cBspTree::SetPortalState(int portal, int open)
{
    if (portal < 0 || size_t(portal) >= m_ZonePortals.size())
        return;
    uint32_t& state = m_ZonePortals[portal].m_dwState;
    state = open ? state | BSP_PORTAL_OPEN : state & ~BSP_PORTAL_OPEN;
}

void cBspTree::DrawProfile(const char* fileName, float value, int count)
{
    guard(cBspTree::DrawProfile);
    Printf(CH_BSP, "no profile written to '%s': the level drawing is not built yet\n", fileName ? fileName : "");
    unguard;
}

void cBspTree::SetCTBSize(const char* name, float value)
{
    guard(cBspTree::SetCTBSize);
    // Does not stop at the first match, so entries with the same name, ignoring case, all get the
    // value. A null name matches none.
    for (tCTBEntry& entry : m_CTB)
        if (name && strcasecmp(entry.m_Name.c_str(), name) == 0)
            entry.m_fValue = value;
    unguard;
}

// The buffer must hold one row per leaf: 20 leaves take 3 bytes each, 60 in total.
void cBspTree::GetVisData(uint8_t* buffer) const
{
    const size_t bytes = m_Leafs.size() * VisRowBytes();
    if (m_bPlainVis && m_Vis.size() == bytes)
        memcpy(buffer, m_Vis.data(), bytes);
    else
        memset(buffer, 0xFF, bytes);
}

// Overwrites an existing plain matrix of the right size and otherwise does nothing; it never
// creates one.
void cBspTree::SetVisData(const uint8_t* buffer)
{
    if (m_bPlainVis && m_Vis.size() == m_Leafs.size() * VisRowBytes())
        memcpy(m_Vis.data(), buffer, m_Vis.size());
}

// Bits are cleared and never set, so a later call with a larger fog end does not bring pairs back.
void cBspTree::ClipVisByFog()
{
    guard(cBspTree::ClipVisByFog);
    const size_t leafs = m_Leafs.size();
    const size_t row = VisRowBytes();
    if (!m_bPlainVis || !m_Fog.m_dwEnabled || m_Vis.size() != leafs * row)
        return;
    for (size_t i = 0; i < leafs; ++i)
        for (size_t j = 0; j < leafs; ++j) {
            // Leaf j is bit j % 8 of byte j / 8 in the row, so leaf 10 is bit 2 of byte 1.
            if (i == j || !(m_Vis[i * row + j / 8] & (1 << (j % 8))))
                continue;
            // The gap is measured per axis, not as a straight distance: with a fog end of 100,
            // boxes 90 apart on both x and y stay visible though about 127 apart.
            if (!Overlap(m_Leafs[j].m_Bounds, m_Leafs[i].m_Bounds, m_Fog.m_fEnd)) {
                m_Vis[i * row + j / 8] &= uint8_t(~(1 << (j % 8)));
                // Clears the opposite direction too, so the pair is hidden from both sides.
                m_Vis[j * row + i / 8] &= uint8_t(~(1 << (i % 8)));
            }
        }
    unguard;
}

void cBspTree::AddDebugLine(const tVect3& a, const tVect3& b, uint32_t colour)
{
    AddDynamic(m_DynamicLines, tBspDebugLine{ a, b, colour }, DYNAMIC_DEBUG_MAX);
}

void cBspTree::AddDebugTri(const tVect3& a, const tVect3& b, const tVect3& c, uint32_t colour)
{
    AddDynamic(m_DynamicTris, tBspDebugTri{ { a, b, c }, colour }, DYNAMIC_DEBUG_MAX);
}

// Reads six floats: one corner's x, y and z, then the other's.
void cBspTree::AddDebugAABB(const float* bounds, uint32_t colour)
{
    AddDynamic(m_DynamicBoxes,
               tBspDebugBox{ tVect3(bounds[0], bounds[1], bounds[2]), tVect3(bounds[3], bounds[4], bounds[5]), colour },
               DYNAMIC_DEBUG_MAX);
}

void cBspTree::AddStaticDebugLine(const tVect3& a, const tVect3& b, uint32_t colour)
{
    AddStatic(m_DebugLines, tBspDebugLine{ a, b, colour }, STATIC_DEBUG_STEP);
}

void cBspTree::AddStaticDebugTri(const tVect3& a, const tVect3& b, const tVect3& c, uint32_t colour)
{
    AddStatic(m_DebugTris, tBspDebugTri{ { a, b, c }, colour }, STATIC_DEBUG_STEP);
}

void cBspTree::AddStaticDebugAABB(const float* bounds, uint32_t colour)
{
    AddStatic(m_DebugBoxes,
              tBspDebugBox{ tVect3(bounds[0], bounds[1], bounds[2]), tVect3(bounds[3], bounds[4], bounds[5]), colour },
              STATIC_DEBUG_STEP);
}

void SetBspSide(int server)
{
    // Any nonzero value becomes 1, so GetBspSide returns 0 or 1.
    s_nSide = server ? 1 : 0;
}

int GetBspSide()
{
    return s_nSide;
}
