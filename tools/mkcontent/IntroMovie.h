#pragma once
// The start-up movies: the makers' two cards, Movies/novl.avi and
// Movies/Quillmoor.avi, two seconds each of a name on night blue, then
// Movies/intro.avi, three seconds of the game's name fading in over the morning
// lake; each fades out to black over a plucked chord. Encoded through ffmpeg (MPEG-4 video, 16-bit PCM sound, AVI) with its
// bit-exact switches, one thread and integer transforms, so that two runs write
// the same bytes. Verify plays it back through the movie player's own reader.

#include <vector>

#include "tools/mkcontent/Verify.h"

namespace mkcontent {

class cContentTree;

void WriteIntroMovie(cContentTree& tree);  // all three
std::vector<tReader> IntroMovieReaders();

} // namespace mkcontent
