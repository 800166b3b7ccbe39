#pragma once
// The state of the running game that actors, effects and the module's halves all
// read: set by the server and the client, kept here below them.

#include <cstdint>

class cObjPlayer;

// The height of the level's water surface, from the server's CalculateWaterLevel.
extern float g_fWaterLevel;
// How much faster the time of day runs than the elapsed clock; the tournament limit is
// kept in game seconds and divided by it.
extern float timeMulti;
// The local client's angler: set by the server's SpawnPlayer and a load, null when its
// client goes or the game's objects are deleted.
extern cObjPlayer* g_pPlayerEntity;
// 1 while the client's camera is under water, 0 otherwise.
extern int32_t g_bCameraInWater;
