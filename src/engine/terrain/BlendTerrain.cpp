#include <cstdio>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/File.h"
#include "engine/core/io/LittleEndian.h"
#include "engine/render/front/Render.h"
#include "engine/render/pipeline/BlendTerrainLink.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainChunkIn.h"
#include "engine/terrain/TerrainWalk.h"

int32_t g_nDrawCaustics = 1;

namespace {

constexpr float kIdentity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
// Fields 4 to 19 of the extra block: two names, five words, four words, a name, four words.
constexpr int64_t kMiddleBytes = 2 * cBlendTerrain::NAME_SIZE + 9 * 4 + cBlendTerrain::NAME_SIZE + 4 * 4;

void Put32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

int RefuseExtra(const char* what)
{
    Printf(CH_SYSTEM, "blend terrain: %s\n", what);
    return 0;
}

// Positions only, into the locked shared buffers; nothing without both.
class cBlendSink : public cBatchSink<cBlendTerrain>
{
public:
    using cBatchSink::cBatchSink;
    // The blended ground takes its texture coordinates from its shaders.
    static float Texel(int) { return 0.0f; }
    void Vertex(int slot, float x, float h, float z, float, float)
    {
        if (!Ready())
            return;
        float* v = m_R.m_pLockedVerts + 3 * slot;
        v[0] = x;
        v[1] = h;
        v[2] = z;
    }
    void Indices(int first, const uint16_t* list, int count, int base)
    {
        if (!Ready())
            return;
        uint16_t* __restrict out = m_R.m_pLockedIndices + first;
        for (int i = 0; i < count; ++i)
            out[i] = uint16_t(list[i] + base);
    }
    void Advance(int vertices, int indices)
    {
        if (Ready())
            Count(vertices, indices);
    }

private:
    bool Ready() const { return m_R.m_pLockedVerts && m_R.m_pLockedIndices; }
};

} // namespace

cBlendTerrain::cBlendTerrain()
    : m_dwExtra1(0), m_nLayers(0), m_szExtraName1{}, m_szShaderBase{}, m_nCausticSlot(-1), m_nColorMapSlot(-1),
      m_nFirstCausticLayer(-1), m_nCausticLayers(0), m_nPlatform(0), m_dwExtra11(0), m_dwExtra12(0),
      m_nExtraRecords(0), m_dwExtra14(0), m_szExtraName15{}, m_dwCausticFlags(0), m_adwExtra17{},
      m_pLockedVerts(nullptr), m_pLockedIndices(nullptr), m_nIndexCount(0), m_nVertCount(0), m_nCurLayerMask(0),
      m_nCurShader(-1), m_nCurBlock(0)
{
    memcpy(m_mWorld, kIdentity, sizeof(kIdentity));
}

cBlendTerrain::~cBlendTerrain()
{
    FreeShaders();
}

int cBlendTerrain::LoadExtra(cFile* file)
{
    guard(cBlendTerrain::LoadExtra);
    cTerrainChunkIn in(file);
    int32_t layers = 0;
    if (!in.U32(m_dwExtra1) || !in.I32(layers))
        return RefuseExtra("the extra block is cut short");
    if (layers < 0 || layers > MAX_LAYERS) {
        Printf(CH_SYSTEM, "blend terrain: %d layers (0 .. %d)\n", layers, MAX_LAYERS);
        return 0;
    }
    if (int64_t(layers) * LAYER_RECORD_SIZE + kMiddleBytes > in.Left())
        return RefuseExtra("the layer records are cut short");
    m_nLayers = layers;
    m_pLayers.assign(size_t(layers) * LAYER_RECORD_SIZE, 0);
    in.Bytes(m_pLayers.data(), int64_t(m_pLayers.size()));
    in.Bytes(m_szExtraName1, NAME_SIZE);
    in.Bytes(m_szShaderBase, NAME_SIZE);
    if (!memchr(m_szShaderBase, 0, NAME_SIZE))
        return RefuseExtra("the shader base name has no end");
    in.I32(m_nCausticSlot);
    in.I32(m_nColorMapSlot);
    in.I32(m_nFirstCausticLayer);
    in.I32(m_nCausticLayers);
    in.I32(m_nPlatform);
    in.U32(m_dwExtra11);
    in.U32(m_dwExtra12);
    int32_t records = 0;
    in.I32(records);
    in.U32(m_dwExtra14);
    in.Bytes(m_szExtraName15, NAME_SIZE);
    in.U32(m_dwCausticFlags);
    Printf(CH_SYSTEM, "caustic flags %d\n", int(m_dwCausticFlags));
    for (uint32_t& w : m_adwExtra17)
        in.U32(w);
    if (records < 0 || int64_t(records) * EXTRA_RECORD_SIZE > in.Left()) {
        Printf(CH_SYSTEM, "blend terrain: %d extra records exceed the %lld bytes left\n", records,
               static_cast<long long>(in.Left()));
        return 0;
    }
    m_nExtraRecords = records;
    m_pExtraRecords.assign(size_t(records) * EXTRA_RECORD_SIZE, 0);
    in.Bytes(m_pExtraRecords.data(), int64_t(m_pExtraRecords.size()));
    if (m_nPlatform != 2)
        Printf(CH_SYSTEM, "WARNING: Terrain was not compiled for this platform !\n");
    return 1;
    unguard;
}

void cBlendTerrain::SaveExtra(std::string& body) const
{
    Put32(body, m_dwExtra1);
    Put32(body, uint32_t(m_nLayers));
    body.append(reinterpret_cast<const char*>(m_pLayers.data()), m_pLayers.size());
    body.append(m_szExtraName1, NAME_SIZE);
    body.append(m_szShaderBase, NAME_SIZE);
    for (int32_t v : { m_nCausticSlot, m_nColorMapSlot, m_nFirstCausticLayer, m_nCausticLayers, m_nPlatform })
        Put32(body, uint32_t(v));
    Put32(body, m_dwExtra11);
    Put32(body, m_dwExtra12);
    Put32(body, uint32_t(m_nExtraRecords));
    Put32(body, m_dwExtra14);
    body.append(m_szExtraName15, NAME_SIZE);
    Put32(body, m_dwCausticFlags);
    for (uint32_t w : m_adwExtra17)
        Put32(body, w);
    body.append(reinterpret_cast<const char*>(m_pExtraRecords.data()), m_pExtraRecords.size());
}

std::string cBlendTerrain::BlockShaderName(int row, int column) const
{
    char name[NAME_SIZE + 32];
    snprintf(name, sizeof name, "%s_%.2d_%.2d", m_szShaderBase, row, column);
    return name;
}

void cBlendTerrain::LoadShaders()
{
    guard(cBlendTerrain::LoadShaders);
    LoadTerrainShaders(*this, [this](const tTerrainBlock& b) { return BlockShaderName(b.m_nZ, b.m_nX); });
    unguard;
}

void cBlendTerrain::FreeShaders()
{
    FreeTerrainShaders(*this);
}

void cBlendTerrain::Lock()
{
    tBlendTerrainLink& link = BlendTerrainLink();
    m_pLockedVerts = link.m_pfnLockVB ? static_cast<float*>(link.m_pfnLockVB()) : nullptr;
    m_pLockedIndices = link.m_pfnLockIB ? static_cast<uint16_t*>(link.m_pfnLockIB()) : nullptr;
    // One lock without the other leaves nothing locked.
    if (!m_pLockedVerts || !m_pLockedIndices)
        Unlock();
}

void cBlendTerrain::Unlock()
{
    tBlendTerrainLink& link = BlendTerrainLink();
    if (m_pLockedVerts && link.m_pfnUnlockVB)
        link.m_pfnUnlockVB();
    if (m_pLockedIndices && link.m_pfnUnlockIB)
        link.m_pfnUnlockIB();
    m_pLockedVerts = nullptr;
    m_pLockedIndices = nullptr;
}

void cBlendTerrain::RenderBlocks(const tTerrainPlane* planes)
{
    guard(cBlendTerrain::RenderBlocks);
    RenderTerrainFrame(*this, planes, [&] {
        Lock();
        if (!m_pLockedVerts)
            return;
        TerrainWorldMatrix(*this, m_mWorld);
        m_nVertCount = m_nIndexCount = 0;
        m_nCurShader = -1;
        // A batch takes its corner and layer mask from its block: each block is a batch of its own.
        WalkDrawBlocks(*this, planes, [&](int index, const tTerrainBlock& b) {
            FlushMesh();
            m_nCurShader = b.m_nShader;
            m_nCurLayerMask = b.m_dwLayers;
            m_nCurBlock = index;
        });
        Unlock();
    });
    unguard;
}

uint16_t cBlendTerrain::RenderNode(int entry, int x0, int z0, int level, int x, int z, const tTerrainPlane* planes,
                                   uint32_t planeMask, uint32_t filterMask)
{
    cBlendSink sink(*this);
    return WalkNode(sink, entry, x0, z0, level, x, z, planes, planeMask, filterMask);
}

void cBlendTerrain::FlushMesh()
{
    if (m_nVertCount == 0)
        return;
    Unlock();
    cShader* shader = g_pShaderManager ? g_pShaderManager->GetShader(m_nCurShader) : nullptr;
    tBlendTerrainLink& link = BlendTerrainLink();
    if (shader && shader->m_pPipeline && link.m_pfnDraw
        && strcmp(shader->m_pPipeline->GetClassName(), "BlendTerPipe") == 0) {
        const tTerrainBlock& b = m_Blocks[size_t(m_nCurBlock)];
        const int L = m_nLevels;
        const float origin[3] = { float(b.m_nX << L) * m_vCellSize.x + m_vOrigin.x, m_vOrigin.y,
                                  float(b.m_nZ << L) * m_vCellSize.z + m_vOrigin.z };
        const float cell[3] = { m_vCellSize.x, m_vCellSize.y, m_vCellSize.z };
        tBlendTerrainBatch batch{};
        batch.bDrawCaustics = g_nDrawCaustics;
        batch.bWaterClip = batch.bClipHeightRamp = m_nWaterPass != 0 ? 1 : 0;
        batch.fWaterLevel = m_fWaterLevel * m_vCellSize.y + m_vOrigin.y;
        batch.pBlockOrigin = origin;
        batch.pCellSize = cell;
        batch.fBlockExtent = float(m_nBlockVerts - 1) * m_vCellSize.x;
        batch.nMaxStages = 256;
        batch.bLayerAxes = 1;
        batch.nLayerMask = m_nCurLayerMask;
        batch.nCausticSlot = m_nCausticSlot;
        batch.nColorMapSlot = m_nColorMapSlot;
        batch.nFirstCausticLayer = m_nFirstCausticLayer;
        batch.nCausticLayers = m_nCausticLayers;
        batch.nVertices = m_nVertCount;
        batch.nIndices = m_nIndexCount;
        batch.pWorld = m_mWorld;
        batch.pScriptParam = shader->m_pScriptParam;
        link.m_pfnDraw(shader->m_pPipeline, batch);
    }
    Lock();
    m_nVertCount = m_nIndexCount = 0;
}
