// The entity field serialiser's load: a saved world read into a fresh one,
// its references relinked when every entity loaded.

#include "FuzzSupport.h"
#include "SaveWorld.h"
#include "engine/core/io/ByteStream.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Load([&] {
        cByteStream stream;
        stream.SetBuf(const_cast<uint8_t*>(data), static_cast<int>(size), -1);
        fuzz::LoadWorld(&stream);
    });
    return 0;
}
