#pragma once
// The growable bit stream of messages, saves, profiles and codes. Stream bit k is
// bit (k mod 8) of byte k / 8; a value of n bits is written from its bit 0 up,
// multi-byte values low byte first, so byte-aligned whole bytes are a plain copy.
// Refused writes and reads set the error flag and change nothing; the flag stays
// until SetBuf or Close.

#include <cstdint>

#include "engine/core/io/Stream.h"
#include "engine/core/math/Vector.h"

class cByteStream : public cStream
{
public:
    // A grow step of 0 or less becomes 1024; an initial size above 0 allocates at once.
    explicit cByteStream(int growStep = 0, int initialSize = 0);
    ~cByteStream() override;

    cByteStream(const cByteStream&) = delete;
    cByteStream& operator=(const cByteStream&) = delete;

    int InternalRead(int size, void* destination) override;
    int InternalWrite(int size, const void* source) override;
    // Releases an owned buffer and empties the stream; the grow step stays valid.
    void Close() override;
    void SetMaxSize(int bytes) override;
    // In bytes, a partly used byte counted whole.
    int GetPos() override { return static_cast<int>((static_cast<uint64_t>(m_nBitPos) + 7) / 8); }
    int Seek(int bytes) override;
    int GetSize() override { return static_cast<int>((static_cast<uint64_t>(m_nBitEnd) + 7) / 8); }
    int GetBitSize() override { return static_cast<int>(m_nBitEnd); }
    // The position in bits, for appending at the end and coming back to where a reader was.
    int GetBitPos() const { return static_cast<int>(m_nBitPos); }
    void SetBitPos(int bit) { m_nBitPos = bit > 0 ? static_cast<uint32_t>(bit) : 0; }
    // 1 when no whole byte is left before the data end, also when the position lies beyond it.
    int Eos() override { return static_cast<int64_t>(m_nBitEnd) - static_cast<int64_t>(m_nBitPos) < 8 ? 1 : 0; }
    void Rewind() override { Seek(0); }
    void Empty() override { m_nBitPos = 0; m_nBitEnd = 0; }
    uint8_t* GetBuffer() override { return m_pBuffer; }
    // Reads the caller's buffer in place, without owning it; writing past its size
    // moves the data into a buffer of the stream's own. A negative used means the size.
    void SetBuf(void* buffer, int size, int used) override;

    // Makes room for the bytes, in whole grow steps. Answers 1, 0 when refused.
    int GrowStream(int bytes);
    uint8_t* GetBytePtr() { return m_pBuffer ? m_pBuffer + GetPos() : nullptr; }
    int GetReadByteSize() { return static_cast<int>(m_nCapacity) - GetPos(); }
    int GetError() const { return m_bError; }

    void WriteBits(int count, const void* source);
    void ReadBits(int count, void* destination);
    // Writes one bit, 1 for a non-zero value; answers the value given.
    int WriteFlag(int value);
    // The bit at an absolute index, without moving position or end; an index at or
    // past the capacity is ignored (and tests 0).
    void SetBit(int bit, int value);
    int TestBit(int bit) const;

    // The low count bits (1 to 32) of the value; the reader answers 0 when refused.
    void WriteBitInt(uint32_t value, int count);
    uint32_t ReadBitInt(int count);
    // A fraction 0 to 1 in count bits.
    void WriteBitFloat(float value, int count);
    float ReadBitFloat(int count);
    // A value -1 to 1 in count bits.
    void WriteBitSignedFloat(float value, int count);
    float ReadBitSignedFloat(int count);
    // A sign bit, then the magnitude in count - 1 bits.
    void WriteBitSignedInt(int value, int count);
    int ReadBitSignedInt(int count);

    void ClearCompression();
    void SetCompressionPoint(const tVect3* point);
    // Offsets from the compression point in steps of precision world units: a 2-bit
    // code, then 16, 18 or 20 bits a component, or (code 3) the position's own floats.
    void WritePosition(const tVect3* position, float precision);
    void ReadPosition(tVect3* out, float precision);
    void WritePosition(const float* value, int axis, float precision);
    void ReadPosition(float* out, int axis, float precision);

    // An angle in degrees in 12 bits; read back between -180 and 180.
    void WriteAngle(const float* angle);
    void ReadAngle(float* out);
    void WriteAngle(const tVect3* angles);
    void ReadAngle(tVect3* out);

    // 7 bits a byte, low group first, the top bit set on every byte but the last (1 to 5 bytes).
    void WritePackedDWord(uint32_t value);
    uint32_t ReadPackedDWord();

private:
    static constexpr int DEFAULT_GROW_STEP = 1024;

    // The bit copies behind every writer and reader; false when refused.
    bool PutBits(uint64_t count, const void* source);
    bool GetBits(uint64_t count, void* destination);
    // The maximum size refuses a write that would move an end that has reached it.
    bool MaxRefuses(uint64_t end) const;
    // A stream byte at or beyond the data end (or the capacity) reads as 0.
    uint8_t DataByte(uint64_t index) const;
    void ReleaseBuffer();

    uint8_t* m_pBuffer;
    uint32_t m_nBitPos;
    uint32_t m_nCapacity;         // bytes
    int32_t m_bError;
    uint32_t m_nCapacityBits;     // the limit of reads
    uint32_t m_nGrowLimitBits;    // a write past it first asks the buffer to grow
    int32_t m_bCompression;
    tVect3 m_vCompressionPoint;
    int32_t m_nGrowStep;          // bytes
    uint32_t m_nBitEnd;           // the data size
    int32_t m_bOwnBuffer;
    int32_t m_nMaxBits;           // -1 for none
};
