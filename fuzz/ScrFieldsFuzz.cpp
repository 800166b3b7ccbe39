// The script field serialiser's load: the root class's saved block and a
// native class's fields of every kind, read into a fresh object.

#include "FuzzSupport.h"
#include "ScrWorld.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::RunScrLoad(data, size, &fuzz::LoadScrObject);
    return 0;
}
