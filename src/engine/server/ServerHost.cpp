/*
 * Holds the application's callbacks; static storage starts each entry null, hence unregistered.
 */
#include "engine/server/ServerHost.h"

tServerHost g_ServerHost;
