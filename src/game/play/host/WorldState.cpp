/*
 * Storage and start values of the globals the running game shares.
 */
#include "game/play/host/WorldState.h"

float g_fWaterLevel = 0.0f;
float timeMulti = 5.0f;
cObjPlayer* g_pPlayerEntity = nullptr;
int32_t g_bCameraInWater = 0;
