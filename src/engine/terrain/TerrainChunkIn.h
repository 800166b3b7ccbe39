#pragma once
// The terrain's reader of a chunk body, front to back; every run is checked
// against what is left of the file, so nothing is read past the chunk.
// Internal to the terrain.

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/io/File.h"
#include "engine/core/io/LittleEndian.h"

// Reads a chunk body front to back; every run is checked against what is left.
class cTerrainChunkIn
{
public:
    explicit cTerrainChunkIn(cFile* file) : m_pFile(file) {}

    int64_t Left() const
    {
        const int64_t left = m_pFile->GetSize() - m_pFile->Tell();
        return left > 0 ? left : 0;
    }
    // count items of size bytes fit in what is left (no product is formed).
    bool Fits(int64_t count, int64_t size) const { return count >= 0 && (count == 0 || count <= Left() / size); }
    bool Bytes(void* dst, int64_t count)
    {
        return count == 0 || (count > 0 && m_pFile->Read(dst, count) == count);
    }
    bool U32(uint32_t& v)
    {
        unsigned char b[4];
        if (!Bytes(b, 4))
            return false;
        v = GetLe32(b);
        return true;
    }
    bool I32(int32_t& v)
    {
        uint32_t u = 0;
        const bool ok = U32(u);
        v = int32_t(u);
        return ok;
    }
    bool F32(float& v)
    {
        uint32_t u = 0;
        const bool ok = U32(u);
        memcpy(&v, &u, 4);
        return ok;
    }
    bool U16s(uint16_t* dst, int64_t count)
    {
        std::vector<unsigned char> raw(size_t(count) * 2);
        if (!Bytes(raw.data(), int64_t(raw.size())))
            return false;
        for (int64_t i = 0; i < count; ++i)
            dst[i] = GetLe16(&raw[size_t(i) * 2]);
        return true;
    }
    bool U32s(uint32_t* dst, int64_t count)
    {
        std::vector<unsigned char> raw(size_t(count) * 4);
        if (!Bytes(raw.data(), int64_t(raw.size())))
            return false;
        for (int64_t i = 0; i < count; ++i)
            dst[i] = GetLe32(&raw[size_t(i) * 4]);
        return true;
    }

private:
    cFile* m_pFile;
};
