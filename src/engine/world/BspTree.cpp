#include "engine/world/BspTree.h"

cBspTree* g_pLevel = nullptr;
int32_t g_bLevelDrawTerrain = 1;
int32_t g_bLevelDrawSky = 1;

namespace {

int s_nUser = -1;

} // namespace

void BspLogin(int user)
{
    s_nUser = user;
}

void BspLogout(int user)
{
    if (s_nUser == user)
        s_nUser = -1;
}

int BspCurrentUser()
{
    return s_nUser;
}
