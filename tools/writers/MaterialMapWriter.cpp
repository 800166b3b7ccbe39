/*
 * Builds the file from the inside out: the cells are encoded first, as run-length lines or as a
 * bit field, because the header needs the size of the result. The header is then filled by word
 * index and joined to the signature, version and data. The overloads build on each other, from
 * plain bytes to a spec to finished header words, so the signature and version are written in one
 * place.
 */
#include "tools/writers/MaterialMapWriter.h"

#include <algorithm>

#include "tools/writers/Bytes.h"

namespace tools {

namespace {

// Indices into tMaterialBlockHeader; the words not named here stay 0 in a header built from a
// spec.
enum eWord
{
    WORD_COLUMNS = 1,
    WORD_ROWS = 2,
    WORD_VALUE_BITS = 3,
    WORD_VALUE_BYTES = 4,
    WORD_PALETTE = 5,
    WORD_INDEX_BITS = 6,
    WORD_DATA_SIZE = 7,
    WORD_FLAGS = 8,
};
constexpr uint32_t FLAG_RUN_LENGTH = 1, FLAG_COLUMNS = 2, FLAG_PALETTE = 4;

// Cells are looked up by their row-major place, whichever way the lines run, and a place past the
// end of m_Cells gives 0.
uint32_t CellAt(const tMaterialMapSpec& spec, uint32_t column, uint32_t row)
{
    const size_t at = size_t(row) * spec.m_nColumns + column;
    return at < spec.m_Cells.size() ? spec.m_Cells[at] : 0;
}

// Lowest byte first; bits of the value above the given byte count are dropped.
void PutValue(std::string& out, uint32_t value, uint32_t bytes)
{
    for (uint32_t i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

// Runs of two or more equal values as run packets, everything between as literal packets.
std::string RunLengthLine(const std::vector<uint32_t>& line, uint32_t valueBytes)
{
    std::string out;
    size_t i = 0;
    while (i < line.size()) {
        size_t run = 1;
        // A run stops at 255 because its length is stored in one byte; a longer one goes on in the
        // next packet.
        while (i + run < line.size() && line[i + run] == line[i] && run < 255)
            ++run;
        if (run >= 2) {
            out.push_back(char(run));
            PutValue(out, line[i], valueBytes);
            i += run;
            continue;
        }
        size_t end = i + 1;
        // A literal packet ends before the next equal pair, which then starts a run. With one-byte
        // values, 5 5 5 7 8 8 becomes 3 5, then 0 1 7, then 2 8.
        while (end < line.size() && end - i < 255 && !(end + 1 < line.size() && line[end + 1] == line[end]))
            ++end;
        // The zero marks a literal packet; it can't be mistaken for a run, whose length is at
        // least 2.
        out.push_back(0);
        out.push_back(char(end - i));
        for (size_t k = i; k < end; ++k)
            PutValue(out, line[k], valueBytes);
        i = end;
    }
    return out;
}

std::string RunLengthData(const tMaterialMapSpec& spec)
{
    const uint32_t lines = spec.m_bColumnLines ? spec.m_nColumns : spec.m_nRows;
    const uint32_t length = spec.m_bColumnLines ? spec.m_nRows : spec.m_nColumns;
    std::vector<std::string> bodies;
    for (uint32_t l = 0; l < lines; ++l) {
        std::vector<uint32_t> line;
        for (uint32_t p = 0; p < length; ++p)
            line.push_back(spec.m_bColumnLines ? CellAt(spec, l, p) : CellAt(spec, p, l));
        bodies.push_back(RunLengthLine(line, spec.m_nValueBytes));
    }
    std::string table, body;
    // Offsets count from the start of the table, so the first line begins right behind it. With
    // three lines and a first body of 5 bytes, the table starts 12, 17.
    uint32_t offset = 4 * lines;
    for (const std::string& b : bodies) {
        PutLe32(table, offset);
        offset += uint32_t(b.size());
        body += b;
    }
    return table + body;
}

std::string PackedData(const tMaterialMapSpec& spec)
{
    std::string out;
    for (uint32_t entry : spec.m_Palette)
        PutLe32(out, entry);
    // With a palette the cells are taken as indices already; nothing here looks values up in it.
    const uint32_t bits = spec.m_Palette.empty() ? spec.m_nValueBits : spec.m_nIndexBits;
    const uint64_t total = uint64_t(spec.m_nColumns) * spec.m_nRows * bits;
    // Rounded up to whole bytes: 3 by 3 cells of 3 bits are 27 bits, so 4 bytes.
    std::vector<uint8_t> field(size_t((total + 7) / 8), 0);
    for (uint32_t row = 0; row < spec.m_nRows; ++row)
        for (uint32_t column = 0; column < spec.m_nColumns; ++column) {
            // Cells follow each other without padding at row ends, lowest bit first. At 3 bits,
            // cell 2 starts at bit 6, so its value 5 sets bit 6 of byte 0 and bit 0 of byte 1.
            const uint64_t first = (uint64_t(row) * spec.m_nColumns + column) * bits;
            const uint32_t value = CellAt(spec, column, row);
            for (uint32_t b = 0; b < bits; ++b)
                if (value >> b & 1u)
                    field[size_t((first + b) / 8)] |= uint8_t(1u << ((first + b) % 8));
        }
    out.append(field.begin(), field.end());
    return out;
}

} // namespace

// The size word isn't checked against data, so the two can disagree.
std::string MaterialMapFile(const tMaterialBlockHeader& header, const std::string& data)
{
    std::string out = "QMAT";
    PutLe32(out, 1);
    for (uint32_t word : header)
        PutLe32(out, word);
    return out + data;
}

std::string MaterialMapFile(const tMaterialMapSpec& spec)
{
    const std::string data = spec.m_bRunLength ? RunLengthData(spec) : PackedData(spec);
    tMaterialBlockHeader header{};
    header[WORD_COLUMNS] = spec.m_nColumns;
    header[WORD_ROWS] = spec.m_nRows;
    header[WORD_VALUE_BITS] = spec.m_nValueBits;
    header[WORD_VALUE_BYTES] = spec.m_nValueBytes;
    // Run-length data holds no palette, so the count is 0 even when the spec has one.
    header[WORD_PALETTE] = uint32_t(spec.m_bRunLength ? 0 : spec.m_Palette.size());
    header[WORD_INDEX_BITS] = spec.m_nIndexBits;
    header[WORD_DATA_SIZE] = uint32_t(data.size());
    header[WORD_FLAGS] = spec.m_bRunLength ? FLAG_RUN_LENGTH | (spec.m_bColumnLines ? FLAG_COLUMNS : 0u)
                                           : (spec.m_Palette.empty() ? 0u : FLAG_PALETTE);
    return MaterialMapFile(header, data);
}

std::string MaterialMapFile(uint32_t columns, uint32_t rows, const std::vector<uint8_t>& cells)
{
    tMaterialMapSpec spec;
    spec.m_nColumns = columns;
    spec.m_nRows = rows;
    spec.m_Cells.assign(cells.begin(), cells.end());
    return MaterialMapFile(spec);
}

} // namespace tools
