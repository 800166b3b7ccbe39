#pragma once
// A finder's chunk body as its writers write it to a standard stream.

#include <string>

class cPathFinderInterface;

enum ePathChunkPart
{
    PATHCHUNK_MAIN,   // Save
    PATHCHUNK_EXTRA,  // SaveExtra
};

// Empty when the stream cannot be made.
std::string PathChunkBody(cPathFinderInterface& finder, ePathChunkPart part);
