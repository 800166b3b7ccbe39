// The run-length and bit-packed maps: one block from a memory file, then
// lookups over the map's corners and first cells and at world positions.

#include <algorithm>

#include "FuzzSupport.h"
#include "engine/core/io/RLEMatrixData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::LoadMemory(data, size, [&](cMemFile& file) {
        cRLEMatrixData map;
        map.Load(&file);
        const uint32_t width = map.GetWidth(), height = map.GetHeight();
        uint32_t sum = 0;
        for (uint32_t y = 0; y < std::min(height, 64u); ++y)
            for (uint32_t x = 0; x < std::min(width, 64u); ++x)
                sum += map.GetData(x, y);
        if (width && height) {
            sum += map.GetData(width - 1, height - 1) + map.GetData(width - 1, 0) + map.GetData(0, height - 1);
            sum += map.GetData(width / 2, height / 2) + map.GetData(width, height);
        }
        map.SetBounds(-100.0f, -50.0f, 300.0f, 250.0f);
        for (float at : { -150.0f, -100.0f, 0.0f, 99.5f, 249.9f, 299.9f, 1e30f })
            sum += map.Get(at, at);
        fuzz::Keep(sum);
    });
    return 0;
}
