/*
 * Builds the element lists of the high-score and record photos from the current menu species and
 * the profile manager's lists and cursors. GetHSPicture and GetRecordsPicture first make sure that
 * a capture is shown, then append elements whose names come from the small getters. The getters
 * look up the species, capture or character for themselves, so these choices must stay unchanged
 * while a picture is built. The list holds the name strings until ClearPictureElements releases
 * them together with the tasks, shaders and models.
 */
#include "interface/menudata/PictureLinks.h"

#include <cmath>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/ModelManager.h"
#include "game/base/core/MenuAsyncReader.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameState.h"
#include "game/base/module/ModHelpers.h"
#include "game/base/net/CaptureRecord.h"
#include "game/module/menu/MenuManager.h"
#include "game/module/profile/ProfileManager.h"
#include "game/play/fish/FishExtraInfo.h"
#include "interface/menudata/RegionLinks.h"

namespace {

constexpr int kNameSize = 128;
constexpr const char* kFishFolder = "Objects/menu/mfish";
constexpr const char* kHumanModel = "Objects/Humans/%s/%s.skin,menu.ap";
constexpr float kHumanScale = 0.02f;
constexpr float kFishScale = 0.65f;

// The species of the menus, or null.
const char* MenuSpeciesName()
{
    // An index outside the species list gives null and is left as it is; the picture code only
    // reads the menu's cursors.
    const int index = g_GameData.m_cCurrentFish;
    if (!g_GameData.m_pFishes || index < 0 || index >= g_GameData.m_pFishes->GetCount())
        return nullptr;
    return g_GameData.m_pFishes->GetAt(index)->m_szName;
}

bool HasSavedHighScores()
{
    return g_pProfileManager && g_pProfileManager->m_pSavedHighScores
           && g_pProfileManager->m_pSavedHighScores->GetCount() > 0;
}

// The saved high-score entry of the menu species at the cursor.
const tSavedCapture* ShownHighScore()
{
    if (!HasSavedHighScores())
        return nullptr;
    const cList<tSavedHighScore>& lists = *g_pProfileManager->m_pSavedHighScores;
    for (int i = 0; i < lists.GetCount(); ++i) {
        const tSavedHighScore& list = *lists.GetAt(i);
        if (int(list.m_dwFishType) != g_GameData.m_cCurrentFish)
            continue;
        const int cursor = g_pProfileManager->m_cSelectedHighScore;
        // The stored count may exceed the entry array, so it is capped, and while still unsigned:
        // a count of 0xFFFFFFFF becomes SAVED_SCORE_LINES and not -1.
        const int count = int(std::min<uint32_t>(list.m_dwCount, SAVED_SCORE_LINES));
        // The first list of the species decides: with the cursor outside it the answer is null,
        // and no later list is searched.
        return cursor >= 0 && cursor < count ? &list.m_aEntries[cursor] : nullptr;
    }
    return nullptr;
}

// The career's capture of the menu species at the capture cursor.
const tCaptureRecord* ShownRecord()
{
    if (!g_pProfileManager)
        return nullptr;
    const cList<tFishScore>& scores = g_pProfileManager->m_FishScores;
    for (int i = 0; i < scores.GetCount(); ++i) {
        const tFishScore& score = *scores.GetAt(i);
        // A score record is recognised by the species of its first capture. The valid count is
        // applied afterwards, so a matching record without valid captures gives null.
        if (score.m_aCaptures[0].m_nSpecies != g_GameData.m_cCurrentFish)
            continue;
        const int cursor = g_pProfileManager->m_cSelectedCapture;
        const int count = std::min<int>(score.m_byValid, FISH_SCORE_CAPTURES);
        return cursor >= 0 && cursor < count ? &score.m_aCaptures[cursor] : nullptr;
    }
    return nullptr;
}

// The model folder of an angler character; the default one for an empty field.
const char* CharacterFolder(int character)
{
    // The loaded count comes from data and could be larger than the array, so both limits are
    // checked.
    if (character < 0 || character >= g_GameData.m_byProfiles || character >= MAX_PROFILES)
        return nullptr;
    const char* folder = g_GameData.m_aProfiles[character].m_szModel;
    return *folder ? folder : "adultMale";
}

char* HumanModelName(const char* folder)
{
    // The folder serves as directory and as file name: "adultMale" gives
    // "Objects/Humans/adultMale/adultMale.skin,menu.ap".
    return folder ? NewLinkText(kNameSize, kHumanModel, folder, folder) : nullptr;
}

char* Copy(const char* text)
{
    return text ? NewLinkText(kNameSize, "%s", text) : nullptr;
}

bool FishListMissing(int mode)
{
    // Tells whether the mode's list is empty as a whole, not whether the menu species has a
    // capture in it; the picture functions check that themselves. Modes other than 0 count as the
    // records.
    if (mode == 0)
        return !HasSavedHighScores();
    return !g_pProfileManager || g_pProfileManager->m_FishScores.GetCount() == 0;
}

void Add(cList<tPictureElement>* elements, char* name, char* pack, char* anim, float scale, uint8_t kind)
{
    // The element takes over the three strings. Its task starts at -1 and not at 0, because
    // ClearPictureElements hands any other value to the reader.
    tPictureElement element = {};
    element.m_pszName = name;
    element.m_pszPack = pack;
    element.m_pszAnim = anim;
    element.m_nShader = -1;
    element.m_fScale = scale;
    element.m_nTask = -1;
    element.m_byKind = kind;
    elements->Add(element);
}

void AddImage(cList<tPictureElement>* elements, char* name)
{
    // Name and pack are two strings with the same text, since ClearPictureElements frees each of
    // them and a shared pointer would be freed twice.
    Add(elements, name, Copy(name), nullptr, 0.0f, tPictureElement::IMAGE);
}

void AddFish(cList<tPictureElement>* elements, int mode, float scale)
{
    // The capture's size value is reduced for the photo: a value of 0.8 gives a model scale of
    // 0.52.
    Add(elements, GetFishModelName(mode), GetFishModelMtp(mode), GetFishAnimName(mode), scale * kFishScale,
        tPictureElement::MODEL);
}

} // namespace

char* RegionPictureName(const tCaptureRecord& capture)
{
    const tMapStruct* region = MenuRegion(capture.m_byRegion);
    if (!region)
        return nullptr;
    // Exactly two sub-regions give numbered pictures, counted from 1 while m_bySubregion counts
    // from 0. The precision in the format stops after REGION_CODE_SIZE characters, so a code that
    // fills its field needs no terminating zero.
    if (region->m_bySubregions == 2)
        return NewLinkText(kNameSize, "%.*s%d_pic", REGION_CODE_SIZE, region->m_szCode, capture.m_bySubregion + 1);
    return NewLinkText(kNameSize, "%.*s_pic", REGION_CODE_SIZE, region->m_szCode);
}

char* GetHSImageShader()
{
    const tSavedCapture* entry = ShownHighScore();
    return entry ? RegionPictureName(entry->m_Capture) : nullptr;
}

char* GetRecordsAreaImageShaderName()
{
    const tCaptureRecord* capture = ShownRecord();
    return capture ? RegionPictureName(*capture) : nullptr;
}

char* GetHSHumanModelName()
{
    const tSavedCapture* entry = ShownHighScore();
    return entry ? HumanModelName(CharacterFolder(entry->m_byCharacter)) : nullptr;
}

char* GetHSHumanModelMtp()
{
    const tSavedCapture* entry = ShownHighScore();
    return entry ? Copy(CharacterFolder(entry->m_byCharacter)) : nullptr;
}

char* GetRecordsHumanModelName()
{
    // The records belong to the current career, so the angler is the character chosen in the game
    // state, not one stored with the capture.
    return HumanModelName(CharacterFolder(g_GameState.m_cAnglerProfile));
}

char* GetRecordsHumanModelMtp()
{
    return Copy(CharacterFolder(g_GameState.m_cAnglerProfile));
}

char* GetFishModelName(int mode)
{
    const char* species = MenuSpeciesName();
    if (!species || FishListMissing(mode))
        return nullptr;
    return NewLinkText(kNameSize, "%s/m%s/m%s.skin", kFishFolder, species, species);
}

char* GetFishModelMtp(int mode)
{
    const char* species = MenuSpeciesName();
    if (!species || FishListMissing(mode))
        return nullptr;
    return NewLinkText(kNameSize, "mfish_%s", species);
}

char* GetFishAnimName(int mode)
{
    const char* species = MenuSpeciesName();
    if (!species || FishListMissing(mode))
        return nullptr;
    // The angler and the fish of a photo both come through here with the same mode, which is what
    // gives them the same pose.
    const int pose = GetFishAnim(species, mode == 1 ? GetRecordsFishModelScale() : GetHSFishModelScale());
    if (pose < 0)
        return NewLinkText(kNameSize, "%s_foto", species);
    return NewLinkText(kNameSize, "%s_foto_%d", species, pose);
}

float GetHSFishModelScale()
{
    const tSavedCapture* entry = ShownHighScore();
    return entry ? entry->m_Capture.m_fScale : -1.0f;
}

float GetRecordsFishModelScale()
{
    const tCaptureRecord* capture = ShownRecord();
    return capture ? capture->m_fScale : -1.0f;
}

// Divides the species' size range into m_byClasses equal bands and returns the band's number. With
// bounds 10 and 50, 4 poses and a value of 0.5, v is 32.5 and a band is 10 wide; 22.5 / 10 is cut
// to 2, so the pose is 3.
int GetFishAnim(const char* species, float value)
{
    const tFishExtraInfo* info = FishExtraInfoAt(GetFishExtraInfo(species));
    if (!info)
        return -1;
    const float v = value * 65.0f;
    const float lo = float(info->m_byMinScale), hi = float(info->m_byMaxScale);
    const int poses = info->m_byClasses;
    if (v <= lo)
        return 1;
    // With the ends handled first, v equal to hi cannot yield poses + 1, and equal bounds never
    // reach the division.
    if (v >= hi)
        return poses;
    return int(std::trunc((v - lo) / ((hi - lo) / float(poses)))) + 1;
}

// A photo of no catch has nothing to show: elements without a name would never load,
// and the page would tell it is loading for as long as it stays open.
void GetHSPicture(cList<tPictureElement>* elements)
{
    if (!elements || !ShownHighScore())
        return;
    AddImage(elements, GetHSImageShader());
    Add(elements, GetHSHumanModelName(), GetHSHumanModelMtp(), GetFishAnimName(0), kHumanScale,
        tPictureElement::MODEL);
    AddFish(elements, 0, GetHSFishModelScale());
}

void GetRecordsPicture(cList<tPictureElement>* elements)
{
    if (!elements || !ShownRecord())
        return;
    Add(elements, GetRecordsHumanModelName(), GetRecordsHumanModelMtp(), GetFishAnimName(1), kHumanScale,
        tPictureElement::MODEL);
    AddImage(elements, GetRecordsAreaImageShaderName());
    AddFish(elements, 1, GetRecordsFishModelScale());
}

void ClearPictureElements(cList<tPictureElement>* elements)
{
    if (!elements)
        return;
    for (int i = 0; i < elements->GetCount(); ++i) {
        tPictureElement& element = *elements->GetAt(i);
        CopyString(&element.m_pszName, nullptr);
        CopyString(&element.m_pszPack, nullptr);
        CopyString(&element.m_pszAnim, nullptr);
        // A task is cleared only while the element holds one and the reader still exists.
        if (element.m_nTask != -1 && g_pMenuAsyncReader)
            g_pMenuAsyncReader->ClearTask(element.m_nTask);
        element.m_nTask = -1;
        SafeDeleteShader(&element.m_nShader);
        if (element.m_pModel && g_pModelManager)
            g_pModelManager->RemoveModel(&element.m_pModel, 0);
        element.m_pModel = nullptr;
    }
    // The list is emptied last, because the loop works on the records inside it.
    elements->Reset();
}
