/*
 * Passes each clock query on to the reader last given to SetGameClock, which must outlive its use
 * here because only the pointer is stored.
 */
#include "game/play/world/GameClock.h"

namespace {
const tGameClock* s_pClock = nullptr;
} // namespace

void SetGameClock(const tGameClock* clock)
{
    s_pClock = clock;
}

float GameClockTime()
{
    return s_pClock ? s_pClock->Time() : 0.0f;
}

float GameClockTimeStep()
{
    return s_pClock ? s_pClock->TimeStep() : 0.0f;
}

void GameClockHourMinute(int* hours, int* minutes)
{
    if (s_pClock)
        s_pClock->HourMinute(hours, minutes);
}

int GameClockRunning()
{
    return s_pClock ? s_pClock->Running() : 0;
}
