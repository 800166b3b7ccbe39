#pragma once
// The start-up movie, Movies/intro.avi: three seconds of the game's name fading
// in over the morning lake and the picture fading out to black, over a plucked
// chord. Encoded through ffmpeg (MPEG-4 video, 16-bit PCM sound, AVI) with its
// bit-exact switches, one thread and integer transforms, so that two runs write
// the same bytes. Verify plays it back through the movie player's own reader.

#include <vector>

#include "tools/mkcontent/Verify.h"

namespace mkcontent {

class cContentTree;

void WriteIntroMovie(cContentTree& tree);
std::vector<tReader> IntroMovieReaders();

} // namespace mkcontent
