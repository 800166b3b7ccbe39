// The bottom material map: a whole file through the game's check and grid, then
// lookups over its corners and across its extent.

#include "FuzzSupport.h"
#include "game/play/fish/managers/MaterialMap.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::LoadMemory(data, size, [&](cMemFile& file) {
        cMaterialMap map;
        if (!cMaterialMap::ValidateFile(&file) || !map.LoadGrid(&file, -80.0f, -80.0f, 80.0f, 80.0f))
            return;
        uint32_t sum = 0;
        for (float z = -81.0f; z <= 81.0f; z += 3.7f)
            for (float x = -81.0f; x <= 81.0f; x += 3.7f)
                sum += map.GetMaterial(x, z);
        sum += map.GetMaterial(80.0f, 80.0f) + map.GetMaterial(-80.0f, -80.0f) + map.GetMaterial(79.999f, -80.0f);
        fuzz::Keep(sum);
    });
    return 0;
}
