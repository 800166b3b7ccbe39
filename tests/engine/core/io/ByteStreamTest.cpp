/*
 * Checks the bit layout, the limits and the buffer handling of cByteStream, mostly by writing
 * values, comparing the raw bytes and reading the values back after Rewind. Reading and writing
 * share one position, so a case has to rewind or seek before it reads what it wrote, and must ask
 * for the same widths in the same order, since the stream stores no types. Other cases look at the
 * error flag, at growth and at buffers that belong to the caller.
 */
#include "engine/core/io/ByteStream.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace
{
// Copies whole bytes, including a last one that is only partly filled.
std::vector<uint8_t> Bytes(cByteStream& s)
{
    return std::vector<uint8_t>(s.GetBuffer(), s.GetBuffer() + s.GetSize());
}

// Reference packing, one bit at a time, least significant bit first.
struct tBitWriter
{
    std::vector<uint8_t> m_Bytes;
    uint64_t m_nBits = 0;
    // Starts a new zero byte whenever the bit count reaches a multiple of 8, then sets the one
    // bits in it. Bits of value above count are ignored.
    void Put(uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i, ++m_nBits) {
            if (m_nBits % 8 == 0)
                m_Bytes.push_back(0);
            if ((value >> i) & 1)
                m_Bytes.back() |= static_cast<uint8_t>(1 << (m_nBits % 8));
        }
    }
};
} // namespace

TEST(ByteStream, BitsPackLeastSignificantFirst)
{
    cByteStream s(0, 0);
    s.WriteBitInt(5, 3);
    EXPECT_EQ(s.GetBitSize(), 3);
    EXPECT_EQ(s.GetSize(), 1);
    // The position counts begun bytes: 3 bits already give 1.
    EXPECT_EQ(s.GetPos(), 1);
    EXPECT_EQ(Bytes(s), std::vector<uint8_t>({ 0x05 }));
    s.WriteBitInt(255, 8);
    // 255 goes in above the three bits of 5: 5 + (255 << 3) = 0x7FD, kept low byte first as FD 07.
    EXPECT_EQ(Bytes(s), std::vector<uint8_t>({ 0xFD, 0x07 }));
    EXPECT_EQ(s.GetBitSize(), 11);
    s.Rewind();
    EXPECT_EQ(s.ReadBitInt(3), 5u);
    EXPECT_EQ(s.ReadBitInt(8), 255u);
}

TEST(ByteStream, RandomMixedWidthsMatchTheReferenceAndReadBack)
{
    // A fixed seed and a generator whose output the standard defines: a failure comes back with
    // the same values on the next run.
    std::mt19937 rng(5);
    cByteStream s(0, 0);
    tBitWriter ref;
    std::vector<std::pair<uint32_t, int>> written;
    for (int n = 0; n < 3000; ++n) {
        const int count = 1 + static_cast<int>(rng() % 32);
        const uint32_t value = static_cast<uint32_t>(rng());
        // Shifting a 32-bit value by 32 is undefined, so the full width is handled apart. The
        // unmasked value goes to the stream, which must drop the surplus bits by itself; the
        // masked one is what reading has to return.
        const uint32_t masked = count == 32 ? value : value & ((1u << count) - 1);
        if (n % 7 == 0) {
            s.WriteFlag(value & 1);
            ref.Put(value & 1, 1);
            // Width 0 marks a flag, which is read back with ReadBits below; real widths run from 1
            // to 32.
            written.push_back({ value & 1, 0 });
            continue;
        }
        s.WriteBitInt(value, count);
        ref.Put(value, count);
        written.push_back({ masked, count });
    }
    ASSERT_EQ(static_cast<uint64_t>(s.GetBitSize()), ref.m_nBits);
    ASSERT_EQ(Bytes(s), ref.m_Bytes);
    s.Rewind();
    for (const auto& w : written) {
        if (w.second == 0) {
            uint8_t bit = 0;
            s.ReadBits(1, &bit);
            ASSERT_EQ(bit & 1, w.first);
        } else {
            ASSERT_EQ(s.ReadBitInt(w.second), w.first) << w.second << " bits";
        }
    }
    EXPECT_EQ(s.GetError(), 0);
}

TEST(ByteStream, OverwriteKeepsBitsBelowAndClearsBitsAbove)
{
    cByteStream s(0, 0);
    const uint8_t ones[4] = { 0xFF, 0xFF, 0xFF, 0xFF };
    s.InternalWrite(4, ones);
    s.Seek(0);
    s.WriteBitInt(0, 3);                 // position 3, inside the data
    const uint8_t value[2] = { 0x00, 0x00 };
    s.WriteBits(12, value);              // bits 3 to 14
    // The write ends at bit 14, yet bit 15 is 0 as well: the rest of the last byte touched is
    // cleared. The two bytes behind it keep their ones.
    EXPECT_EQ(Bytes(s), std::vector<uint8_t>({ 0x00, 0x00, 0xFF, 0xFF }));
    s.Seek(0);
    s.WriteBitInt(0x7, 3);
    // Worked out: 0xCAB << 3 = 0x6558, and the kept 111 makes it 0x655F, stored as 5F 65.
    const uint8_t pattern[2] = { 0xAB, 0x0C };
    s.WriteBits(12, pattern);
    // 0xCAB at bit 3: bits 0-2 kept (111), bit 15 cleared.
    EXPECT_EQ(Bytes(s), std::vector<uint8_t>({ 0x5F, 0x65, 0xFF, 0xFF }));
    // Overwriting inside the data does not move their end, so all 32 bits remain.
    EXPECT_EQ(s.GetBitSize(), 32);
}

TEST(ByteStream, IntegerWidths)
{
    cByteStream s(0, 0);
    // Only the low 8 bits of 0x1FF are kept. This also puts the 32-bit value behind the first
    // byte.
    s.WriteBitInt(0x1FF, 8);
    EXPECT_EQ(Bytes(s), std::vector<uint8_t>({ 0xFF }));
    s.WriteBitInt(0xDEADBEEF, 32);
    s.Rewind();
    s.ReadBitInt(8);
    EXPECT_EQ(s.ReadBitInt(32), 0xDEADBEEFu);
}

TEST(ByteStream, SignAndMagnitude)
{
    cByteStream bits(0, 0);
    // The sign takes the lowest bit and the magnitude the bits above it: 1 + (5 << 1) = 11 = 0x0B.
    bits.WriteBitSignedInt(-5, 4);
    EXPECT_EQ(Bytes(bits), std::vector<uint8_t>({ 0x0B }));  // 1, then 101

    // The count includes the sign, so n bits reach 2^(n-1) - 1 either way: 7 for 4 bits, 32767 for
    // 16. With a count of 1 only the sign is left, which is enough for 0.
    const struct { int value; int count; } cases[] = {
        { -5, 4 }, { 5, 4 }, { 0, 1 }, { -7, 4 }, { 32767, 16 }, { -32767, 16 }, { -1, 2 }, { 123456, 20 }, { -2147483647, 32 },
    };
    cByteStream s(0, 0);
    for (const auto& c : cases)
        s.WriteBitSignedInt(c.value, c.count);
    s.Rewind();
    for (const auto& c : cases)
        EXPECT_EQ(s.ReadBitSignedInt(c.count), c.value) << c.count << " bits";
    EXPECT_EQ(s.GetError(), 0);
}

TEST(ByteStream, QuantisedFloats)
{
    cByteStream s(0, 0);
    s.WriteBitFloat(1.0f, 8);
    s.WriteBitFloat(0.5f, 8);
    s.WriteBitFloat(0.0f, 8);
    // The range 0 to 1 is spread over 0 to 2^n - 1 and cut to an integer: 0.5 * 255 = 127.5
    // becomes 127 and reads back as 127 / 255, a little under one half.
    EXPECT_EQ(Bytes(s), std::vector<uint8_t>({ 255, 127, 0 }));
    s.Rewind();
    EXPECT_EQ(s.ReadBitFloat(8), 1.0f);
    EXPECT_EQ(s.ReadBitFloat(8), 127.0f / 255.0f);
    EXPECT_EQ(s.ReadBitFloat(8), 0.0f);

    cByteStream t(0, 0);
    const float values[] = { -1.0f, -0.3f, 0.0f, 0.77f, 1.0f };
    for (float v : values)
        t.WriteBitSignedFloat(v, 10);
    t.Rewind();
    // The range -1 to 1 is 2 wide and has 1023 steps at 10 bits, so the tolerance is one step.
    for (float v : values)
        EXPECT_NEAR(t.ReadBitSignedFloat(10), v, 2.0f / 1023.0f) << v;
}

TEST(ByteStream, CompressedPositions)
{
    // A 2-bit code picks the width of all three coordinates: 2 + 3 * 16 = 50, 2 + 3 * 18 = 56, 2 +
    // 3 * 20 = 62, or full floats with 2 + 3 * 32 = 98. The largest coordinate decides: 5242.88 /
    // 0.01 = 524288 is one more than 19 bits and a sign can hold, so that row needs code 3.
    const struct { tVect3 p; float precision; int code; int bits; } cases[] = {
        { { 10.0f, 0.0f, 0.0f }, 0.01f, 0, 50 },
        { { 3.0f, -4.0f, 2.5f }, 0.01f, 0, 50 },
        { { 0.0f, -1000.0f, 0.0f }, 0.01f, 1, 56 },
        { { 2000.0f, 1000.0f, -3000.0f }, 0.01f, 2, 62 },
        { { 5242.88f, 0.0f, 0.0f }, 0.01f, 3, 98 },
        { { -123456.7f, 0.001f, 88.25f }, 0.01f, 3, 98 },
    };
    const tVect3 origin(100.0f, -50.0f, 7.0f);
    for (bool moved : { false, true }) {
        for (const auto& c : cases) {
            cByteStream s(0, 0);
            tVect3 p = c.p;
            if (moved) {
                // The distance from this point is what decides the width, so moving point and
                // position together must leave the sizes in the table unchanged.
                s.SetCompressionPoint(&origin);
                VectAddTo(&p, &origin);
            }
            s.WritePosition(&p, c.precision);
            EXPECT_EQ(s.GetBitSize(), c.bits) << c.p.x;
            s.Rewind();
            EXPECT_EQ(s.ReadBitInt(2), static_cast<uint32_t>(c.code));
            s.Rewind();
            tVect3 out;
            s.ReadPosition(&out, c.precision);
            // Full floats must come back exactly; the other codes may be off by one step, with 1%
            // on top for float rounding.
            const float tolerance = c.code == 3 ? 0.0f : c.precision * 1.01f;
            EXPECT_NEAR(out.x, p.x, tolerance) << c.p.x;
            EXPECT_NEAR(out.y, p.y, tolerance) << c.p.x;
            EXPECT_NEAR(out.z, p.z, tolerance) << c.p.x;
        }
    }
}

TEST(ByteStream, CompressedCoordinate)
{
    cByteStream s(0, 0);
    const tVect3 origin(0.0f, 10.0f, 0.0f);
    s.SetCompressionPoint(&origin);
    const float y = 12.345f, far = 1e6f;
    s.WritePosition(&y, 1, 0.01f);
    // Measured from the point's y of 10 the value is only 2.345, which fits the short form of 2 +
    // 16 bits. The next value is too far away and takes 2 + 32 bits as a full float.
    EXPECT_EQ(s.GetBitSize(), 18);
    s.WritePosition(&far, 0, 0.01f);
    EXPECT_EQ(s.GetBitSize(), 18 + 34);
    s.Rewind();
    float out;
    s.ReadPosition(&out, 1, 0.01f);
    EXPECT_NEAR(out, y, 0.0101f);
    s.ReadPosition(&out, 0, 0.01f);
    EXPECT_EQ(out, far);
    s.ClearCompression();
}

TEST(ByteStream, Angles)
{
    // A full turn is spread over 0 to 4095: 90 * 4095 / 360 = 1023.75 becomes 1023, while -1023.75
    // goes down to -1024, which is 3072 in 12 bits. Read back, 3072 stands for 270.066 degrees and
    // is returned as -89.934, and 4095 is a full turn, returned as 0.
    const struct { float angle; uint32_t code; float back; } cases[] = {
        { -90.0f, 3072, -89.934f }, { 90.0f, 1023, 89.934f }, { 180.0f, 2047, 179.956f }, { 0.0f, 0, 0.0f }, { 360.0f, 4095, 0.0f },
    };
    for (const auto& c : cases) {
        cByteStream s(0, 0);
        s.WriteAngle(&c.angle);
        EXPECT_EQ(s.GetBitSize(), 12);
        s.Rewind();
        EXPECT_EQ(s.ReadBitInt(12), c.code) << c.angle;
        s.Rewind();
        float out;
        s.ReadAngle(&out);
        EXPECT_NEAR(out, c.back, 1e-3f) << c.angle;
    }
    cByteStream s(0, 0);
    const tVect3 angles(10.0f, -45.0f, 170.0f);
    s.WriteAngle(&angles);
    EXPECT_EQ(s.GetBitSize(), 36);
    s.Rewind();
    tVect3 out;
    s.ReadAngle(&out);
    // One step is 360 / 4095, about 0.088 degrees, so 0.1 allows for a single step.
    EXPECT_NEAR(out.x, 10.0f, 0.1f);
    EXPECT_NEAR(out.y, -45.0f, 0.1f);
    EXPECT_NEAR(out.z, 170.0f, 0.1f);
}

TEST(ByteStream, MaximumSizeRefusesWritesThatExtendAFullStream)
{
    cByteStream s(0, 0);
    const uint8_t four[4] = { 1, 2, 3, 4 };
    s.InternalWrite(4, four);
    s.SetMaxSize(4);
    const uint8_t more = 9;
    s.InternalWrite(1, &more);
    EXPECT_EQ(s.GetError(), 1);
    EXPECT_EQ(s.GetSize(), 4);
    // The return value is the flag handed in, not a sign of success: the size on the next line
    // shows that nothing was added.
    EXPECT_EQ(s.WriteFlag(1), 1);
    EXPECT_EQ(s.GetBitSize(), 32);
    s.SetBuf(s.GetBuffer(), 4, -1);  // clears the flag
    EXPECT_EQ(s.GetError(), 0);

    cByteStream t(0, 0);
    t.InternalWrite(4, four);
    t.SetMaxSize(4);
    t.Seek(1);
    // The stream is full here too, but the write starts at byte 1 and replaces data, so it is
    // allowed.
    t.InternalWrite(1, &more);
    EXPECT_EQ(t.GetError(), 0);
    EXPECT_EQ(Bytes(t), std::vector<uint8_t>({ 1, 9, 3, 4 }));
    // A write that starts below the maximum may pass it.
    cByteStream u(0, 0);
    u.SetMaxSize(2);
    u.InternalWrite(4, four);
    EXPECT_EQ(u.GetError(), 0);
    EXPECT_EQ(u.GetSize(), 4);
}

TEST(ByteStream, ReadPastTheCapacityIsRefused)
{
    uint8_t data[3] = { 0x11, 0x22, 0x33 };
    cByteStream s(0, 0);
    s.SetBuf(data, 3, -1);
    uint8_t out[4] = { 0xEE, 0xEE, 0xEE, 0xEE };
    // One byte more than there is: the read is refused as a whole, with nothing copied and the
    // position left at 0.
    s.InternalRead(4, out);
    EXPECT_EQ(s.GetError(), 1);
    EXPECT_EQ(out[0], 0xEE);
    EXPECT_EQ(s.GetPos(), 0);
    EXPECT_EQ(s.ReadBitInt(32), 0u);
    // An earlier refusal does not block later reads: three bytes are there and are delivered,
    // though the error is still recorded.
    s.InternalRead(3, out);
    EXPECT_EQ(out[2], 0x33);
    EXPECT_EQ(s.Eos(), 1);
    EXPECT_EQ(s.ReadBitSignedInt(4), 0);
    EXPECT_EQ(s.GetPos(), 3);
}

TEST(ByteStream, BytesBeyondTheDataEndReadAsZero)
{
    cByteStream s(0, 0);
    const uint8_t bytes[3] = { 0xFF, 0xFF, 0xFF };
    s.InternalWrite(3, bytes);
    s.Empty();
    s.WriteBitInt(0x3, 4);  // the end is now 4 bits; the old bytes stay in the buffer
    s.Rewind();
    uint8_t out[2] = { 0xEE, 0xEE };
    // Asks for 12 bits where 4 are valid. Beyond the data end but within the capacity the missing
    // bits read as zero without an error, unlike a read past the capacity.
    s.ReadBits(12, out);
    EXPECT_EQ(out[0], 0x03);  // the write cleared the bits above its last bit
    EXPECT_EQ(out[1], 0x00);  // the old 0xFF lies beyond the data end
    EXPECT_EQ(s.GetBuffer()[1], 0xFF);
    EXPECT_EQ(s.GetError(), 0);
}

TEST(ByteStream, GrowthInWholeSteps)
{
    cByteStream s(0, 0);
    s.WriteFlag(1);
    // With a step of 0 the stream takes 1024 bytes at its first write, one of which is now used.
    EXPECT_EQ(s.GetReadByteSize(), 1024 - 1);
    cByteStream t(100, 0);
    const std::vector<uint8_t> big(250, 0x5A);
    t.InternalWrite(250, big.data());
    // The first constructor argument is the growth step: 250 bytes need three steps of 100, which
    // leaves 50. The second is the capacity at the start, as the stream below shows.
    EXPECT_EQ(t.GetReadByteSize(), 300 - 250);
    cByteStream u(8192, 8192);
    EXPECT_EQ(u.GetReadByteSize(), 8192);
    EXPECT_EQ(u.GetSize(), 0);
}

TEST(ByteStream, ClosedStreamCanBeWrittenAgain)
{
    cByteStream s(16, 0);
    s.WriteBitInt(0xABCD, 16);
    s.Close();
    EXPECT_EQ(s.GetSize(), 0);
    EXPECT_EQ(s.GetBuffer(), nullptr);
    // Close has given up the buffer, so this write must get a new one and start again at bit 0.
    s.WriteBitInt(0x1234, 16);
    s.WriteFlag(1);
    EXPECT_EQ(s.GetError(), 0);
    s.Rewind();
    EXPECT_EQ(s.ReadBitInt(16), 0x1234u);
}

TEST(ByteStream, CallersBufferIsReadInPlaceAndNeverWrittenPastItsSize)
{
    uint8_t data[4] = { 1, 2, 3, 4 };
    cByteStream s(8, 0);
    s.SetBuf(data, 4, 2);
    // The caller's bytes count as data at once, so the size is 4 before anything is written.
    EXPECT_EQ(s.GetSize(), 4);
    EXPECT_EQ(s.GetBuffer(), data);
    s.Seek(3);
    const uint8_t more[2] = { 7, 8 };
    s.InternalWrite(2, more);  // past the size: moves into a buffer of its own
    EXPECT_NE(s.GetBuffer(), data);
    EXPECT_EQ(Bytes(s), std::vector<uint8_t>({ 1, 2, 3, 7, 8 }));
    // The bytes are moved before the write, so the 7 at index 3 lands in the stream's own buffer
    // and the caller's array keeps its 4.
    EXPECT_EQ(data[3], 4);
    s.Close();
    EXPECT_EQ(data[0], 1);
}

TEST(ByteStream, BitsAtAnIndex)
{
    cByteStream s(0, 0);
    s.WriteBitInt(0, 16);
    // Bit 9 is bit 1 of byte 1, hence the 0x02 in the second byte below.
    s.SetBit(9, 1);
    EXPECT_EQ(s.TestBit(9), 1);
    EXPECT_EQ(s.TestBit(8), 0);
    EXPECT_EQ(Bytes(s), std::vector<uint8_t>({ 0x00, 0x02 }));
    s.SetBit(1 << 20, 1);  // past the capacity: ignored
    EXPECT_EQ(s.TestBit(1 << 20), 0);
    EXPECT_EQ(s.GetBitSize(), 16);
}

TEST(ByteStream, PackedWords)
{
    // Values on both sides of the 7-bit limit, the 16-bit maximum and the largest 32-bit value.
    // Only the round trip is checked, not how many bytes a value takes.
    const uint32_t values[] = { 0, 1, 127, 128, 300, 0xFFFF, 0x123456, 0xFFFFFFFF };
    cByteStream s(0, 0);
    for (uint32_t v : values)
        s.WritePackedDWord(v);
    s.Rewind();
    for (uint32_t v : values)
        EXPECT_EQ(s.ReadPackedDWord(), v);
}
