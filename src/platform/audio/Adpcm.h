#pragma once
// The stream conversion of the codec manager, for what streamed sounds hold:
// Microsoft ADPCM (format tag 2) and PCM of 8 or 16 bits, into 16-bit PCM of
// the same channels and rate. The source format is checked in full before a
// converter opens, so a damaged header never makes a block read outside its
// bytes.

#include <cstdint>
#include <vector>

#include "platform/audio/AudioResult.h"
#include "platform/audio/Wave.h"

namespace platform::audio {

constexpr uint16_t WAVE_FORMAT_ADPCM = 2;
// Microsoft ADPCM's seven predictor pairs, which every encoder writes.
constexpr int kAdpcmCoefficients = 7;
extern const int16_t kAdpcmCoefficient1[kAdpcmCoefficients];
extern const int16_t kAdpcmCoefficient2[kAdpcmCoefficients];
// The nibble's step adaptation, in 1/256.
extern const int16_t kAdpcmAdaptation[16];

// The samples per channel a block of that size holds on that many channels.
uint32_t AdpcmSamplesPerBlock(uint32_t blockAlign, uint32_t channels);

// The 16-bit PCM format of a source: its channels and rate, 16 bits.
tWaveFormat PcmDestination(const tWaveFormat& source);

class AudioConverter
{
public:
    // DSERR_BADFORMAT for a format it does not convert or a damaged one; the
    // format block with its extra bytes, as the WAV reader hands it out.
    int32_t Open(const tWaveFormat* source);
    bool IsOpen() const { return m_eKind != KIND_NONE; }
    // Which field of an ADPCM format refused the last Open, and its value; empty otherwise.
    const char* FieldRefused() const { return m_szField; }
    const tWaveFormat& GetDestination() const { return m_Destination; }

    // The PCM bytes the conversion of that many source bytes yields, whole blocks only.
    uint32_t ConvertedSize(uint32_t sourceBytes) const;
    // Converts whole blocks of the source; with end set a last partial block too.
    // Writes no more than the destination holds; answers the bytes used and made.
    void Convert(const uint8_t* source, uint32_t sourceBytes, uint8_t* destination, uint32_t capacity, bool end,
                 uint32_t* used, uint32_t* made) const;

private:
    enum eKind
    {
        KIND_NONE,
        KIND_PCM8,
        KIND_PCM16,
        KIND_ADPCM,
    };
    // The samples of one block (whole or cut short), frames interleaved.
    uint32_t DecodeBlock(const uint8_t* block, uint32_t bytes, int16_t* out, uint32_t maxFrames) const;

    eKind m_eKind = KIND_NONE;
    tWaveFormat m_Source = {};
    tWaveFormat m_Destination = {};
    uint32_t m_nSamplesPerBlock = 0;
    mutable std::vector<int16_t> m_Scratch;
    char m_szField[96] = "";
};

} // namespace platform::audio
