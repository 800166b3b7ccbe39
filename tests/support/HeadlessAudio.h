#pragma once
// No test needs a sound card: OpenAL Soft mixes into its null output and reads
// no configuration but the system's. The library reads both at its first call
// in a process, so this comes before any device is opened.

#include <cstdlib>

namespace test {

inline void UseHeadlessAudio()
{
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("ALSOFT_CONF", "", 1);
    unsetenv("TOLVAR_AUDIO");
}

} // namespace test
