// Ten million mixed fields written to and read from the bit stream, as the
// messages and saves use it: flags, ints of several widths, quantised floats, angles.

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/io/ByteStream.h"

namespace {

// Ten fields a record: 1 + 5 + 8 + 16 + 32 + 12 + 10 + 16 + 12 + 12 bits.
struct tRecord
{
    int m_bFlag;
    uint32_t m_n5, m_n8, m_n16, m_n32;
    int m_nSigned12;
    float m_fUnit10;
    float m_fSigned16;
    float m_fYaw, m_fPitch;
};

constexpr int FIELDS_PER_RECORD = 10;
constexpr int RECORDS = 10'000'000 / FIELDS_PER_RECORD;
constexpr int BYTES = (RECORDS * 124 + 7) / 8;

// A table of records the fields cycle through, so that making values costs little.
const std::vector<tRecord>& Records()
{
    static const std::vector<tRecord> records = [] {
        std::vector<tRecord> out(4096);
        uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return seed;
        };
        for (tRecord& r : out) {
            r.m_bFlag = next() >> 31;
            r.m_n5 = next() >> 27;
            r.m_n8 = next() >> 24;
            r.m_n16 = next() >> 16;
            r.m_n32 = next();
            r.m_nSigned12 = static_cast<int>(next() >> 21) - 1024;
            r.m_fUnit10 = static_cast<float>(next() >> 8) / 16777216.0f;
            r.m_fSigned16 = static_cast<float>(next() >> 8) / 8388608.0f - 1.0f;
            r.m_fYaw = static_cast<float>(next() >> 8) / 16777216.0f * 360.0f - 180.0f;
            r.m_fPitch = static_cast<float>(next() >> 8) / 16777216.0f * 180.0f - 90.0f;
        }
        return out;
    }();
    return records;
}

void WriteAll(cByteStream& stream)
{
    const std::vector<tRecord>& records = Records();
    for (int i = 0; i < RECORDS; ++i) {
        const tRecord& r = records[i & 4095];
        stream.WriteFlag(r.m_bFlag);
        stream.WriteBitInt(r.m_n5, 5);
        stream.WriteBitInt(r.m_n8, 8);
        stream.WriteBitInt(r.m_n16, 16);
        stream.WriteBitInt(r.m_n32, 32);
        stream.WriteBitSignedInt(r.m_nSigned12, 12);
        stream.WriteBitFloat(r.m_fUnit10, 10);
        stream.WriteBitSignedFloat(r.m_fSigned16, 16);
        stream.WriteAngle(&r.m_fYaw);
        stream.WriteAngle(&r.m_fPitch);
    }
}

// The angle between two angles in degrees, either way round the circle.
float AngleApart(float a, float b)
{
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

// Reads every record back; compares each with what was written when check is set.
bool ReadAll(cByteStream& stream, bool check, float& sink)
{
    const std::vector<tRecord>& records = Records();
    tRecord r;
    for (int i = 0; i < RECORDS; ++i) {
        r.m_bFlag = static_cast<int>(stream.ReadBitInt(1));
        r.m_n5 = stream.ReadBitInt(5);
        r.m_n8 = stream.ReadBitInt(8);
        r.m_n16 = stream.ReadBitInt(16);
        r.m_n32 = stream.ReadBitInt(32);
        r.m_nSigned12 = stream.ReadBitSignedInt(12);
        r.m_fUnit10 = stream.ReadBitFloat(10);
        r.m_fSigned16 = stream.ReadBitSignedFloat(16);
        stream.ReadAngle(&r.m_fYaw);
        stream.ReadAngle(&r.m_fPitch);
        sink += r.m_fUnit10 + r.m_fYaw + static_cast<float>(r.m_n32 ^ r.m_n16);
        if (!check)
            continue;
        const tRecord& w = records[i & 4095];
        if (r.m_bFlag != w.m_bFlag || r.m_n5 != w.m_n5 || r.m_n8 != w.m_n8 || r.m_n16 != w.m_n16 ||
            r.m_n32 != w.m_n32 || r.m_nSigned12 != w.m_nSigned12 || std::fabs(r.m_fUnit10 - w.m_fUnit10) > 1.0f / 1023 ||
            std::fabs(r.m_fSigned16 - w.m_fSigned16) > 2.0f / 65535 || AngleApart(r.m_fYaw, w.m_fYaw) > 0.2f ||
            AngleApart(r.m_fPitch, w.m_fPitch) > 0.2f)
            return false;
    }
    return !stream.GetError();
}

// Megabytes (10^6 bytes) of stream and fields, each a second.
void Report(benchmark::State& state)
{
    state.counters["MB"] = benchmark::Counter(BYTES / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["fields"] =
        benchmark::Counter(RECORDS * FIELDS_PER_RECORD, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Write(benchmark::State& state)
{
    // Room for every field from the start: the encoding is measured, not the growth.
    cByteStream stream(0, BYTES);
    for (auto _ : state) {
        stream.Empty();
        WriteAll(stream);
        benchmark::DoNotOptimize(stream.GetBuffer());
    }
    if (stream.GetError() || stream.GetSize() != BYTES) {
        state.SkipWithError("the fields did not fill the stream as planned");
        return;
    }
    Report(state);
}

void BM_Read(benchmark::State& state)
{
    cByteStream stream(0, BYTES);
    WriteAll(stream);
    stream.Rewind();
    float sink = 0;
    if (!ReadAll(stream, true, sink)) {
        state.SkipWithError("a field did not read back as written");
        return;
    }
    for (auto _ : state) {
        stream.Rewind();
        ReadAll(stream, false, sink);
        benchmark::DoNotOptimize(sink);
    }
    Report(state);
}

} // namespace

BENCHMARK(BM_Write)->Name("ByteStream/Write")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read)->Name("ByteStream/Read")->Unit(benchmark::kMillisecond);
