// "scripts/tips.lua": the fishing guide's tips; their texts lie under
// "scripts/Guide/" in the folder of their kind.

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/GameData.h"
#include "game/module/DataScripts.h"
#include "game/module/ScriptArgs.h"

namespace {

using namespace script_args;

const char* FolderOf(uint8_t kind)
{
    switch (kind) {
    case PRO_TIPS:
        return "ProTips";
    case TACKLE_TIPS:
        return "Tackle";
    case GAME_FISHES_TIPS:
        return "Fish";
    case REGIONS_TIPS:
        return "Regions";
    default:
        return nullptr;
    }
}

// AddTip(kind); a kind other than 0 to 3 adds the tip without a folder.
int AddTip(lua_State* L)
{
    guard(Lua_AddTip);
    tTipStruct tip;
    memset(&tip, 0, sizeof tip);
    tip.m_nShader = -1;
    tip.m_byKind = Byte(L, 1);
    if (const char* folder = FolderOf(tip.m_byKind))
        tip.m_pszFolder = GetStringCopy(folder);
    if (!g_GameData.m_pTips)
        g_GameData.m_pTips = new cList<tTipStruct>(16, 2);
    g_GameData.m_pTips->Add(tip);
    return 0;
    unguard;
}

int TipName(lua_State* L)
{
    guard(Lua_SetTipName);
    if (tTipStruct* tip = CurrentTip())
        CopyString(&tip->m_pszName, Text(L, 1));
    return 0;
    unguard;
}

int TipFileName(lua_State* L)
{
    guard(Lua_SetTipFileName);
    if (tTipStruct* tip = CurrentTip())
        CopyString(&tip->m_pszFileName, Text(L, 1));
    return 0;
    unguard;
}

// TipShaderName(shader name, dialog name)
int TipShaderName(lua_State* L)
{
    guard(Lua_SetTipShaderName);
    if (tTipStruct* tip = CurrentTip()) {
        CopyString(&tip->m_pszShaderName, Text(L, 1));
        CopyString(&tip->m_pszDialogName, Text(L, 2));
    }
    return 0;
    unguard;
}

} // namespace

void RegisterTipsLua(lua_State* L)
{
    guard(RegisterTipsLua);
    static const tNative s_aNatives[] = {
        { "AddTip", AddTip },
        { "TipName", TipName },
        { "TipFileName", TipFileName },
        { "TipShaderName", TipShaderName },
    };
    static const tConstant s_aConstants[] = {
        { "PRO_TIPS", PRO_TIPS },
        { "TACKLE_TIPS", TACKLE_TIPS },
        { "GAME_FISHES_TIPS", GAME_FISHES_TIPS },
        { "REGIONS_TIPS", REGIONS_TIPS },
    };
    Register(L, s_aNatives, s_aConstants);
    unguard;
}
