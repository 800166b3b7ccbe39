/*
 * Looks up a chunk's name, load flag and skip state in one table indexed by id, and converts
 * values between little-endian bytes and fields. The reader's basic reads ask Take for room before
 * they move the position, and the larger ones are built on them. Once Fail has stored a reason,
 * Take refuses, so later reads give zeros without moving and a caller can read a whole record
 * before testing Ok. Fits and Count vet a record count before anyone loops over it. The writer
 * builds its numbers from single bytes in the order the reader expects.
 */
#include "engine/world/bsp/BspChunk.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/io/LittleEndian.h"

namespace {

struct tChunkKind
{
    const char* m_pszName;
    uint32_t m_dwFlag;  // 0: always read
    bool m_bSkipped;
};

// The position in the table is the chunk id, so the rows must keep the order of eBspChunk; a row
// out of place would give a chunk another one's flag.
const tChunkKind kChunks[CHUNK_COUNT] = {
    { "CHUNK_PLANES", BSP_LOAD_WORLD, false },
    { "CHUNK_NODES", BSP_LOAD_WORLD, false },
    { "CHUNK_LEAFS", BSP_LOAD_WORLD, false },
    { "CHUNK_BRUSHES", BSP_LOAD_WORLD, false },
    { "CHUNK_PORTALS", BSP_LOAD_WORLD, false },
    { "CHUNK_SHADERS", BSP_LOAD_WORLD, false },
    { "CHUNK_LIGHT", BSP_LOAD_WORLD, false },
    { "CHUNK_ENTITIES", BSP_LOAD_ENTITIES, false },
    { "CHUNK_ORIGIN", BSP_LOAD_WORLD, false },
    { "CHUNK_EAX", BSP_LOAD_WORLD, false },
    { "CHUNK_BRUSH_MODELS", BSP_LOAD_MODELS, false },
    { "CHUNK_PATH", BSP_LOAD_PATH, false },
    { "CHUNK_INFO", 0, false },
    { "CHUNK_SKY", BSP_LOAD_WORLD, false },
    { "CHUNK_PATHEXTRA", BSP_LOAD_PATH, false },
    { "CHUNK_RAIN", BSP_LOAD_WORLD, false },
    { "CHUNK_EXTRA", 0, true },
    { "CHUNK_FOG", BSP_LOAD_WORLD, false },
    { "CHUNK_NEWPATHGRID", BSP_LOAD_PATH, false },
    { "CHUNK_ZONES", BSP_LOAD_WORLD, false },
    { "CHUNK_ENV", BSP_LOAD_WORLD, false },
    { "CHUNK_DRAWZONES", BSP_LOAD_WORLD, false },
    { "CHUNK_VIS_PACKED", BSP_LOAD_VIS, false },
    { "CHUNK_TEXVECS_INFO", BSP_LOAD_WORLD, false },
    { "CHUNK_FOG_INFO", BSP_LOAD_WORLD, false },
    { "CHUNK_BEZIER", BSP_LOAD_WORLD, false },
    { "CHUNK_TERRAIN_GRASS", BSP_LOAD_WORLD, false },
    { "CHUNK_DEBUG", 0, false },
    { "CHUNK_MODELS_VIS", BSP_LOAD_VIS, false },
    { "CHUNK_VIS", BSP_LOAD_VIS, false },
    { "CHUNK_INV_BRUSHES", BSP_LOAD_WORLD, false },
    { "CHUNK_MODELS", BSP_LOAD_MODELS, false },
    { "CHUNK_FOG_GROUPS", BSP_LOAD_WORLD, false },
    { "CHUNK_TER_VIS", BSP_LOAD_VIS, false },
    { "CHUNK_BUMPMAP", 0, true },
    { "CHUNK_VEG_MODELS", BSP_LOAD_MODELS, false },
    { "CHUNK_INV_MODELS", BSP_LOAD_WORLD, false },
    { "CHUNK_SURFS", BSP_LOAD_WORLD, false },
    { "CHUNK_OCCLUDERS", 0, true },
    { "CHUNK_SKY_INFO", BSP_LOAD_WORLD, false },
    { "CHUNK_COLORMAP_TERRAIN", BSP_LOAD_WORLD, false },
    { "CHUNK_BLEND_TERRAIN", BSP_LOAD_WORLD, false },
    { "CHUNK_DIRMAP", BSP_LOAD_WORLD, false },
    { "CHUNK_WATERREFLECTION", BSP_LOAD_WORLD, false },
};

bool Known(int32_t id)
{
    return id >= 0 && id < CHUNK_COUNT;
}

} // namespace

const char* BspChunkName(int32_t id)
{
    return Known(id) ? kChunks[id].m_pszName : nullptr;
}

uint32_t BspChunkLoadFlag(int32_t id)
{
    return Known(id) ? kChunks[id].m_dwFlag : 0;
}

// An unknown id counts as skipped, which matters because BspChunkLoadFlag gives 0 for it, the same
// as for a chunk that is always read.
bool BspChunkSkipped(int32_t id)
{
    return !Known(id) || kChunks[id].m_bSkipped;
}

// An empty reason is replaced, because Ok takes an empty m_Why to mean no failure.
bool cBspReader::Fail(const std::string& why)
{
    if (m_Why.empty())
        m_Why = why.empty() ? "refused" : why;
    return false;
}

// Checks for room but does not advance; the caller moves the position after its read. With 3 bytes
// left, a request for 4 fails as 1 byte early and consumes nothing.
bool cBspReader::Take(size_t n)
{
    if (!Ok())
        return false;
    if (n > Left())
        return Fail("the body ends " + std::to_string(n - Left()) + " bytes early at " + std::to_string(m_nPos));
    return true;
}

uint8_t cBspReader::U8()
{
    if (!Take(1))
        return 0;
    return m_pData[m_nPos++];
}

uint16_t cBspReader::U16()
{
    if (!Take(2))
        return 0;
    const uint16_t v = GetLe16(m_pData + m_nPos);
    m_nPos += 2;
    return v;
}

uint32_t cBspReader::U32()
{
    if (!Take(4))
        return 0;
    const uint32_t v = GetLe32(m_pData + m_nPos);
    m_nPos += 4;
    return v;
}

float cBspReader::AnyF32()
{
    const uint32_t bits = U32();
    float v;
    // Copying the bits avoids reading the integer through a float pointer, which the language
    // leaves undefined.
    memcpy(&v, &bits, sizeof v);
    return v;
}

float cBspReader::F32()
{
    const float v = AnyF32();
    // No level holds a NaN or an infinity: a word that reads as one is damage, which every
    // bound, distance and plane test it reached would pass on unseen.
    if (!std::isfinite(v)) {
        char text[96];
        // A value that is not finite means four bytes were really read, since a refused read gives
        // 0, so stepping back 4 finds where the float began.
        snprintf(text, sizeof text, "a float of %g at byte %zu of its body", double(v), m_nPos - 4);
        Fail(text);
        return 0.0f;
    }
    return v;
}

tVect3 cBspReader::Vec3()
{
    // Separate statements fix the order of the reads; as constructor arguments they could be
    // evaluated in any order and swap the components.
    const float x = F32();
    const float y = F32();
    const float z = F32();
    return tVect3(x, y, z);
}

tAABB cBspReader::Bounds()
{
    const tVect3 mins = Vec3();
    const tVect3 maxs = Vec3();
    return tAABB(mins, maxs);
}

// A read that does not fit copies no part of what is left: the whole destination becomes zeros.
void cBspReader::Bytes(void* dst, size_t n)
{
    if (!Take(n)) {
        memset(dst, 0, n);
        return;
    }
    memcpy(dst, m_pData + m_nPos, n);
    m_nPos += n;
}

void cBspReader::Text(char* dst, size_t n)
{
    Bytes(dst, n);
    // A length of 0 writes nothing, as there is no last byte to set.
    if (n)
        dst[n - 1] = '\0';
}

void cBspReader::Skip(size_t n)
{
    if (Take(n))
        m_nPos += n;
}

bool cBspReader::Fits(int64_t count, size_t recordSize, const char* what)
{
    if (!Ok())
        return false;
    // count * recordSize, compared without a product that could wrap.
    const uint64_t left = Left();
    if (count < 0)
        return Fail(std::string(what) + ": a count of " + std::to_string(count));
    // With 100 bytes left and records of 24, the division gives 4, so a count of 5 is refused. A
    // record size of 0 skips the test and with it a division by zero.
    if (recordSize && uint64_t(count) > left / recordSize)
        return Fail(std::string(what) + ": " + std::to_string(count) + " of " + std::to_string(recordSize)
                    + " bytes pass the " + std::to_string(left) + " bytes left");
    return true;
}

// The count's own four bytes are consumed before the check, so the records are measured against
// what follows them. On failure the count becomes 0, and a loop over it does nothing.
bool cBspReader::Count(int32_t& count, size_t recordSize, const char* what)
{
    count = I32();
    if (!Fits(count, recordSize, what)) {
        count = 0;
        return false;
    }
    return true;
}

// The low byte goes first: 0x1234 is written as 34 12.
void cBspWriter::U16(uint16_t v)
{
    U8(uint8_t(v));
    U8(uint8_t(v >> 8));
}

void cBspWriter::U32(uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        U8(uint8_t(v >> shift));
}

// Writes the bit pattern unchanged and without a check, so a NaN written here would make
// cBspReader::F32 fail on reading it back.
void cBspWriter::F32(float v)
{
    uint32_t bits;
    memcpy(&bits, &v, sizeof bits);
    U32(bits);
}

void cBspWriter::Vec3(const tVect3& v)
{
    F32(v.x);
    F32(v.y);
    F32(v.z);
}

// Minimum before maximum, the order in which cBspReader::Bounds reads them.
void cBspWriter::Bounds(const tAABB& b)
{
    Vec3(b.min);
    Vec3(b.max);
}
