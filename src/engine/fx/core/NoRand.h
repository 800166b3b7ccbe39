#pragma once
// Forced ahead of every source of the effects: the runtime's own generator is
// refused there, so that every draw comes from the engine's sequence.

#include <algorithm>
#include <cstdlib>

#pragma GCC poison rand srand
