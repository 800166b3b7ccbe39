#include "engine/world/bsp/BspTree.h"

#include <cstring>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/RayHit.h"
#include "engine/core/system/CmdLine.h"
#include "engine/model/ModelManager.h"
#include "engine/nav/PathFinderInterface.h"
#include "engine/terrain/LightEngine.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainGrass.h"
#include "engine/world/bsp/BspRain.h"
#include "engine/world/bsp/BspRayLayout.h"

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
    if (list.capacity() < max)
        list.reserve(max);
    list.push_back(record);
}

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

cBspTree::cBspTree()
{
    m_pTerrain = nullptr;
    m_pGrass = nullptr;
    m_pPathFinder = nullptr;
    m_pRain = nullptr;
    m_pBestHit = std::make_unique<tRayHit>();
    *m_pBestHit = {};
    m_pShadowVerts = std::make_unique<tShadowVertex[]>(SHADOW_VERTICES);
    m_pShadowIndices = std::make_unique<uint16_t[]>(SHADOW_INDICES);
    // "~name" models are the loaded level's brush models.
    cModelManager::SetBrushModelSource([](const char* name) { return g_pLevel ? g_pLevel->GetModel(name) : nullptr; });
    InitMembers();
}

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
    m_HitCache.m_dwMask = RAYMASK_COMMON;
    m_HitCache.m_bValid = 0;
    m_nCurEntLeafLink = m_nCurLeafEntLink = -1;
    m_fScale = 1.0f;
    m_dwDrawCount = 0;
    m_dwCurView = 0;
    m_fLastFov = 0.0f;
    memset(m_afCTBSizes, 0, sizeof m_afCTBSizes);
    memset(m_aCTBDistances, 0, sizeof m_aCTBDistances);
    ResetCTB();
    SetTime(0.0f);
    for (int user = 0; user < BSP_USERS; ++user)
        BspResetUser(user);
    BspResetLogins();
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
    do {
        const tBspNode& node = m_Nodes[size_t(child)];
        const tBspPlane& plane = m_Planes[node.m_wPlane];
        const float d = plane.m_wType < 3 ? (&point.x)[plane.m_wType] : VecDot(&plane.m_vNormal, &point);
        child = d > plane.m_fDist ? node.m_nFront : node.m_nBack;
    } while (child > 0);
    return ~child;
}

int cBspTree::VegModelCount() const
{
    const int64_t count = int64_t(m_StaticModels.size()) - int64_t(m_adwVegModels[0]);
    return count > 0 ? int(count) : 0;
}

void cBspTree::GetVisData(uint8_t* buffer) const
{
    const size_t bytes = m_Leafs.size() * VisRowBytes();
    if (m_bPlainVis && m_Vis.size() == bytes)
        memcpy(buffer, m_Vis.data(), bytes);
    else
        memset(buffer, 0xFF, bytes);
}

void cBspTree::SetVisData(const uint8_t* buffer)
{
    if (m_bPlainVis && m_Vis.size() == m_Leafs.size() * VisRowBytes())
        memcpy(m_Vis.data(), buffer, m_Vis.size());
}

void cBspTree::ClipVisByFog()
{
    guard(cBspTree::ClipVisByFog);
    const size_t leafs = m_Leafs.size();
    const size_t row = VisRowBytes();
    if (!m_bPlainVis || !m_Fog.m_dwEnabled || m_Vis.size() != leafs * row)
        return;
    for (size_t i = 0; i < leafs; ++i)
        for (size_t j = 0; j < leafs; ++j) {
            if (i == j || !(m_Vis[i * row + j / 8] & (1 << (j % 8))))
                continue;
            if (!Overlap(m_Leafs[j].m_Bounds, m_Leafs[i].m_Bounds, m_Fog.m_fEnd)) {
                m_Vis[i * row + j / 8] &= uint8_t(~(1 << (j % 8)));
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
    s_nSide = server ? 1 : 0;
}

int GetBspSide()
{
    return s_nSide;
}
