#pragma once
// The sample sounds of the base part, written by code: 16-bit PCM waves under
// Tolvar/sound (the outboard, the reel, line and drag, splashes and jumps,
// steps on wood and grass, wind, birds, the clock, the guide's spoken lines
// under voice/), mono at 22,050 Hz for positional use, and the interface's
// blip in stereo. Verify reads each back through the driver's WAV reader and
// checks the rate, channels and data written.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/mkcontent/Verify.h"

namespace mkcontent {

class cContentTree;

void WriteSampleSounds(cContentTree& tree);
std::vector<tReader> SampleSoundReaders();

// The splash as a whole file, and the bytes of its samples: the pack's wave part.
std::string SplashWav();
// The generators' sine-like wave in integers, for a phase of a 32-bit turn: -32768 .. 32768.
int32_t ToneWave(uint32_t phase);
std::string SplashData();

} // namespace mkcontent
