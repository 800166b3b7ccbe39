/*
 * Maps a widget family and a link id to the function that supplies the widget's content. MakeTable
 * lists the pairs, Table builds that list on first use and keeps it, and FindMenuLink and
 * BindMenuLink search it. Providers are stored under one common pointer type, so family and kind
 * together tell a caller which signature to cast back to. The remaining functions handle what
 * providers hand over: they append rows with strings of their own, release those strings again,
 * and make formatted heap texts.
 */
#include "interface/menudata/MenuLinks.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "game/base/core/StrFuncs.h"
#include "game/module/menu/MenuManager.h"
#include "interface/menudata/AwardLinks.h"
#include "interface/menudata/CaptureCode.h"
#include "interface/menudata/OptionLinks.h"
#include "interface/menudata/PictureLinks.h"
#include "interface/menudata/RegionLinks.h"
#include "interface/menudata/ScoreLinks.h"
#include "interface/menudata/TackleLinks.h"
#include "interface/menudata/TournamentLinks.h"
#include "platform/system/UncountedScope.h"

namespace {

// One maker per provider form, so that a row's kind always matches its function.
template <class F>
tMenuLink Row(uint8_t family, uint8_t id, uint8_t kind, F provider)
{
    // The cast drops the signature, and calling through a wrong one is undefined behaviour.
    // Whoever calls the provider must first cast it back to the type its maker below accepted.
    return { family, id, kind, reinterpret_cast<tLinkProvider>(provider) };
}
tMenuLink Rows(uint8_t id, tRowsLink f) { return Row(LINK_FAMILY_LIST, id, LINK_KIND_ROWS, f); }
// Board and Awards share the kind of Rows although their lists hold other row types. The kind
// alone therefore does not settle the cast for LINK_KIND_ROWS; the family has to be looked at too.
tMenuLink Board(uint8_t id, tBoardLink f) { return Row(LINK_FAMILY_PLACES, id, LINK_KIND_ROWS, f); }
tMenuLink Awards(uint8_t id, tAwardsLink f) { return Row(LINK_FAMILY_AWARDS, id, LINK_KIND_ROWS, f); }
// The family is a parameter here because constant texts serve string items, panels and scrolling
// texts alike, while the other makers fix theirs.
tMenuLink Text(uint8_t family, uint8_t id, tTextLink f) { return Row(family, id, LINK_KIND_TEXT, f); }
tMenuLink NewText(uint8_t id, tNewTextLink f) { return Row(LINK_FAMILY_STRING, id, LINK_KIND_NEW_TEXT, f); }
tMenuLink Shader(uint8_t id, tShaderLink f) { return Row(LINK_FAMILY_IMAGE, id, LINK_KIND_SHADER, f); }

tMenuLink Model(uint8_t id, tModelLink f) { return Row(LINK_FAMILY_OBJECT3D, id, LINK_KIND_MODEL, f); }
// Takes the same function type as NewText, but the kind marks the heap string as a file name to
// read from instead of a text to show.
tMenuLink File(uint8_t id, tNewTextLink f) { return Row(LINK_FAMILY_SCROLL, id, LINK_KIND_FILE_NAME, f); }
tMenuLink Picture(uint8_t id, tPictureLink f) { return Row(LINK_FAMILY_PICTURE, id, LINK_KIND_PICTURE, f); }
// Without a provider the row still appears in GetMenuLinks, while FindMenuLink and BindMenuLink
// treat its id as unanswered.
tMenuLink Index(uint8_t id, tIntLink f = nullptr) { return Row(LINK_FAMILY_IMAGE, id, LINK_KIND_INT, f); }

constexpr uint8_t S = LINK_FAMILY_STRING;
constexpr uint8_t P = LINK_FAMILY_PANEL;
constexpr uint8_t C = LINK_FAMILY_SCROLL;

// An id is unique only together with its family. LINK_ROD, for example, gives GetRods to a list,
// RodClassLocked to a string item and GetMenuCurrRodModel to a 3D object. A new row needs the
// maker that fits its provider's signature; a second row with the same family and id would not be
// reached, because the search stops at the first.
std::vector<tMenuLink> MakeTable()
{
    std::vector<tMenuLink> table = {
        // Regions, angler characters and the current choices.
        Rows(LINK_PROFILES, GetProfileNames),
        Rows(LINK_GAME_REGS, GetGameRegions),
        Rows(LINK_GAME_SUBREGS, GetGameSubRegions),
        Rows(LINK_FISHING_GUIDE_REGIONS, GetFishGuideRegions),
        Rows(LINK_FISHING_GUIDE_SUBREGIONS, GetFishGuideSubRegions),
        Text(S, LINK_REGION_NAME, GetRegionName),
        Text(S, LINK_SUBREGION_NAME, GetSubRegionName),
        Text(S, LINK_TIME_NAME, GetTimeName),
        Text(S, LINK_DIFFICULTY_LEVEL, GetDifficultyLevel),
        Text(S, LINK_WEATHER_NAME, GetWeatherName),
        Text(S, LINK_PROFILE_NAME, GetProfileName),
        Shader(LINK_IMAGE_MAP, GetMaps),
        Shader(LINK_FISHING_GUIDE_SUBREGIONS, GetFishingGuideMapShader),
        // Tackle.
        Rows(LINK_ROD, GetRods),
        Rows(LINK_ROD_TOUR, GetRodsTour),
        Rows(LINK_ROD_PROP, GetRodProperties),
        Rows(LINK_ROD_PROP_TOUR, GetRodPropertiesTour),
        Rows(LINK_LURE, GetLures),
        Rows(LINK_LURE_TOUR, GetLuresTour),
        Rows(LINK_LURE_PROP, GetLureProps),
        Rows(LINK_LURE_PROP_TOUR, GetLurePropsTour),
        Rows(LINK_LURE_DIM, GetLureDims),
        Rows(LINK_LINE, GetLines),
        Rows(LINK_LINE_TOUR, GetLinesTour),
        Rows(LINK_LINE_PROP, GetLineProperties),
        Rows(LINK_LINE_PROP_TOUR, GetLinePropertiesTour),
        NewText(LINK_CURR_ROD, GetRodNameAndType),
        NewText(LINK_CURR_LURE, GetCurrLureName),
        NewText(LINK_CURR_LINE, GetLineNameAndType),
        NewText(LINK_ROD, RodClassLocked),
        NewText(LINK_LURE, LureClassLocked),
        NewText(LINK_LINE, LineClassLocked),
        NewText(LINK_ROD_LOCK, RodLocked),
        NewText(LINK_LURE_LOCK, LureLocked),
        NewText(LINK_LINE_LOCK, LineLocked),
        Text(P, LINK_ROD_PROP, GetRodName),
        Text(P, LINK_LURE_PROP, GetLureName),
        Text(P, LINK_LINE_PROP, GetLineName),
        Text(C, LINK_CURR_ROD, GetRodDescription),
        Text(C, LINK_CURR_LURE, GetLureDescription),
        Text(C, LINK_CURR_LINE, GetLineDescription),
        Model(LINK_ROD, GetMenuCurrRodModel),
        Model(LINK_ROD_PROP, GetMenuCurrRodModel),
        Model(LINK_CURR_ROD, GetMenuCurrRodModel),
        Model(LINK_LURE, GetCurrLureModel),
        Model(LINK_LURE_PROP, GetCurrLureModel),
        Model(LINK_CURR_LURE, GetCurrLureModel),
        Model(LINK_LINE, GetCurrLineModel),
        Model(LINK_CURR_LINE, GetCurrLineModel),
        // The livewell, the last catch, the records, the board and the ranking.
        Rows(LINK_LIVEWELL_FISH_LIST, GetLivewellFishList),
        Model(LINK_LIVEWELL_FISH_MODEL, GetLivewellFishModel),
        NewText(LINK_LIVEWELL_FISH_NAME, GetCurrLivewellFishName),
        NewText(LINK_LIVEWELL_FISH_REGION, GetCurrLivewellFishregion),
        NewText(LINK_LIVEWELL_FISH_LENGTH, GetCurrLivewellFishLength),
        NewText(LINK_LIVEWELL_FISH_TIME, GetCurrLivewellFishTime),
        NewText(LINK_LIVEWELL_FISH_LURE, GetCurrLivewellFishLure),
        NewText(LINK_LIVEWELL_FISH_DIFFICULTY, GetCurrLivewellFishDiff),
        NewText(LINK_CAPTURED_FISH_NAME, GetCapturedFishName),
        Model(LINK_CAPTURED_FISH_MODEL, GetCapturedFishModel),
        Rows(LINK_HIGH_SCORE_FISH_LIST, GetHighestScoresFishList),
        NewText(LINK_HIGH_SCORE_FISH_LURE, GetHighestScoreFishLure),
        NewText(LINK_HIGH_SCORE_FISH_REGION, GetHighestScoreFishRegion),
        Shader(LINK_HIGH_SCORE_FISH_REGION, GetHighestScoresRegionShaderImageIdx),
        Board(LINK_TOURNAMENT_PLACES_LIST, GetTournamentPlacesList),
        Board(LINK_GENERAL_RANKING, GetTournamentGeneralScores),
        Rows(LINK_HS_LARGE_CAPTURE1, GetHSFishList),
        Text(S, LINK_HS_LARGE_CAPTURE, GetHSProfileName),
        NewText(LINK_HS_FISH_REGION, GetHSFishRegion),
        NewText(LINK_HS_FISH_LURE, GetHSFishLure),
        // Tournaments, the guide, the save slots and the menu message.
        Rows(LINK_TOURNAMENTS, GetTournaments),
        NewText(LINK_TOURNAMENT_TIME_LIMIT, GetTournamentTimeLimit),
        NewText(LINK_TOURNAMENT_START_TIME, GetStartTime),
        NewText(LINK_TOURNAMENT_IMAGE, GetTournamentPlace),
        Shader(LINK_TOURNAMENT_IMAGE, GetTournamentImageMap),
        Text(S, LINK_TOURNAMENT_DESCRIPTION, GetTournamentDescription),
        File(LINK_TOURNAMENT_DESCRIPTION, GetTournamentFile),
        Index(LINK_TOURNAMENT_DESCRIPTION, GetTournamentTrophy),
        Text(S, LINK_TOURNAMENT_NAME, GetTournamentName),
        NewText(LINK_REMAINING_TIME, GetRemainingTime),
        Text(S, LINK_SUBREGION_DESCRIPTION, GetFFSubregionDescription),
        File(LINK_SUBREGION_DESCRIPTION, GetFreeFishingFile),
        Rows(LINK_FISHING_GUIDE_FISHES, GetFishes),
        File(LINK_FISH_DESCRIPTION, GetFishDescription),
        Text(S, LINK_FISH_MODEL, GetCurrMenuFishName),
        Model(LINK_FISH_MODEL, GetCurrFishModel),
        Rows(LINK_TACKLE_TIPS, GetTackleTips),
        Shader(LINK_TACKLE_TIPS, GetCurrentTackleImage),
        Rows(LINK_PRO_FISH_TIPS, GetProTips),
        File(LINK_FISH_GUIDE_TACKLE, GetTackleTipsFile),
        File(LINK_PRO_FISH_TIPS, GetProTipsFile),
        File(LINK_FISHING_GUIDE_FISH_TYPES, GetRegionsTipsFile),
        Text(S, LINK_PLAYER_NAME, GetPlayerName),
        Text(P, LINK_PLAYER_NAME, GetPlayerName),
        Rows(LINK_SAVED_LOADED_LIST, GetSavedList),
        Text(S, LINK_SAVE_LOAD_LIST, SaveOverwriteOption),
        Text(S, LINK_SAVE_STATUS, GetSavedFilesStatus),
        Row(S, LINK_MENU_MESSAGE, LINK_KIND_MESSAGE, tTextLink(GetMenuMessage)),
        // Awards, the next qualification and the largest catches.
        Awards(LINK_AWARD_LIST, GetAwardsList),
        Awards(LINK_AWARD_TOURNAMENT, GetNextLevelAward),
        Rows(LINK_HIGH_SCORE_FISH_SPECIES, GetHighScoresFishSpecies),
        Rows(LINK_HS_LARGE_CAPTURE2, GetHSFishSpecies),
        Rows(LINK_LARGE_CAPTURE_OPTION, GetLargestCaptureOptionList),
        Rows(LINK_LARGE_CAPTURE, GetLargestCaptureList),
        NewText(LINK_LARGE_CAPTURE1, GetLargeCaptureDescription1),
        NewText(LINK_LARGE_CAPTURE2, GetLargeCaptureDescription2),
        NewText(LINK_LARGE_CAPTURE3, GetLargeCaptureDescription3),
        Shader(LINK_LARGE_CAPTURE, GetLargeCaptureTournamentImage),
        Text(S, LINK_LARGE_CAPTURE, GetLargeCaptureAreaName),
        Rows(LINK_HS_FISH_SPECIES, GetHSLargeCaptureList),
        NewText(LINK_HS_DESCRIPTION1, GetHSCaptureDescription1),
        NewText(LINK_HS_DESCRIPTION2, GetHSCaptureDescription2),
        NewText(LINK_HS_DESCRIPTION3, GetHSCaptureDescription3),
        Shader(LINK_HS_LARGE_CAPTURE, GetHSCaptureTournamentImage),
        Text(S, LINK_HS_LARGE_CAPTURE3, GetHSCaptureAreaName),
        Text(S, LINK_LARGE_CAPTURE_OPTION, GetHSCapturePlayer),
        Picture(LINK_HIGH_SCORE_FISH_SPECIES, GetRecordsPicture),
        Picture(LINK_HS_LARGE_CAPTURE, GetHSPicture),
        // The capture code, the control texts and the option pictures.
        Text(S, LINK_HIGH_SCORE_FISH_CODE, GetFishCaptureCode),
        Text(S, LINK_HS_LARGE_CAPTURE2, GetSavedFishCaptureCode),
        Text(S, LINK_SENSITIVITY_INFO, GetSensitivityInfo),
        Text(S, LINK_AVAILABLE_CONTROLLER, GetAvailableControllerText),
        Text(S, LINK_CAST1, GetCastText1),
        Text(S, LINK_CAST2, GetCastText2),
        Text(S, LINK_CAST3, GetCastText3),
        Index(LINK_IMAGE_WEATHER),
        Index(LINK_IMAGE_CONTROL),
        Index(LINK_SENSITIVITY_IMAGE1),
        Index(LINK_CAST1),
        // The options menus and the developer switches.
        Rows(LINK_VIDEO_HORIZ_OFFSET, GetVideoHorizOffset),
        Rows(LINK_VIDEO_VERT_OFFSET, GetVideoVertOffset),
        Rows(LINK_VIDEO_HORIZ_SIZE, GetVideoHorizSize),
        Rows(LINK_VIDEO_VERT_SIZE, GetVideoVertSize),
        Rows(LINK_SND_VOLUME, GetMasterVolume),
        Rows(LINK_SND_ENVIRONMENT, GetEnvironment),
        Rows(LINK_SND_EFFECTS, GetSoundEffects),
        Rows(LINK_SND_MUSIC, GetMusic),
        Rows(LINK_CTR_VIBRATION, GetVibration),
        Rows(LINK_CTR_INVERT_AXES, GetInvertAxes),
        Rows(LINK_CTR_TYPE, GetControlType),
        Rows(LINK_CTR_SCHEMES, GetControlSchemes),
        Rows(LINK_STICK_SENSITIVITY, GetStickSensitivity),
        Rows(LINK_STICK_ACCELERATION, GetStickAcceleration),
        Rows(LINK_GP_HUD, GetHud),
        Rows(LINK_GP_BITE_INDICATOR, GetBiteIndicator),
        Rows(LINK_GP_TENSION_INDICATOR, GetTensionIndicator),
        Rows(LINK_GP_LINE_LENGTH_INDICATOR, GetLineLengthIndicator),
        Rows(LINK_GP_CAST_INDICATOR, GetCastIndicator),
        Rows(LINK_DEBUG_AI, GetDebugAiFlag),
        Rows(LINK_FREE_CAMERA, GetFreeCameraFlag),
        Rows(LINK_FREEZE, GetFreezeFlag),
        Rows(LINK_GUIDE_INDICATOR, GetGuideVolume),
        Rows(LINK_GUIDE_TEXT, GetGuide),
        Rows(LINK_ARCADE_CAST, GetArcadeCast),
        Rows(LINK_CAMERA_UNDERWATER, GetCameraUnderwater),
        Rows(LINK_VIDEO_RES, GetVideoResolution),
        Rows(LINK_VIDEO_GAMMA, GetVideoGamma),
        Rows(LINK_VIDEO_ADAPTER, GetVideoAdapter),
        Rows(LINK_VIDEO_BRIGHTNESS, GetVideoBrightness),
        Rows(LINK_VIDEO_CONTRAST, GetVideoContrast),
        Rows(LINK_VIDEO_WINDOWED, GetVideoWindowed),
        Rows(LINK_VIDEO_TEXTURE_BPP, GetVideoTextureDepth),
        Rows(LINK_VIDEO_COLOR_BPP, GetVideoColorBpp),
        Rows(LINK_VIDEO_DEPTH_BPP, GetVideoDepthBpp),
        Rows(LINK_DOF, GetDofState),
        Rows(LINK_RAYS, GetRaysState),
        Rows(LINK_DIRT, GetDirtState),
        Rows(LINK_ADVSKY, GetAdvSkyState),
        Rows(LINK_REFLECT, GetReflectState),
        Rows(LINK_REFRACT, GetRefractState),
        Rows(LINK_MOUSE_SPEED, GetMouseSpeed),
    };
    return table;
}

// A table for the whole run: its blocks are not counted as the program's.
const std::vector<tMenuLink>& Table()
{
    // Must stand before the static: the vector allocates during the first call, and the scope has
    // to be open by then. Later calls merely open and close it.
    const platform::UncountedScope processTable;
    // Initialized once, on the first call, and const from then on. The blocks do not move, so the
    // row pointers given out below stay valid until the program's static objects are destroyed.
    static const std::vector<tMenuLink> s_Table = MakeTable();
    return s_Table;
}

} // namespace

// Meant for the text kinds, 2, 3 and 4: every kind but LINK_KIND_NEW_TEXT is called as a constant
// text provider. Clearing owned first means it holds a defined value on every path, so the caller
// can tell from it alone whether there is something to free.
const char* LinkText(uint8_t kind, tLinkProvider provider, char** owned)
{
    *owned = nullptr;
    if (!provider)
        return nullptr;
    // The result and *owned are the same pointer, so the text must be used or copied before *owned
    // is freed.
    if (kind == LINK_KIND_NEW_TEXT)
        return *owned = reinterpret_cast<tNewTextLink>(provider)();
    return reinterpret_cast<tTextLink>(provider)();
}

// A linear search in table order. The first row with the family and id decides, even when its
// provider is null: LINK_IMAGE_WEATHER in the image family is found and still answers null. The
// row belongs to the table and must not be freed.
const tMenuLink* FindMenuLink(uint8_t family, uint8_t id)
{
    for (const tMenuLink& link : Table())
        if (link.m_byFamily == family && link.m_byId == id)
            return link.m_pfnProvider ? &link : nullptr;
    return nullptr;
}

// A null count is allowed. Callers must check m_pfnProvider themselves, since this view does not
// filter as FindMenuLink does.
const tMenuLink* GetMenuLinks(int* count)
{
    if (count)
        *count = int(Table().size());
    return Table().data();
}

// Kind and provider are written together or not at all, so a widget never holds a new provider
// beside the kind of its old one, which would lead to a call through the wrong signature.
bool BindMenuLink(uint8_t family, uint8_t id, uint8_t& kind, tLinkProvider& provider)
{
    const tMenuLink* link = FindMenuLink(family, id);
    if (!link)
        return false;
    kind = link->m_byKind;
    provider = link->m_pfnProvider;
    return true;
}

// Both texts are duplicated because ClearMenuRows later releases them; storing a provider's
// constant text directly would hand game data to that release. A null list is ignored.
void AddMenuRow(cList<tMenuListRow>* rows, const char* text, const char* argument, int32_t disabled)
{
    if (!rows)
        return;
    // Zeroing leaves m_pszCommand null, as this function takes no command. A null there or in the
    // argument is a valid state of a row.
    tMenuListRow row = {};
    row.m_pszText = text ? GetStringCopy(text) : nullptr;
    row.m_pszArgument = argument ? GetStringCopy(argument) : nullptr;
    row.m_nDisabled = disabled;
    rows->Add(row);
}

// A null name is kept as null and not replaced by an empty text, because that is how the player's
// own row is told from the others.
void AddBoardRow(cList<tBoardRow>* rows, const char* name, int32_t place, float value)
{
    if (!rows)
        return;
    tBoardRow row = {};
    row.m_pszName = name ? GetStringCopy(name) : nullptr;
    row.m_nPlace = place;
    row.m_fValue = value;
    rows->Add(row);
}

// The list may be null, which is why both the loop condition and the Reset test it. After the call
// the same list can be filled again.
void ClearMenuRows(cList<tMenuListRow>* rows)
{
    for (int i = 0; rows && i < rows->GetCount(); ++i) {
        tMenuListRow& row = *rows->GetAt(i);
        // A null source releases the string the field holds. This has to happen before Reset: the
        // rows are plain structs without a destructor, so once the list is emptied nothing would
        // lead to their strings any more.
        CopyString(&row.m_pszText, nullptr);
        CopyString(&row.m_pszCommand, nullptr);
        CopyString(&row.m_pszArgument, nullptr);
    }
    if (rows)
        rows->Reset();
}

// Releases just the three texts. m_pnImage and m_ppModel are addresses of a picture handle and a
// model slot that the row does not own, so they are left alone.
void ClearAwardRows(cList<tMenuAwardRow>* rows)
{
    for (int i = 0; rows && i < rows->GetCount(); ++i) {
        tMenuAwardRow& row = *rows->GetAt(i);
        CopyString(&row.m_pszText, nullptr);
        CopyString(&row.m_pszLabel, nullptr);
        CopyString(&row.m_pszText3, nullptr);
    }
    if (rows)
        rows->Reset();
}

// A board row holds a single heap string, so one release for each row is enough before the list is
// emptied.
void ClearBoardRows(cList<tBoardRow>* rows)
{
    for (int i = 0; rows && i < rows->GetCount(); ++i)
        CopyString(&rows->GetAt(i)->m_pszName, nullptr);
    if (rows)
        rows->Reset();
}

// Formats into a temporary buffer first and then allocates only what the text needs. With capacity
// 8, "%d lbs %d oz" for 12 and 3 is cut from "12 lbs 3 oz" to "12 lbs ", 7 characters in an 8-byte
// block. A capacity below 1 has no room for a terminator and gives null, an answer the kind-3
// providers may pass on.
char* NewLinkText(int capacity, const char* format, ...)
{
    if (capacity < 1)
        return nullptr;
    // The zero fill means the buffer starts out as an empty text, so strlen finds an end even if
    // nothing is written.
    std::vector<char> text(size_t(capacity), '\0');
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text.data(), text.size(), format, arguments);
    va_end(arguments);
    const size_t length = strlen(text.data());
    // The copy is needed because the vector's memory goes away on return, and because the receiver
    // frees the text as a SafeMalloc block. The extra byte carries the terminator along.
    auto* copy = static_cast<char*>(cDebugSystem::SafeMalloc(length + 1));
    memcpy(copy, text.data(), length + 1);
    return copy;
}
