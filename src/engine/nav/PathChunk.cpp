/*
 * Runs a finder's stdio writer into a memory stream and returns the bytes it wrote.
 */
#include "engine/nav/PathChunk.h"

#include <cstdio>
#include <cstdlib>

#include "engine/nav/PathFinderInterface.h"

std::string PathChunkBody(cPathFinderInterface& finder, ePathChunkPart part)
{
    char* data = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&data, &size);
    if (!stream)
        return {};
    if (part == PATHCHUNK_MAIN)
        finder.Save(stream);
    else
        finder.SaveExtra(stream);
    // The buffer pointer and size are final only after the close.
    fclose(stream);
    std::string body(data, size);
    free(data);
    return body;
}
