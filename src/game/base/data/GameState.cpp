/*
 * Defines the one shared state record and its byte-wise reset.
 */
#include "game/base/data/GameState.h"

#include <cstring>

tGameState g_GameState;

void ZeroGameState()
{
    memset(&g_GameState, 0, sizeof g_GameState);
}
