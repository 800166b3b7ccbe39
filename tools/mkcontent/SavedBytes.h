#pragma once
// What an engine writer's own Save writes, read back from a scratch file: the
// tree gets the bytes the engine writes, and a reader compares a file with them.

#include <string>

#include "tools/mkcontent/Scratch.h"
#include "tools/mkcontent/Sources.h"

namespace mkcontent {

// save(path) writes the file and says whether it did; empty when it did not, or
// when the file cannot be read back.
template <class tSave>
std::string SavedThroughScratch(const char* fileName, tSave&& save)
{
    const cScratchDir scratch;
    const std::string file = (scratch.Path() / fileName).string();
    if (scratch.Path().empty() || !save(file.c_str()))
        return {};
    bool read = false;
    std::string bytes = ReadBytes(file, &read);
    return read ? bytes : std::string();
}

} // namespace mkcontent
