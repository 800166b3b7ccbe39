/*
 * Draws a height-field terrain whose blocks blend several texture layers, and reads and writes the
 * extra block that describes those layers. A frame runs through RenderBlocks: it locks the shared
 * vertex and index buffers, the block callback flushes the old batch and sets the next block's
 * state, and RenderNode feeds node geometry through cBlendSink into the locked memory. FlushMesh
 * unlocks the buffers, hands the batch to the pipeline and locks them again. To save fill, a layer
 * with a known alpha mask gets its own triangle list, which NodeLayers fills from the summed-area
 * tables built by LoadLayerCovers after the shaders are loaded.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/File.h"
#include "engine/core/io/LittleEndian.h"
#include "engine/render/front/Render.h"
#include "engine/render/pipeline/BlendTerrainLink.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "engine/render/pipeline/RenderPipelineScriptParam.h"
#include "engine/render/texture/Texture.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/manager/TextureManager.h"
#include "engine/shader/stage/ShaderTexture.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainChunkIn.h"
#include "engine/terrain/TerrainWalk.h"

int32_t g_nDrawCaustics = 1;

namespace {

constexpr float kIdentity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
// Fields 4 to 19 of the extra block: two names, five words, four words, a name, four words.
constexpr int64_t kMiddleBytes = 2 * cBlendTerrain::NAME_SIZE + 9 * 4 + cBlendTerrain::NAME_SIZE + 4 * 4;

// Appends the word low byte first whatever the host's byte order: 0x01020304 goes out as 04 03 02
// 01.
void Put32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

// Returns the 0 that LoadExtra reports for a refusal, so a check can print and fail in one
// statement.
int RefuseExtra(const char* what)
{
    Printf(CH_SYSTEM, "blend terrain: %s\n", what);
    return 0;
}

// Positions only, into the locked shared buffers; nothing without both. A node's triangles
// also go to the lists of the layers whose masks they may reach.
class cBlendSink : public cBatchSink<cBlendTerrain>
{
public:
    using cBatchSink::cBatchSink;
    // The blended ground takes its texture coordinates from its shaders.
    static float Texel(int) { return 0.0f; }
    // The layers' lists count against the same buffer.
    void Fit()
    {
        // Counts what FlushMesh will write: the batch's own indices plus all those still queued
        // for the layers. One node may go to the batch and to each layer list, so room is asked
        // per list: with two listed layers, lists is 3 and 75 indices must be free.
        int indices = m_R.m_nIndexCount, lists = 1;
        for (uint32_t bits = m_R.m_nCurLayerLists; bits; bits &= bits - 1, ++lists)
            indices += int(m_R.m_LayerIndices[size_t(std::countr_zero(bits))].size());
        if (m_R.m_nVertCount > cTerrain::BATCH_VERTICES - 10 || indices + 25 * lists > cTerrain::BATCH_INDICES) {
            m_R.FlushMesh();
            if (g_pRender)
                g_pRender->Flush();
        }
    }
    void Vertex(int slot, float x, float h, float z, float, float)
    {
        // The slot counts from the start of the batch, k from the start of the node. This holds
        // because m_nVertCount moves in Advance, after the node's vertices are written. The grid
        // positions are kept for NodeLayers, which looks them up by the same node-relative
        // numbers.
        const int k = slot - m_R.m_nVertCount;
        if (k >= 0 && k < 12) {
            m_afX[k] = x;
            m_afY[k] = h;
            m_afZ[k] = z;
        }
        if (!Ready())
            return;
        float* v = m_R.m_pLockedVerts + 3 * slot;
        v[0] = x;
        v[1] = h;
        v[2] = z;
    }
    // The list numbers vertices within the node and base moves them to their place in the batch:
    // 0, 2, 1 with base 40 becomes 40, 42, 41. The vertices must come first, since NodeLayers
    // reads the positions that Vertex stored.
    void Indices(int first, const uint16_t* list, int count, int base)
    {
        if (!Ready())
            return;
        uint16_t* __restrict out = m_R.m_pLockedIndices + first;
        for (int i = 0; i < count; ++i)
            out[i] = uint16_t(list[i] + base);
        // Without layer lists FlushMesh passes -1 for each layer, and the batch's own indices are
        // all that is needed.
        if (!m_R.m_nCurLayerLists)
            return;
        for (uint32_t bits = m_R.NodeLayers(m_afX, m_afY, m_afZ, list, count); bits; bits &= bits - 1) {
            std::vector<uint16_t>& layer = m_R.m_LayerIndices[size_t(std::countr_zero(bits))];
            for (int i = 0; i < count; ++i)
                layer.push_back(uint16_t(list[i] + base));
        }
    }
    // The counts stand still while nothing is locked, so the batch stays empty and FlushMesh
    // returns at once.
    void Advance(int vertices, int indices)
    {
        if (Ready())
            Count(vertices, indices);
    }

private:
    bool Ready() const { return m_R.m_pLockedVerts && m_R.m_pLockedIndices; }
    float m_afX[12] = {}, m_afY[12] = {}, m_afZ[12] = {};
};

// The summed-area table of a square image's texels whose alpha is not 0.
std::vector<uint16_t> AlphaSums(const uint32_t* pixels, int side)
{
    // One row and one column more than the image, left at zero, so a rectangle touching the
    // image's edge needs no special case. A 2 x 2 image with all texels set gives a 3 x 3 table
    // whose last entry is 4.
    const size_t n = size_t(side) + 1;
    std::vector<uint16_t> sums(n * n, 0);
    for (size_t y = 0; y < size_t(side); ++y)
        for (size_t x = 0; x < size_t(side); ++x)
            sums[(y + 1) * n + x + 1] = uint16_t(sums[y * n + x + 1] + sums[(y + 1) * n + x] - sums[y * n + x]
                                                 + ((pixels[y * size_t(side) + x] >> 24) != 0 ? 1 : 0));
    return sums;
}

// The texels of one axis a pixel may read over the texel-centre range lo..hi of level 0 (clamped
// addressing, bilinear taps), at every mip level up to top: each level's texel stands for the
// 2^m x 2^m texels it is the box filter of.
void TexelSpan(float lo, float hi, int side, int top, int& first, int& last)
{
    // An inverted range, which level 0 replaces and the higher levels can just widen.
    first = side - 1;
    last = 0;
    for (int m = 0; m <= top; ++m) {
        const int size = side >> m, scale = 1 << m;
        const float s = 1.0f / float(scale);
        // Texel centres of level 0 move to level m as (x + 0.5) / 2^m - 0.5; the floor is the
        // first bilinear tap and the next texel the second. For side 8 and lo = hi = 3, level 0
        // reads texels 3 to 4, and level 1 reads its texels 1 to 2, which stand for 2 to 5. With
        // top 1 the result is therefore 2 to 5.
        const int a = std::clamp(int(std::floor((lo + 0.5f) * s - 0.5f)), 0, size - 1);
        const int b = std::clamp(int(std::floor((hi + 0.5f) * s - 0.5f)) + 1, 0, size - 1);
        first = std::min(first, a * scale);
        last = std::max(last, (b + 1) * scale - 1);
    }
}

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

// Reads the fields in the order SaveExtra writes them, so the two must change together. Returns 1
// on success and 0 on refusal; fields read before a refusal keep their new values.
int cBlendTerrain::LoadExtra(cFile* file)
{
    guard(cBlendTerrain::LoadExtra);
    cTerrainChunkIn in(file);
    int32_t layers = 0;
    if (!in.U32(m_dwExtra1) || !in.I32(layers))
        return RefuseExtra("the extra block is cut short");
    // The count is bounded before it sizes an allocation.
    if (layers < 0 || layers > MAX_LAYERS) {
        Printf(CH_SYSTEM, "blend terrain: %d layers (0 .. %d)\n", layers, MAX_LAYERS);
        return 0;
    }
    // One test covers the layer records and the whole fixed part after them, which is why the
    // reads that follow are not checked one by one. A field added there must be added to
    // kMiddleBytes too.
    if (int64_t(layers) * LAYER_RECORD_SIZE + kMiddleBytes > in.Left())
        return RefuseExtra("the layer records are cut short");
    m_nLayers = layers;
    m_pLayers.assign(size_t(layers) * LAYER_RECORD_SIZE, 0);
    in.Bytes(m_pLayers.data(), int64_t(m_pLayers.size()));
    in.Bytes(m_szExtraName1, NAME_SIZE);
    in.Bytes(m_szShaderBase, NAME_SIZE);
    // BlockShaderName prints this name with %s, which needs a terminator inside the array.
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
    // The product is taken in 64 bits, so a huge count cannot wrap round and pass the test.
    if (records < 0 || int64_t(records) * EXTRA_RECORD_SIZE > in.Left()) {
        Printf(CH_SYSTEM, "blend terrain: %d extra records exceed the %lld bytes left\n", records,
               static_cast<long long>(in.Left()));
        return 0;
    }
    // Stored after the check, so that the count and the record bytes agree when SaveExtra writes
    // both.
    m_nExtraRecords = records;
    m_pExtraRecords.assign(size_t(records) * EXTRA_RECORD_SIZE, 0);
    in.Bytes(m_pExtraRecords.data(), int64_t(m_pExtraRecords.size()));
    // Another platform value earns a warning and the load still succeeds.
    if (m_nPlatform != 2)
        Printf(CH_SYSTEM, "WARNING: Terrain was not compiled for this platform !\n");
    return 1;
    unguard;
}

// Appends to what the body already holds. Fields this class does not interpret go out as they came
// in, so a loaded block is written back with the same values.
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
    // At least two digits each, row first: base "hill", row 3 and column 12 give "hill_03_12". A
    // longer result is cut at the buffer's end.
    snprintf(name, sizeof name, "%s_%.2d_%.2d", m_szShaderBase, row, column);
    return name;
}

void cBlendTerrain::LoadShaders()
{
    guard(cBlendTerrain::LoadShaders);
    LoadTerrainShaders(*this, [this](const tTerrainBlock& b) { return BlockShaderName(b.m_nZ, b.m_nX); });
    // Must follow the shader load, because the masks are found through each block's shader handle.
    LoadLayerCovers();
    unguard;
}

// Builds a table for each layer mask whose texels can be read back from its file. A layer that
// fails a test keeps m_nSide 0 and is drawn with the whole batch, so skipping one costs fill and
// changes no picture.
void cBlendTerrain::LoadLayerCovers()
{
    // Sized and cleared before the managers are looked at. The entry of a layer is at block *
    // MAX_LAYERS + layer, and RenderBlocks checks this size before it uses the table.
    m_LayerCovers.assign(size_t(m_nBlocks) * MAX_LAYERS, tLayerCover{});
    if (!g_pShaderManager || !g_pTextureManager)
        return;
    constexpr uint32_t kConverted = TEXTURE_FLAG_DXT1 | TEXTURE_FLAG_DXT3 | TEXTURE_FLAG_DXT5 | TEXTURE_FLAG_ENVBUMP
                                    | TEXTURE_FLAG_LUMENVBUMP | TEXTURE_FLAG_CUBEMAP;
    for (int b = 0; b < m_nBlocks; ++b) {
        const cShader* shader = g_pShaderManager->GetShader(m_Blocks[size_t(b)].m_nShader);
        const cRenderPipelineScriptParam* script = shader ? shader->m_pScriptParam : nullptr;
        for (int layer = 0; layer < MAX_LAYERS && script; ++layer) {
            // A layer's mask is the texture at twice its number: layer 3 looks at texture 6.
            const int slot = 2 * layer;
            if (!(m_Blocks[size_t(b)].m_dwLayers & (1u << layer)) || slot >= script->m_nTextures
                || !script->m_ppTextures || !script->m_ppTextures[slot])
                continue;
            const int frame = script->m_ppTextures[slot]->GetTexture();
            const cTexture* texture = frame < 0 ? nullptr : g_pTextureManager->GetTexture(frame);
            if (!texture || (texture->m_dwFlags & kConverted) || texture->m_nType != TEXTURE_TYPE_FILE)
                continue;
            const std::string name = texture->GetName();
            // The side must be a power of two because TexelSpan halves it by shifts and NodeLayers
            // takes countr_zero(side) as the last mip level: 64 has levels 0 to 6. A full 128 x
            // 128 mask counts 16384, while 256 x 256 would reach 65536, one more than 16 bits
            // hold.
            const int side = texture->GetWidth();
            // At most 128 a side: the table's 16-bit sums hold its count.
            if (name.size() < 4 || strcasecmp(name.c_str() + name.size() - 4, ".tga") != 0 || side < 1
                || side != texture->GetHeight() || !std::has_single_bit(unsigned(side)) || side > 128)
                continue;
            int w = 0, h = 0;
            std::string why;
            uint32_t* pixels = cTexture::ReadTga(name.c_str(), &w, &h, &why);
            // The file read as the device texture was made from it, unscaled.
            if (pixels && w == side && h == side) {
                tLayerCover& cover = m_LayerCovers[size_t(b) * MAX_LAYERS + size_t(layer)];
                cover.m_nSide = side;
                cover.m_Sums = AlphaSums(pixels, side);
            }
            // Freed here for both outcomes, also when the file's size did not match.
            if (pixels)
                cDebugSystem::SafeFree(pixels);
        }
    }
}

// Finds which of the current block's listed layers may show on these triangles. It bounds the
// texels a pixel can cover, picks the highest mip level that allows, widens the node's rectangle
// to the texels read there and asks the summed-area table whether one of them is set. Whenever the
// bound cannot be trusted it returns all listed layers, which draws more but loses nothing.
uint32_t cBlendTerrain::NodeLayers(const float* px, const float* py, const float* pz, const uint16_t* list,
                                   int indices) const
{
    const uint32_t all = m_nCurLayerLists;
    if (m_fLayerFocal <= 0.0f || indices < 3)
        return all;
    // The farthest vertex and the nearest of the triangles' planes from the eye, in world units.
    float far2 = 0.0f, nearPlane = 3.4e38f;
    // These ranges stay in grid units, for the step to texels below; the distances are in world
    // units.
    float lo[2] = { 3.4e38f, 3.4e38f }, hi[2] = { -3.4e38f, -3.4e38f };
    // The same scale and offset that TerrainWorldMatrix puts into the world matrix.
    const auto world = [&](int k) {
        return tVect3(m_vOrigin.x + px[k] * m_vCellSize.x, m_vOrigin.y + py[k] * m_vCellSize.y,
                      m_vOrigin.z + pz[k] * m_vCellSize.z);
    };
    for (int i = 0; i + 2 < indices; i += 3) {
        const tVect3 a = world(list[i]), b = world(list[i + 1]), c = world(list[i + 2]);
        for (int k = 0; k < 3; ++k) {
            const uint16_t v = list[i + k];
            const tVect3 p = k == 0 ? a : k == 1 ? b : c;
            const tVect3 d(p.x - m_vLayerEye.x, p.y - m_vLayerEye.y, p.z - m_vLayerEye.z);
            far2 = std::max(far2, d.x * d.x + d.y * d.y + d.z * d.z);
            lo[0] = std::min(lo[0], px[v]);
            hi[0] = std::max(hi[0], px[v]);
            lo[1] = std::min(lo[1], pz[v]);
            hi[1] = std::max(hi[1], pz[v]);
        }
        // The cross product of two edges is the plane's normal; the eye's offset from a projected
        // on it, divided by its length, is the eye's distance from the plane.
        const tVect3 u(b.x - a.x, b.y - a.y, b.z - a.z), w(c.x - a.x, c.y - a.y, c.z - a.z);
        const tVect3 n(u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x);
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // A triangle without area has no plane and would divide by zero. Its vertices have already
        // widened the ranges.
        if (length > 0.0f)
            nearPlane = std::min(nearPlane, std::fabs(n.x * (m_vLayerEye.x - a.x) + n.y * (m_vLayerEye.y - a.y)
                                                      + n.z * (m_vLayerEye.z - a.z))
                                                / length);
    }
    // A pixel spans at most D^2 / (f h) on a plane h from the eye at distance D; the level of
    // detail takes differences over the pixel's 2 x 2 block, up to two pixels past the triangle,
    // where the distance grows to D (1 + 8 D / (f h)) at most.
    const float far = std::sqrt(far2), fh = m_fLayerFocal * nearPlane;
    if (!(fh > 0.0f) || 16.0f * far >= fh)
        return all;
    const float reach = far * (1.0f + 8.0f * far / fh);
    const float extent = float(m_nBlockVerts - 1) * m_vCellSize.x;
    const tTerrainBlock& block = m_Blocks[size_t(m_nCurBlock)];
    // The block's corner in grid units; subtracting it makes the node's range local to the block's
    // mask.
    const float x0 = float(block.m_nX << m_nLevels), z0 = float(block.m_nZ << m_nLevels);
    uint32_t layers = 0;
    for (uint32_t bits = all; bits; bits &= bits - 1) {
        const int layer = std::countr_zero(bits);
        const tLayerCover& cover = m_LayerCovers[size_t(m_nCurBlock) * MAX_LAYERS + size_t(layer)];
        // Not zero: RenderBlocks sets a layer's bit just when its cover has a side.
        const int side = cover.m_nSide;
        // Texels a pixel may span, by which the nearest mip level is rounded, with half a level to spare.
        const float texels = float(side - 1) / extent * reach * reach / fh;
        // The first level whose texel size reaches the bound times the square root of two. For 2.7
        // texels the limit is about 3.8, so levels 0 and 1 are passed and top is 2.
        int top = 0;
        while (top < std::countr_zero(unsigned(side)) && float(1 << top) < texels * 1.4142136f)
            ++top;
        // The block's first vertex falls on the centre of texel 0 and its last on that of texel
        // side - 1. With 33 vertices and side 64, vertex 16 lies at 31.5.
        const float scale = float(side - 1) / float(m_nBlockVerts - 1);
        // The mask's extent is measured with the x cell size on both axes, so z is corrected by
        // the ratio of the cell sizes.
        const float zScale = scale * m_vCellSize.z / m_vCellSize.x;
        int ax, bx, az, bz;
        // The small margin on both ends absorbs rounding that could drop a texel at the edge.
        TexelSpan((lo[0] - x0) * scale - 1e-3f, (hi[0] - x0) * scale + 1e-3f, side, top, ax, bx);
        TexelSpan((lo[1] - z0) * zScale - 1e-3f, (hi[1] - z0) * zScale + 1e-3f, side, top, az, bz);
        const size_t n = size_t(side) + 1;
        const std::vector<uint16_t>& s = cover.m_Sums;
        // Four corner reads give the number of set texels in the inclusive rectangle, hence the +
        // 1 on the far sides. For columns 2 to 5 the table is read at 2 and 6. The 16-bit entries
        // are promoted to int, so the differences do not wrap.
        const int count = s[size_t(bz + 1) * n + size_t(bx + 1)] - s[size_t(az) * n + size_t(bx + 1)]
                          - s[size_t(bz + 1) * n + size_t(ax)] + s[size_t(az) * n + size_t(ax)];
        if (count > 0)
            layers |= 1u << layer;
    }
    return layers;
}

void cBlendTerrain::FreeShaders()
{
    FreeTerrainShaders(*this);
}

// Leaves both pointers set or both null, which lets callers test just one.
void cBlendTerrain::Lock()
{
    tBlendTerrainLink& link = BlendTerrainLink();
    m_pLockedVerts = link.m_pfnLockVB ? static_cast<float*>(link.m_pfnLockVB()) : nullptr;
    m_pLockedIndices = link.m_pfnLockIB ? static_cast<uint16_t*>(link.m_pfnLockIB()) : nullptr;
    // One lock without the other leaves nothing locked.
    if (!m_pLockedVerts || !m_pLockedIndices)
        Unlock();
}

// Each buffer is released by its own pointer, so this also serves after half a lock and does
// nothing when called again.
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
        m_nCurLayerLists = 0;
        // The pixels a unit of view angle spans, on the tighter axis of the current view.
        const cRenderCamera& camera = g_pRender->GetCamera();
        const cRenderTarget& view = g_pRender->GetDefaultTarget();
        m_vLayerEye = camera.GetPosition();
        // Zero for a parallel view, which switches the layer lists off. With projection terms 1
        // and 1.5 on a 1024 x 768 view the axes give 512 and 576, and 512 is used.
        m_fLayerFocal = camera.IsParallel() ? 0.0f
                                            : 0.5f * std::min(std::fabs(camera.m_mProj[0]) * view.GetViewWidth(),
                                                              std::fabs(camera.m_mProj[5]) * view.GetViewHeight());
        // A water pass draws whole batches. The size test keeps the walk off the cover table when
        // it does not match the blocks.
        const bool lists = m_bLayerCells && m_nWaterPass == 0 && m_fLayerFocal > 0.0f
                           && m_LayerCovers.size() == size_t(m_nBlocks) * MAX_LAYERS;
        // A batch takes its corner and layer mask from its block: each block is a batch of its own.
        WalkDrawBlocks(*this, planes, [&](int index, const tTerrainBlock& b) {
            // Flushed before the fields below change, because FlushMesh draws with the shader,
            // layer mask, block and layer lists of the batch being closed.
            FlushMesh();
            m_nCurShader = b.m_nShader;
            m_nCurLayerMask = b.m_dwLayers;
            m_nCurBlock = index;
            m_nCurLayerLists = 0;
            for (int layer = 0; layer < MAX_LAYERS && lists; ++layer)
                if ((b.m_dwLayers & (1u << layer)) && m_LayerCovers[size_t(index) * MAX_LAYERS + size_t(layer)].m_nSide)
                    m_nCurLayerLists |= 1u << layer;
        });
        m_nCurLayerLists = 0;
        // FlushMesh locks again after each draw, so a lock is usually still held here.
        Unlock();
    });
    unguard;
}

// The sink holds one node's positions and lives for this call; what must last between nodes, such
// as counts, queued layer indices and locked pointers, is kept in the renderer.
uint16_t cBlendTerrain::RenderNode(int entry, int x0, int z0, int level, int x, int z, const tTerrainPlane* planes,
                                   uint32_t planeMask, uint32_t filterMask)
{
    cBlendSink sink(*this);
    return WalkNode(sink, entry, x0, z0, level, x, z, planes, planeMask, filterMask);
}

// Sends the batch to the block's pipeline and starts an empty one. An empty batch returns early
// with the lock still held, so the caller can go on writing.
void cBlendTerrain::FlushMesh()
{
    if (m_nVertCount == 0)
        return;
    // The layers' own triangles follow the batch's in the index buffer; -1: the whole batch.
    int32_t layerFirst[MAX_LAYERS], layerIndices[MAX_LAYERS];
    // With 600 batch indices, 90 for layer 0 and 30 for layer 2, layer 0 starts at 600 and layer 2
    // at 690, while layer 1 gets -1. A listed layer without triangles gets 0, which differs from
    // -1.
    int32_t next = m_nIndexCount;
    for (int layer = 0; layer < MAX_LAYERS; ++layer) {
        std::vector<uint16_t>& list = m_LayerIndices[size_t(layer)];
        layerFirst[layer] = next;
        layerIndices[layer] = -1;
        if ((m_nCurLayerLists & (1u << layer)) && m_pLockedIndices) {
            std::copy(list.begin(), list.end(), m_pLockedIndices + next);
            layerIndices[layer] = int32_t(list.size());
            next += int32_t(list.size());
        }
        // Cleared whether copied or not, so no index leaks into the next batch.
        list.clear();
    }
    // The buffers are given back before the draw that reads them.
    Unlock();
    cShader* shader = g_pShaderManager ? g_pShaderManager->GetShader(m_nCurShader) : nullptr;
    tBlendTerrainLink& link = BlendTerrainLink();
    // The batch structure is meant for this pipeline class. With another pipeline, or no shader,
    // the batch is dropped and the counts are still reset.
    if (shader && shader->m_pPipeline && link.m_pfnDraw
        && strcmp(shader->m_pPipeline->GetClassName(), "BlendTerPipe") == 0) {
        const tTerrainBlock& b = m_Blocks[size_t(m_nCurBlock)];
        const int L = m_nLevels;
        // The block's corner in world units: block 2 with 5 levels, cell size 4 and origin 100
        // starts at 64 * 4 + 100 = 356.
        const float origin[3] = { float(b.m_nX << L) * m_vCellSize.x + m_vOrigin.x, m_vOrigin.y,
                                  float(b.m_nZ << L) * m_vCellSize.z + m_vOrigin.z };
        const float cell[3] = { m_vCellSize.x, m_vCellSize.y, m_vCellSize.z };
        tBlendTerrainBatch batch{};
        batch.bDrawCaustics = g_nDrawCaustics;
        batch.bWaterClip = batch.bClipHeightRamp = m_nWaterPass != 0 ? 1 : 0;
        batch.fWaterLevel = m_fWaterLevel * m_vCellSize.y + m_vOrigin.y;
        // This and the other array pointers lead to locals of this function or to members, so the
        // draw call must be done with the local ones when it returns.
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
        batch.pLayerFirst = layerFirst;
        batch.pLayerIndices = layerIndices;
        link.m_pfnDraw(shader->m_pPipeline, batch);
    }
    // Later nodes write through these pointers. If the lock fails they are null and the sink drops
    // the geometry.
    Lock();
    m_nVertCount = m_nIndexCount = 0;
}
