/*
 * Packs values into a growable buffer at a bit position and reads them back. The integer, float,
 * position, angle and packed-number writers and readers end in PutBits or GetBits, which check the
 * limits, move the shared position and set the error flag; WriteFlag and the sign bit in
 * ReadBitSignedInt reach the buffer directly. Values carry no type or name, so a reader must make
 * the matching calls in the same order, with the same bit counts, precision and compression point.
 * A write may replace the buffer, so a pointer into it must be fetched again afterwards.
 */
#include "engine/core/io/ByteStream.h"

#include <cmath>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"

namespace
{
// Bit positions are 32-bit: a stream holds at most this many bytes.
constexpr uint32_t MAX_BYTES = 0x1FFFFFFF;

// Code 0 to 2 of a compressed position: bits a component, and the offset (in steps) it must stay below.
constexpr int POSITION_BITS[3] = { 16, 18, 20 };
// One bit of each width is the sign, which leaves 15, 17 and 19 bits for the magnitude: 2^15, 2^17
// and 2^19 steps.
constexpr float POSITION_LIMIT[3] = { 32768.0f, 131072.0f, 524288.0f };

// The shortest code whose offset holds steps; 3, a raw float, when none does.
int PositionCode(float steps)
{
    for (int c = 0; c < 3; ++c)
        if (steps < POSITION_LIMIT[c])
            return c;
    // A NaN fails each comparison above and so ends here too, to be sent as a raw float.
    return 3;
}

// Limits the upper end only; callers turn away a count of 0 or less themselves.
int ClampCount(int count) { return count > 32 ? 32 : count; }

// A count of 32 is handled apart because shifting a 32-bit value by 32 is undefined.
float MaxOfBits(int count) { return count >= 32 ? 4294967295.0f : static_cast<float>((1u << count) - 1); }

// Truncation toward zero, kept defined for every float: the low 32 bits of the
// integer part, 0 for NaN, saturated far out of range.
uint32_t TruncateBits(float value)
{
    if (std::isnan(value))
        return 0;
    // 9.2e18 lies just under 2^63, from where the cast to int64_t would be undefined.
    if (value >= 9.2e18f)
        return static_cast<uint32_t>(INT64_MAX);
    if (value <= -9.2e18f)
        return static_cast<uint32_t>(INT64_MIN);
    // Going through int64_t makes negative values wrap: -1.5 becomes -1, then 0xFFFFFFFF.
    return static_cast<uint32_t>(static_cast<int64_t>(value));
}

void PutLE32(uint8_t* bytes, uint32_t value)
{
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
    bytes[2] = static_cast<uint8_t>(value >> 16);
    bytes[3] = static_cast<uint8_t>(value >> 24);
}

uint32_t GetLE32(const uint8_t* bytes)
{
    // The top byte is cast first because it would otherwise promote to int, where 0x80 or more
    // shifted by 24 does not fit.
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float BitsFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
} // namespace

// The grow step is forced above 0 because GrowStream divides by it. An initial size adds capacity,
// not data: the end stays 0.
cByteStream::cByteStream(int growStep, int initialSize)
    : m_pBuffer(nullptr), m_nBitPos(0), m_nCapacity(0), m_bError(0), m_nCapacityBits(0), m_nGrowLimitBits(0),
      m_bCompression(1), m_vCompressionPoint(0.0f, 0.0f, 0.0f), m_nGrowStep(growStep > 0 ? growStep : DEFAULT_GROW_STEP),
      m_nBitEnd(0), m_bOwnBuffer(0), m_nMaxBits(-1)
{
    guard(cByteStream::cByteStream);
    if (initialSize > 0)
        GrowStream(initialSize);
    unguard;
}

cByteStream::~cByteStream()
{
    ReleaseBuffer();
}

// Frees only a buffer that GrowStream allocated; one handed to SetBuf remains its caller's.
// Capacity, limits and end are left as they were, so Close and SetBuf set them themselves.
void cByteStream::ReleaseBuffer()
{
    if (m_bOwnBuffer && m_pBuffer)
        cDebugSystem::SafeFree(m_pBuffer);
    m_pBuffer = nullptr;
    m_bOwnBuffer = 0;
}

// The maximum size and the compression point are not reset here either.
void cByteStream::Close()
{
    guard(cByteStream::Close);
    m_nBitPos = 0;
    m_nCapacity = 0;
    m_nCapacityBits = 0;
    m_nGrowLimitBits = 0;
    m_nBitEnd = 0;
    m_bError = 0;
    // The grow step stays: a closed stream that is written again grows as before.
    ReleaseBuffer();
    unguard;
}

// The whole size counts as data at once, so GetSize answers size even when used is smaller; used
// only sets where writes start to ask GrowStream for room. An owned buffer is released first, so
// the argument must not point into it.
void cByteStream::SetBuf(void* buffer, int size, int used)
{
    guard(cByteStream::SetBuf);
    ReleaseBuffer();
    if (!buffer || size < 0)
        size = 0;
    if (static_cast<uint32_t>(size) > MAX_BYTES)
        size = MAX_BYTES;
    // The grow limit never lies past the caller's buffer.
    if (used < 0 || used > size)
        used = size;
    m_pBuffer = static_cast<uint8_t*>(buffer);
    m_nBitPos = 0;
    m_nCapacity = static_cast<uint32_t>(size);
    m_nCapacityBits = m_nCapacity * 8;
    m_nBitEnd = m_nCapacityBits;
    m_nGrowLimitBits = static_cast<uint32_t>(used) * 8;
    m_bError = 0;
    unguard;
}

// Takes the total wanted, not an addition: with a step of 1024, a request for 1025 bytes gives a
// capacity of 2048. The fields change only once the allocation has succeeded, so a refusal leaves
// capacity and limits as they were.
int cByteStream::GrowStream(int bytes)
{
    guard(cByteStream::GrowStream);
    // A request within the capacity succeeds without moving the grow limit, so PutBits may ask
    // again on its next write.
    if (bytes <= 0 || static_cast<uint32_t>(bytes) <= m_nCapacity)
        return 1;
    if (static_cast<uint32_t>(bytes) > MAX_BYTES)
        return 0;
    const uint64_t step = static_cast<uint64_t>(m_nGrowStep);
    uint64_t capacity = (static_cast<uint64_t>(bytes) + step - 1) / step * step;
    if (capacity > MAX_BYTES)
        capacity = MAX_BYTES;
    uint8_t* buffer;
    if (m_bOwnBuffer && m_pBuffer) {
        buffer = static_cast<uint8_t*>(cDebugSystem::SafeRealloc(capacity, m_pBuffer));
    } else {
        // A caller's buffer is copied, not reallocated. From here on writes go to the copy and no
        // longer reach the caller's memory.
        buffer = static_cast<uint8_t*>(cDebugSystem::SafeMalloc(capacity));
        if (buffer && m_pBuffer && m_nCapacity)
            std::memcpy(buffer, m_pBuffer, m_nCapacity);
    }
    if (!buffer)
        return 0;
    // New bytes start cleared so that a buffer's contents never depend on the heap.
    std::memset(buffer + m_nCapacity, 0, capacity - m_nCapacity);
    m_pBuffer = buffer;
    m_bOwnBuffer = 1;
    m_nCapacity = static_cast<uint32_t>(capacity);
    m_nCapacityBits = m_nCapacity * 8;
    m_nGrowLimitBits = m_nCapacityBits;
    return 1;
    unguard;
}

void cByteStream::SetMaxSize(int bytes)
{
    // Kept in bits in a signed 32-bit word; 0 or less means no maximum.
    constexpr int LARGEST = INT32_MAX / 8;
    m_nMaxBits = bytes <= 0 ? -1 : (bytes > LARGEST ? LARGEST : bytes) * 8;
}

// The position may land past the data end or even the capacity. A write there grows the buffer,
// while a read past the capacity is refused.
int cByteStream::Seek(int bytes)
{
    if (bytes < 0)
        bytes = 0;
    if (static_cast<uint32_t>(bytes) > MAX_BYTES)
        bytes = MAX_BYTES;
    m_nBitPos = static_cast<uint32_t>(bytes) * 8;
    return 1;
}

// A single write may still cross the maximum: with a maximum of 80 bits and the end at 79, a
// 32-bit write passes and moves the end to 111. After that, only writes that stay within the
// existing data are accepted.
bool cByteStream::MaxRefuses(uint64_t end) const
{
    return end > m_nBitEnd && m_nMaxBits > 0 && m_nBitEnd >= static_cast<uint32_t>(m_nMaxBits);
}

// A last byte that is used only in part comes back whole, including the bits above the end.
uint8_t cByteStream::DataByte(uint64_t index) const
{
    return index * 8 < m_nBitEnd && index < m_nCapacity ? m_pBuffer[index] : 0;
}

// Overwriting in mid-stream also clears the rest of the last byte touched, unless the write ends
// on a byte boundary. To change a single bit among existing data, use SetBit or WriteFlag.
bool cByteStream::PutBits(uint64_t count, const void* source)
{
    guard(cByteStream::PutBits);
    if (count == 0)
        return true;
    // The sum is 64-bit, so a position near the top of its 32-bit range cannot wrap around and
    // slip under the limits.
    const uint64_t end = m_nBitPos + count;
    if (MaxRefuses(end) || (end + 7) / 8 > MAX_BYTES) {
        m_bError = 1;
        return false;
    }
    if (end > m_nGrowLimitBits && !GrowStream(static_cast<int>((end + 7) / 8))) {
        m_bError = 1;
        return false;
    }
    const uint8_t* src = static_cast<const uint8_t*>(source);
    // Taken only after the growth, which may have moved the buffer.
    uint8_t* dst = m_pBuffer + m_nBitPos / 8;
    const unsigned shift = m_nBitPos & 7;
    const uint64_t whole = count / 8;
    const unsigned rest = static_cast<unsigned>(count & 7);
    const unsigned restMask = (1u << rest) - 1;
    if (shift == 0) {
        std::memcpy(dst, src, whole);
        // The bits above the last written bit are cleared.
        if (rest)
            dst[whole] = src[whole] & restMask;
    } else {
        // The bits below the position keep their value; the bits above the last
        // written bit are cleared.
        unsigned acc = dst[0] & ((1u << shift) - 1);
        // The low byte of acc is stored and the spill carried on. Writing 10 bits at position 3
        // puts 5 bits of src[0] above the 3 kept ones, carries its other 3 into the next byte and
        // adds the last 2 above them, ending at position 13.
        for (uint64_t i = 0; i < whole; ++i) {
            acc |= static_cast<unsigned>(src[i]) << shift;
            *dst++ = static_cast<uint8_t>(acc);
            acc >>= 8;
        }
        if (rest)
            acc |= static_cast<unsigned>(src[whole] & restMask) << shift;
        const unsigned pending = shift + rest;
        *dst++ = static_cast<uint8_t>(acc);
        // With 8 bits or fewer pending, the next byte has no part in this write and may lie past
        // the buffer.
        if (pending > 8)
            *dst = static_cast<uint8_t>(acc >> 8);
    }
    m_nBitPos = static_cast<uint32_t>(end);
    if (m_nBitPos > m_nBitEnd)
        m_nBitEnd = m_nBitPos;
    return true;
    unguard;
}

// The limit is the capacity, not the data end: bytes between the two read as 0 without an error.
// The destination must hold (count + 7) / 8 bytes, and in the last one the bits above count are
// not cleared, which is why ReadBitInt masks its result.
bool cByteStream::GetBits(uint64_t count, void* destination)
{
    guard(cByteStream::GetBits);
    if (count == 0)
        return true;
    const uint64_t end = m_nBitPos + count;
    if (end > m_nCapacityBits) {
        m_bError = 1;
        return false;
    }
    uint8_t* dst = static_cast<uint8_t*>(destination);
    const uint64_t first = m_nBitPos / 8;
    const unsigned shift = m_nBitPos & 7;
    const uint64_t bytes = (count + 7) / 8;
    const uint64_t dataBytes = (static_cast<uint64_t>(m_nBitEnd) + 7) / 8;
    if (shift == 0 && first + bytes <= dataBytes) {
        std::memcpy(dst, m_pBuffer + first, bytes);
    } else if (shift == 0) {
        for (uint64_t k = 0; k < bytes; ++k)
            dst[k] = DataByte(first + k);
    } else {
        unsigned low = DataByte(first);
        for (uint64_t k = 0; k < bytes; ++k) {
            // For the last byte this index can lie past the buffer; DataByte answers 0 there.
            const unsigned high = DataByte(first + k + 1);
            dst[k] = static_cast<uint8_t>((low >> shift) | (high << (8 - shift)));
            low = high;
        }
    }
    m_nBitPos = static_cast<uint32_t>(end);
    return true;
    unguard;
}

// Answers 1 even when PutBits refuses, so only GetError shows a failure.
int cByteStream::InternalWrite(int size, const void* source)
{
    if (size > 0)
        PutBits(static_cast<uint64_t>(size) * 8, source);
    return 1;
}

// A refused read leaves the destination untouched, so the position readers clear their bytes
// beforehand.
int cByteStream::InternalRead(int size, void* destination)
{
    if (size > 0)
        GetBits(static_cast<uint64_t>(size) * 8, destination);
    return 1;
}

void cByteStream::WriteBits(int count, const void* source)
{
    if (count > 0)
        PutBits(static_cast<uint64_t>(count), source);
}

void cByteStream::ReadBits(int count, void* destination)
{
    if (count > 0)
        GetBits(static_cast<uint64_t>(count), destination);
}

// Changes its own bit in place, so the later bits of that byte keep their values. The given value
// comes back even when the write is refused.
int cByteStream::WriteFlag(int value)
{
    guard(cByteStream::WriteFlag);
    const uint64_t end = static_cast<uint64_t>(m_nBitPos) + 1;
    if (MaxRefuses(end) || (end + 7) / 8 > MAX_BYTES) {
        m_bError = 1;
        return value;
    }
    if (end > m_nGrowLimitBits) {
        // One grow step beyond the capacity, and never less than the bit needs.
        uint64_t bytes = static_cast<uint64_t>(m_nCapacity) + static_cast<uint64_t>(m_nGrowStep);
        if (bytes < (end + 7) / 8)
            bytes = (end + 7) / 8;
        if (bytes > MAX_BYTES)
            bytes = MAX_BYTES;
        if (!GrowStream(static_cast<int>(bytes))) {
            m_bError = 1;
            return value;
        }
    }
    uint8_t& byte = m_pBuffer[m_nBitPos / 8];
    const uint8_t mask = static_cast<uint8_t>(1u << (m_nBitPos & 7));
    byte = value ? (byte | mask) : (byte & ~mask);
    ++m_nBitPos;
    if (m_nBitPos > m_nBitEnd)
        m_nBitEnd = m_nBitPos;
    return value;
    unguard;
}

void cByteStream::SetBit(int bit, int value)
{
    if (bit < 0 || static_cast<uint32_t>(bit) >= m_nCapacityBits)
        return;
    const uint8_t mask = static_cast<uint8_t>(1u << (bit & 7));
    if (value)
        m_pBuffer[bit / 8] |= mask;
    else
        m_pBuffer[bit / 8] &= static_cast<uint8_t>(~mask);
}

int cByteStream::TestBit(int bit) const
{
    if (bit < 0 || static_cast<uint32_t>(bit) >= m_nCapacityBits)
        return 0;
    return (m_pBuffer[bit / 8] >> (bit & 7)) & 1;
}

// Bits above count are dropped: 300 in 8 bits is stored as 44.
void cByteStream::WriteBitInt(uint32_t value, int count)
{
    count = ClampCount(count);
    if (count <= 0)
        return;
    uint8_t bytes[4];
    PutLE32(bytes, value);
    PutBits(static_cast<uint64_t>(count), bytes);
}

uint32_t cByteStream::ReadBitInt(int count)
{
    count = ClampCount(count);
    if (count <= 0)
        return 0;
    // Cleared because a count of 24 or less fills only some of the four bytes.
    uint8_t bytes[4] = {};
    if (!GetBits(static_cast<uint64_t>(count), bytes))
        return 0;
    const uint32_t value = GetLE32(bytes);
    return count == 32 ? value : value & ((1u << count) - 1);
}

// The scaled value is truncated: 0.5 in 8 bits gives 127.5, is stored as 127 and reads back as
// about 0.498. Nothing clamps the input, so 2.0 gives 510 and wraps to 254.
void cByteStream::WriteBitFloat(float value, int count)
{
    count = ClampCount(count);
    if (count <= 0)
        return;
    WriteBitInt(TruncateBits(value * MaxOfBits(count)), count);
}

float cByteStream::ReadBitFloat(int count)
{
    count = ClampCount(count);
    if (count <= 0)
        return 0.0f;
    return static_cast<float>(ReadBitInt(count)) / MaxOfBits(count);
}

// Maps -1 to 1 onto 0 to 1 before scaling. In 8 bits, 0 is stored as 127 and reads back as about
// -0.004.
void cByteStream::WriteBitSignedFloat(float value, int count)
{
    count = ClampCount(count);
    if (count <= 0)
        return;
    WriteBitInt(TruncateBits((value + 1.0f) * 0.5f * MaxOfBits(count)), count);
}

float cByteStream::ReadBitSignedFloat(int count)
{
    count = ClampCount(count);
    if (count <= 0)
        return 0.0f;
    return 2.0f * static_cast<float>(ReadBitInt(count)) / MaxOfBits(count) - 1.0f;
}

// -5 in 4 bits is a set sign bit, then 5 in 3 bits. A magnitude too large for its bits loses the
// top ones: 9 in 4 bits reads back as 1.
void cByteStream::WriteBitSignedInt(int value, int count)
{
    count = ClampCount(count);
    if (count <= 0)
        return;
    WriteFlag(value < 0);
    // Negated as unsigned because -value would overflow for the lowest int.
    const uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    if (count > 1)
        WriteBitInt(magnitude, count - 1);
}

int cByteStream::ReadBitSignedInt(int count)
{
    count = ClampCount(count);
    if (count <= 0)
        return 0;
    // The sign bit comes straight from the buffer, within the capacity.
    int negative = 0;
    if (m_nBitPos >= m_nCapacityBits) {
        m_bError = 1;
    } else {
        negative = TestBit(static_cast<int>(m_nBitPos));
        ++m_nBitPos;
    }
    // A count of 1 carries the sign alone and reads as 0.
    const uint32_t magnitude = count > 1 ? ReadBitInt(count - 1) : 0;
    return negative ? -static_cast<int>(magnitude) : static_cast<int>(magnitude);
}

void cByteStream::ClearCompression()
{
    m_vCompressionPoint = g_vZero;
    m_bCompression = 1;
}

void cByteStream::SetCompressionPoint(const tVect3* point)
{
    m_vCompressionPoint = *point;
    m_bCompression = 1;
}

// The length of the whole offset picks one code for all three components. With a precision of
// 0.125, an offset of (5000, 0, 0) is 40000 steps, so code 1 is used and the position takes 2 + 3
// * 18 = 56 bits; code 3 takes 98.
void cByteStream::WritePosition(const tVect3* position, float precision)
{
    guard(cByteStream::WritePosition);
    const float scale = 1.0f / precision;
    tVect3 offset;
    VecSub(&offset, position, &m_vCompressionPoint);
    const float steps = FAbs(VecLength(&offset) * scale);
    const int code = PositionCode(steps);
    WriteBitInt(static_cast<uint32_t>(code), 2);
    if (code == 3) {
        for (int axis = 0; axis < 3; ++axis) {
            uint8_t bytes[4];
            PutLE32(bytes, FloatBits((*position)[axis]));
            InternalWrite(4, bytes);
        }
        return;
    }
    // No component is longer than the offset, so each fits the magnitude bits.
    for (int axis = 0; axis < 3; ++axis)
        WriteBitSignedInt(static_cast<int>(offset[axis] * scale), POSITION_BITS[code]);
    unguard;
}

// Steps were truncated toward zero when written, so a decoded component can lie up to about one
// step nearer the compression point than the original. Code 3 ignores both the point and the
// precision.
void cByteStream::ReadPosition(tVect3* out, float precision)
{
    guard(cByteStream::ReadPosition);
    const uint32_t code = ReadBitInt(2);
    if (code == 3) {
        for (int axis = 0; axis < 3; ++axis) {
            uint8_t bytes[4] = {};
            InternalRead(4, bytes);
            (*out)[axis] = BitsFloat(GetLE32(bytes));
        }
        return;
    }
    for (int axis = 0; axis < 3; ++axis)
        (*out)[axis] = static_cast<float>(ReadBitSignedInt(POSITION_BITS[code])) * precision + m_vCompressionPoint[axis];
    unguard;
}

// Each call writes a code of its own, so three of these do not match one read of a whole vector.
void cByteStream::WritePosition(const float* value, int axis, float precision)
{
    guard(cByteStream::WritePosition);
    const float scale = 1.0f / precision;
    const float offset = *value - m_vCompressionPoint[axis];
    const float steps = FAbs(offset * scale);
    const int code = PositionCode(steps);
    WriteBitInt(static_cast<uint32_t>(code), 2);
    if (code == 3) {
        uint8_t bytes[4];
        PutLE32(bytes, FloatBits(*value));
        InternalWrite(4, bytes);
        return;
    }
    WriteBitSignedInt(static_cast<int>(offset * scale), POSITION_BITS[code]);
    unguard;
}

void cByteStream::ReadPosition(float* out, int axis, float precision)
{
    guard(cByteStream::ReadPosition);
    const uint32_t code = ReadBitInt(2);
    if (code == 3) {
        uint8_t bytes[4] = {};
        InternalRead(4, bytes);
        *out = BitsFloat(GetLE32(bytes));
        return;
    }
    *out = static_cast<float>(ReadBitSignedInt(POSITION_BITS[code])) * precision + m_vCompressionPoint[axis];
    unguard;
}

void cByteStream::WriteAngle(const float* angle)
{
    // The low 13 bits of the step count wrap a negative angle into 0 to 8191.
    const uint32_t steps = TruncateBits(*angle * (8191.0f / 360.0f)) & 0x1FFF;
    // For -90 the step count is -2047, which wraps to 6145 and is stored as 3072; ReadAngle gets
    // about 270.07 from it and answers about -89.93.
    WriteBitFloat(static_cast<float>(steps) / 8191.0f, 12);
}

void cByteStream::ReadAngle(float* out)
{
    float angle = ReadBitFloat(12) * 360.0f;
    if (angle > 180.0f)
        angle -= 360.0f;
    *out = angle;
}

void cByteStream::WriteAngle(const tVect3* angles)
{
    WriteAngle(&angles->x);
    WriteAngle(&angles->y);
    WriteAngle(&angles->z);
}

void cByteStream::ReadAngle(tVect3* out)
{
    ReadAngle(&out->x);
    ReadAngle(&out->y);
    ReadAngle(&out->z);
}

// 300 goes out as 0xAC, then 0x02.
void cByteStream::WritePackedDWord(uint32_t value)
{
    while (value >= 0x80) {
        WriteBitInt((value & 0x7F) | 0x80, 8);
        value >>= 7;
    }
    WriteBitInt(value, 8);
}

uint32_t cByteStream::ReadPackedDWord()
{
    uint32_t value = 0;
    // Five groups cover 32 bits, so the loop ends even if every byte has its top bit set. A
    // refused read gives 0, whose clear top bit ends it as well.
    for (int shift = 0; shift < 35; shift += 7) {
        const uint32_t byte = ReadBitInt(8);
        value |= (byte & 0x7F) << shift;
        if (!(byte & 0x80))
            break;
    }
    return value;
}
