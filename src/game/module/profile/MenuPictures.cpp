/*
 * Walks the tables of g_GameData and turns the picture names in their records into shader handles
 * kept in the same records. Each family has a Clear that gives the handles back and a Load that
 * calls that Clear first, then passes each name through LoadPicture between PakBeginLog and
 * EndPictureList. The reader's completions at the end do no work of their own but call the
 * matching Load. The state is all in the game data, so the tables must be filled before a Load has
 * anything to do.
 */
#include "game/module/profile/MenuPictures.h"

#include <cstdio>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/shader/ShaderManager.h"
#include "game/base/core/ModChannels.h"
#include "game/base/data/GameData.h"
#include "game/base/module/ModHelpers.h"

namespace {

// The longest picture name the loader takes, and the longest list name.
constexpr int kShaderNameSize = 128;
// With ".list" and the terminator taking 6 characters, a task name of up to 58 fits.
constexpr int kListNameSize = 64;

// A missing list counts as empty, so one test covers both before the list is dereferenced.
int Tips()
{
    return g_GameData.m_pTips ? g_GameData.m_pTips->GetCount() : 0;
}

// Loads the named picture into the record; a record without a name keeps its value.
// length bounds a name that may fill its field without a terminator.
void LoadPicture(int32_t* shader, const char* name, int length)
{
    if (!name || !*name)
        return;
    char text[kShaderNameSize];
    // The precision stops the read at length, so an unterminated field is not overrun. snprintf
    // returns the full length wanted, which is how a name too long is noticed: 127 characters fit,
    // 128 are refused rather than cut short.
    const int needed = snprintf(text, sizeof text, "%.*s", length, name);
    if (needed < 0 || needed >= int(sizeof text)) {
        Printf(CH_MOD_MENU, "menu picture '%.32s...' does not fit %d characters; not loaded\n", name,
               kShaderNameSize - 1);
        *shader = -1;
        return;
    }
    *shader = g_pShaderManager ? g_pShaderManager->LoadShader(text) : -1;
}

// For terminated names. The limit is one more than the text can hold, so any longer name still
// measures 128 and is refused.
void LoadPicture(int32_t* shader, const char* name)
{
    LoadPicture(shader, name, kShaderNameSize);
}

// Ends the log that the Load began, on both paths, so a task name that is too long cannot leave it
// open.
void EndPictureList(const char* task)
{
    char list[kListNameSize];
    const int needed = snprintf(list, sizeof list, "%s.list", task);
    if (needed >= 0 && needed < int(sizeof list)) {
        PakEndLog(list);
    } else {
        Printf(CH_MOD_MENU, "list name of '%s' does not fit %d characters\n", task, kListNameSize - 1);
        PakEndLog(nullptr);
    }
}

} // namespace

// The loops stop at the count in the data or at the array's size, whichever is smaller, so a count
// that is too large does not run past the table.
void ClearMapsShaders()
{
    guard(ClearMapsShaders);
    for (int i = 0; i < g_GameData.m_byMaps && i < MAX_REGIONS; ++i) {
        tMapStruct& region = g_GameData.m_aMaps[i];
        for (int j = 0; j < region.m_bySubregions && j < MAX_SUBREGIONS; ++j)
            SafeDeleteShader(&region.m_aSubregions[j].m_nShader);
    }
    unguard;
}

void ClearTournamentsMapShaders()
{
    guard(ClearTournamentsMapShaders);
    for (int i = 0; i < g_GameData.m_byTours && i < MAX_TOURNAMENTS; ++i)
        SafeDeleteShader(&g_GameData.m_aTours[i].m_nShader);
    unguard;
}

void ClearFishGuideTipsShaders()
{
    guard(ClearFishGuideTipsShaders);
    if (Tips() == 0)
        return;
    for (int i = 0; i < g_GameData.m_pTips->GetCount(); ++i)
        SafeDeleteShader(&g_GameData.m_pTips->GetAt(i)->m_nShader);
    unguard;
}

void LoadMapShaders()
{
    guard(LoadMapShaders);
    ClearMapsShaders();
    PakBeginLog();
    for (int i = 0; i < g_GameData.m_byMaps && i < MAX_REGIONS; ++i) {
        tMapStruct& region = g_GameData.m_aMaps[i];
        for (int j = 0; j < region.m_bySubregions && j < MAX_SUBREGIONS; ++j)
            LoadPicture(&region.m_aSubregions[j].m_nShader, region.m_aSubregions[j].m_pszShaderName);
    }
    EndPictureList("MapsShaders");
    unguard;
}

void LoadTournamentsShaders()
{
    guard(LoadTournamentsShaders);
    ClearTournamentsMapShaders();
    PakBeginLog();
    for (int i = 0; i < g_GameData.m_byTours && i < MAX_TOURNAMENTS; ++i) {
        tTourStruct& tour = g_GameData.m_aTours[i];
        // The name is an array inside the record and may fill it, so its size goes along as the
        // bound.
        LoadPicture(&tour.m_nShader, tour.m_szShaderName, int(sizeof tour.m_szShaderName));
    }
    EndPictureList("TournamentMapsShaders");
    unguard;
}

void LoadTackleGuideShaders()
{
    guard(LoadTackleGuideShaders);
    ClearFishGuideTipsShaders();
    // Leaving here, before PakBeginLog, keeps the log's begin and end paired.
    if (Tips() == 0)
        return;
    PakBeginLog();
    for (int i = 0; i < Tips(); ++i) {
        tTipStruct& tip = *g_GameData.m_pTips->GetAt(i);
        LoadPicture(&tip.m_nShader, tip.m_pszShaderName);
    }
    EndPictureList("TackleGuideShaders");
    unguard;
}

// This completion and the two below ignore their arguments, the result included, so the pictures
// are tried even when the read reported a failure.
int LoadAsyncMapsShadersDone(const char*, int, void*, int)
{
    LoadMapShaders();
    return 0;
}

int LoadTournamentsMaps(const char*, int, void*, int)
{
    LoadTournamentsShaders();
    return 0;
}

int LoadFishGuideTipsShaders(const char*, int, void*, int)
{
    LoadTackleGuideShaders();
    return 0;
}
