#pragma once
// The game's time of day and whether the game runs, which the fish's AI manager
// keeps: the time controller, the sky and the timed world effects read them here.
// The manager hands its reader over before the program starts; without a reader
// (or without a manager behind it) the clock reads 0 and the hour is left as the
// caller set it.

struct tGameClock
{
    float (*Time)();                              // game seconds since midnight, 0 to 86400
    float (*TimeStep)();                          // game seconds of the last step
    void (*HourMinute)(int* hours, int* minutes); // untouched without a manager
    int (*Running)();                             // non-zero while the fish's game runs
};

// The reader is kept, not copied; null forgets it.
void SetGameClock(const tGameClock* clock);

float GameClockTime();
float GameClockTimeStep();
void GameClockHourMinute(int* hours, int* minutes);
// 0 without a reader.
int GameClockRunning();
