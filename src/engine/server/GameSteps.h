#pragma once
// The steps a game tick runs as. A tick of at most MAX_STEP of game time is one step of
// its own length, as the 100-a-second tick is. A longer one runs as steps of STEP, each
// its own client command and world update, the time short of a whole step carried to the
// next tick, so that the world moves alike at any frame rate; past MAX_STEPS the steps grow.

class cGameSteps
{
public:
    static constexpr float STEP = 0.01f;
    static constexpr float MAX_STEP = 0.0125f;
    static constexpr int MAX_STEPS = 100;

    // The steps a tick of that much game time runs as, with the time *carry holds, which
    // takes what is left over; *step their length.
    static int Take(float tickTime, float* carry, float* step);
};
