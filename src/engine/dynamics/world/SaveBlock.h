#pragma once
// The flat little-endian blocks the rigid world's bodies and joints save: 4-byte
// fields, written one by one. A field the stream cannot supply whole leaves its
// target as it was, so that a short stream keeps the presets.

#include <cstdint>

class cStream;

namespace physblock {

void PutWord(cStream* stream, uint32_t value);
void PutFloats(cStream* stream, const float* values, int count);
inline void PutFloat(cStream* stream, float value) { PutFloats(stream, &value, 1); }

// The word read, or the preset.
uint32_t GetWord(cStream* stream, uint32_t preset);
void GetFloats(cStream* stream, float* values, int count);
inline float GetFloat(cStream* stream, float preset)
{
    GetFloats(stream, &preset, 1);
    return preset;
}

} // namespace physblock
