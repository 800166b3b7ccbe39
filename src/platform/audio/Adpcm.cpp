/*
 * Turns blocks of sound bytes into interleaved 16-bit samples. Open comes first: it checks the
 * format and stores the kind, both formats and the block length, which ConvertedSize, Convert and
 * DecodeBlock then read. Convert picks a path by kind; the two PCM kinds go straight to the
 * destination, while ADPCM blocks pass through DecodeBlock and the scratch buffer. Each ADPCM
 * block restarts its channel states from its own header, so nothing carries over between blocks
 * and a stream can resume at any block boundary.
 */
#include "platform/audio/Adpcm.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace platform::audio {

// Predictor weights in 1/256 for the newer sample, paired by index with the older sample's below:
// pair 1 (512, -256) predicts twice the newer less the older.
const int16_t kAdpcmCoefficient1[kAdpcmCoefficients] = { 256, 512, 0, 192, 240, 460, 392 };
const int16_t kAdpcmCoefficient2[kAdpcmCoefficients] = { 0, -256, 0, 64, 0, -208, -232 };
// Indexed by the raw nibble, so entries 8 to 15 serve the codes -8 to -1. Small codes shrink the
// step (230/256), large ones grow it, up to threefold for -8.
const int16_t kAdpcmAdaptation[16] = { 230, 230, 230, 230, 307, 409, 512, 614,
                                       768, 614, 512, 409, 307, 230, 230, 230 };

namespace {

// Yields a signed value, so Open casts unsigned fields back through uint16_t.
int16_t Le16(const uint8_t* p)
{
    return int16_t(uint16_t(p[0] | (p[1] << 8)));
}

int16_t Clamp16(int32_t v)
{
    return int16_t(std::min(32767, std::max(-32768, v)));
}

// 768 is the largest entry of kAdpcmAdaptation, so a step up to 2796202 times any entry stays
// within 32 bits. A larger entry there needs a smaller bound here.
constexpr int32_t kMaxDelta = INT32_MAX / 768;

struct tChannelState
{
    int32_t m_nCoef1, m_nCoef2, m_nDelta, m_nSample1, m_nSample2;

    // With coefficients 512 and -256, samples 100 and 50 and step 16, the prediction is (51200 -
    // 12800) >> 8 = 150. Nibble 15 means -1 and gives 134; the step would become 230 * 16 >> 8 =
    // 14 and is held at 16.
    int16_t Decode(int nibble)
    {
        const int32_t signedNibble = nibble >= 8 ? nibble - 16 : nibble;
        // An arithmetic shift, as every decoder rounds the prediction.
        const int32_t predicted = (m_nSample1 * m_nCoef1 + m_nSample2 * m_nCoef2) >> 8;
        const int16_t sample = Clamp16(predicted + signedNibble * m_nDelta);
        // The older sample must take over the newer one before that is replaced.
        m_nSample2 = m_nSample1;
        m_nSample1 = sample;
        // A damaged header's step would grow past 32 bits; decoders hold it where the next product still fits.
        m_nDelta = std::clamp<int32_t>((kAdpcmAdaptation[nibble] * m_nDelta) >> 8, 16, kMaxDelta);
        return sample;
    }
};

} // namespace

// A header takes 7 bytes per channel and itself carries two samples; each further byte holds two
// nibbles. A mono block of 256 bytes gives 249 * 2 + 2 = 500. Zero means the block cannot hold its
// header.
uint32_t AdpcmSamplesPerBlock(uint32_t blockAlign, uint32_t channels)
{
    if (channels == 0 || blockAlign < 7 * channels)
        return 0;
    return (blockAlign - 7 * channels) * 2 / channels + 2;
}

tWaveFormat PcmDestination(const tWaveFormat& source)
{
    tWaveFormat d = {};
    d.m_wFormatTag = WAVE_FORMAT_PCM;
    d.m_nChannels = source.m_nChannels;
    d.m_nSamplesPerSec = source.m_nSamplesPerSec;
    d.m_wBitsPerSample = 16;
    d.m_nBlockAlign = uint16_t(source.m_nChannels * 16 / 8);
    d.m_nAvgBytesPerSec = d.m_nBlockAlign * source.m_nSamplesPerSec;
    d.m_cbSize = 0;
    return d;
}

int32_t AudioConverter::Open(const tWaveFormat* source)
{
    // Reset first, so a refused format leaves the converter closed even if an earlier Open
    // succeeded.
    m_eKind = KIND_NONE;
    m_szField[0] = 0;
    if (!source || source->m_nChannels < 1 || source->m_nChannels > 2 || source->m_nSamplesPerSec == 0)
        return DSERR_BADFORMAT;
    m_Source = *source;
    m_Destination = PcmDestination(*source);
    if (source->m_wFormatTag == WAVE_FORMAT_PCM) {
        // The block size must equal one frame, since Convert steps through the source by it.
        if (source->m_wBitsPerSample == 8 && source->m_nBlockAlign == source->m_nChannels)
            m_eKind = KIND_PCM8;
        else if (source->m_wBitsPerSample == 16 && source->m_nBlockAlign == 2 * source->m_nChannels)
            m_eKind = KIND_PCM16;
        return m_eKind == KIND_NONE ? DSERR_BADFORMAT : DS_OK;
    }
    if (source->m_wFormatTag != WAVE_FORMAT_ADPCM || source->m_wBitsPerSample != 4)
        return DSERR_BADFORMAT;
    if (source->m_cbSize < 4) {
        snprintf(m_szField, sizeof m_szField, "its ADPCM extra bytes are %u, fewer than 4", source->m_cbSize);
        return DSERR_BADFORMAT;
    }
    const uint8_t* extra = WaveFormatExtra(source);
    const uint32_t perBlock = uint16_t(Le16(extra));
    const uint32_t coefficients = uint16_t(Le16(extra + 2));
    // Only the standard table decodes; a file that claims others is not ours to guess at.
    if (coefficients != kAdpcmCoefficients || source->m_cbSize < 4 + 4 * coefficients) {
        snprintf(m_szField, sizeof m_szField, "its ADPCM coefficient count %u is not the standard %d", coefficients,
                 kAdpcmCoefficients);
        return DSERR_BADFORMAT;
    }
    for (int i = 0; i < kAdpcmCoefficients; ++i)
        if (Le16(extra + 4 + 4 * i) != kAdpcmCoefficient1[i] || Le16(extra + 6 + 4 * i) != kAdpcmCoefficient2[i]) {
            snprintf(m_szField, sizeof m_szField, "its ADPCM coefficient pair %d (%d, %d) is not the standard one", i,
                     Le16(extra + 4 + 4 * i), Le16(extra + 6 + 4 * i));
            return DSERR_BADFORMAT;
        }
    // AdpcmSamplesPerBlock answers 0 for a block too small for its header; the test against 2
    // keeps a format naming 0 samples from matching that.
    if (perBlock < 2 || perBlock != AdpcmSamplesPerBlock(source->m_nBlockAlign, source->m_nChannels)) {
        snprintf(m_szField, sizeof m_szField, "its ADPCM block of %u bytes does not hold the %u samples it names",
                 unsigned(source->m_nBlockAlign), perBlock);
        return DSERR_BADFORMAT;
    }
    m_nSamplesPerBlock = perBlock;
    // Blocks decode here first: a conversion allocates nothing.
    m_Scratch.assign(size_t(perBlock) * source->m_nChannels, 0);
    // Set last, once the block length and scratch buffer that ADPCM decoding relies on are in
    // place.
    m_eKind = KIND_ADPCM;
    return DS_OK;
}

// The division comes first and drops a partial block: 600 bytes of 256-byte mono ADPCM blocks give
// 2 * 500 frames, or 2000 bytes.
uint32_t AudioConverter::ConvertedSize(uint32_t sourceBytes) const
{
    const uint32_t frame = m_Destination.m_nBlockAlign;
    switch (m_eKind) {
    case KIND_PCM8:
        return sourceBytes / m_Source.m_nBlockAlign * frame;
    case KIND_PCM16:
        return sourceBytes / m_Source.m_nBlockAlign * frame;
    case KIND_ADPCM:
        return sourceBytes / m_Source.m_nBlockAlign * m_nSamplesPerBlock * frame;
    default:
        return 0;
    }
}

// The header groups its fields by kind, not by channel. In stereo the predictors lie at bytes 0
// and 1, the steps at 2 and 4, the newer samples at 6 and 8, the older ones at 10 and 12, and
// nibbles start at 14.
uint32_t AudioConverter::DecodeBlock(const uint8_t* block, uint32_t bytes, int16_t* out, uint32_t maxFrames) const
{
    const uint32_t channels = m_Source.m_nChannels;
    if (bytes < 7 * channels || maxFrames == 0)
        return 0;
    tChannelState state[2] = {};
    for (uint32_t c = 0; c < channels; ++c) {
        // A predictor byte beyond the table takes the last pair, which keeps the lookup in range.
        const int predictor = std::min<int>(block[c], kAdpcmCoefficients - 1);
        state[c].m_nCoef1 = kAdpcmCoefficient1[predictor];
        state[c].m_nCoef2 = kAdpcmCoefficient2[predictor];
        state[c].m_nDelta = Le16(block + channels + 2 * c);
        state[c].m_nSample1 = Le16(block + 3 * channels + 2 * c);
        state[c].m_nSample2 = Le16(block + 5 * channels + 2 * c);
    }
    // The header's two samples come first, the older one before.
    uint32_t frames = 0;
    for (uint32_t c = 0; c < channels; ++c)
        out[c] = int16_t(state[c].m_nSample2);
    if (++frames == maxFrames)
        return frames;
    for (uint32_t c = 0; c < channels; ++c)
        out[channels + c] = int16_t(state[c].m_nSample1);
    ++frames;
    // Then the nibbles, the high one first; on two channels left, then right.
    const uint32_t limit = std::min(maxFrames, m_nSamplesPerBlock);
    uint32_t sample = 0;
    for (uint32_t i = 7 * channels; i < bytes && frames < limit; ++i) {
        const int nibbles[2] = { block[i] >> 4, block[i] & 0x0F };
        for (int n = 0; n < 2 && frames < limit; ++n) {
            const uint32_t c = sample % channels;
            out[frames * channels + c] = state[c].Decode(nibbles[n]);
            // A frame counts only after its last channel is written: mono gets two frames from a
            // byte, stereo one.
            if (++sample % channels == 0)
                ++frames;
        }
    }
    return frames;
}

void AudioConverter::Convert(const uint8_t* source, uint32_t sourceBytes, uint8_t* destination, uint32_t capacity,
                             bool end, uint32_t* used, uint32_t* made) const
{
    *used = *made = 0;
    const uint32_t frame = m_Destination.m_nBlockAlign;
    const uint32_t maxFrames = capacity / frame;
    switch (m_eKind) {
    case KIND_PCM8: {
        const uint32_t frames = std::min(sourceBytes / m_Source.m_nBlockAlign, maxFrames);
        const uint32_t samples = frames * m_Source.m_nChannels;
        for (uint32_t i = 0; i < samples; ++i) {
            // Unsigned 8-bit silence is 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
            // 32512.
            const int16_t s = int16_t((int(source[i]) - 128) << 8);
            destination[2 * i] = uint8_t(s & 0xFF);
            destination[2 * i + 1] = uint8_t((s >> 8) & 0xFF);
        }
        *used = samples;
        *made = frames * frame;
        return;
    }
    case KIND_PCM16: {
        const uint32_t frames = std::min(sourceBytes / frame, maxFrames);
        memcpy(destination, source, frames * frame);
        *used = *made = frames * frame;
        return;
    }
    case KIND_ADPCM: {
        const uint32_t align = m_Source.m_nBlockAlign;
        uint32_t offset = 0, frames = 0;
        // This shared buffer is written although the method is const, so one converter must not
        // run two conversions at once.
        int16_t* block = m_Scratch.data();
        while (offset < sourceBytes && frames < maxFrames) {
            const uint32_t bytes = std::min(align, sourceBytes - offset);
            // Without end, the partial block stays out of the used count, so the caller can hand
            // it over again with the bytes that follow.
            if (bytes < align && !end)
                break;
            const uint32_t got = DecodeBlock(source + offset, bytes, block, m_nSamplesPerBlock);
            // With room for 600 frames and blocks of 500, the second block keeps 100, yet all its
            // bytes count as used.
            const uint32_t kept = std::min(got, maxFrames - frames);
            memcpy(destination + frames * frame, block, kept * frame);
            frames += kept;
            offset += bytes;
        }
        *used = offset;
        *made = frames * frame;
        return;
    }
    default:
        return;
    }
}

} // namespace platform::audio
