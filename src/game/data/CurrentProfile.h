#pragma once
// The career data's current profile name. Stand-in until the profile manager
// lands: the one field the data scripts write.

#include "game/data/GameData.h"

extern char g_szCurrentProfileName[PROFILE_NAME_SIZE];
