// "scripts/tips.lua": the fishing guide's tips; their texts lie under
// "scripts/Guide/" in the folder of their kind.

#include <cstring>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/io/IoPath.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/GameData.h"
#include "game/module/DataScripts.h"
#include "game/module/GameDataLoad.h"
#include "game/module/ScriptArgs.h"

namespace {

using namespace script_args;

// Gives the folder below scripts/Guide for a kind, or null for an unknown one. AddTip copies the
// text into the tip, where TipFileName later finds it to build the path.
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

// Set while the last tip the script began was refused.
bool s_bTipRefused = false;

// The flag is asked first: once a tip is refused, CurrentTip must not be used, or the setters
// meant for the refused tip would reach another one.
tTipStruct* Current()
{
    return s_bTipRefused ? nullptr : CurrentTip();
}

// The tip added last is dropped: a tip without its text is served not at all.
void RefuseLastTip(lua_State* L, const char* why, const char* file, const char* folder)
{
    // The list is used without a null check, so call this only while Current gives a tip.
    cList<tTipStruct>* tips = g_GameData.m_pTips;
    tTipStruct& tip = *tips->GetAt(tips->GetCount() - 1);
    // Logged before the tip is cleared, because the name and usually the folder text belong to the
    // record itself.
    Refuse(L, "tip '%s' refused: its file '%s' %s scripts/Guide/%s/", tip.m_pszName ? tip.m_pszName : "", file, why,
           folder);
    ClearTip(tip);
    tips->Remove(tips->GetCount() - 1);
    s_bTipRefused = true;
}

// AddTip(kind); a kind other than 0 to 3 is refused: no guide page shows it.
int AddTip(lua_State* L)
{
    guard(Lua_AddTip);
    const double kind = lua_tonumber(L, 1);
    // The range is tested on the truncated number, so 3.9 passes as kind 3 and -0.5 as kind 0,
    // just as Byte stores them. A missing argument counts as 0.
    if (!IntIn(kind, PRO_TIPS, REGIONS_TIPS)) {
        Refuse(L, "tip refused: its kind %.10g is none of PRO_TIPS, TACKLE_TIPS, GAME_FISHES_TIPS and REGIONS_TIPS",
               Shown(kind));
        s_bTipRefused = true;
        return 0;
    }
    s_bTipRefused = false;
    tTipStruct tip;
    // Zeroed so that each text pointer starts as null before CopyString gets its address; the
    // shader index is set apart because its empty value is -1, not 0.
    memset(&tip, 0, sizeof tip);
    tip.m_nShader = -1;
    tip.m_byKind = Byte(L, 1);
    if (const char* folder = FolderOf(tip.m_byKind))
        tip.m_pszFolder = GetStringCopy(folder);
    // The list is made with the first accepted tip, so a script whose tips are all refused leaves
    // a null pointer null.
    if (!g_GameData.m_pTips)
        g_GameData.m_pTips = new cList<tTipStruct>(16, 2);
    g_GameData.m_pTips->Add(tip);
    return 0;
    unguard;
}

int TipName(lua_State* L)
{
    guard(Lua_SetTipName);
    if (tTipStruct* tip = Current())
        CopyString(&tip->m_pszName, Text(L, 1));
    return 0;
    unguard;
}

// Needs the folder AddTip stored. A script should call TipName earlier, since a refusal here shows
// the name the tip has by then.
int TipFileName(lua_State* L)
{
    guard(Lua_SetTipFileName);
    tTipStruct* tip = Current();
    if (!tip)
        return 0;
    const char* file = Text(L, 1);
    const char* folder = tip->m_pszFolder ? tip->m_pszFolder : "";
    // The name is read below the kind's folder, and nowhere else.
    if (file && *file && !IoToolIsSafeOutputName(file)) {
        RefuseLastTip(L, "leads out of", file, folder);
        return 0;
    }
    const std::string path = std::string("scripts/Guide/") + folder + "/" + (file ? file : "");
    // For a PRO_TIPS tip and the name "a.txt" this looks for scripts/Guide/ProTips/a.txt. Without
    // a file manager the name is accepted unchecked.
    if (file && *file && g_pFileManager && !g_pFileManager->FileExists(path.c_str())) {
        RefuseLastTip(L, "is not in", file, folder);
        return 0;
    }
    CopyString(&tip->m_pszFileName, file);
    return 0;
    unguard;
}

// TipShaderName(shader name, dialog name)
int TipShaderName(lua_State* L)
{
    guard(Lua_SetTipShaderName);
    if (tTipStruct* tip = Current()) {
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
    // The flag outlives the Lua state, so a refusal at the end of one run must not silence the
    // setters of the next.
    s_bTipRefused = false;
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
