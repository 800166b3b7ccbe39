/*
 * Encodes 16-bit PCM as a RIFF WAV of Microsoft ADPCM: fixed-size blocks, each opening with a
 * header per channel followed by four-bit codes. Frames are padded to whole blocks, then for each
 * block and channel all seven predictors are tried by encoding the block and summing the squared
 * error. The winner's starting state goes into the header and is then run again to produce the
 * codes. The encoder tracks the decoder's rounded output rather than the source, so both stay in
 * step.
 */
#include "tools/writers/AdpcmWriter.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "tools/writers/Bytes.h"

namespace tools {

namespace {

// Weights in 1/256ths, paired by index with kCoef2. Pair 1 extends a straight line: after 100 and
// 120 it predicts (120 * 512 - 100 * 256) >> 8 = 140.
const int kCoef1[7] = { 256, 512, 0, 192, 240, 460, 392 };
const int kCoef2[7] = { 0, -256, 0, 64, 0, -208, -232 };
// Step scale in 1/256ths, indexed by the unsigned code, so 8 to 15 stand for -8 to -1. Small codes
// shrink the step to about 0.9, and -8 triples it.
const int kAdaptation[16] = { 230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230 };

struct tState
{
    int coef1, coef2, delta, sample1, sample2;

    // The nibble for the sample, with the state moved on as the decoder will move it.
    int Encode(int sample)
    {
        const int predicted = (sample1 * coef1 + sample2 * coef2) >> 8;
        int error = sample - predicted;
        // Round to the nearest step.
        int nibble = (error + (error >= 0 ? delta / 2 : -delta / 2)) / delta;
        nibble = std::min(7, std::max(-8, nibble));
        // With weights 256 and 0, delta 16 and sample1 100, a sample of 200 gives error 100,
        // nibble 6 and decoded 196; delta then becomes 32.
        const int decoded = std::min(32767, std::max(-32768, predicted + nibble * delta));
        sample2 = sample1;
        sample1 = decoded;
        const int code = nibble & 0x0F;
        delta = std::max(16, (kAdaptation[code] * delta) >> 8);
        return code;
    }
};

void Put16(std::string& out, int value)
{
    // The mask keeps the two's complement low half, so -2 is stored as 0xFFFE.
    PutLe16(out, uint32_t(value) & 0xFFFFu);
}

// One channel's block with that predictor: the state after its two header samples and the squared error.
tState Start(const std::vector<int16_t>& frames, size_t first, int channel, int channels, int predictor)
{
    tState s;
    s.coef1 = kCoef1[predictor];
    s.coef2 = kCoef2[predictor];
    s.sample2 = frames[first * channels + channel];
    s.sample1 = frames[(first + 1) * channels + channel];
    // The first coded sample's jump sets the step. Half the largest jump, 65535, is 32767, which
    // still fits the header's signed field.
    const int step = std::abs(int(frames[(first + 2) * channels + channel]) - s.sample1);
    s.delta = std::max(16, step / 2);
    return s;
}

} // namespace

uint32_t AdpcmBlockSamples(uint16_t blockAlign, uint16_t channels)
{
    // Seven header bytes a channel already carry two samples; each remaining byte holds two codes.
    // 256 bytes give 500 samples in mono, 244 in stereo. blockAlign must be at least 7 * channels,
    // or the subtraction wraps.
    return (uint32_t(blockAlign) - 7u * channels) * 2u / channels + 2u;
}

std::string AdpcmWav(const tWav& wav, uint16_t blockAlign)
{
    const int channels = wav.channels;
    const uint32_t perBlock = AdpcmBlockSamples(blockAlign, wav.channels);
    const size_t total = wav.samples.size() / size_t(channels);
    const size_t blocks = (total + perBlock - 1) / perBlock;
    // Padded with the last frame, so that every block is whole.
    std::vector<int16_t> frames(wav.samples.begin(), wav.samples.begin() + long(total * channels));
    for (size_t i = total; i < std::max<size_t>(blocks * perBlock, 3); ++i)
        for (int c = 0; c < channels; ++c)
            frames.push_back(total ? wav.samples[(total - 1) * channels + c] : 0);

    std::string data;
    for (size_t b = 0; b < std::max<size_t>(blocks, 1); ++b) {
        const size_t first = b * perBlock;
        // Room for one or two channels.
        tState state[2];
        int predictors[2] = { 0, 0 };
        for (int c = 0; c < channels; ++c) {
            long long best = -1;
            for (int p = 0; p < 7; ++p) {
                tState trial = Start(frames, first, c, channels, p);
                // Kept because Encode changes the trial, while the header needs the state before
                // the first code.
                const tState start = trial;
                long long error = 0;
                for (size_t i = first + 2; i < first + perBlock; ++i) {
                    const int sample = frames[i * channels + c];
                    trial.Encode(sample);
                    const long long d = sample - trial.sample1;
                    error += d * d;
                }
                // On a tie the lower predictor stays.
                if (best < 0 || error < best) {
                    best = error;
                    predictors[c] = p;
                    state[c] = start;
                }
            }
        }
        std::string block;
        for (int c = 0; c < channels; ++c)
            block += char(predictors[c]);
        for (int c = 0; c < channels; ++c)
            Put16(block, state[c].delta);
        for (int c = 0; c < channels; ++c)
            Put16(block, state[c].sample1);
        for (int c = 0; c < channels; ++c)
            Put16(block, state[c].sample2);
        // The earlier code takes the high half of a byte: in stereo that is channel 0, in mono the
        // earlier sample.
        int pending = -1;
        for (size_t i = first + 2; i < first + perBlock; ++i) {
            for (int c = 0; c < channels; ++c) {
                const int code = state[c].Encode(frames[i * channels + c]);
                if (pending < 0) {
                    pending = code;
                } else {
                    block += char((pending << 4) | code);
                    pending = -1;
                }
            }
        }
        block.resize(blockAlign, '\0');
        data += block;
    }

    std::string format;
    Put16(format, 2);
    Put16(format, channels);
    PutLe32(format, wav.rate);
    // Bytes a second: whole blocks per second.
    PutLe32(format, uint32_t(uint64_t(wav.rate) * blockAlign / perBlock));
    Put16(format, blockAlign);
    Put16(format, 4);
    // Bytes of the extension that follows: two 16-bit counts and seven coefficient pairs, 32 in
    // all.
    Put16(format, 4 + 4 * 7);
    Put16(format, int(perBlock));
    Put16(format, 7);
    for (int i = 0; i < 7; ++i) {
        Put16(format, kCoef1[i]);
        Put16(format, kCoef2[i]);
    }
    return Riff(RiffChunk("fmt ", format) + RiffChunk("data", data));
}

} // namespace tools
