#pragma once
// The bottom material map file: "QMAT", version 1, then the grid block (its
// 48-byte header and its data), in either of the grid's two forms: bit-packed
// (with or without a palette) or run-length coded lines along x or along z.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct tMaterialMapSpec
{
    uint32_t m_nColumns = 0;
    uint32_t m_nRows = 0;
    // Row by row along x; cells missing at the end are written as 0.
    std::vector<uint32_t> m_Cells;
    uint32_t m_nValueBits = 8;
    bool m_bRunLength = false;
    // Run-length only: the lines run along z (one a column) rather than along x.
    bool m_bColumnLines = false;
    uint32_t m_nValueBytes = 1;   // of the run-length values: 1, 2 or 4
    // Bit-packed only: with a palette each cell holds an index of m_nIndexBits bits.
    std::vector<uint32_t> m_Palette;
    uint32_t m_nIndexBits = 0;
};

// The grid block's twelve header words, in file order (word 0 and 9 to 11 reserved).
using tMaterialBlockHeader = std::array<uint32_t, 12>;

std::string MaterialMapFile(const tMaterialMapSpec& spec);
// One byte a cell, 8 value bits, bit-packed without a palette.
std::string MaterialMapFile(uint32_t columns, uint32_t rows, const std::vector<uint8_t>& cells);
// The signature, the version, the header words as given and the data: for damaged files.
std::string MaterialMapFile(const tMaterialBlockHeader& header, const std::string& data);

} // namespace tools
