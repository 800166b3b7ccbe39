#pragma once
// A two-dimensional map of integer values, stored bit-packed (optionally
// through a palette) or as run-length coded lines, read from a block inside
// another file. The block is checked when it is loaded: a damaged one leaves
// the map empty, so lookups never leave the data.

#include <cstdint>

class cFile;

class cRLEMatrixData
{
public:
    enum eHeader
    {
        HDR_WIDTH = 1,
        HDR_HEIGHT = 2,
        HDR_VALUE_BITS = 3,
        HDR_VALUE_BYTES = 4,
        HDR_PALETTE_SIZE = 5,
        HDR_CELL_BITS = 6,
        HDR_DATA_SIZE = 7,
        HDR_FLAGS = 8,
        HEADER_WORDS = 12,
    };
    enum eFlags { FLAG_RUN_LENGTH = 1, FLAG_COLUMNS = 2, FLAG_PALETTE = 4 };

    cRLEMatrixData();
    virtual ~cRLEMatrixData();

    // Through the file manager; nothing happens when the file cannot be opened.
    void Load(const char* name);
    // One block from the file's position; a null file only frees the old contents.
    void Load(cFile* file);
    int Free();

    void SetBounds(float minX, float minZ, float maxX, float maxZ);
    // The value at a world position, 0 outside the map.
    uint32_t Get(float x, float z) const;
    // The value of cell (x, y); 0 outside the map.
    uint32_t GetData(uint32_t x, uint32_t y) const;

    uint32_t GetWidth() const { return m_Header[HDR_WIDTH]; }
    uint32_t GetHeight() const { return m_Header[HDR_HEIGHT]; }
    bool IsLoaded() const { return m_pData != nullptr; }

private:
    const unsigned char* Bytes() const { return reinterpret_cast<const unsigned char*>(m_pData); }
    uint32_t RunValue(const unsigned char* at) const;
    bool Validate() const;
    bool ValidLine(uint32_t offset, uint32_t length) const;

    uint32_t m_Header[HEADER_WORDS];
    uint32_t* m_pData;
    uint32_t m_nValueMask;
    const unsigned char* m_pCells;
    uint64_t m_nCellAreaBits;
    uint32_t m_nCellBits;
    uint32_t m_nCellBytes;
    uint32_t m_bPalette;
    uint32_t m_nCellMask;
    float m_fBounds[4];
};
