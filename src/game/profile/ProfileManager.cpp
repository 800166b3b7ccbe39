#include "game/profile/ProfileManager.h"

cProfileManager* g_pProfileManager = nullptr;
