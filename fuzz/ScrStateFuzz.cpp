// A script object's execution state: its stacks and the records of what its
// script created, read into a state as the class manager re-creates it, then
// relinked and saved again.

#include "FuzzSupport.h"
#include "ScrWorld.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::RunScrLoad(data, size, &fuzz::LoadScrState);
    return 0;
}
