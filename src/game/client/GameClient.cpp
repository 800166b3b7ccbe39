#include "game/client/GameClient.h"

cGameClient* g_pGameClient = nullptr;
