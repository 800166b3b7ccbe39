#pragma once
// The menus' data links. A menu script links a widget to a numbered link; the
// widget's Link looks the id up here for its family and keeps the kind and the
// provider, and its UpdateLink calls the provider at every refresh. Providers keep
// no state: each call rebuilds its answer from the game data, the career and the
// options.
//
// What a provider of each kind answers, and who owns it:
// - 6 rows: appends rows to the empty list it is given and answers the row to
//   select, or a negative value (-2) to keep the widget's selection. The rows and
//   their strings (heap copies) belong to the widget from then on.
// - 2 text, 4 message text: a constant text or null; it stays where it lies (game
//   data or a constant table) and the widget copies it.
// - 3 new text: a text from cDebugSystem::SafeMalloc or null; the widget frees it.
// - 8 shader: the address of an i32 shader handle in the game data, or null; the
//   widget draws the shader stored there once it is not -1.
// - 9 model: the address of a model slot, or null; the widget draws the model once
//   the slot, filled by the menus' reader, is not null.
// - 0 an int, 10 a new file name (freed by the widget), 11 picture elements.
//
// - An id its family has no row for, or whose provider has not landed, binds
//   nothing: the widget keeps what it had.

#include <cstdint>

#include "engine/core/containers/List.h"

class cModel;

enum eMenuLinkKind : uint8_t
{
    LINK_KIND_INT = 0,
    LINK_KIND_TEXT = 2,
    LINK_KIND_NEW_TEXT = 3,
    LINK_KIND_MESSAGE = 4,
    LINK_KIND_ROWS = 6,
    LINK_KIND_SHADER = 8,
    LINK_KIND_MODEL = 9,
    LINK_KIND_FILE_NAME = 10,
    LINK_KIND_PICTURE = 11,
};

// The widgets a link row serves.
enum eMenuLinkFamily : uint8_t
{
    LINK_FAMILY_LIST = 0,       // cMenuList and its list subclasses
    LINK_FAMILY_PLACES = 1,     // the tournament places list, board rows
    LINK_FAMILY_AWARDS = 2,     // the award list
    LINK_FAMILY_STRING = 3,     // the text item
    LINK_FAMILY_SCROLL = 4,     // the scrolling text
    LINK_FAMILY_PANEL = 5,      // the static panel
    LINK_FAMILY_IMAGE = 6,
    LINK_FAMILY_OBJECT3D = 7,
    LINK_FAMILY_PICTURE = 8,    // the picture item, photo elements
};

// The link ids the menu scripts know by these names.
enum eMenuLinkId : uint8_t
{
    LINK_PROFILES = 1,
    LINK_GAME_REGS = 2,
    LINK_GAME_SUBREGS = 3,
    LINK_DIFFICULTY = 4,
    LINK_DAYTIME = 5,
    LINK_WEATHER = 6,
    LINK_REGION_NAME = 7,
    LINK_SUBREGION_NAME = 8,
    LINK_SUBREGION_DESCRIPTION = 9,
    LINK_TIME_NAME = 10,
    LINK_DIFFICULTY_LEVEL = 11,
    LINK_WEATHER_NAME = 12,
    LINK_PROFILE_NAME = 13,
    LINK_ROD = 14,
    LINK_ROD_PROP = 15,
    LINK_LURE = 16,
    LINK_LURE_PROP = 17,
    LINK_LURE_DIM = 18,
    LINK_LINE = 19,
    LINK_LINE_PROP = 20,
    LINK_IMAGE_WEATHER = 21,
    LINK_IMAGE_MAP = 22,
    LINK_IMAGE_CONTROL = 42,
    LINK_CURR_ROD = 43,
    LINK_CURR_LURE = 44,
    LINK_CURR_LINE = 45,
    LINK_ROD_LOCK = 46,
    LINK_LURE_LOCK = 47,
    LINK_LINE_LOCK = 48,
    LINK_TOURNAMENTS = 52,
    LINK_TOURNAMENT_TIME_LIMIT = 53,
    LINK_TOURNAMENT_START_TIME = 54,
    LINK_TOURNAMENT_IMAGE = 55,
    LINK_TOURNAMENT_DESCRIPTION = 56,
    LINK_TOURNAMENT_NAME = 57,
    LINK_FISHING_GUIDE_REGIONS = 58,
    LINK_FISHING_GUIDE_SUBREGIONS = 59,
    LINK_FISHING_GUIDE_FISH_TYPES = 60,
    LINK_FISHING_GUIDE_FISHES = 61,
    LINK_FISH_DESCRIPTION = 62,
    LINK_FISH_MODEL = 63,
    LINK_PLAYER_NAME = 64,
    LINK_SAVED_LOADED_LIST = 65,
    LINK_SAVE_LOAD_LIST = 66,
    LINK_LIVEWELL_FISH_LIST = 68,
    LINK_LIVEWELL_FISH_REGION = 69,
    LINK_LIVEWELL_FISH_LURE = 70,
    LINK_LIVEWELL_FISH_DIFFICULTY = 75,
    LINK_LIVEWELL_FISH_TIME = 76,
    LINK_LIVEWELL_FISH_LENGTH = 78,
    LINK_LIVEWELL_FISH_NAME = 79,
    LINK_LIVEWELL_FISH_MODEL = 80,
    LINK_CAPTURED_FISH_NAME = 81,
    LINK_CAPTURED_FISH_MODEL = 82,
    LINK_HIGH_SCORE_FISH_LURE = 83,
    LINK_HIGH_SCORE_FISH_LIST = 84,
    LINK_HIGH_SCORE_FISH_SPECIES = 85,
    LINK_HIGH_SCORE_FISH_REGION = 86,
    LINK_MENU_MESSAGE = 87,
    LINK_AWARD_LIST = 88,
    LINK_AWARD_TOURNAMENT = 89,
    LINK_TOURNAMENT_PLACES_LIST = 90,
    LINK_SENSITIVITY_IMAGE1 = 91,
    LINK_REMAINING_TIME = 95,
    LINK_ROD_TOUR = 96,
    LINK_ROD_PROP_TOUR = 97,
    LINK_LURE_TOUR = 98,
    LINK_LURE_PROP_TOUR = 99,
    LINK_LINE_TOUR = 101,
    LINK_LINE_PROP_TOUR = 102,
    LINK_FISH_GUIDE_TACKLE = 103,
    LINK_HIGH_SCORE_FISH_CODE = 105,
    LINK_TACKLE_TIPS = 106,
    LINK_PRO_FISH_TIPS = 108,
    LINK_LARGE_CAPTURE = 110,
    LINK_LARGE_CAPTURE_OPTION = 111,
    LINK_LARGE_CAPTURE1 = 112,
    LINK_LARGE_CAPTURE2 = 113,
    LINK_LARGE_CAPTURE3 = 114,
    LINK_HS_FISH_SPECIES = 115,
    LINK_HS_LARGE_CAPTURE = 116,
    LINK_HS_LARGE_CAPTURE1 = 117,
    LINK_HS_LARGE_CAPTURE2 = 118,
    LINK_HS_LARGE_CAPTURE3 = 119,
    LINK_HS_DESCRIPTION1 = 120,
    LINK_HS_DESCRIPTION2 = 121,
    LINK_HS_DESCRIPTION3 = 122,
    LINK_HS_FISH_REGION = 123,
    LINK_HS_FISH_LURE = 124,
    LINK_GENERAL_RANKING = 127,
    LINK_SAVE_STATUS = 137,
};

// One row of a list widget; the three strings are heap copies the widget frees.
struct tMenuListRow
{
    char* m_pszText;
    char* m_pszCommand;       // left null by the providers, but the resolution's, which applies it
    char* m_pszArgument;      // what a "%s" of a row command receives; null: the text
    int32_t m_nDisabled;      // 1: shown and focusable, but locked
};

// One row of the tournament places list; the name is a heap copy, null for the player.
struct tBoardRow
{
    char* m_pszName;
    int32_t m_nPlace;
    float m_fValue;           // a weight, length, time or points, as the column shows
};

// One row of the award list; the three texts are heap copies the widget frees.
struct tMenuAwardRow
{
    uint32_t m_dwKind;          // eAwardKind: 1 region, 2 tournament, 3 tackle
    char* m_pszText;            // what was unlocked
    char* m_pszLabel;           // "New Region: " ...
    char* m_pszText3;           // left null by the providers
    int32_t* m_pnImage;         // regions and tournaments: the award's picture handle
    cModel** m_ppModel;         // tackle: the award's model slot
    float m_fModelScale;
    float m_fModelAngle;        // degrees
};

// One part of a photo: a picture drawn over the item, or a model of its 3D scene.
// The strings and the resources belong to the element, whose owner frees them.
struct tPictureElement
{
    enum eKind : uint8_t
    {
        MODEL = 0,
        IMAGE = 1,
    };
    char* m_pszName;     // the model path or the shader name
    char* m_pszPack;     // what the menus' reader reads first; the key a loaded resource is kept by
    char* m_pszAnim;     // played on every part of the model
    cModel* m_pModel;    // null until loaded
    int32_t m_nShader;   // -1 until loaded
    float m_fScale;      // relative to the model it hangs on
    int32_t m_nTask;     // the reader's task, -1 for none
    uint8_t m_byKind;    // eKind
    uint8_t m_byWarned;  // the element could not be made and said so
};

using tLinkProvider = void (*)();
using tIntLink = int (*)();
using tTextLink = const char* (*)();
using tNewTextLink = char* (*)();
using tRowsLink = int (*)(cList<tMenuListRow>* rows);
using tBoardLink = int (*)(cList<tBoardRow>* rows);
using tAwardsLink = int (*)(cList<tMenuAwardRow>* rows);
using tShaderLink = int32_t* (*)();
using tModelLink = cModel** (*)();
using tPictureLink = void (*)(cList<tPictureElement>* elements);

struct tMenuLink
{
    uint8_t m_byFamily;       // eMenuLinkFamily
    uint8_t m_byId;
    uint8_t m_byKind;         // eMenuLinkKind
    tLinkProvider m_pfnProvider;   // null while its provider has not landed
};

// The row of that family and id whose provider exists; null otherwise.
const tMenuLink* FindMenuLink(uint8_t family, uint8_t id);
// What a text provider gives: a new text, also in *owned for the caller to free, when the
// kind is LINK_KIND_NEW_TEXT, else a text it keeps; null without a provider.
const char* LinkText(uint8_t kind, tLinkProvider provider, char** owned);
// The whole table in order, providers that have not landed included.
const tMenuLink* GetMenuLinks(int* count);

// Binds a widget's link fields from the table; false, fields untouched, when
// nothing answers the id.
bool BindMenuLink(uint8_t family, uint8_t id, uint8_t& kind, tLinkProvider& provider);

// Appends a row with heap copies of the texts (a null argument stays null).
void AddMenuRow(cList<tMenuListRow>* rows, const char* text, const char* argument, int32_t disabled);
void AddBoardRow(cList<tBoardRow>* rows, const char* name, int32_t place, float value);
// Frees the rows' strings and empties the list, as a widget does before each refresh.
void ClearMenuRows(cList<tMenuListRow>* rows);
void ClearBoardRows(cList<tBoardRow>* rows);
void ClearAwardRows(cList<tMenuAwardRow>* rows);

// A heap copy (cDebugSystem::SafeMalloc) of the formatted text, cut to capacity - 1
// characters; what kind-3 providers answer.
char* NewLinkText(int capacity, const char* format, ...) __attribute__((format(printf, 2, 3)));
