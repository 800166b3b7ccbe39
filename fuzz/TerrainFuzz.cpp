// The terrain's block, dir-map and grass loaders. The input is a 32-bit length,
// the terrain block of that many bytes, a 32-bit length and the dir map of that
// many, then the grass block and its mask in the rest; the lengths are of whole
// blocks (a lake's terrain is some 58 KB). A block that loads is finished as the
// level finishes it (split level from the dir map's first byte), then asked for
// heights, rays and segments, refined for a camera over it and saved again. A
// grass block that loads on it is made over the mask and its grid moved about
// the terrain. The same block is also read as a blended terrain, whose extra
// block is what follows the hole lists, and saved again. At exit the run's
// output counts the inputs that reached the grass.

#include <cstdio>
#include <string>
#include <unistd.h>

#include "FuzzSupport.h"
#include "engine/core/io/LittleEndian.h"
#include "engine/core/io/MemFile.h"
#include "engine/core/math/RayHit.h"
#include "engine/shader/ShaderManager.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainGrass.h"

namespace {

// Any shader name loads: the grass is made without the shader pack.
class cAnyShader : public cShaderManager
{
protected:
    int LoadShaderScriptInterface(cShader*, const char*) override { return 1; }
};

// Inputs whose grass block loaded, and those whose grass was made and moved.
long s_nGrassLoaded = 0, s_nGrassMade = 0;
// Standard error as it was before libFuzzer closed it for the target.
FILE* s_pReport = nullptr;

void ReportGrass()
{
    if (s_pReport)
        fprintf(s_pReport, "terrain: %ld inputs loaded a grass block, %ld made and moved the grass\n", s_nGrassLoaded,
                s_nGrassMade);
}

void Grass(cTerrain& terrain, const char* data, size_t size)
{
    cMemFile file;
    if (!file.Open(data, int64_t(size)))
        return;
    cTerrainGrass grass;
    grass.SetMap(&terrain);
    if (!grass.Load(&file, 0))
        return;
    ++s_nGrassLoaded;
    const size_t used = size_t(cTerrainGrass::BLOCK_SIZE);
    fuzz::WriteScratch("grass.msk", reinterpret_cast<const uint8_t*>(data + used), size - used);
    const float blade[2] = { grass.m_fBladeWidth, grass.m_fBladeHeight };
    if (!grass.Init("TerrainGrass", "grass.msk", grass.m_fSize, grass.m_nCells, blade))
        return;
    ++s_nGrassMade;
    const tAABB& box = terrain.m_Box;
    float sum = 0.0f;
    // A first fill, a move of a few cells, a jump off the terrain and one back to its corner.
    for (float f : { 0.5f, 0.502f, -3.0f, 1.0f }) {
        const float x = box.min.x + (box.max.x - box.min.x) * f, z = box.min.z + (box.max.z - box.min.z) * (1.0f - f);
        grass.Update(tVect3(x * 0.01f, 0.0f, z * 0.01f));
        sum += float(grass.OnGrass(x, z));
    }
    for (int b = 0; b < cTerrainGrass::BLOCKS; ++b)
        sum += grass.GetBlock(b).m_Bound.max.y;
    fuzz::Keep(sum);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    fuzz::HomeOnScratch();
    g_pShaderManager = new cAnyShader;
    // Taken before libFuzzer closes the target's standard error.
    const int report = dup(2);
    s_pReport = report >= 0 ? fdopen(report, "w") : nullptr;
    atexit(ReportGrass);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8)
        return 0;
    const uint32_t blockSize = GetLe32(data);
    if (blockSize > size - 8)
        return 0;
    const char* block = reinterpret_cast<const char*>(data + 4);
    const uint32_t mapSize = GetLe32(data + 4 + blockSize);
    if (mapSize > size - 8 - blockSize)
        return 0;
    const char* map = block + blockSize + 4;
    const char* rest = map + mapSize;
    const size_t restSize = size - 8 - blockSize - mapSize;
    fuzz::Load([&] {
        cColormapTerrain terrain;
        cMemFile file;
        file.Open(block, int64_t(blockSize));
        if (!terrain.Load(&file, 0, 0))
            return;
        cMemFile mapFile;
        mapFile.Open(map, int64_t(mapSize));
        terrain.LoadDirMap(&mapFile);
        terrain.SetPvsLevel(mapSize ? int(int8_t(map[0])) : 0);
        terrain.SetPvs(nullptr);
        terrain.AfterLoad(0);
        terrain.MarkWaterLevel(terrain.m_vOrigin.y + 1000.0f * terrain.m_vCellSize.y);
        const tAABB& box = terrain.m_Box;
        float sum = 0.0f;
        for (float fx : { -0.1f, 0.0f, 0.37f, 0.5f, 0.999f, 1.0f })
            for (float fz : { -0.1f, 0.0f, 0.61f, 1.0f }) {
                const float x = box.min.x + (box.max.x - box.min.x) * fx, z = box.min.z + (box.max.z - box.min.z) * fz;
                float y = 0.0f;
                tVect3 normal;
                if (terrain.GetHeightAndNormal(&y, x, z, &normal))
                    sum += y + normal.y;
                sum += terrain.GetDirMapFactor(x, z);
                const tVect3 top(x, box.max.y, z), bottom(box.max.x - x + box.min.x, box.min.y, z * 0.5f);
                tRayHit hit{};
                sum += float(terrain.RayHit(&top, &bottom, &hit) + terrain.Point2Point(&bottom, &top));
                const tVect3 down(x, box.min.y, z);
                sum += float(terrain.RayHit(&top, &down, &hit) + terrain.Point2Point(&top, &down));
            }
        if (terrain.m_nPvsDepth >= 0) {
            const std::string row(size_t(terrain.GetPvsRowBytes()), '\x5a');
            terrain.SetPvs(reinterpret_cast<const uint8_t*>(row.data()));
            terrain.SetPvs(nullptr);
        }
        const tVect3 centre((box.min.x + box.max.x) * 0.5f, box.max.y, (box.min.z + box.max.z) * 0.5f);
        terrain.UpdateLod(centre, tVect3(0.0f, -1.0f, 0.0f), 90.0f, 300.0f);
        sum += float(terrain.m_nCacheNodes);
        Grass(terrain, rest, restSize);
        terrain.SetVertexHeight(1, 1, 77);
        sum += float(terrain.GetVertexHeight(1, 1));
        terrain.Scale(0.01f);
        std::string saved;
        terrain.Save(saved);
        terrain.SaveDirMap(saved);
        fuzz::Keep(sum);
        fuzz::Keep(saved.size());
    });
    fuzz::Load([&] {
        cBlendTerrain terrain;
        cMemFile file;
        file.Open(block, int64_t(blockSize));
        if (!terrain.Load(&file, 0, 0))
            return;
        std::string saved;
        terrain.Save(saved);
        fuzz::Keep(saved.size() + terrain.BlockShaderName(terrain.m_nBlocksZ, terrain.m_nBlocksX).size());
    });
    return 0;
}
