#pragma once
// The parts of the sample game directory. Each part writes its files into the
// tree and names the readers that verify reads them back with; a later part
// adds its writer, its readers and its manifest lines here.

#include <filesystem>
#include <string>
#include <vector>

#include "tools/mkcontent/Verify.h"

namespace mkcontent {

class cContentTree;

struct tContentPart
{
    const char* m_pszName;
    // False when a file of the part could not be made; the tree holds the reasons.
    bool (*m_pfnWrite)(cContentTree& tree, const std::filesystem::path& sources);
    std::vector<tReader> (*m_pfnReaders)();
};

// Maps are named as the game names them, in at most this many characters.
constexpr size_t kMapNameMax = 5;

// "base": everything but the maps (Stage0.cpp).
const tContentPart& BasePart();
// One part per map, in the order "all" writes them.
const std::vector<tContentPart>& MapParts();

// The readers of every part.
std::vector<tReader> AllReaders();

} // namespace mkcontent
