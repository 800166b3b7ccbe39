// The script field serialiser's load: the root class's saved block and a
// native class's fields of every kind, read into a fresh object.

#include "FuzzSupport.h"
#include "ScrWorld.h"
#include "engine/core/io/ByteStream.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int blocks = fuzz::ScrArenaBlocks();
    fuzz::Load([&] {
        cByteStream stream;
        stream.SetBuf(const_cast<uint8_t*>(data), static_cast<int>(size), -1);
        fuzz::LoadScrObject(&stream);
    });
    fuzz::CheckScrArena(blocks);
    return 0;
}
