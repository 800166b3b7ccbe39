#pragma once
// The bottom material map file: "QMAT", version 1, then the grid block (its
// 48-byte header and its data) in the bit-packed form of one byte a cell, row
// by row along x, without a palette.

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// The cells hold columns x rows material ids; short cells are written as 0.
std::string MaterialMapFile(uint32_t columns, uint32_t rows, const std::vector<uint8_t>& cells);

} // namespace tools
