// The after-load pass that makes the file's tables drawable and queryable: sky
// meshes, static-model instances, patch tables, lightmaps, shades, shaders, draw
// order, content flags and the node tree's parents and depths; and a static
// model instanced again under another name.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/system/CmdLine.h"
#include "engine/model/Mesh.h"
#include "engine/model/ModelLOD.h"
#include "engine/model/ModelMakeup.h"
#include "engine/model/ModelManager.h"
#include "engine/model/ModelSkin.h"
#include "engine/model/ModelStatic.h"
#include "engine/render/front/Render.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/manager/TextureManager.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/bsp/BspTree.h"
#include "engine/world/bsp/BspVec.h"

namespace {

constexpr float kEmptyMin = 9999999.0f;
constexpr int kSkyRows = 8;
constexpr int kSkyColumns = 9;
constexpr int kFaceNegY = 4;
constexpr int kVisibleStaticModels = 2000;
constexpr float kCTBModelSize = 0.05f;
constexpr uint32_t kLeafInvContent = 0x400;
constexpr uint32_t kInvContentLeafFlag = 0x1;

void GrowBox(tAABB& box, const tVect3& p)
{
    for (int i = 0; i < 3; ++i) {
        box.min[i] = std::min(box.min[i], p[i]);
        box.max[i] = std::max(box.max[i], p[i]);
    }
}

bool HasWater(const char* name)
{
    return strstr(name, "Water") || strstr(name, "water");
}

const cShader* ShaderOf(int index)
{
    return g_pShaderManager && index >= 0 ? g_pShaderManager->GetShader(index) : nullptr;
}

} // namespace

bool cBspTree::AfterLoad(int loadFlags)
{
    guard(cBspTree::AfterLoad);
    ForgetRayLayout();
    ResetTreeTypes();

    // Models marked for size classing give that mark to their name.
    for (tBspModelName& name : m_ModelNames)
        name.m_dwFlags &= ~BSP_NAME_CTB;
    for (const tBspStaticModel& model : m_StaticModels)
        if (model.m_dwFlags & BSP_MODEL_CTB) {
            m_ModelNames[model.m_bName].m_dwFlags |= BSP_NAME_CTB;
            m_ModelNames[model.m_bName].m_fCTBSize = kCTBModelSize;
        }
    for (tBspStaticModel& model : m_StaticModels)
        model.m_dwFlags &= ~BSP_MODEL_CTB;

    // Sky faces: every corner onto the plane at distance 1 along the face's axis.
    for (size_t f = 0; f < m_Sky.size(); ++f) {
        tBspSkyFace& face = m_Sky[f];
        tAABB& bounds = m_aSkyMeshes[f].m_Bounds;
        bounds = tAABB(kEmptyMin, kEmptyMin, kEmptyMin, -kEmptyMin, -kEmptyMin, -kEmptyMin);
        const int axis = int(f % 3);
        const float sign = f < 3 ? 1.0f : -1.0f;
        for (tBspSkyCell& cell : face.m_aCells)
            for (tBspVertex& corner : cell.m_aCorners) {
                const float d = sign * corner.m_vPos[axis];
                corner.m_vPos = bspvec::Scaled(corner.m_vPos, 1.0f / d);
                GrowBox(bounds, corner.m_vPos);
            }
        face.m_nShader = -1;
    }
    m_bSkyMesh = m_SkyInfo.m_dwSkyMesh != 0;
    m_bNoSkyBottom = m_SkyInfo.m_dwNoBottom != 0;
    if (m_SkyInfo.m_dwHalfSky)
        m_bSkyMesh = m_bNoSkyBottom = true;

    for (int i = 0; i < 128; ++i) {
        const float a = 1.0f - float(i) / 128.0f;
        m_afBendA[i] = std::cos(float(i) * float(M_PI) / 32.0f) * a * a;
        const float b = 1.0f - std::sin(float(i) * float(M_PI) / 256.0f);
        m_afBendB[i] = b * b;
    }

    for (tBspLeaf& leaf : m_Leafs) {
        leaf.m_wFlags &= uint16_t(~kInvContentLeafFlag);
        for (int i = 0; i < leaf.m_wNumInvBrushes; ++i)
            if (m_InvBrushes[leaf.m_pInvBrushes[i]].m_dwContents & kLeafInvContent)
                leaf.m_wFlags |= kInvContentLeafFlag;
    }

    m_nVegModels = VegModelCount();
    m_AllLeafRow.assign(VisRowBytes(), 0xFF);
    m_AllModelRow.assign(ModelRowBytes(), 0xFF);
    m_pPvsCache = std::make_unique<cPvsCache>();
    m_pPvsCache->m_pLevel = this;
    m_pPvsCache->Init();

    AllocViewBuffers(m_aViews[0]);

    if (m_bSkyMesh && m_Sky.size() == size_t(tBspSkyFace::FACES))
        BuildSkyMeshes();
    if (uint32_t(loadFlags) & BSP_LOAD_STATIC_MODELS)
        InstanceStaticModels();
    if (m_InvOwners.empty())
        m_InvOwners.assign(m_InvBrushes.size(), -1);
    BuildPatchTables();
    for (tBspBezier& patch : m_Beziers)
        SetPatchColumns(patch, 0xFFFFFFFFu);
    for (tBspSurf& surf : m_Surfs) {
        surf.m_nDrawPos = -1;
        surf.m_dwFlags |= BSP_SURF_BUILT;
    }
    if (uint32_t(loadFlags) & BSP_LOAD_LIGHTMAPS)
        LoadLightmaps();

    if (!m_bPlainVis) {
        if (!m_bPackedVis)
            Printf(CH_BSP, "[Warning]: BSP compiled without PACKED VIS !\n");
    } else if (m_Info.m_nFullVis == 0) {
        Printf(CH_BSP, "[Warning]: BSP compiled with FAST VIS !\n");
    }

    if (uint32_t(loadFlags) & BSP_LOAD_WORLD) {
        if (!m_Nodes.empty())
            SetParentsRec(0, -1);
        ComputeShades();
        CreateLinkTables();
        memset(m_anDrawRanges, 0, sizeof m_anDrawRanges);
        if ((uint32_t(loadFlags) & BSP_LOAD_SHADERS) && g_pShaderManager) {
            g_pShaderManager->BeginShadersLoad();
            if (!LoadShaders()) {
                g_pShaderManager->EndShadersLoad();
                return false;
            }
            OrderSurfaces();
            SetContentFlags();
            g_pShaderManager->EndShadersLoad();
        }
    }

    if (m_pTerrain) {
        // A split level the terrain refuses leaves it without visibility; the rows are dropped with it.
        if (!m_pTerrain->SetPvsLevel(int(m_dwTerVisLevel)) && m_bTerVis) {
            Printf(CH_BSP, "WARNING: terrain visibility level %u refused !\n", m_dwTerVisLevel);
            m_bTerVis = false;
            m_TerVis.clear();
        }
        m_pTerrain->SetPvs(nullptr);
        m_pTerrain->AfterLoad(loadFlags & BSP_LOAD_SHADERS);
        m_pTerrain->MarkWaterLevel(m_fWaterLevel);
    }
    return true;
    unguard;
}

void cBspTree::BuildSkyMeshes()
{
    guard(cBspTree::BuildSkyMeshes);
    const bool half = m_SkyInfo.m_dwHalfSky != 0;
    const float heightScale = m_SkyInfo.m_fHeightScale;
    for (int f = 0; f < tBspSkyFace::FACES; ++f) {
        tBspSkyMesh& mesh = m_aSkyMeshes[size_t(f)];
        mesh.m_nShader = mesh.m_nVertexBuffer = mesh.m_nIndexBuffer = -1;
        if (f == kFaceNegY && m_bNoSkyBottom) {
            m_Sky[size_t(f)].m_nShader = -1;
            continue;
        }
        const tBspSkyFace& face = m_Sky[size_t(f)];
        mesh.m_Bounds.min.y *= heightScale;
        mesh.m_Bounds.max.y *= heightScale;
        memcpy(mesh.m_szShader, face.m_szShader, sizeof mesh.m_szShader);
        const bool side = f % 3 != 1;
        const int rows = half && side ? kSkyRows / 2 : kSkyRows;
        const int firstRow = half && side ? kSkyRows / 2 : 0;
        if (half && side)
            mesh.m_Bounds.min.y = (mesh.m_Bounds.min.y + mesh.m_Bounds.max.y) / 2.0f;
        const bool swapped = half && f % 3 == 2;
        mesh.m_Verts.assign(size_t(rows + 1) * kSkyColumns, tBspVertex{});
        for (int row = 0; row <= rows; ++row)
            for (int col = 0; col < kSkyColumns; ++col) {
                const int r = row + firstRow;
                const int cx = std::min(col, 7), cy = std::min(r, 7);
                const int u = col == 8 ? 1 : 0, v = r == 8 ? 1 : 0;
                const tBspSkyCell& cell = swapped ? face.m_aCells[cx * 8 + cy] : face.m_aCells[cy * 8 + cx];
                tBspVertex vertex = cell.m_aCorners[swapped ? v + 2 * u : u + 2 * v];
                vertex.m_vPos.y *= heightScale;
                mesh.m_Verts[size_t(row) * kSkyColumns + size_t(col)] = vertex;
            }
        mesh.m_Indexes.clear();
        mesh.m_Indexes.reserve(size_t(48 * rows));
        static constexpr int kCorners[6][2] = { { 0, 0 }, { 0, 1 }, { 1, 1 }, { 1, 1 }, { 1, 0 }, { 0, 0 } };
        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < 8; ++col)
                for (const auto& corner : kCorners)
                    mesh.m_Indexes.push_back(uint16_t((row + corner[1]) * kSkyColumns + col + corner[0]));
        if (g_pRender) {
            mesh.m_nVertexBuffer = g_pRender->CreateBuffer(1, mesh.m_Verts.data(), int(mesh.m_Verts.size()));
            mesh.m_nIndexBuffer = g_pRender->CreateBuffer(0, mesh.m_Indexes.data(), int(mesh.m_Indexes.size()));
        }
    }
    decltype(m_Sky)().swap(m_Sky);  // its memory back, which clear() keeps
    unguard;
}

void cBspTree::InstanceStaticModels()
{
    guard(cBspTree::InstanceStaticModels);
    for (tBspModelName& name : m_ModelNames) {
        std::string upper = name.m_szName;
        for (char& c : upper)
            c = char(toupper(uint8_t(c)));
        if (upper.find("WATER") != std::string::npos)
            name.m_dwFlags |= BSP_NAME_WATER;
        else
            name.m_dwFlags &= ~BSP_NAME_WATER;
    }
    m_nWaterModels = m_nPipelineWaterModels = 0;
    if (!g_pModelManager)
        return;
    g_pModelManager->SetStaticModelCount(int(m_StaticModels.size()));
    g_pModelManager->SetVisibleStaticModelCount(kVisibleStaticModels);
    for (size_t i = 0; i < m_StaticModels.size(); ++i) {
        tBspStaticModel& model = m_StaticModels[i];
        const tBspModelName& name = m_ModelNames[model.m_bName];
        model.m_pInstance = g_pModelManager->GetModelStatic(name.m_szName, 0, nullptr);
        model.m_dwFlags &= ~(BSP_MODEL_BLENDS | BSP_MODEL_WATER);
        if (!model.m_pInstance) {
            Printf(CH_BSP, "failed instancing model %s\n", name.m_szName);
            continue;
        }
        cModelStatic* instance = model.m_pInstance;
        const tBspModelPlacement& placement = m_Placements[i];
        instance->m_wIndex = uint16_t(i);
        instance->m_TM[12] = placement.m_vPos.x;
        instance->m_TM[13] = placement.m_vPos.y;
        instance->m_TM[14] = placement.m_vPos.z;
        instance->SetRot(placement.m_vAngles);
        instance->SetScale(placement.m_vScale);
        if (model.m_dwFlags & BSP_MODEL_KEEP_LOOK)
            continue;
        if (name.m_dwFlags & BSP_NAME_WATER) {
            model.m_dwFlags |= BSP_MODEL_WATER;
            ++m_nWaterModels;
            if (!instance->m_pSkin || !instance->m_pMakeup)
                continue;
            for (const cModelLOD* lod : instance->m_pSkin->m_LODs)
                for (const cMesh* mesh : lod ? lod->Meshes() : std::span<cMesh* const>{}) {
                    const cShader* shader = mesh ? ShaderOf(instance->m_pMakeup->GetShader(mesh->m_wShaderSlot)) : nullptr;
                    if (shader && shader->m_pPipeline && strcasecmp(shader->m_pPipeline->GetClassName(), "PertRR") == 0)
                        model.m_dwFlags |= BSP_MODEL_PERT_WATER;
                }
            if (model.m_dwFlags & BSP_MODEL_PERT_WATER)
                ++m_nPipelineWaterModels;
        } else if (instance->GetBlend() & 1) {
            model.m_dwFlags |= BSP_MODEL_BLENDS;
        }
    }
    unguard;
}

void cBspTree::BuildPatchTables()
{
    guard(cBspTree::BuildPatchTables);
    const float k = GetMaxPatchError();
    for (int i = 0; i < 256; ++i) {
        const float t = float(i) / 255.0f;
        const float e = k * t * t * t;
        m_afPatchErrors[i] = e * e;
    }
    size_t patchSurfs = 0;
    for (tBspBezier& patch : m_Beziers) {
        for (int column = 1; column + 1 < patch.m_wWidth; ++column) {
            const float error = PatchColumnError(patch, column);
            // The largest table entry not above the error.
            int lo = 0, hi = 255;
            while (lo < hi) {
                const int mid = (lo + hi + 1) / 2;
                if (m_afPatchErrors[mid] <= error)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            patch.m_pErrors[column - 1] = uint8_t(lo);
        }
        patch.m_fValidLow = 1.0f;
        patch.m_fValidHigh = -1.0f;
        patchSurfs += patch.m_wNumSurfs;
    }
    m_SurfPatchPlane.assign(m_Surfs.size(), 0);
    m_PatchPlanes.assign(1 + patchSurfs, tBspPlane{});
    if (!m_Planes.empty())
        m_PatchPlanes[0] = m_Planes[0];
    size_t next = 1;
    for (tBspBezier& patch : m_Beziers) {
        SetPatchColumns(patch, (1u << (patch.m_wWidth - 1)) | 1u);
        for (int s = 0; s < patch.m_wNumSurfs; ++s) {
            const int index = patch.m_nFirstSurf + s;
            const tBspSurf& surf = m_Surfs[size_t(index)];
            tBspPlane& plane = m_PatchPlanes[next];
            m_SurfPatchPlane[size_t(index)] = int32_t(next++);
            const tBspPlane& own = m_Planes[surf.m_dwPlane];
            plane.m_wType = own.m_wType;
            plane.m_wSignBits = own.m_wSignBits;
            if (surf.m_wNumIndexes < 3 || !surf.m_pIndexes || !surf.m_pVerts)
                continue;
            const tVect3& a = surf.m_pVerts[surf.m_pIndexes[0]].m_vPos;
            const tVect3& b = surf.m_pVerts[surf.m_pIndexes[1]].m_vPos;
            const tVect3& c = surf.m_pVerts[surf.m_pIndexes[2]].m_vPos;
            const tVect3 ab(a.x - b.x, a.y - b.y, a.z - b.z), bc(b.x - c.x, b.y - c.y, b.z - c.z);
            tVect3 normal;
            CrossProduct(&normal, &ab, &bc);
            const float length = VecLength(&normal);
            if (length > 0.0f)
                normal = bspvec::Scaled(normal, 1.0f / length);
            plane.m_vNormal = normal;
            plane.m_fDist = VecDot(&normal, &a);
        }
    }
    unguard;
}

void cBspTree::LoadLightmaps()
{
    guard(cBspTree::LoadLightmaps);
    if (!g_pTextureManager || m_LightSamples.empty() || m_nLightmaps <= 0)
        return;
    const size_t texels = size_t(m_nLightmapWidth) * size_t(m_nLightmapHeight);
    m_LightmapTextures.assign(size_t(m_nLightmaps), -1);
    for (size_t l = 0; l < m_LightmapTextures.size(); ++l)
        m_LightmapTextures[l] =
            g_pTextureManager->LoadLightMap(m_Lightmaps.data() + l * texels, m_nLightmapWidth, m_nLightmapHeight);
    for (size_t i = 0; i < m_Surfs.size(); ++i) {
        const tBspSurfInfo& info = m_SurfInfos[i];
        m_Surfs[i].m_nLightmap = -1;
        if (info.m_nLightSample == -1)
            continue;
        const size_t sample = size_t(info.m_nLightSample) + info.m_bCurFrame;
        if (sample < m_LightSamples.size() && m_LightSamples[sample].m_nLightmap >= 0)
            m_Surfs[i].m_nLightmap = m_LightmapTextures[size_t(m_LightSamples[sample].m_nLightmap)];
    }
    unguard;
}

void cBspTree::ComputeShades()
{
    m_Shades.assign(m_Surfs.size(), 0);
    const float inv = 1.0f / std::sqrt(14.0f);
    const tVect3 light(inv, 2.0f * inv, 3.0f * inv);
    auto shade = [&](int32_t index) {
        const tBspPlane& plane = m_Planes[m_Surfs[size_t(index)].m_dwPlane];
        const float value = std::max(0.5f, (VecDot(&plane.m_vNormal, &light) + 1.0f) / 2.0f);
        m_Shades[size_t(index)] = uint8_t(255.0f * value);
    };
    for (const tBspLeaf& leaf : m_Leafs) {
        for (int s = 0; s < leaf.m_wNumSurfs; ++s)
            shade(leaf.m_nFirstSurf + s);
        for (int g = 0; g < leaf.m_wNumBrushGroups; ++g) {
            const tBspBrushGroup& group = m_BrushGroups[size_t(leaf.m_wFirstBrushGroup + g)];
            for (int b = 0; b < group.m_wNumBrushes; ++b) {
                const tBspBrush& brush = m_Brushes[size_t(group.m_wFirstBrush + b)];
                for (int s = 0; s < brush.m_nNumSides; ++s) {
                    const int32_t surf = m_BrushSides[size_t(brush.m_nFirstSide + s)].m_nSurf;
                    if (surf >= 0)
                        shade(surf);
                }
            }
        }
    }
}

bool cBspTree::LoadShaders()
{
    guard(cBspTree::LoadShaders);
    cShaderManager& shaders = *g_pShaderManager;
    m_nLightMapShader = shaders.LoadShader("LightMapShader");
    m_nInvBrushShader = shaders.LoadShader("InvBrushShader");
    for (size_t f = 0; f < m_Sky.size(); ++f)
        m_Sky[f].m_nShader =
            int(f) == kFaceNegY && m_bNoSkyBottom ? -1 : shaders.LoadShader(m_Sky[f].m_szShader);
    for (int f = 0; f < tBspSkyFace::FACES; ++f) {
        tBspSkyMesh& mesh = m_aSkyMeshes[size_t(f)];
        if (mesh.m_nShader == -1 && mesh.m_nVertexBuffer != -1 && !(f == kFaceNegY && m_bNoSkyBottom))
            mesh.m_nShader = shaders.LoadShader(mesh.m_szShader);
    }
    for (tBspShader& shader : m_BrushModelShaders) {
        shader.m_nIndex = shaders.LoadShader(shader.m_szName);
        if (shader.m_nIndex == -1) {
            shader.m_nIndex = shaders.LoadShader("DefaultMESHShader");
            Printf(CH_BSP, "failed loading shader %s; assigning null shader !\n", shader.m_szName);
        }
    }
    for (tBspShader& shader : m_Shaders) {
        shader.m_nIndex = shaders.LoadShader(shader.m_szName);
        if (shader.m_nIndex == -1) {
            shader.m_nIndex = shaders.LoadShader("DefaultBSPShader");
            // Without its fallback a surface would draw with no shader at all.
            if (shader.m_nIndex == -1) {
                Printf(CH_BSP, "level '%s' refused: neither shader %s nor DefaultBSPShader loads\n",
                       m_FileName.c_str(), shader.m_szName);
                return false;
            }
            Printf(CH_BSP, "failed loading shader %s; assigning null shader !\n", shader.m_szName);
        }
    }
    for (size_t i = 0; i < m_Surfs.size(); ++i) {
        const tBspShader& shader = m_Shaders[size_t(m_SurfInfos[i].m_nShader)];
        m_Surfs[i].m_nShader = shader.m_nIndex;
        if (HasWater(shader.m_szName))
            m_Surfs[i].m_dwFlags |= BSP_SURF_WATER;
    }
    return true;
    unguard;
}

void cBspTree::OrderSurfaces()
{
    guard(cBspTree::OrderSurfaces);
    std::vector<std::vector<int32_t>> bySurface(m_Shaders.size());
    for (size_t i = 0; i < m_Surfs.size(); ++i)
        bySurface[size_t(m_SurfInfos[i].m_nShader)].push_back(int32_t(i));
    m_DrawOrder.assign(m_Surfs.size(), -1);
    int32_t numbered = 0;
    // Which shaders and surfaces each pass takes.
    auto pass = [&](int n, const tBspShader& record, const cShader* shader, const tBspSurf& surf) {
        const uint32_t state2 = shader ? shader->m_dwBlendFlags : 0;
        const uint32_t state3 = shader ? uint32_t(shader->m_nUserFlags) : 0;
        switch (n) {
        case 0: return (state3 & 0x4) && (surf.m_dwFlags & BSP_SURF_FIRST_RANGE);
        case 1: return strstr(record.m_szName, "sky") != nullptr;
        case 2: return !(state2 & 0x1);
        case 3: return (state2 & 0x1) && !(surf.m_dwFlags & BSP_SURF_WATER);
        default: return HasWater(record.m_szName);
        }
    };
    int32_t counts[5] = {};
    for (int n = 0; n < 5; ++n) {
        const int32_t start = numbered;
        for (size_t s = 0; s < m_Shaders.size(); ++s) {
            const cShader* shader = ShaderOf(m_Shaders[s].m_nIndex);
            for (int32_t index : bySurface[s]) {
                tBspSurf& surf = m_Surfs[size_t(index)];
                if (surf.m_nDrawPos != -1 || !pass(n, m_Shaders[s], shader, surf))
                    continue;
                if (n == 1)
                    surf.m_dwFlags |= BSP_SURF_SKY;
                surf.m_nDrawPos = numbered;
                m_DrawOrder[size_t(numbered++)] = index;
            }
        }
        counts[n] = numbered - start;
    }
    // The translucent range ends with the water surfaces; where water models draw the water,
    // those keep their content and their places but are not drawn.
    const int32_t drawnWater = m_nWaterModels ? 0 : counts[4];
    const int32_t ranges[4][2] = { { 0, counts[0] },
                                   { counts[0], counts[1] },
                                   { counts[0] + counts[1], counts[2] },
                                   { counts[0] + counts[1] + counts[2], counts[3] + drawnWater } };
    memcpy(m_anDrawRanges, ranges, sizeof m_anDrawRanges);
    if (size_t(numbered) != m_Surfs.size())
        cDebugSystem::AssertHelper("numSurfs == numSurfIndex", __FILE__, __LINE__);
    unguard;
}

void cBspTree::SetContentFlags()
{
    guard(cBspTree::SetContentFlags);
    auto surfShader = [&](int32_t surf) {
        return surf < 0 ? nullptr : ShaderOf(m_Shaders[size_t(m_SurfInfos[size_t(surf)].m_nShader)].m_nIndex);
    };
    auto contentMask = [](const cShader* shader) {
        uint32_t mask = 0;
        if (!shader)
            return mask;
        mask |= uint32_t(shader->m_nUserFlags) & 0x8 ? BSP_CONTENT_SHADER_800 : 0;
        mask |= uint32_t(shader->m_nUserFlags) & 0x10 ? BSP_CONTENT_SHADER_1000 : 0;
        mask |= uint32_t(shader->m_nUserFlags) & 0x80 ? BSP_CONTENT_SHADER_2000 : 0;
        mask |= uint32_t(shader->m_nUserFlags) & 0x100 ? BSP_CONTENT_SHADER_100 : 0;
        return mask;
    };
    for (tBspBrush& brush : m_Brushes) {
        brush.m_dwContents &= ~(0x3900u | BSP_CONTENT_SOLID_SHADER | BSP_CONTENT_NO_RAY);
        for (int s = 0; s < brush.m_nNumSides; ++s) {
            const cShader* shader = surfShader(m_BrushSides[size_t(brush.m_nFirstSide + s)].m_nSurf);
            if (!shader)
                continue;
            brush.m_dwContents |= contentMask(shader);
            if (shader->m_dwBlendFlags)
                brush.m_dwContents |= BSP_CONTENT_SOLID_SHADER;
            if (shader->m_dwFlags & 0x2)
                brush.m_dwContents |= BSP_CONTENT_NO_RAY;
        }
    }
    for (tBspBrushModelHull& hull : m_BrushModelHulls) {
        hull.m_dwFlags &= ~BSP_CONTENT_SOLID_SHADER;
        for (int f = 0; f < hull.m_nNumFaces; ++f) {
            const cShader* shader = ShaderOf(m_BrushModelShaders[size_t(hull.m_pFaces[f].m_nShader)].m_nIndex);
            if (shader && (shader->m_dwBlendFlags & 0x8))
                hull.m_dwFlags |= BSP_CONTENT_SOLID_SHADER;
        }
    }
    for (tBspBezier& patch : m_Beziers) {
        patch.m_dwFlags &= ~(BSP_CONTENT_SOLID_SHADER | BSP_CONTENT_SHADER_100 | BSP_CONTENT_NO_RAY);
        for (int s = 0; s < patch.m_wNumSurfs; ++s) {
            const cShader* shader = surfShader(patch.m_nFirstSurf + s);
            if (!shader)
                continue;
            patch.m_dwFlags |= shader->m_dwBlendFlags ? BSP_CONTENT_SOLID_SHADER : 0;
            patch.m_dwFlags |= uint32_t(shader->m_nUserFlags) & 0x100 ? BSP_CONTENT_SHADER_100 : 0;
            patch.m_dwFlags |= shader->m_dwFlags & 0x2 ? BSP_CONTENT_NO_RAY : 0;
        }
    }
    unguard;
}

void cBspTree::SetStaticModelSkin(int model, const char* name)
{
    guard(cBspTree::SetStaticModelSkin);
    if (model < 0 || size_t(model) >= m_StaticModels.size() || !name || !g_pModelManager)
        return;
    tBspStaticModel& record = m_StaticModels[size_t(model)];
    if (record.m_pInstance)
        g_pModelManager->GetModelStatic(name, 0, record.m_pInstance);
    m_ChangedSkins.push_back(model);
    unguard;
}

void cBspTree::ShaderReport()
{
    guard(cBspTree::ShaderReport);
    if (g_pCmdLine && g_pCmdLine->Search("-debug", 0) >= 0)
        Printf(CH_BSP, "======================================\n");
    unguard;
}

void cBspTree::SetParentsRec(int node, int parent)
{
    if (node < 0) {
        m_Leafs[size_t(~node)].m_wParent = uint16_t(parent);
        return;
    }
    tBspNode& record = m_Nodes[size_t(node)];
    record.m_wParent = uint16_t(parent);
    if (record.m_nFront != 0)
        SetParentsRec(record.m_nFront, node);
    if (record.m_nBack != 0)
        SetParentsRec(record.m_nBack, node);
}

void cBspTree::SetLeafDepthRec(int node, int depth)
{
    if (node < 0) {
        if (m_LeafDepths.size() != m_Leafs.size())
            m_LeafDepths.assign(m_Leafs.size(), 0);
        m_LeafDepths[size_t(~node)] = depth;
        return;
    }
    const tBspNode& record = m_Nodes[size_t(node)];
    if (record.m_nFront != 0)
        SetLeafDepthRec(record.m_nFront, depth + 1);
    if (record.m_nBack != 0)
        SetLeafDepthRec(record.m_nBack, depth + 1);
}
