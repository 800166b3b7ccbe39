#pragma once
// One word for the whole script machine that moves on every change that can
// alter what a call site found: a project loaded or unloaded, a class's
// function tables linked anew, the class map, the static-function map or the
// native registry changed, a saved game loaded, the machine's caches released.
// What was found under one value holds while the word keeps it.

#include <cstdint>

namespace ScrVersion {

// Never 0: a cache that has found nothing holds 0.
inline uint64_t g_uWord = 1;

inline uint64_t Get()
{
    return g_uWord;
}

inline void Move()
{
    ++g_uWord;
}

} // namespace ScrVersion
