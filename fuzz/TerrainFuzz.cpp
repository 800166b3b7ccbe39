// The terrain's block and dir-map loaders. The input is a 32-bit length, the
// terrain block of that many bytes and the dir map in the rest; a block that
// loads is finished as the level finishes it (split level from the dir map's
// first byte), then asked for heights, rays and segments, refined for a camera
// over it and saved again. The same block is also read as a blended terrain,
// whose extra block is what follows the hole lists, and saved again.

#include <string>

#include "FuzzSupport.h"
#include "engine/core/io/LittleEndian.h"
#include "engine/core/io/MemFile.h"
#include "engine/core/math/RayHit.h"
#include "engine/terrain/Terrain.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const uint32_t blockSize = GetLe32(data);
    if (blockSize > size - 4)
        return 0;
    const char* block = reinterpret_cast<const char*>(data + 4);
    const char* map = block + blockSize;
    const size_t mapSize = size - 4 - blockSize;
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
