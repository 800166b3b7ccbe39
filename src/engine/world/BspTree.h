#pragma once
// The BSP level. Stand-in until the BSP world lands: no level is ever loaded,
// so g_pLevel stays null; the profiling users and the drawing switches that
// the developer keys toggle are kept.

#include <cstdint>

class cBspTree
{
public:
    virtual ~cBspTree() = default;
};

// The loaded level, null when none.
extern cBspTree* g_pLevel;

// Profiling users of the level.
enum eBspUser : int
{
    BSP_USER_LIGHT = 2,
    BSP_USER_SOUND = 3,
};
// Makes a profiling user current; every login is matched by a logout of the same user.
void BspLogin(int user);
void BspLogout(int user);
// The current profiling user, -1 when none.
int BspCurrentUser();

// Drawing of the level's terrain and sky, toggled between 0 and 1 by developer keys.
extern int32_t g_bLevelDrawTerrain;
extern int32_t g_bLevelDrawSky;
