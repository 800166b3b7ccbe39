/*
 * Loads the menus' shaders and models one after another with the pak log running, so that the
 * files an asset opens end up in a list named after it. BuildMenuMtps takes the names from
 * g_GameData, builds paths with Format and passes them to ShaderList or ModelList, which open the
 * log, load, close the log and release. Game items and fishes go through their own loaders
 * instead. Names that do not fit are skipped and the run goes on.
 */
#include <cstdarg>
#include <cstdio>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/model/ModelManager.h"
#include "engine/shader/ShaderManager.h"
#include "game/base/core/ModChannels.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameItem.h"
#include "game/base/module/ModHelpers.h"
#include "game/module/profile/MenuPictures.h"
#include "interface/menu/MenuHooks.h"

namespace {

constexpr int kNameSize = 64;
constexpr int kPathSize = 260;
// The data's names are read no further than their fields, terminated or not.
constexpr int kProfileName = PROFILE_NAME_SIZE - 1;
constexpr int kCode = REGION_CODE_SIZE - 1;

const char* const kControllerPictures[] = { "ControlB1", "ControlB2", "ControlB3",
                                            "ControlF1", "ControlF2", "ControlF3" };

// Formats into the buffer; a text that does not fit is logged and answers false.
__attribute__((format(printf, 3, 4))) bool Format(char* buffer, int size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = vsnprintf(buffer, size_t(size), format, args);
    va_end(args);
    // vsnprintf returns the length the full text needs without its terminator, so a length equal
    // to size is already cut: with 64 bytes, 63 characters fit and 64 do not.
    if (length >= 0 && length < size)
        return true;
    Printf(CH_MOD_MENU, "BuildMenuMtps: a name made from '%s' does not fit %d characters; skipped\n", format,
           size - 1);
    return false;
}

// The files the list's asset opens, written into "<list>.list".
void EndList(const char* listName)
{
    // The 8 extra bytes hold ".list" and the terminator: a 63-character name needs 69 of the 72
    // bytes.
    char list[kNameSize + 8];
    if (Format(list, int(sizeof list), "%s.list", listName))
        PakEndLog(list);
    else
        PakEndLog(nullptr);
}

void ShaderList(const char* shaderName)
{
    // The log must be open before the load and closed before the next asset, or files would land
    // in the wrong list.
    PakBeginLog();
    int shader = g_pShaderManager ? g_pShaderManager->LoadShader(shaderName) : -1;
    EndList(shaderName);
    SafeDeleteShader(&shader);
}

void ModelList(const char* path, int flags, const char* listName)
{
    PakBeginLog();
    cModel* model = g_pModelManager ? g_pModelManager->GetModel(path, flags) : nullptr;
    EndList(listName);
    // Released only after the list is written; a model that did not load still gets its list
    // closed.
    if (model)
        g_pModelManager->RemoveModel(&model, 0);
}

int ProfileCount()
{
    // The count comes from data, so it is capped at the size of the profile array.
    return g_GameData.m_byProfiles < MAX_PROFILES ? g_GameData.m_byProfiles : MAX_PROFILES;
}

} // namespace

void BuildMenuMtps()
{
    guard(BuildMenuMtps);
    for (const char* picture : kControllerPictures)
        ShaderList(picture);

    char name[kNameSize];
    char path[kPathSize];
    for (int i = 0; i < ProfileCount(); ++i) {
        const char* profile = g_GameData.m_aProfiles[i].m_szName;
        // The path uses the name made just before it, so the order of the two calls matters. For a
        // profile "adultMale" they give "m_adultMale" and
        // "objects/menu/humans/adultMale/m_adultMale.skin".
        if (Format(name, kNameSize, "m_%.*s", kProfileName, profile)
            && Format(path, kPathSize, "objects/menu/humans/%.*s/%s.skin", kProfileName, profile, name))
            ModelList(path, 0, name);
    }

    if (g_GameData.m_pItems)
        for (int i = 0; i < g_GameData.m_pItems->GetCount(); ++i) {
            // GetAt gives the address of a slot, and a slot may hold null.
            if (cGameItem* item = *g_GameData.m_pItems->GetAt(i))
                item->BuildMtps();
            RemoveFishModels();
        }
    if (g_GameData.m_pFishes && g_pGameDataManager)
        for (int i = 0; i < g_GameData.m_pFishes->GetCount(); ++i) {
            g_pGameDataManager->GetFishModel(i);
            RemoveFishModels();
        }

    LoadTournamentsShaders();
    ClearTournamentsMapShaders();
    LoadMapShaders();
    ClearMapsShaders();
    LoadTackleGuideShaders();
    ClearFishGuideTipsShaders();

    for (int i = 0; i < ProfileCount(); ++i) {
        const char* profile = g_GameData.m_aProfiles[i].m_szName;
        if (Format(name, kNameSize, "%.*s", kProfileName, profile)
            && Format(path, kPathSize, "objects/humans/%s/%s.skin,menu.ap", name, name))
            ModelList(path, 4, name);
    }
    for (int i = 0; i < ProfileCount(); ++i) {
        const char* profile = g_GameData.m_aProfiles[i].m_szName;
        // The list keeps the "g_" prefix, which sets it apart from the list of the loop above,
        // while name + 2 skips it for the path: "g_adultMale" loads
        // "objects/humans/adultMale/adultMale.skin,game.ap".
        if (Format(name, kNameSize, "g_%.*s", kProfileName, profile)
            && Format(path, kPathSize, "objects/humans/%s/%s.skin,game.ap", name + 2, name + 2))
            ModelList(path, 0, name);
    }

    const int regions = g_GameData.m_byMaps < MAX_REGIONS ? g_GameData.m_byMaps : MAX_REGIONS;
    for (int i = 0; i < regions; ++i) {
        const tMapStruct& region = g_GameData.m_aMaps[i];
        for (int picture = 1; picture <= region.m_bySubregions; ++picture) {
            // A region with one picture has no number in the name. For a code "am", one subregion
            // gives "am_pic", three give "am1_pic" to "am3_pic", and zero gives none.
            const bool fits = region.m_bySubregions == 1 ? Format(name, kNameSize, "%.*s_pic", kCode, region.m_szCode)
                                                         : Format(name, kNameSize, "%.*s%d_pic", kCode, region.m_szCode, picture);
            if (fits)
                ShaderList(name);
        }
    }
    unguard;
}
