/*
 * Loads a two-dimensional map of integers and looks up single cells without unpacking the whole.
 * Load reads the header and data, works out the cell layout and runs Validate once; a block that
 * fails is freed, leaving an empty map. GetData then decodes straight from the data, either
 * bit-packed cells, with or without a palette, or run-length lines, and leans on Validate's checks
 * of offsets, packets and palette indices. Get turns a position within the bounds into a cell for
 * GetData.
 */
#include "engine/core/io/RLEMatrixData.h"

#include <cmath>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/io/LittleEndian.h"

namespace {

constexpr int kHeaderBytes = 48;

// (1 << bits) - 1 without shifting by 32: all ones for 0 or 32 bits and more.
uint32_t MaskOf(uint32_t bits, bool zeroMeansAll)
{
    if (bits >= 32 || (bits == 0 && zeroMeansAll))
        return 0xFFFFFFFFu;
    // Five bits give 0x1F; zero bits come here only when zeroMeansAll is false and give 0.
    return (1u << bits) - 1;
}

} // namespace

cRLEMatrixData::cRLEMatrixData()
    : m_Header{}, m_pData(nullptr), m_nValueMask(0), m_pCells(nullptr), m_nCellAreaBits(0), m_nCellBits(0),
      m_nCellBytes(0), m_bPalette(0), m_nCellMask(0), m_fBounds{}
{
}

cRLEMatrixData::~cRLEMatrixData()
{
    Free();
}

// Back to the empty map, for which GetData and Get answer 0; the bounds are kept for the next
// Load.
int cRLEMatrixData::Free()
{
    if (m_pData)
        cDebugSystem::SafeFree(m_pData);
    m_pData = nullptr;
    memset(m_Header, 0, sizeof(m_Header));
    m_nValueMask = 0;
    m_pCells = nullptr;
    m_nCellAreaBits = m_nCellBits = m_nCellBytes = m_bPalette = m_nCellMask = 0;
    return 0;
}

// A name that cannot be opened leaves the present map as it was, because only the other Load frees
// it.
void cRLEMatrixData::Load(const char* name)
{
    guard(cRLEMatrixData::Load);
    if (!g_pFileManager || !name)
        return;
    cFile* file = g_pFileManager->Open(name, FILE_MODE_READ);
    if (!file)
        return;
    Load(file);
    g_pFileManager->Close(&file);
    unguard;
}

void cRLEMatrixData::Load(cFile* file)
{
    guard(cRLEMatrixData::Load);
    Free();
    if (!file)
        return;
    unsigned char header[kHeaderBytes];
    // Counted from the present position, so the block may lie inside a larger file.
    const int64_t left = file->GetSize() - file->Tell();
    if (left < kHeaderBytes || file->Read(header, kHeaderBytes) != kHeaderBytes) {
        Printf(CH_PAK, "run-length map: the block header is cut short\n");
        return;
    }
    for (int i = 0; i < HEADER_WORDS; ++i)
        m_Header[i] = GetLe32(header + 4 * i);
    const uint32_t dataSize = m_Header[HDR_DATA_SIZE];
    if (dataSize > left - kHeaderBytes) {
        Printf(CH_PAK, "run-length map: %u data bytes announced, %lld left\n", dataSize,
               static_cast<long long>(left - kHeaderBytes));
        Free();
        return;
    }
    // Four zero bytes follow the data so that a packed read may take one byte past the last cell.
    const size_t words = (static_cast<size_t>(dataSize) + 3) / 4 + 1;
    m_pData = static_cast<uint32_t*>(cDebugSystem::SafeMalloc(words * 4));
    memset(m_pData, 0, words * 4);
    if (file->Read(m_pData, dataSize) != dataSize) {
        Printf(CH_PAK, "run-length map: data cut short\n");
        Free();
        return;
    }
    m_nValueMask = MaskOf(m_Header[HDR_VALUE_BITS], true);
    const uint32_t flags = m_Header[HDR_FLAGS];
    if (!(flags & FLAG_RUN_LENGTH)) {
        m_pCells = Bytes() + 4 * static_cast<size_t>(m_Header[HDR_PALETTE_SIZE]);
        m_nCellBits = (flags & FLAG_PALETTE) ? m_Header[HDR_CELL_BITS] : m_Header[HDR_VALUE_BITS];
        // A palette larger than the data makes this subtraction wrap; Validate tests the palette
        // size before it uses the area.
        m_nCellAreaBits = (static_cast<uint64_t>(dataSize) - 4 * static_cast<uint64_t>(m_Header[HDR_PALETTE_SIZE])) * 8;
        m_nCellBytes = (m_nCellBits + 7) / 8;
        m_bPalette = (flags & FLAG_PALETTE) ? 1 : 0;
        m_nCellMask = MaskOf(m_nCellBits, false);
    }
    if (!Validate()) {
        Printf(CH_PAK, "run-length map: damaged block (%ux%u, flags %u), map left empty\n", m_Header[HDR_WIDTH],
               m_Header[HDR_HEIGHT], flags);
        Free();
    }
    unguard;
}

uint32_t cRLEMatrixData::RunValue(const unsigned char* at) const
{
    switch (m_Header[HDR_VALUE_BYTES]) {
    case 1: return at[0];
    case 2: return GetLe16(at);
    default: return GetLe32(at);
    }
}

// Walks the packets GetData decodes: a nonzero byte repeats the one value after it that many
// times, a zero byte is followed by a count and that many separate values. With one-byte values, 3
// 7 0 2 5 9 covers 3 + 2 = 5 cells in 6 bytes. A packet may run past length, but none may run past
// the data; a count of 0 still moves two bytes on, so the walk ends.
bool cRLEMatrixData::ValidLine(uint32_t offset, uint32_t length) const
{
    const uint64_t size = m_Header[HDR_DATA_SIZE];
    const uint64_t valueBytes = m_Header[HDR_VALUE_BYTES];
    uint64_t at = offset;
    uint64_t covered = 0;
    while (covered < length) {
        if (at + 1 > size)
            return false;
        const uint32_t repeat = Bytes()[at];
        if (repeat) {
            if (at + 1 + valueBytes > size)
                return false;
            at += 1 + valueBytes;
            covered += repeat;
        } else {
            if (at + 2 > size)
                return false;
            const uint32_t count = Bytes()[at + 1];
            if (at + 2 + count * valueBytes > size)
                return false;
            at += 2 + count * valueBytes;
            covered += count;
        }
    }
    return true;
}

bool cRLEMatrixData::Validate() const
{
    const uint32_t width = m_Header[HDR_WIDTH], height = m_Header[HDR_HEIGHT];
    const uint32_t flags = m_Header[HDR_FLAGS];
    const uint64_t dataSize = m_Header[HDR_DATA_SIZE];
    if (width == 0 || height == 0 || m_Header[HDR_VALUE_BITS] > 32)
        return false;
    if (flags & FLAG_RUN_LENGTH) {
        const uint32_t valueBytes = m_Header[HDR_VALUE_BYTES];
        if (valueBytes != 1 && valueBytes != 2 && valueBytes != 4)
            return false;
        // The data begin with one 32-bit offset per line, counted from the start of the data; a
        // line is a column when FLAG_COLUMNS is set.
        const uint32_t lines = (flags & FLAG_COLUMNS) ? width : height;
        const uint32_t length = (flags & FLAG_COLUMNS) ? height : width;
        if (4 * static_cast<uint64_t>(lines) > dataSize)
            return false;
        for (uint32_t i = 0; i < lines; ++i)
            if (!ValidLine(GetLe32(Bytes() + 4 * static_cast<size_t>(i)), length))
                return false;
        return true;
    }
    const uint64_t palette = m_Header[HDR_PALETTE_SIZE];
    if (4 * palette > dataSize || m_nCellBits > 32)
        return false;
    if (static_cast<uint64_t>(width) * height * m_nCellBits > m_nCellAreaBits)
        return false;
    if (m_bPalette) {
        // Cells of no bits all name entry 0, however many there are.
        if (m_nCellBits == 0)
            return palette > 0;
        // Every cell must name an entry of the palette; the cells fit the data, so this ends.
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                // The same unpacking as in GetData; the two must change together, or the palette
                // check covers other indices than those looked up.
                const uint64_t bit = (static_cast<uint64_t>(width) * y + x) * m_nCellBits;
                const unsigned char* at = m_pCells + bit / 8;
                const unsigned shift = static_cast<unsigned>(bit % 8);
                uint32_t value = 0;
                for (uint32_t k = 0; k < m_nCellBytes; ++k)
                    value |= static_cast<uint32_t>(((at[k] >> shift) | (at[k + 1] << (8 - shift))) & 0xFF) << (8 * k);
                if ((value & m_nCellMask) >= palette)
                    return false;
            }
    }
    return true;
}

void cRLEMatrixData::SetBounds(float minX, float minZ, float maxX, float maxZ)
{
    m_fBounds[0] = minX;
    m_fBounds[1] = minZ;
    m_fBounds[2] = maxX;
    m_fBounds[3] = maxZ;
}

uint32_t cRLEMatrixData::GetData(uint32_t x, uint32_t y) const
{
    if (!m_pData || x >= m_Header[HDR_WIDTH] || y >= m_Header[HDR_HEIGHT])
        return 0;
    const uint32_t flags = m_Header[HDR_FLAGS];
    if (!(flags & FLAG_RUN_LENGTH)) {
        // With 5-bit cells, cell 3 of row 0 starts at bit 15: byte 1, shift 7. Its low bit is the
        // top bit of byte 1, the other four come from byte 2, and m_nCellMask drops the rest. at[k
        // + 1] can be the byte after the last cell, which Load's zero padding covers.
        const uint64_t bit = (static_cast<uint64_t>(m_Header[HDR_WIDTH]) * y + x) * m_nCellBits;
        const unsigned char* at = m_pCells + bit / 8;
        const unsigned shift = static_cast<unsigned>(bit % 8);
        uint32_t value = 0;
        for (uint32_t k = 0; k < m_nCellBytes; ++k)
            value |= static_cast<uint32_t>(((at[k] >> shift) | (at[k + 1] << (8 - shift))) & 0xFF) << (8 * k);
        value &= m_nCellMask;
        return m_bPalette ? m_pData[value] : value;
    }
    const uint32_t line = (flags & FLAG_COLUMNS) ? x : y;
    const uint32_t position = (flags & FLAG_COLUMNS) ? y : x;
    const uint32_t valueBytes = m_Header[HDR_VALUE_BYTES];
    const unsigned char* at = Bytes() + GetLe32(Bytes() + 4 * static_cast<size_t>(line));
    uint32_t start = 0;
    // No bounds are tested here: ValidLine has shown that the line's packets cover every position.
    // In 3 7 0 2 5 9, position 4 passes the run of three, then takes the second separate value, 9.
    for (;;) {
        if (at[0]) {
            if (position < start + at[0])
                return RunValue(at + 1) & m_nValueMask;
            start += at[0];
            at += 1 + valueBytes;
        } else {
            const uint32_t count = at[1];
            if (position < start + count)
                return RunValue(at + 2 + (position - start) * valueBytes) & m_nValueMask;
            start += count;
            at += 2 + count * valueBytes;
        }
    }
}

// With bounds from 0 to 100 and 50 columns a cell is 2 wide, so x = 7 gives 3.5 and column 3; x =
// 100 gives 50, outside, and answers 0.
uint32_t cRLEMatrixData::Get(float x, float z) const
{
    const uint32_t width = m_Header[HDR_WIDTH], height = m_Header[HDR_HEIGHT];
    if (!m_pData || width == 0 || height == 0)
        return 0;
    const float cellX = (m_fBounds[2] - m_fBounds[0]) / static_cast<float>(width);
    const float cellZ = (m_fBounds[3] - m_fBounds[1]) / static_cast<float>(height);
    // Bounds never set are all zero and stop here; the negated tests also catch NaN.
    if (!(cellX > 0.0f) || !(cellZ > 0.0f) || !std::isfinite(cellX) || !std::isfinite(cellZ))
        return 0;
    const float i = (x - m_fBounds[0]) / cellX;
    const float j = (z - m_fBounds[1]) / cellZ;
    // Truncated toward zero: a position less than one cell below the map still answers cell 0.
    if (!(i > -1.0f) || !(j > -1.0f) || !(i < static_cast<float>(width)) || !(j < static_cast<float>(height)))
        return 0;
    const uint32_t ci = static_cast<uint32_t>(static_cast<int64_t>(i));
    const uint32_t cj = static_cast<uint32_t>(static_cast<int64_t>(j));
    // A float cannot hold every width above 2^24 exactly, so the limits are tested again as
    // integers.
    if (ci >= width || cj >= height)
        return 0;
    return GetData(ci, cj);
}
