#pragma once
// What an engine writer's own Save writes, read back from a scratch file: the
// tree gets the bytes the engine writes, and a reader compares a file with them.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/mkcontent/Scratch.h"

namespace mkcontent {

// Empty when the file cannot be read.
inline std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return in ? bytes.str() : std::string();
}

// save(path) writes the file and says whether it did; empty when it did not.
template <class tSave>
std::string SavedThroughScratch(const char* fileName, tSave&& save)
{
    const cScratchDir scratch;
    const std::string file = (scratch.Path() / fileName).string();
    if (scratch.Path().empty() || !save(file.c_str()))
        return {};
    return ReadWhole(file);
}

} // namespace mkcontent
