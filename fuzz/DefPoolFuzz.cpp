// Definition-pool files: the pool read from its data-item file, then an item
// created from every definition it declared.

#include <string>

#include "FuzzSupport.h"
#include "engine/core/data/DataItemDefPool.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteScratch("fuzz.def", data, size);
    fuzz::Load([&] {
        cDataItemDefPool pool;
        if (!pool.Load(path.c_str()))
            return;
        for (int i = 0; i < pool.m_nDefCount; i++) {
            cDataItem* item = pool.CreateItem(pool.m_apDefs[i]->m_szName);
            cDataItemDefPool::DestroyItem(item);
        }
    });
    return 0;
}
