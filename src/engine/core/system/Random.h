#pragma once
// The engine's one random number generator. Save games store and restore its
// seed, so a loaded game continues the same sequence.

#include <cstdint>

// 0 to 32767.
int RandomInt();
uint32_t GetRandomSeed();
void SetRandomSeed(uint32_t seed);
