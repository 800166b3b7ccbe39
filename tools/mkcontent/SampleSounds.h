#pragma once
// The sample sounds of the base part, written by code: four 16-bit PCM waves
// under Tolvar/sound, three mono at 22,050 Hz for positional use and one
// stereo for the interface. Verify reads each back through the driver's WAV
// reader and checks the rate, channels and data written.

#include <string>
#include <vector>

#include "tools/mkcontent/Verify.h"

namespace mkcontent {

class cContentTree;

void WriteSampleSounds(cContentTree& tree);
std::vector<tReader> SampleSoundReaders();

// The splash as a whole file, and the bytes of its samples: the pack's wave part.
std::string SplashWav();
std::string SplashData();

} // namespace mkcontent
