#pragma once
// The Windows runtime's rand() sequence, for callers that depend on its range
// (0 to 32767) and its order from a seed; one sequence for the process, as the
// runtime keeps it for a single thread.

#include <cstdint>

namespace platform {

// 0 to 32767; the sequence starts from seed 1.
int Rand();
void SRand(uint32_t seed);

} // namespace platform
