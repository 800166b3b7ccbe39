#include "game/module/GameReplicators.h"

// The game's script classes come with the game module; until then there are none.
int RegisterGameReplicators()
{
    return 0;
}
