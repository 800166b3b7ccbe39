#pragma once
// Checked byte runs and little-endian words on a stream, for saves. A stream's
// own read and write answers are not trusted: a run counts only when the
// position moved by all of its bytes.

#include <cstdint>

#include "engine/core/io/Stream.h"

// Bytes the stream still holds for reading.
inline int64_t StreamBytesLeft(cStream* stream)
{
    const int64_t left = static_cast<int64_t>(stream->GetSize()) - stream->GetPos();
    return left > 0 ? left : 0;
}

inline bool StreamRead(cStream* stream, void* destination, int size)
{
    if (size <= 0)
        return true;
    if (StreamBytesLeft(stream) < size)
        return false;
    const int before = stream->GetPos();
    return stream->InternalRead(size, destination) && stream->GetPos() - before == size;
}

inline bool StreamWrite(cStream* stream, const void* source, int size)
{
    if (size <= 0)
        return true;
    const int before = stream->GetPos();
    return stream->InternalWrite(size, source) && stream->GetPos() - before == size;
}

inline bool StreamReadI32(cStream* stream, int32_t& value)
{
    uint8_t b[4];
    if (!StreamRead(stream, b, 4))
        return false;
    value = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    return true;
}

inline bool StreamWriteI32(cStream* stream, int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    const uint8_t b[4] = { uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24) };
    return StreamWrite(stream, b, 4);
}

// A run of words; false at the first one that falls short.
inline bool StreamReadI32s(cStream* stream, int32_t* words, int32_t count)
{
    for (int32_t i = 0; i < count; i++)
        if (!StreamReadI32(stream, words[i]))
            return false;
    return true;
}

inline bool StreamWriteI32s(cStream* stream, const int32_t* words, int32_t count)
{
    for (int32_t i = 0; i < count; i++)
        if (!StreamWriteI32(stream, words[i]))
            return false;
    return true;
}
