// What the application registers into the areas below it: the local server's
// host (the world it loads, the loading screen, the view camera), the
// renderer's window resizing, the script calls of the renderer and its
// managers, and the level queries of the sound classes. Registered before main, so every program that links the
// application runs its server and renderer with them.

#include "engine/app/Application.h"
#include "engine/app/GameApp.h"
#include "engine/app/LoadingScreen.h"
#include "engine/app/Main.h"
#include "engine/app/WorldLoad.h"
#include "engine/lua/LuaApi.h"
#include "engine/model/ModelManager.h"
#include "engine/render/front/RenderScript.h"
#include "engine/render/interface/RenderInterface.h"
#include "engine/server/ServerHost.h"
#include "engine/sound/SndLevel.h"
#include "engine/world/bsp/BspTree.h"

namespace {

cRenderCamera* ViewCamera()
{
    return g_pGameApp ? &g_pGameApp->GetCamera() : nullptr;
}

lua_State* OpenScriptState(const char* name)
{
    return lua_open(0, name);
}

void SetScriptNumber(lua_State* state, const char* name, double value)
{
    lua_pushnumber(state, value);
    lua_setglobal(state, name);
}

int CallScriptFunction(lua_State* state, const char* name)
{
    lua_getglobal(state, name);
    if (!lua_isfunction(state, -1)) {
        lua_pop(state, 1);
        return 0;
    }
    return lua_call(state, 0, 0) == 0 ? 1 : 0;
}

int LevelLeaf(cBspTree* level, const tVect3& point)
{
    return level->GetLeaf(point);
}

int LevelLeafZone(cBspTree* level, int leaf)
{
    return leaf >= 0 && size_t(leaf) < level->m_Leafs.size() ? level->m_Leafs[size_t(leaf)].m_wZone : -1;
}

int LevelPoint2Point(cBspTree* level, const tVect3& from, const tVect3& to, int mask)
{
    return level->Point2Point(from, to, uint32_t(mask));
}

int LevelZoneCount(cBspTree* level)
{
    return int(level->m_Zones.size());
}

// The level's environment points are its sound records.
int LevelSoundRecordCount(cBspTree* level)
{
    return int(level->m_Envs.size());
}

bool LevelSoundRecord(cBspTree* level, int index, tSndLevelRecord* out)
{
    if (index < 0 || size_t(index) >= level->m_Envs.size())
        return false;
    tBspEnv& env = level->m_Envs[size_t(index)];
    out->m_pZone = reinterpret_cast<int32_t*>(&env.m_dwRunTime);
    out->m_nKind = int32_t(env.m_dwValue);
    out->m_pszName = env.m_pszName;
    out->m_vPosition = env.m_vPos;
    return true;
}

const tSndLevelQueries s_SndLevelQueries = { LevelLeaf,      LevelLeafZone,         LevelPoint2Point,
                                             LevelZoneCount, LevelSoundRecordCount, LevelSoundRecord };

[[maybe_unused]] const bool s_bRegistered = [] {
    g_ServerHost = { WorldLoadMapUnannounced, WorldAnnounceMap, WorldSetForceReload, SoundBeginPrecache, SoundEndPrecache, MenuDrawLoadingScreen,
                     ViewCamera, [] { WorldUnLoadMap(1); } };
    cRenderInterface::SetWindowSizeHook(cApplication::SetWindowSize);
    RenderHooks().m_pfnClearModelCache = [] {
        if (g_pModelManager)
            g_pModelManager->ClearCache();
    };
    g_RenderScriptLinks.m_pfnOpenState = OpenScriptState;
    g_RenderScriptLinks.m_pfnCloseState = lua_close;
    g_RenderScriptLinks.m_pfnSetNumber = SetScriptNumber;
    g_RenderScriptLinks.m_pfnCallFunction = CallScriptFunction;
    SetSndLevelQueries(&s_SndLevelQueries);
    return true;
}();

} // namespace
