/*
 * Moves the guide and record cursors kept in the global game data and the profile manager.
 * SelectFishGuideTips searches the tips by name and stores the index found under its kind, and
 * LoadGuideDialogs later reads that index to set the menu's dialog, so the tip is chosen first.
 * The capture and high-score commands first find the record of the current species, since its
 * count bounds the cursor. They and the largest-catch command pass their step through Stepped,
 * which holds the result in range.
 */
#include "interface/menudata/SelectionCommands.h"

#include <algorithm>
#include <cstdint>
#include <strings.h>

#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"
#include "game/module/menu/MenuManager.h"
#include "game/module/profile/ProfileManager.h"
#include "interface/menudata/RegionLinks.h"

namespace {

// The tip cursors are bytes: a tip past the 127th cannot be chosen.
constexpr int kMaxTipIndex = INT8_MAX;

// Case is ignored. A null on either side matches nothing, not even another null, so a tip without
// a name is not picked.
bool SameText(const char* a, const char* b)
{
    return a && b && strcasecmp(a, b) == 0;
}

// The cursor moved by the step in 8 bits, then held within count records (0 without any).
int8_t Stepped(int8_t cursor, int step, int count)
{
    // The sum wraps before it is clamped: cursor 2 with step 1 among 3 records gives 3, held to 2,
    // while cursor 127 with step 1 wraps to -128 and lands on 0.
    const int moved = int8_t(uint8_t(uint8_t(cursor) + uint8_t(step)));
    return int8_t(count > 0 ? std::clamp(moved, 0, count - 1) : 0);
}

const tSavedHighScore* SavedScoresOf(const cProfileManager& profile, int species)
{
    for (int i = 0; profile.m_pSavedHighScores && i < profile.m_pSavedHighScores->GetCount(); ++i)
        if (int32_t(profile.m_pSavedHighScores->GetAt(i)->m_dwFishType) == species)
            return profile.m_pSavedHighScores->GetAt(i);
    return nullptr;
}

} // namespace

void SelectFishGuideTips(const char* name)
{
    const cList<tTipStruct>* tips = g_GameData.m_pTips;
    // The fish list is required whatever tip is wanted, because the walk below reads it without a
    // further check.
    if (!tips || tips->GetCount() == 0 || !g_GameData.m_pFishes || g_GameData.m_pFishes->GetCount() == 0)
        return;
    const tSubregionStruct* guide = MenuSubregion(g_GameData.m_byGuideMap, g_GameData.m_byGuideSubmap);
    // Without a data manager or a name the species stays -1, which switches off the fish case
    // below.
    const int species = g_pGameDataManager && name ? g_pGameDataManager->GetFishIndex2(name) : -1;
    for (int i = 0; i < tips->GetCount() && i <= kMaxTipIndex; ++i) {
        const tTipStruct& tip = *tips->GetAt(i);
        switch (tip.m_byKind) {
        case PRO_TIPS:
        case TACKLE_TIPS:
            if (SameText(tip.m_pszName, name)) {
                // The tip's kind is the index of its cursor. The walk ends here, so of two tips
                // with the same name the lower index wins.
                g_GameData.m_acCurTip[tip.m_byKind] = int8_t(i);
                return;
            }
            break;
        case GAME_FISHES_TIPS:
            if (species >= 0 && SameText(tip.m_pszName, g_GameData.m_pFishes->GetAt(species)->m_szName)) {
                g_GameData.m_acCurTip[GAME_FISHES_TIPS] = int8_t(i);
                return;
            }
            break;
        case REGIONS_TIPS:
            // The walk goes on: the last region tip of the guide's sub-region wins.
            if (guide && SameText(tip.m_pszShaderName, guide->m_pszShaderName)) {
                // The old cursor is kept before it is overwritten. With matches at tips 4 and 9
                // the walk ends with 9 as current and 4 as previous.
                g_GameData.m_cPrevRegionTip = g_GameData.m_acCurTip[REGIONS_TIPS];
                g_GameData.m_acCurTip[REGIONS_TIPS] = int8_t(i);
            }
            break;
        default: break;
        }
    }
}

void LoadGuideDialogs(int type)
{
    const cList<tTipStruct>* tips = g_GameData.m_pTips;
    if (!tips || tips->GetCount() == 0 || !g_pMenuManager)
        return;
    // Only a type outside the known kinds clears the dialogs; a cursor outside the tips leaves
    // them as they are.
    if (type < PRO_TIPS || type > REGIONS_TIPS) {
        g_pMenuManager->ClearDialogs();
        return;
    }
    const int index = g_GameData.m_acCurTip[type];
    if (index < 0 || index >= tips->GetCount())
        return;
    const char* dialog = tips->GetAt(index)->m_pszDialogName;
    g_pMenuManager->SetDialog(dialog ? dialog : "");
}

void SelectHighScoreFishCapture(int step)
{
    cProfileManager* profile = g_pProfileManager;
    if (!profile)
        return;
    const tFishScore* record = nullptr;
    // A record is recognised by the species of its first capture, and the first match ends the
    // search.
    for (int i = 0; i < profile->m_FishScores.GetCount() && !record; ++i)
        if (profile->m_FishScores.GetAt(i)->m_aCaptures[0].m_nSpecies == g_GameData.m_cCurrentFish)
            record = profile->m_FishScores.GetAt(i);
    if (record)
        profile->m_cSelectedCapture =
                Stepped(profile->m_cSelectedCapture, step, std::min<int>(record->m_byValid, FISH_SCORE_CAPTURES));
}

void SelectCurrentHSIdx(int step)
{
    cProfileManager* profile = g_pProfileManager;
    if (!profile || !profile->m_pSavedHighScores || profile->m_pSavedHighScores->GetCount() == 0)
        return;
    const tSavedHighScore* record = SavedScoresOf(*profile, g_GameData.m_cCurrentFish);
    // Without a record of the species there is nothing to point at: the first entry.
    const int count = record ? int(std::min<uint32_t>(record->m_dwCount, SAVED_SCORE_LINES)) : 0;
    profile->m_cSelectedHighScore = Stepped(profile->m_cSelectedHighScore, step, count);
}

void SelectLargeCaptureOption(int step)
{
    cProfileManager* profile = g_pProfileManager;
    if (!profile)
        return;
    profile->m_cLargestCatchCursor = 0;
    // The added 2 keeps the sum from going negative: option 0 with step -1 gives (0 - 1 + 2) % 2 =
    // 1.
    const int option = (int(profile->m_cLargestCatchOption) + step % 2 + 2) % 2;
    profile->m_cLargestCatchOption = int8_t(option);
}

void SelectLargeCaptureIdx(int list, int step)
{
    cProfileManager* profile = g_pProfileManager;
    if (!profile)
        return;
    const cList<tSavedSessionScore>* combined =
            profile->m_cLargestCatchOption == 0 ? profile->m_pSavedByNumber : profile->m_pSavedByWeight;
    if (list == 0 && !combined)
        return;
    // Step -2 is a reset to the by-number list. It still passes through Stepped below, where 0 - 2
    // is held to 0.
    if (step == -2) {
        profile->m_cLargestCatchOption = 0;
        profile->m_cLargestCatchCursor = 0;
        combined = profile->m_pSavedByNumber;
    }
    // List 0 counts the saved lists; any other value counts the profile's own largest catches,
    // under the same option.
    int count = 0;
    if (list == 0)
        count = combined ? combined->GetCount() : 0;
    else
        count = profile->m_cLargestCatchOption == 0 ? profile->m_LargestByNumber.GetCount()
                                                    : profile->m_LargestByWeight.GetCount();
    profile->m_cLargestCatchCursor = Stepped(profile->m_cLargestCatchCursor, step, count);
}
