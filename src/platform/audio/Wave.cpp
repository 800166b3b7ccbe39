/*
 * Reads the chunk headers of a RIFF WAVE source in order and records in a tWaveLayout where the
 * format and the samples lie; the samples themselves are not read. WalkWave runs WalkWaveOnce with
 * pad bytes and, if that fails, again from the same start without them. A walk returns at its
 * first fault, leaving in the layout what it had found until then. WaveRefusalText words its
 * reason from the fault and those partial flags, falling back to WaveFaultText. The walks share
 * the source's position, which must stand at the RIFF header when one begins.
 */
#include "platform/audio/Wave.h"

#include <algorithm>
#include <cstring>

namespace platform::audio {

namespace {

uint16_t Le16(const uint8_t* p)
{
    // Built byte by byte, so host byte order and alignment do not matter: 0x44, 0xAC gives 0xAC44,
    // 44100.
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t Le32(const uint8_t* p)
{
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

bool ReadExactly(cWaveSource& source, void* buffer, int64_t count)
{
    return source.Read(buffer, count) == count;
}

// Decodes the format's fixed part from the chunk's first bytes (at least 16).
tWaveFormat DecodeFormat(const uint8_t* body, uint32_t size)
{
    tWaveFormat format = {};
    format.m_wFormatTag = Le16(body);
    format.m_nChannels = Le16(body + 2);
    format.m_nSamplesPerSec = Le32(body + 4);
    format.m_nAvgBytesPerSec = Le32(body + 8);
    format.m_nBlockAlign = Le16(body + 12);
    format.m_wBitsPerSample = Le16(body + 14);
    // A 16-byte body has no extra-size field, so m_cbSize stays 0. Otherwise the declared count is
    // cut to what the chunk has left: a 20-byte body declaring 22 extra bytes gives 2.
    if (size >= kWaveFormatFixed) {
        const uint32_t held = size - kWaveFormatFixed;
        format.m_cbSize = uint16_t(std::min<uint32_t>(Le16(body + 16), held));
    }
    return format;
}

// Chunks editors and encoders write beside the samples: passed over, not unknown.
bool IsMetadataChunk(const uint8_t* id)
{
    static const char* const kIds[] = { "LIST", "fact", "cue ", "smpl", "bext", "id3 ", "ID3 ", "JUNK", "PAD " };
    for (const char* known : kIds)
        if (memcmp(id, known, 4) == 0)
            return true;
    return false;
}

} // namespace

tWaveLayout WalkWaveOnce(cWaveSource& source, eWaveWalk walk, bool padded)
{
    tWaveLayout layout;
    layout.m_bPadded = padded;
    const int64_t end = source.Size();
    int64_t position = source.Tell();

    uint8_t header[12];
    if (!ReadExactly(source, header, 12) || memcmp(header, "RIFF", 4) != 0 || memcmp(header + 8, "WAVE", 4) != 0) {
        layout.m_eFault = WAVE_NOT_RIFF;
        return layout;
    }
    // Only recorded: the walk is bounded by the source's size, not by this one.
    layout.m_nRiffSize = Le32(header + 4);
    position += 12;

    // Where the walk stands after a chunk's body, pad byte included; never past the end.
    auto after = [&](int64_t body, uint32_t size) {
        // The sum is 64-bit, so a size near 4 GiB cannot wrap. A body at 100 of 5 bytes leads to
        // 106 padded, 105 unpadded.
        const int64_t next = body + int64_t(size) + (padded && (size & 1) ? 1 : 0);
        return std::min(next, end);
    };
    // A walk that reaches the end has read what the file holds.
    auto finish = [&]() {
        // WALK_LOCATE returns as soon as it accepts a data chunk, so reaching the end in that mode
        // means there was none.
        layout.m_eFault = walk == WALK_ALL && layout.m_bData ? WAVE_OK : WAVE_NO_DATA;
        return layout;
    };

    for (;;) {
        uint8_t chunk[8];
        // One to seven stray bytes behind the last chunk also end here, even when the data was
        // already found.
        if (!source.SeekTo(position) || !ReadExactly(source, chunk, 8)) {
            layout.m_eFault = WAVE_SHORT;
            return layout;
        }
        const uint32_t size = Le32(chunk + 4);
        const int64_t body = position + 8;
        const int64_t left = end - body;

        if (memcmp(chunk, "fmt ", 4) == 0) {
            if (layout.m_bFormat) {
                layout.m_eFault = WAVE_FORMAT_TWICE;
                return layout;
            }
            if (size < kWaveFormatMin) {
                layout.m_eFault = WAVE_FORMAT_SHORT;
                return layout;
            }
            if (int64_t(size) > left) {
                layout.m_eFault = WAVE_CHUNK_TOO_LONG;
                return layout;
            }
            uint8_t fixed[kWaveFormatFixed];
            // Reads 16 to 18 bytes; extra bytes beyond them are skipped by the seek to the next
            // chunk.
            const uint32_t fixedSize = std::min(size, kWaveFormatFixed);
            if (!ReadExactly(source, fixed, fixedSize)) {
                layout.m_eFault = WAVE_SHORT;
                return layout;
            }
            const tWaveFormat format = DecodeFormat(fixed, size);
            // A zero here ends no sample: lengths and block counts divide by them.
            if (!format.m_nChannels || !format.m_nSamplesPerSec || !format.m_nAvgBytesPerSec
                || !format.m_nBlockAlign) {
                layout.m_eFault = WAVE_FORMAT_ZERO;
                return layout;
            }
            layout.m_bFormat = true;
            layout.m_Format = format;
            layout.m_nFormatOffset = body;
            layout.m_nFormatSize = size;
            position = after(body, size);
            if (position >= end)
                return finish();
        } else if (memcmp(chunk, "data", 4) == 0) {
            if (!layout.m_bFormat) {
                layout.m_eFault = WAVE_DATA_FIRST;
                return layout;
            }
            if (size > uint32_t(INT32_MAX)) {
                layout.m_eFault = WAVE_DATA_TOO_LARGE;
                return layout;
            }
            // Set before the length check, so that WaveRefusalText can tell an overlong data chunk
            // from an overlong format chunk and quote its size.
            layout.m_bData = true;
            layout.m_nDataOffset = body;
            layout.m_nDataSize = size;
            if (walk == WALK_LOCATE) {
                layout.m_eFault = WAVE_OK;
                return layout;
            }
            if (int64_t(size) > left) {
                layout.m_eFault = WAVE_CHUNK_TOO_LONG;
                return layout;
            }
            position = after(body, size);
            if (position >= end)
                return finish();
        } else {
            if (!IsMetadataChunk(chunk))
                ++layout.m_nUnknownChunks;
            // An overlong chunk of another kind is no fault: the skip is cut to the end and the
            // walk finishes there.
            position = after(body, size);
            if (position >= end)
                return finish();
        }
    }
}

tWaveLayout WalkWave(cWaveSource& source, eWaveWalk walk)
{
    const int64_t start = source.Tell();
    const tWaveLayout padded = WalkWaveOnce(source, walk, true);
    // The RIFF header comes before any padding, so a second walk could not change that fault.
    if (padded.m_eFault == WAVE_OK || padded.m_eFault == WAVE_NOT_RIFF)
        return padded;
    if (!source.SeekTo(start))
        return padded;
    const tWaveLayout unpadded = WalkWaveOnce(source, walk, false);
    // If an odd chunk without a pad byte precedes "fmt ", the padded walk reads the next header
    // one byte late and misses it, while this walk lands on it. When both fail, the padded walk's
    // fault is reported.
    return unpadded.m_eFault == WAVE_OK ? unpadded : padded;
}

const char* WaveFaultText(eWaveFault fault)
{
    switch (fault) {
    case WAVE_OK:
        return "read";
    case WAVE_NOT_RIFF:
        return "no RIFF WAVE header";
    case WAVE_SHORT:
        return "a chunk header is cut off";
    case WAVE_NO_DATA:
        return "no data chunk";
    case WAVE_FORMAT_SHORT:
        return "the format chunk holds fewer than 16 bytes";
    case WAVE_FORMAT_ZERO:
        return "the format has zero channels, rate, bytes per second or block alignment";
    case WAVE_FORMAT_TWICE:
        return "a second format chunk";
    case WAVE_DATA_FIRST:
        return "the data chunk comes before the format chunk";
    case WAVE_CHUNK_TOO_LONG:
        return "a chunk claims more bytes than the file holds";
    case WAVE_DATA_TOO_LARGE:
        return "the data chunk claims 2 GiB or more";
    }
    return "unknown fault";
}

std::string WaveRefusalText(const tWaveLayout& layout, int64_t fileSize)
{
    if (layout.m_eFault == WAVE_OK)
        return {};
    if (layout.m_eFault == WAVE_NOT_RIFF && fileSize == 0)
        return "the file is empty";
    // A second format chunk is refused before its length is checked, so with m_bData set the
    // overlong chunk is the data chunk.
    if (layout.m_eFault == WAVE_CHUNK_TOO_LONG && layout.m_bData)
        return "its data chunk claims " + std::to_string(layout.m_nDataSize) + " bytes, more than the file holds";
    // A file cut short says where it ends rather than which header it cut.
    if ((layout.m_eFault == WAVE_SHORT || layout.m_eFault == WAVE_NO_DATA) && !layout.m_bData)
        return layout.m_bFormat ? "the file ends before its data chunk" : "the file ends before its format chunk";
    // Data before the format is refused first: a chunk too long before the format is the format.
    if (layout.m_eFault == WAVE_CHUNK_TOO_LONG && !layout.m_bFormat)
        return "its format chunk claims more bytes than the file holds";
    return WaveFaultText(layout.m_eFault);
}

} // namespace platform::audio
