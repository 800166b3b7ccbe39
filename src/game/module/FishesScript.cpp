// "scripts/gamefishes.lua": the species. It runs after the items: a species
// names the lures it likes by their base names.

#include <cstring>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "game/base/core/ModChannels.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameItem.h"
#include "game/module/DataScripts.h"
#include "game/module/ScriptArgs.h"

namespace {

using namespace script_args;

// A pair keeps the item's list index in a byte.
constexpr int PAIR_ITEM_LIMIT = 256;

// The list index of the item with the base name, or -1.
int ItemIndexByBaseName(const char* name)
{
    for (int i = 0; name && g_GameData.m_pItems && i < g_GameData.m_pItems->GetCount(); ++i) {
        const cGameItem* item = *g_GameData.m_pItems->GetAt(i);
        if (*item->GetBaseName() && strcasecmp(item->GetBaseName(), name) == 0)
            return i;
    }
    return -1;
}

// DefineFish(name, second name, display name)
int DefineFish(lua_State* L)
{
    guard(data_DefineFish);
    tFishStruct fish;
    memset(&fish, 0, sizeof fish);
    Copy2StaticString(fish.m_szName, Text(L, 1), sizeof fish.m_szName);
    Copy2StaticString(fish.m_szName2, Text(L, 2), sizeof fish.m_szName2);
    Copy2StaticString(fish.m_szDisplayName, Text(L, 3), sizeof fish.m_szDisplayName);
    if (!g_GameData.m_pFishes)
        g_GameData.m_pFishes = new cList<tFishStruct>(24, 16);
    g_GameData.m_pFishes->Insert(fish);
    return 0;
    unguard;
}

// SetFishDims(k, m0, m1, m2)
int SetFishDims(lua_State* L)
{
    guard(data_SetFishDims);
    if (tFishStruct* fish = GetLastRegisteredFish())
        for (int i = 0; i < 4; ++i)
            fish->m_afDims[i] = Float(L, i + 1);
    return 0;
    unguard;
}

// SetFishTemp(preferred, tolerance, percentage)
int SetFishTemp(lua_State* L)
{
    guard(data_SetFishTemp);
    if (tFishStruct* fish = GetLastRegisteredFish())
        for (int i = 0; i < 3; ++i)
            fish->m_afTemp[i] = Float(L, i + 1);
    return 0;
    unguard;
}

// SetFishAttr(item base name, appeal, ...): pairs follow those of earlier calls, up to 30.
int SetFishAttr(lua_State* L)
{
    guard(data_SetFishLures);
    tFishStruct* fish = GetLastRegisteredFish();
    if (!fish)
        return 0;
    const int arguments = lua_gettop(L);
    for (int i = 0; i < arguments && fish->m_cLureCount < FISH_LURE_PAIRS; i += 2) {
        const char* name = Text(L, i + 1);
        const uint8_t appeal = Byte(L, i + 2);
        const int item = ItemIndexByBaseName(name);
        if (item < 0)
            continue;
        if (item >= PAIR_ITEM_LIMIT) {
            Printf(CH_MOD_GAME, "SetFishAttr: '%s' of species '%s' is item %d; a species can name only the first %d "
                   "items; the pair is skipped\n", name, fish->m_szName, item, PAIR_ITEM_LIMIT);
            continue;
        }
        fish->m_aLures[fish->m_cLureCount].m_byAppeal = appeal;
        fish->m_aLures[fish->m_cLureCount].m_byItem = static_cast<uint8_t>(item);
        ++fish->m_cLureCount;
    }
    return 0;
    unguard;
}

// SetFishLurePref(three sizes)
int SetFishLurePref(lua_State* L)
{
    guard(data_SetFishLuresSize);
    if (tFishStruct* fish = GetLastRegisteredFish())
        for (int i = 0; i < 3; ++i)
            fish->m_abyLureSizes[i] = Byte(L, i + 1);
    return 0;
    unguard;
}

} // namespace

void FishesLuaRegister(lua_State* L)
{
    guard(FishesLuaRegister);
    static const tNative s_aNatives[] = {
        { "DefineFish", DefineFish },
        { "SetFishDims", SetFishDims },
        { "SetFishTemp", SetFishTemp },
        { "SetFishAttr", SetFishAttr },
        { "SetFishLurePref", SetFishLurePref },
    };
    Register(L, s_aNatives);
    unguard;
}
