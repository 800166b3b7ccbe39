#pragma once
// RIFF WAVE files of 16-bit PCM, and the chunks they are made of, for fixtures
// that need a wave as it is or put together otherwise. Every chunk the writer
// makes is padded to an even size, as RIFF asks.

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct tWav
{
    uint16_t channels = 1;
    uint32_t rate = 22050;
    std::vector<int16_t> samples;  // interleaved frames
};

// "RIFF", the size of what follows, "WAVE", then the chunks as given.
std::string Riff(const std::string& chunks);
// A chunk: the four-character id, the body's size and the body, with its pad
// byte when the size is odd and pad is set.
std::string RiffChunk(const char* id, const std::string& body, bool pad = true);
// The 16 bytes of a PCM format: tag 1, channels, rate, bytes per second, block alignment, 16 bits.
std::string PcmFormat(uint16_t channels, uint32_t rate);
// The 16-bit samples, little-endian.
std::string PcmData(const std::vector<int16_t>& samples);

// The whole file: "fmt " of 16 bytes, then "data".
std::string Wav(const tWav& wav);

} // namespace tools
