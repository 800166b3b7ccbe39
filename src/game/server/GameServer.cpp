/*
 * Defines the global server pointer, null until something assigns it.
 */
#include "game/server/GameServer.h"

cGameServer* g_pGameServer = nullptr;
