// WAV files: the device driver's three readers of an open file on a memory
// file, then the sample data used as its callers use it: the length from the
// bytes per second, a walk block by block, and the data read from its offset
// piece by piece up to the size located, as a stream reads it.

#include <algorithm>
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/sound/SndDrvDS.h"

namespace {

// Uses a format and data block as the wave store and the channels do.
uint32_t Use(const tWaveFormat* format, const void* data, int size)
{
    if (!format || size <= 0)
        return 0;
    // The wave store's length in seconds; the walk refused a zero rate.
    const float length = float(size) / float(format->m_nAvgBytesPerSec);
    uint32_t sum = length > 1.0f ? 1u : 0u;
    sum += format->m_nChannels + format->m_nSamplesPerSec + format->m_wBitsPerSample;
    const uint8_t* extra = platform::audio::WaveFormatExtra(format);
    for (uint16_t i = 0; i < format->m_cbSize; ++i)
        sum += extra[i];
    if (data) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        for (int at = 0; at < size; at += format->m_nBlockAlign)
            sum += bytes[at];
        sum += bytes[size - 1];
    }
    return sum;
}

void Free(void* data, tWaveFormat* format)
{
    if (data)
        cDebugSystem::SafeFree(data);
    if (format)
        cDebugSystem::SafeFree(format);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::LoadMemory(data, size, [&](cMemFile& file) {
        uint32_t sum = 0;

        tWaveFormat* format = nullptr;
        int64_t offset = 0;
        const int located = cSndDrvDS::LoadWaveInfo(&file, &format, &offset, "fuzz.wav");
        sum += Use(format, nullptr, located);
        if (located > 0) {
            // A stream reads from the offset in pieces until the size located or the end of the file.
            uint8_t piece[4096];
            file.Seek(offset, 0);
            for (int64_t left = located; left > 0;) {
                const int64_t got = file.Read(piece, std::min<int64_t>(left, sizeof(piece)));
                if (got <= 0)
                    break;
                sum += piece[got - 1];
                left -= got;
            }
        }
        Free(nullptr, format);

        void* block = nullptr;
        file.Seek(0, 0);
        int loaded = cSndDrvDS::LoadWave(&file, &block, &format, "fuzz.wav");
        sum += Use(format, block, loaded);
        Free(block, format);

        file.Seek(0, 0);
        loaded = cSndDrvDS::LoadWaveInfo(&file, &block, &format, "fuzz.wav");
        sum += Use(format, block, loaded);
        Free(block, format);
        fuzz::Keep(sum);
    });
    return 0;
}
