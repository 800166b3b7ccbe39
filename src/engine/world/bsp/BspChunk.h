#pragma once
// The level file's framing and the codec its records go through.
//  - A level file is chunks to its end: an 8-byte header {i32 id, i32 size},
//    then size bytes of body. No magic, no file header.
//  - cBspReader reads one chunk body, little-endian, never past its end: a read
//    beyond it yields zeros and marks the reader failed with the reason.
//  - cBspWriter appends little-endian values to a byte string.
//  - Both offer the same members taking a field by reference, so that one
//    field list reads a record and writes it: the reader fills the field, the
//    writer writes it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/math/AABB.h"

enum eBspChunk : int32_t
{
    CHUNK_PLANES = 0,
    CHUNK_NODES = 1,
    CHUNK_LEAFS = 2,
    CHUNK_BRUSHES = 3,
    CHUNK_PORTALS = 4,
    CHUNK_SHADERS = 5,
    CHUNK_LIGHT = 6,
    CHUNK_ENTITIES = 7,
    CHUNK_ORIGIN = 8,
    CHUNK_EAX = 9,
    CHUNK_BRUSH_MODELS = 10,
    CHUNK_PATH = 11,
    CHUNK_INFO = 12,
    CHUNK_SKY = 13,
    CHUNK_PATHEXTRA = 14,
    CHUNK_RAIN = 15,
    CHUNK_EXTRA = 16,
    CHUNK_FOG = 17,
    CHUNK_NEWPATHGRID = 18,
    CHUNK_ZONES = 19,
    CHUNK_ENV = 20,
    CHUNK_DRAWZONES = 21,
    CHUNK_VIS_PACKED = 22,
    CHUNK_TEXVECS_INFO = 23,
    CHUNK_FOG_INFO = 24,
    CHUNK_BEZIER = 25,
    CHUNK_TERRAIN_GRASS = 26,
    CHUNK_DEBUG = 27,
    CHUNK_MODELS_VIS = 28,
    CHUNK_VIS = 29,
    CHUNK_INV_BRUSHES = 30,
    CHUNK_MODELS = 31,
    CHUNK_FOG_GROUPS = 32,
    CHUNK_TER_VIS = 33,
    CHUNK_BUMPMAP = 34,
    CHUNK_VEG_MODELS = 35,
    CHUNK_INV_MODELS = 36,
    CHUNK_SURFS = 37,
    CHUNK_OCCLUDERS = 38,
    CHUNK_SKY_INFO = 39,
    CHUNK_COLORMAP_TERRAIN = 40,
    CHUNK_BLEND_TERRAIN = 41,
    CHUNK_DIRMAP = 42,
    CHUNK_WATERREFLECTION = 43,
    CHUNK_COUNT = 44,
};

// Bits of the load flags of cBspTree::Load.
enum eBspLoadFlag : uint32_t
{
    BSP_LOAD_SHADERS = 0x1,   // passed on to the terrain, grass and rain loaders
    BSP_LOAD_LIGHTMAPS = 0x2,
    BSP_LOAD_VIS = 0x4,
    BSP_LOAD_WORLD = 0x8,
    BSP_LOAD_MODELS = 0x20,
    BSP_LOAD_ENTITIES = 0x40,
    BSP_LOAD_PATH = 0x80,
    BSP_LOAD_PORTALS = 0x100,
    BSP_LOAD_STATIC_MODELS = 0x200,
    BSP_LOAD_MAP = 0x2FF,     // what the map loader passes
};

constexpr size_t BSP_CHUNK_HEADER = 8;
// The writer pads every body to a multiple of this.
constexpr size_t BSP_CHUNK_ALIGN = 32;

// The chunk's name as the log prints it, or null for an id outside 0..43.
const char* BspChunkName(int32_t id);
// The load flag that must be set for the chunk to be read; 0 for a chunk always read.
uint32_t BspChunkLoadFlag(int32_t id);
// True for ids the loader never reads (CHUNK_EXTRA, CHUNK_BUMPMAP, CHUNK_OCCLUDERS) and unknown ones.
bool BspChunkSkipped(int32_t id);

class cBspReader
{
public:
    cBspReader(const uint8_t* data, size_t size) : m_pData(data), m_nSize(size) {}

    bool Ok() const { return m_Why.empty(); }
    // The first reason the reader failed, empty while it has not.
    const std::string& Why() const { return m_Why; }
    // Marks the reader failed; the first reason is kept. Always false.
    bool Fail(const std::string& why);

    size_t Pos() const { return m_nPos; }
    size_t Left() const { return m_nSize - m_nPos; }
    const uint8_t* Here() const { return m_pData + m_nPos; }

    uint8_t U8();
    uint16_t U16();
    int16_t I16() { return static_cast<int16_t>(U16()); }
    uint32_t U32();
    int32_t I32() { return static_cast<int32_t>(U32()); }
    // A NaN or an infinity fails the reader (and reads 0): no level holds one.
    float F32();
    // The bits as they stand, for a field whose own check names it.
    float AnyF32();
    tVect3 Vec3();
    tAABB Bounds();
    // Copies n bytes out; zeros past the end.
    void Bytes(void* dst, size_t n);
    // A fixed char array: the bytes, then a NUL in its last byte whatever the file held.
    void Text(char* dst, size_t n);
    void Skip(size_t n);

    // The same reads into a field.
    void U8(uint8_t& v) { v = U8(); }
    void I8(int8_t& v) { v = static_cast<int8_t>(U8()); }
    void U16(uint16_t& v) { v = U16(); }
    void I16(int16_t& v) { v = I16(); }
    void U32(uint32_t& v) { v = U32(); }
    void I32(int32_t& v) { v = I32(); }
    void F32(float& v) { v = F32(); }
    void Vec3(tVect3& v) { v = Vec3(); }
    void Bounds(tAABB& b) { b = Bounds(); }
    // Pointer slots of the file: skipped, and the record's pointers set to null.
    template <class... P>
    void Pointers(P*&... p)
    {
        Skip(4 * sizeof...(p));
        ((p = nullptr), ...);
    }

    // True when count records of recordSize bytes still fit in the body; fails otherwise.
    bool Fits(int64_t count, size_t recordSize, const char* what);
    // Reads an i32 count of records of recordSize bytes that must be 0 or more and fit.
    bool Count(int32_t& count, size_t recordSize, const char* what);

private:
    bool Take(size_t n);

    const uint8_t* m_pData;
    size_t m_nSize;
    size_t m_nPos = 0;
    std::string m_Why;
};

class cBspWriter
{
public:
    void U8(uint8_t v) { m_Bytes.push_back(static_cast<char>(v)); }
    void I8(int8_t v) { U8(static_cast<uint8_t>(v)); }
    void U16(uint16_t v);
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void U32(uint32_t v);
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v);
    void Vec3(const tVect3& v);
    void Bounds(const tAABB& b);
    void Bytes(const void* src, size_t n) { m_Bytes.append(static_cast<const char*>(src), n); }
    void Zero(size_t n) { m_Bytes.append(n, '\0'); }
    // A fixed char array, written whole.
    void Text(const char* src, size_t n) { Bytes(src, n); }
    // Pointer slots of the file: always 0.
    template <class... P>
    void Pointers(P* const&... p)
    {
        Zero(4 * sizeof...(p));
    }

    size_t Size() const { return m_Bytes.size(); }
    std::string& Bytes() { return m_Bytes; }

private:
    std::string m_Bytes;
};
