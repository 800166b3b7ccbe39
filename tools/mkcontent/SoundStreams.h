#pragma once
// The streamed and reverb content of the sound driver: the lake's and the
// river's ambience, the menu track and two fight tracks in Microsoft ADPCM
// under Tolvar/sound, made by the content's own encoder, and the environment
// script of the open water, under the dock, river bank and cave presets, written by
// the driver's SaveEnvironmentScript. Verify decodes the stream and loads the
// script back into a driver, to the same presets.

#include <vector>

#include "tools/mkcontent/Verify.h"

namespace mkcontent {

class cContentTree;

void WriteSoundStreams(cContentTree& tree);
std::vector<tReader> SoundStreamReaders();

} // namespace mkcontent
