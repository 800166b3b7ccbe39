/*
 * Steps one process-wide linear congruential generator without a lock.
 */
#include "platform/system/CrtRand.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<uint32_t> s_nSeed{ 1 };

} // namespace

int Rand()
{
    uint32_t seed = s_nSeed.load(std::memory_order_relaxed);
    uint32_t next;
    do {
        // A failed exchange reloads seed, so this runs again. Seed 1 gives 2745024, and Rand
        // returns 41.
        next = seed * 214013u + 2531011u;
    } while (!s_nSeed.compare_exchange_weak(seed, next, std::memory_order_relaxed));
    return int((next >> 16) & 0x7FFF);
}

void SRand(uint32_t seed)
{
    s_nSeed.store(seed, std::memory_order_relaxed);
}

} // namespace platform
