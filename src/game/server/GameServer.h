#pragma once
// The fishing game's server half: its client records, the world script and its events, and the game
// messages it sends.
// Stand-in until it lands: a manager with the empty operations of every manager, and the calls
// the module makes of it.

#include "game/core/BaseManager.h"

class cGameServer : public cBaseManager
{
public:
    // Sends the results download (server message 201) to the client; nothing is sent yet.
    virtual void SvSendDownloadResults(int client) {}
};

// The one instance, from the game module's start to its end; null outside.
extern cGameServer* g_pGameServer;
