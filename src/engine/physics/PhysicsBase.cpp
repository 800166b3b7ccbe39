/*
 * Writes and reads an object's id, tag and flags as three little-endian words, in the same order
 * both ways.
 */
#include "engine/physics/PhysicsBase.h"

#include "engine/core/io/LittleEndian.h"
#include "engine/core/io/StreamIO.h"

namespace {

void PutWord(cStream* stream, uint32_t value)
{
    // Lowest byte first whatever the host's order: 0x11223344 goes out as 44 33 22 11.
    const unsigned char b[4] = { uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24) };
    stream->InternalWrite(4, b);
}

// A word the stream does not hold whole leaves the preset: every bit set, -1.
uint32_t GetWord(cStream* stream)
{
    unsigned char b[4] = { 0xFF, 0xFF, 0xFF, 0xFF };
    if (!StreamRead(stream, b, 4))
        return 0xFFFFFFFFu;
    return GetLe32(b);
}

} // namespace

int cPhysicsBase::Save(cStream* stream)
{
    PutWord(stream, static_cast<uint32_t>(m_nId));
    PutWord(stream, static_cast<uint32_t>(m_nTag));
    PutWord(stream, m_dwFlags);
    return SAVE_BYTES;
}

int cPhysicsBase::Load(cStream* stream)
{
    m_nId = static_cast<int32_t>(GetWord(stream));
    m_nTag = static_cast<int32_t>(GetWord(stream));
    // On a short stream the flags become all ones, so every flag reads as set.
    m_dwFlags = GetWord(stream);
    return SAVE_BYTES;
}
