/*
 * Builds a wave from the inside out, since each RIFF size field comes before the bytes it counts:
 * bodies first, then chunks, then the file.
 */
#include "tools/writers/WavWriter.h"

#include "tools/writers/Bytes.h"

namespace tools {

std::string Riff(const std::string& chunks)
{
    std::string out = "RIFF";
    // Counts the four bytes of "WAVE" but not "RIFF" and the size field itself.
    PutLe32(out, uint32_t(4 + chunks.size()));
    out += "WAVE";
    out += chunks;
    return out;
}

std::string RiffChunk(const char* id, const std::string& body, bool pad)
{
    std::string out(id, 4);
    // The size leaves out the pad byte: a body of 3 bytes announces 3 and takes 4.
    PutLe32(out, uint32_t(body.size()));
    out += body;
    if (pad && (body.size() & 1))
        out += '\0';
    return out;
}

std::string PcmFormat(uint16_t channels, uint32_t rate)
{
    // Bytes per frame: stereo gives 4, so a rate of 22050 makes 88200 bytes per second.
    const uint32_t block = 2u * channels;
    std::string out;
    PutLe16(out, 1);
    PutLe16(out, channels);
    PutLe32(out, rate);
    PutLe32(out, rate * block);
    PutLe16(out, block);
    PutLe16(out, 16);
    return out;
}

std::string PcmData(const std::vector<int16_t>& samples)
{
    std::string out;
    out.reserve(samples.size() * 2);
    for (int16_t sample : samples)
        PutLe16(out, uint16_t(sample));
    return out;
}

std::string Wav(const tWav& wav)
{
    return Riff(RiffChunk("fmt ", PcmFormat(wav.channels, wav.rate)) + RiffChunk("data", PcmData(wav.samples)));
}

} // namespace tools
