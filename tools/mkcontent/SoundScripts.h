#pragma once
// The game's sound definitions, "sound/tolvar.snd", copied from content/src.
// Verify runs the file in the start-up's sound manager (the null driver),
// builds every sound it defines, reads every wave a sound names through the
// driver's WAV reader (a positional sample's wave must be mono), and plays each
// sound that has no loopable or streamed sample as a disposable source on a
// clock of its own: the source must be gone in the pass after its wave has
// ended. Every sound the program and the game directory's scripts and entity
// texts ask by name must have its function.

#include <vector>

#include "tools/mkcontent/Verify.h"

namespace mkcontent {

constexpr const char* kSoundScript = "Tolvar/sound/tolvar.snd";

std::vector<tReader> SoundScriptReaders();

} // namespace mkcontent
