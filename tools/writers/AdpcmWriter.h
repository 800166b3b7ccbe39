#pragma once
// Microsoft ADPCM WAV files from 16-bit samples: the content's streamed
// ambience and the decoders' test files. Each block picks the predictor pair
// that encodes it with the least error; the last block is padded with its last
// frame.

#include <cstdint>
#include <string>

#include "tools/writers/WavWriter.h"

namespace tools {

// The samples per channel of one block.
uint32_t AdpcmBlockSamples(uint16_t blockAlign, uint16_t channels);
// "fmt " (tag 2, the seven standard pairs) and "data".
std::string AdpcmWav(const tWav& wav, uint16_t blockAlign = 1024);

} // namespace tools
