/*
 * Defines the shared profile name buffer, which starts out as an empty string.
 */
#include "game/data/CurrentProfile.h"

char g_szCurrentProfileName[PROFILE_NAME_SIZE];
