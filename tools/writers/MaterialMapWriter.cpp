#include "tools/writers/MaterialMapWriter.h"

#include "tools/writers/Bytes.h"

namespace tools {

std::string MaterialMapFile(uint32_t columns, uint32_t rows, const std::vector<uint8_t>& cells)
{
    const uint32_t size = columns * rows;
    std::string out = "QMAT";
    PutLe32(out, 1);      // version
    PutLe32(out, 0);      // reserved
    PutLe32(out, columns);
    PutLe32(out, rows);
    PutLe32(out, 8);      // value bits
    PutLe32(out, 1);      // value bytes
    PutLe32(out, 0);      // palette entries
    PutLe32(out, 0);      // index bits
    PutLe32(out, size);   // data bytes
    PutLe32(out, 0);      // flags: bit-packed, no palette
    for (int i = 0; i < 3; ++i)
        PutLe32(out, 0);
    for (uint32_t i = 0; i < size; ++i)
        out.push_back(char(i < cells.size() ? cells[i] : 0));
    return out;
}

} // namespace tools
