// Level files through cBspTree::Load, read from disk as the map loader reads
// them: whatever the bytes, the level is taken or refused with its reason. A
// taken level is then used as its callers use it: its entity text, every
// leaf's visibility rows, its patches rebuilt for fewer columns and again for
// all, and a save of it read back as a level file.

#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "engine/world/bsp/BspTree.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteScratch("level.bsp", data, size);
    fuzz::Load([&] {
        cBspTree level;
        if (!level.Load(path.c_str(), BSP_LOAD_MAP, 0))
            return;
        fuzz::Keep(strlen(level.GetEntityText()));
        cPvsCache* cache = level.GetPvsCache();
        const size_t rowBytes = level.VisRowBytes();
        const size_t modelBytes = level.ModelRowBytes();
        for (size_t leaf = 0; leaf < level.m_Leafs.size() && leaf < 600; ++leaf) {
            const tPvsRow row = cache->GetRow(int(leaf));
            fuzz::Keep(row.m_pLeafRow[rowBytes - 1]);
            if (modelBytes)
                fuzz::Keep(row.m_pModelRow[modelBytes - 1]);
        }
        fuzz::Keep(level.GetMaxPatchError());
        for (tBspBezier& patch : level.m_Beziers) {
            level.SetPatchColumns(patch, 0x5);
            level.SetPatchColumns(patch, 0xFFFFFFFFu);
        }
        const std::string saved = path + ".saved";
        cBspTree::SetBuilderMode(true);
        const int written = level.Save(saved.c_str(), BSP_SAVE_WORLD | BSP_SAVE_ENTITIES);
        cBspTree::SetBuilderMode(false);
        if (written) {
            cBspTree again;
            fuzz::Keep(again.Load(saved.c_str(), BSP_LOAD_MAP, 0));
        }
    });
    return 0;
}
