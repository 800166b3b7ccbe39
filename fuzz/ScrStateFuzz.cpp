// A script object's execution state: its stacks and the records of what its
// script created, read into a state as the class manager re-creates it, then
// relinked and saved again.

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
        fuzz::LoadScrState(&stream);
    });
    fuzz::CheckScrArena(blocks);
    return 0;
}
