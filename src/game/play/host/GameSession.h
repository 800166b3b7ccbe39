#pragma once
// The running game's rules that actors raise: the angler's world-script events,
// line breaks, the water level and the tournament's start time. The game
// module's server runs them and offers them (Offered<cGameSession>) from its
// start to its end.

#include <cstdint>

#include "game/base/core/Offered.h"

class cGameSession
{
public:
    virtual ~cGameSession() = default;
    // The angler's world-script event (an index of the server's event handles) for the
    // client: a text, a value, or neither as its argument.
    virtual void RaiseAnglerEvent(int event, int client, const char* text, int32_t value, bool withValue) = 0;
    // The client's line broke: counted in its record.
    virtual void LineBrake(int client) = 0;
    // Measures g_fWaterLevel again at the level's first spawn point.
    virtual void CalculateWaterLevel() = 0;
    // The current tournament's start time of day in a tournament game with an angler; else -1.
    virtual int32_t GetStartMapTime() const = 0;
};

// Offered<cGameSession>(): null while nothing offers it.
inline cGameSession* GameSession()
{
    return Offered<cGameSession>();
}
