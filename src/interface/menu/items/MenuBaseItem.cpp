/*
 * Gives menu widgets their shared behaviour. A message enters ProcessMessage and goes to one
 * virtual handler; key, click and focus handlers lead to RunCommand, which looks up the string of
 * that kind, lets ExecCommand expand it and passes it to the menu manager. Drawing is a separate
 * path: Draw chooses the fixed or the animated rectangle and both end in DrawNormal. The animation
 * controller, the command slots and the jump table are made on first use, so code that reads them
 * has to accept null. During static initialisation the item's properties are also registered for
 * the editor.
 */
#include "interface/menu/items/MenuBaseItem.h"

#include <cstring>
#include <string>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/shader/ShaderManager.h"
#include "game/base/core/DrawFuncs.h"
#include "game/base/core/ModChannels.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/module/ModHelpers.h"
#include "game/module/menu/MenuManager.h"
#include "interface/menu/MenuPage.h"
#include "interface/menu/items/MenuReplicators.h"
#include "interface/menu/widgets/MenuAnim.h"

namespace {

// An argument as one console token: nothing in it may end the command or its quotes.
std::string ArgumentToken(const char* text)
{
    std::string token;
    bool spaced = false;
    for (const char* p = text; *p; ++p) {
        // These characters are dropped, not escaped, so the text can change: "bass;1" goes in as
        // "bass1".
        if (*p == ';' || *p == '\'' || *p == '"' || *p == '\r' || *p == '\n')
            continue;
        // Only characters that are kept reach this test, and a space is kept, so one space
        // anywhere is enough to ask for quotes.
        spaced |= *p == ' ';
        token += *p;
    }
    // The quotes go on last. The loop has already removed every quote from the text, so nothing
    // inside can close the pair early: "big bass; quit" becomes "'big bass quit'". An empty text
    // stays empty and gets no quotes.
    return spaced ? "'" + token + "'" : token;
}

} // namespace

namespace {

// The data links an item may show, in the editor's order.
const std::initializer_list<const char*> kLinkChoices = {
        "LINK_PROFILES", "LINK_GAME_REGS", "LINK_GAME_SUBREGS", "LINK_DIFFICULTY", "LINK_DAYTIME", "LINK_WEATHER",
        "LINK_REGION_NAME", "LINK_SUBREGION_NAME", "LINK_SUBREGION_DESCRIPTION", "LINK_TIME_NAME",
        "LINK_DIFFICULTY_LEVEL", "LINK_WEATHER_NAME", "LINK_PROFILE_NAME", "LINK_ROD", "LINK_ROD_PROP", "LINK_LURE",
        "LINK_LURE_PROP", "LINK_LURE_DIM", "LINK_LINE", "LINK_LINE_PROP", "LINK_IMAGE_WEATHER", "LINK_IMAGE_MAP",
        "LINK_VIDEO_HORIZ_OFFSET", "LINK_VIDEO_VERT_OFFSET", "LINK_VIDEO_HORIZ_SIZE", "LINK_SND_MUSIC",
        "LINK_SND_ENVIRONMENT", "LINK_SND_EFFECTS", "LINK_SND_VOLUME", "LINK_VIDEO_VERT_SIZE", "LINK_CTR_VIBRATION",
        "LINK_CTR_INVERT_AXES", "LINK_CTR_TYPE", "LINK_CTR_SCHEMES", "LINK_STICK_SENSITIVITY",
        "LINK_STICK_ACCELERATION", "LINK_GP_HUD", "LINK_GP_BITE_INDICATOR", "LINK_GP_TENSION_INDICATOR",
        "LINK_GP_LINE_LENGTH_INDICATOR", "LINK_GP_CAST_INDICATOR", "LINK_IMAGE_CONTROL", "LINK_CURR_ROD",
        "LINK_CURR_LURE", "LINK_CURR_LINE", "LINK_DEBUG_AI", "LINK_FREE_CAMERA", "LINK_FREEZE", "LINK_TOURNAMENTS",
        "LINK_TOURNAMENT_TIME_LIMIT", "LINK_TOURNAMENT_START_TIME", "LINK_TOURNAMENT_IMAGE",
        "LINK_TOURNAMENT_DESCRIPTION", "LINK_FISHING_GUIDE_REGIONS", "LINK_FISHING_GUIDE_SUBREGIONS",
        "LINK_FISHING_GUIDE_FISH_TYPES", "LINK_FISHING_GUIDE_FISHES", "LINK_FISH_DESCRIPTION", "LINK_FISH_MODEL",
        "LINK_PLAYER_NAME", "LINK_SAVE_LOAD_LIST", "LINK_SAVED_LOADED_LIST", "LINK_CONFIRM_SAVE_OVERWRITE_PROFILE",
        "LINK_LIVEWELL_FISH_LIST", "LINK_LIVEWELL_FISH_DESCRIPTION", "LINK_LIVEWELL_FISH_MODEL",
        "LINK_LIVEWELL_FISH_NAME", "LINK_LIVEWELL_FISH_REGION", "LINK_LIVEWELL_FISH_LURE",
        "LINK_LIVEWELL_FISH_SUBREGION", "LINK_LIVEWELL_FISH_ROD", "LINK_LIVEWELL_FISH_LINE",
        "LINK_LIVEWELL_FISH_WEATHER", "LINK_LIVEWELL_FISH_DIFFICULTY", "LINK_LIVEWELL_FISH_TIME",
        "LINK_LIVEWELL_FISH_TROPHY", "LINK_LIVEWELL_FISH_LENGTH", "LINK_CAPTURED_FISH_MODEL",
        "LINK_CAPTURED_FISH_NAME", "LINK_HIGH_SCORE_FISH_LURE", "LINK_HIGH_SCORE_FISH_LIST",
        "LINK_HIGH_SCORE_FISH_REGION", "LINK_AWARD_LIST", "LINK_TOURNAMENT_PLACES_LIST", "LINK_TOURNAMENT_NAME",
        "LINK_SENSITIVITY_IMAGE1", "LINK_SENSITIVITY_IMAGE2", "LINK_SENSITIVITY_IMAGE3", "LINK_SENSITIVITY_INFO",
        "LINK_MENU_MESSAGE", "LINK_ROD_LOCK", "LINK_LURE_LOCK", "LINK_LINE_LOCK", "LINK_REMAINING_TIME",
        "LINK_ROD_TOUR", "LINK_ROD_PROP_TOUR", "LINK_LURE_TOUR", "LINK_LURE_PROP_TOUR", "LINK_LINE_TOUR",
        "LINK_LINE_PROP_TOUR", "LINK_FISH_GUIDE_TACKLE", "LINK_FISH_GUIDE_TIPS", "LINK_HIGH_SCORE_FISH_CODE",
        "LINK_TACKLE_TIPS", "LINK_REGION_TIPS", "LINK_PRO_FISH_TIPS", "LINK_FISH_TIPS",
        "LINK_HIGH_SCORE_FISH_SPECIES", "LINK_LARGE_CAPTURE", "LINK_LARGE_CAPTURE1", "LINK_LARGE_CAPTURE2",
        "LINK_LARGE_CAPTURE3", "LINK_LARGE_CAPTURE_OPTION", "LINK_HS_FISH_SPECIES", "LINK_HS_LARGE_CAPTURE",
        "LINK_HS_LARGE_CAPTURE1", "LINK_HS_LARGE_CAPTURE2", "LINK_HS_LARGE_CAPTURE3", "LINK_HS_FISH_REGION",
        "LINK_HS_FISH_LURE", "LINK_HS_DESCRIPTION1", "LINK_HS_DESCRIPTION2", "LINK_HS_DESCRIPTION3",
        "LINK_GUIDE_INDICATOR", "LINK_GUIDE_TEXT", "LINK_GENERAL_RANKING", "LINK_ARCADE_CAST",
        "LINK_AWARD_TOURNAMENT", "LINK_CAMERA_UNDERWATER", "LINK_AVAILABLE_CONTROLLER", "LINK_GUESS_LURE",
        "LINK_CORRECT_GUESSES", "LINK_GUESS_ATTEMPTS", "LINK_CAST1", "LINK_CAST2", "LINK_CAST3", "LINK_SAVE_STATUS",
        "LINK_LOAD_LIST", "LINK_VIDEO_RES", "LINK_VIDEO_GAMMA", "LINK_VIDEO_ADAPTER", "LINK_VIDEO_BRIGHTNESS",
        "LINK_VIDEO_CONTRAST", "LINK_VIDEO_WINDOWED", "LINK_VIDEO_TEXTURE_BPP", "LINK_VIDEO_COLOR_BPP",
        "LINK_VIDEO_DEPTH_BPP", "LINK_DOF", "LINK_RAYS", "LINK_DIRT", "LINK_ADVSKY", "LINK_REFLECT", "LINK_REFRACT",
        "LINK_MOUSE_SPEED",
};

// The editor's record of the base item.
bool RegisterBaseItem()
{
    using R = cMenuReplicators;
    // The record is allocated with new and handed to the registry below; nothing here deletes it,
    // so it must not become a local object.
    auto* record = new tMenuReplicator;
    record->m_CreateFunc = "CreateItem";
    record->m_nType = MENU_BASE_ITEM;
    record->m_Description = "Base Menu Item";
    // Each entry ties a property name to a setter name given as a string, so renaming a setter is
    // not caught by the compiler. Parameter types follow the setter's argument order: AddAnimKey
    // lists one Int for the id, then five Floats for the time and the four edges.
    record->m_pFuncs = R::AddMenuFuncs({
        R::AddMenuFunc("IsFocusable", "CanReceiveFocus", nullptr,
                       R::AddMenuFuncParams({ R::AddMenuFuncParam("Int", { "TRUE", "FALSE" }) })),
        R::AddMenuFunc("Shader", "SetShader", nullptr, R::AddMenuFuncParams({ R::AddMenuFuncParam("String") })),
        R::AddMenuFunc("Color", "SetColor", nullptr, R::AddMenuFuncParams({ R::AddMenuFuncParam("DWORD") })),
        R::AddMenuFunc("Command", "SetCommand", nullptr,
                       R::AddMenuFuncParams({ R::AddMenuFuncParam("Int", { "ITEM_COMMAND_PRIM", "ITEM_COMMAND_SEC",
                                                                           "ITEM_COMMAND_THIRD", "ITEM_COMMAND_CANCEL",
                                                                           "ITEM_COMMAND_UP", "ITEM_COMMAND_DOWN",
                                                                           "ITEM_COMMAND_LEFT", "ITEM_COMMAND_RIGHT",
                                                                           "ITEM_COMMAND_START", "ITEM_COMMAND_SELECT",
                                                                           "ITEM_COMMAND_OPEN", "ITEM_COMMAND_CLOSE",
                                                                           "ITEM_COMMAND_ON_FOCUS",
                                                                           "ITEM_COMMAND_LOST_FOCUS",
                                                                           "ITEM_COMMAND_MAX" }),
                                              R::AddMenuFuncParam("String") })),
        R::AddMenuFunc("Mapping", "SetMapping", nullptr,
                       R::AddMenuFuncParams({ R::AddMenuFuncParam("Float"), R::AddMenuFuncParam("Float"),
                                              R::AddMenuFuncParam("Float"), R::AddMenuFuncParam("Float") })),
        R::AddMenuFunc("Link", "Link", nullptr, R::AddMenuFuncParams({ R::AddMenuFuncParam("Int", kLinkChoices) })),
        R::AddMenuFunc("RotAngle", "SetRotAngle", nullptr,
                       R::AddMenuFuncParams({ R::AddMenuFuncParam("Int", { "MAP_ROT_90", "MAP_ROT_180", "MAP_ROT_270" }) })),
        R::AddMenuFunc("AddAnimKey", "AddAnimKey", nullptr,
                       R::AddMenuFuncParams({ R::AddMenuFuncParam("Int"), R::AddMenuFuncParam("Float"),
                                              R::AddMenuFuncParam("Float"), R::AddMenuFuncParam("Float"),
                                              R::AddMenuFuncParam("Float"), R::AddMenuFuncParam("Float") })),
        R::AddMenuFunc("SetCurrAnim", "SetCurrAnim", nullptr, R::AddMenuFuncParams({ R::AddMenuFuncParam("Int") })),
        R::AddMenuFunc("DisabledCmd", "SetDisabledCmd", nullptr, R::AddMenuFuncParams({ R::AddMenuFuncParam("String") })),
    });
    record->m_pPrev = R::AddMenuItemReplicator(record, MENU_BASE_ITEM);
    record->m_nBaseType = MENU_BASE_ITEM;
    return true;
}

// The variable exists only for its initialiser, which performs the registration during static
// initialisation. It has to stay below kLinkChoices, because objects in one source file are
// initialised in the order they are defined.
[[maybe_unused]] const bool s_bRegistered = RegisterBaseItem();

} // namespace

cMenuBaseItem::cMenuBaseItem() = default;

cMenuBaseItem::~cMenuBaseItem()
{
    // The handle belongs to the item and is released here. m_pShader is only a reference to a
    // handle and is cleared, not released.
    SafeDeleteShader(&m_nShader);
    m_pShader = nullptr;
    // The smart pointer would free the slot array but not the strings in it, so they are released
    // first.
    ReleaseCmd();
    // The disabled command is kept outside the slot array, so ReleaseCmd does not cover it.
    CopyString(&m_pszDisabledCmd, nullptr);
}

void cMenuBaseItem::Update(float dt)
{
    if (m_pAnims)
        m_pAnims->Update(dt);
}

void cMenuBaseItem::Draw()
{
    // An item without animations counts as over and is drawn in its own rectangle. Once the
    // animations have ended, drawing returns to m_aRect, not to the last key's rectangle, so the
    // two should match if the item is not to jump.
    if (ItemAnimsOver())
        DrawNormal(m_aRect[0], m_aRect[1], m_aRect[2], m_aRect[3]);
    else
        DrawAnimated();
}

void cMenuBaseItem::DrawAnimated()
{
    // A subclass may call this directly, so a missing controller is handled here too; without a
    // current rectangle nothing is drawn.
    const float* rect = m_pAnims ? m_pAnims->GetCurrRect() : nullptr;
    if (rect)
        DrawNormal(rect[0], rect[1], rect[2], rect[3]);
}

void cMenuBaseItem::DrawNormal(float left, float top, float right, float bottom)
{
    // The reference is null until SetShader has run, so it is tested before it is read. A handle
    // of -1 means there is no shader to draw with.
    if (!m_pShader || *m_pShader == -1)
        return;
    const float rect[4] = { left, top, right, bottom };
    // Rotation code 0 takes the plain sprite path; every other code is passed on unchanged.
    if (m_byRotation == 0)
        DrawSpriteMod(rect, m_aMapping, *m_pShader, m_dwColor);
    else
        DrawRotatedMapSpriteMod(rect, m_aMapping, *m_pShader, m_byRotation, m_dwColor);
}

void cMenuBaseItem::SetShader(const char* name)
{
    guard(cMenuBaseItem::SetShader);
    // The old handle is released before its variable is overwritten, otherwise it would be lost.
    SafeDeleteShader(&m_nShader);
    // Without a shader manager or a name the handle becomes -1, which makes DrawNormal skip the
    // sprite. A null name is therefore the way to remove an item's image.
    m_nShader = g_pShaderManager && name ? g_pShaderManager->LoadShader(name) : -1;
    // Points the reference back at the item's own handle, whatever it referred to before.
    m_pShader = &m_nShader;
    unguard;
}

void cMenuBaseItem::SetCurrAnim(unsigned id)
{
    if (!m_pAnims)
        return;
    // The id is cut to 8 bits, so 259 selects animation 3. An id that no animation has keeps the
    // earlier selection, and the two resets still run. Selecting comes first so that the resets
    // find the new animation current.
    m_pAnims->SetCurrAnim(uint8_t(id));
    m_pAnims->ResetCurrTime();
    m_pAnims->ResetCurrKeys();
}

char* cMenuBaseItem::GetCommandArgument(char)
{
    return nullptr;
}

void cMenuBaseItem::RunCommand(int kind, int sound)
{
    // A kind without a command ends here, so its sound is not asked for either: pressing down on
    // an item with no ITEM_COMMAND_DOWN is silent.
    const char* command = GetCommand(kind);
    if (!command)
        return;
    // The command runs before the sound is requested. After it only the global manager is used, no
    // member of the item.
    ExecCommand(command, 1);
    if (g_pMenuManager)
        g_pMenuManager->PlaySound(sound);
}

// This handler and the nine after it return 1 whether or not a command was set, so the result says
// nothing about a command having run.
int cMenuBaseItem::OnReturn() { RunCommand(ITEM_COMMAND_PRIM, MENU_SOUND_PUSH); return 1; }
int cMenuBaseItem::OnReturn2() { RunCommand(ITEM_COMMAND_SEC, MENU_SOUND_PUSH); return 1; }
int cMenuBaseItem::OnReturn3() { RunCommand(ITEM_COMMAND_THIRD, MENU_SOUND_PUSH); return 1; }
int cMenuBaseItem::OnCancel() { RunCommand(ITEM_COMMAND_CANCEL, MENU_SOUND_NONE); return 1; }
int cMenuBaseItem::OnUp() { RunCommand(ITEM_COMMAND_UP, MENU_SOUND_SCROLL); return 1; }
int cMenuBaseItem::OnDown() { RunCommand(ITEM_COMMAND_DOWN, MENU_SOUND_SCROLL); return 1; }
int cMenuBaseItem::OnLeft() { RunCommand(ITEM_COMMAND_LEFT, MENU_SOUND_SCROLL); return 1; }
int cMenuBaseItem::OnRight() { RunCommand(ITEM_COMMAND_RIGHT, MENU_SOUND_SCROLL); return 1; }
int cMenuBaseItem::OnStart() { RunCommand(ITEM_COMMAND_START, MENU_SOUND_NONE); return 1; }
int cMenuBaseItem::OnSelect() { RunCommand(ITEM_COMMAND_SELECT, MENU_SOUND_NONE); return 1; }

int cMenuBaseItem::OnMouseClick(float, float)
{
    // The page has to grant focus first. If it refuses, or the item has no page, the click returns
    // 0 and the primary command does not run; if it agrees, the click acts like the return key,
    // including any override of OnReturn.
    if (!m_pParentPage || !m_pParentPage->RequestFocus(this))
        return 0;
    return OnReturn();
}

int cMenuBaseItem::OnMouseMove(float, float)
{
    return m_pParentPage ? m_pParentPage->RequestFocus(this) : 0;
}

int cMenuBaseItem::PointInItem(float x, float y)
{
    // All four edges count as inside. With left 100 and right 200, both x = 100 and x = 200 hit,
    // so two items that share an edge both claim a point on it.
    return m_aRect[0] <= x && x <= m_aRect[2] && m_aRect[1] <= y && y <= m_aRect[3] ? 1 : 0;
}

int cMenuBaseItem::CanLoseFocus(int direction)
{
    // Each direction asks its own hook, so a subclass that moves a selection internally can
    // override one side and leave the others free. A value outside the four directions lets the
    // focus go.
    switch (direction) {
    case JUMP_LEFT: return FocusLeft();
    case JUMP_RIGHT: return FocusRight();
    case JUMP_UP: return FocusUp();
    case JUMP_DOWN: return FocusDown();
    default: return 1;
    }
}

int cMenuBaseItem::LoseFocus()
{
    // The flag changes before the command runs, so whatever the command triggers already sees the
    // item as unfocused. Only this bit is cleared; the focusable bit stays.
    m_dwFlags &= ~uint32_t(ITEM_FLAG_FOCUSED);
    RunCommand(ITEM_COMMAND_LOST_FOCUS, MENU_SOUND_NONE);
    return 0;
}

int cMenuBaseItem::GainFocus()
{
    m_dwFlags |= ITEM_FLAG_FOCUSED;
    // The focus sound is played here and not through RunCommand, because it must be heard even
    // when the item has no on-focus command.
    if (g_pMenuManager)
        g_pMenuManager->PlaySound(MENU_SOUND_FOCUS);
    RunCommand(ITEM_COMMAND_ON_FOCUS, MENU_SOUND_NONE);
    return 0;
}

int cMenuBaseItem::PlayAnim(unsigned char id)
{
    SetCurrAnim(id);
    return 1;
}

int cMenuBaseItem::ProcessMessage(int message, void* a, void* b)
{
    guard(cMenuBaseItem::ProcessMessage);
    // What a and b point to depends on the message, so they are read as floats only when a mouse
    // case calls these lambdas. Reading them up front would misread the int that
    // MENU_MESSAGE_PLAY_ANIM carries. A null pointer counts as coordinate 0.
    auto x = [a] { return a ? *static_cast<const float*>(a) : 0.0f; };
    auto y = [b] { return b ? *static_cast<const float*>(b) : 0.0f; };
    switch (message) {
    case MENU_MESSAGE_RETURN: return OnReturn();
    case MENU_MESSAGE_RETURN2: return OnReturn2();
    case MENU_MESSAGE_RETURN3: return OnReturn3();
    case MENU_MESSAGE_UP: return OnUp();
    case MENU_MESSAGE_DOWN: return OnDown();
    case MENU_MESSAGE_LEFT: return OnLeft();
    case MENU_MESSAGE_RIGHT: return OnRight();
    case MENU_MESSAGE_START: return OnStart();
    case MENU_MESSAGE_SELECT: return OnSelect();
    case MENU_MESSAGE_MOUSE_CLICK: return OnMouseClick(x(), y());
    case MENU_MESSAGE_MOUSE_MOVE: return OnMouseMove(x(), y());
    case MENU_MESSAGE_MOUSE_WHEELUP: return OnMouseWheelup(x(), y());
    case MENU_MESSAGE_MOUSE_WHEELDOWN: return OnMouseWheeldown(x(), y());
    case MENU_MESSAGE_MOUSE_DRAG: return OnMouseDrag(x(), y());
    case MENU_MESSAGE_MOUSE_DRAG_XP: return OnMouseDragXP(x(), y());
    case MENU_MESSAGE_MOUSE_DRAG_XM: return OnMouseDragXM(x(), y());
    case MENU_MESSAGE_MOUSE_DRAG_YP: return OnMouseDragYP(x(), y());
    case MENU_MESSAGE_MOUSE_DRAG_YM: return OnMouseDragYM(x(), y());
    case MENU_MESSAGE_OPEN: return OnOpen();
    case MENU_MESSAGE_CLOSE: return OnClose();
    case MENU_MESSAGE_ON_CANCEL: return OnCancel();
    case MENU_MESSAGE_GAIN_FOCUS: return GainFocus();
    case MENU_MESSAGE_LOSE_FOCUS: return LoseFocus();
    case MENU_MESSAGE_PARENT_FOCUS: return OnParentFocus();
    // Only the low 8 bits of the number select the animation, so 258 plays animation 2; a null
    // pointer plays animation 0.
    case MENU_MESSAGE_PLAY_ANIM: return PlayAnim(a ? uint8_t(*static_cast<const int*>(a) & 0xFF) : 0);
    default: return 1;
    }
    unguard;
}

void cMenuBaseItem::SetBaseItemId(const char* id)
{
    guard(cMenuBaseItem::SetBaseItemId);
    Copy2StaticString(m_szId, id, kIdSize);
    unguard;
}

void cMenuBaseItem::SetPosition(float left, float top, float right, float bottom)
{
    m_aRect[0] = left;
    m_aRect[1] = top;
    m_aRect[2] = right;
    m_aRect[3] = bottom;
}

void cMenuBaseItem::SetMapping(float uLeft, float vTop, float uRight, float vBottom)
{
    m_aMapping[0] = uLeft;
    m_aMapping[1] = vTop;
    m_aMapping[2] = uRight;
    m_aMapping[3] = vBottom;
}

void cMenuBaseItem::SetCanReceiveFocus(int on)
{
    // Only the lowest bit of the argument counts: 1 sets the flag, 0 clears it, and so does 2. The
    // other flags, such as the focused bit, are kept.
    m_dwFlags = (m_dwFlags & ~uint32_t(ITEM_FLAG_FOCUSABLE)) | ((on & 1) ? uint32_t(ITEM_FLAG_FOCUSABLE) : 0u);
}

void cMenuBaseItem::SetCommand(int kind, const char* text)
{
    // ITEM_COMMAND_MAX is the number of slots, not a slot: 13 is the last kind accepted and 14 is
    // refused. The test comes before the allocation, so a bad kind does not create the array.
    if (kind < 0 || kind >= ITEM_COMMAND_MAX) {
        Printf(CH_MOD_MENU, "Item '%s': no command slot %d\n", m_szId, kind);
        return;
    }
    // make_unique sets every slot to null. CopyString and GetCommand rely on that for slots that
    // were never filled.
    if (!m_pCommands)
        m_pCommands = std::make_unique<char*[]>(ITEM_COMMAND_MAX);
    CopyString(&m_pCommands[size_t(kind)], text);
}

const char* cMenuBaseItem::GetCommand(int kind) const
{
    // The result points into the item's own slot. It must not be freed by the caller, nor kept
    // across SetCommand or ReleaseCmd.
    return m_pCommands && kind >= 0 && kind < ITEM_COMMAND_MAX ? m_pCommands[size_t(kind)] : nullptr;
}

void cMenuBaseItem::ReleaseCmd()
{
    if (!m_pCommands)
        return;
    // Each string is released through its slot before the array that holds the pointers goes away.
    for (int i = 0; i < ITEM_COMMAND_MAX; ++i)
        CopyString(&m_pCommands[size_t(i)], nullptr);
    m_pCommands.reset();
}

void cMenuBaseItem::SetDisabledCmd(const char* text)
{
    CopyString(&m_pszDisabledCmd, text);
}

void cMenuBaseItem::ExecCommand(const char* command, int)
{
    guard(cMenuBaseItem::ExecCommand);
    if (!command || !*command)
        return;
    std::string expanded;
    // The last letter and its argument are remembered, so "%s %s" asks GetCommandArgument once,
    // while "%s %a %s" asks three times because only one argument is held.
    char letter = 0;
    char* argument = nullptr;
    for (const char* p = command; *p; ++p) {
        if (*p != '%') {
            expanded += *p;
            continue;
        }
        // A '%' at the very end has no letter and is dropped. Stopping here also keeps the loop
        // from stepping over the terminator.
        if (!p[1])
            break;
        ++p;
        if (!letter || *p != letter) {
            // The argument is a heap string owned by this loop, so the previous one is freed
            // before the variable takes the next.
            if (argument)
                cDebugSystem::SafeFree(argument);
            argument = GetCommandArgument(*p);
            letter = *p;
        }
        // A letter without an argument adds nothing: in the base item "open %x now" becomes "open
        // now", with both spaces left.
        if (argument)
            expanded += ArgumentToken(argument);
    }
    // The loop frees an argument only when another letter replaces it, so the last one is freed
    // here, ahead of both the refusal and the call.
    if (argument)
        cDebugSystem::SafeFree(argument);
    // The limit applies to the expanded text and leaves room for a terminator: 255 characters run,
    // 256 are refused. Refusing the whole command avoids running one that was cut in the middle.
    if (expanded.size() >= size_t(kCommandSize)) {
        Printf(CH_MOD_MENU, "Item '%s': command of %zu characters refused: %.64s...\n", m_szId, expanded.size(),
               expanded.c_str());
        return;
    }
    if (g_pMenuManager)
        g_pMenuManager->MenuExec(expanded.c_str(), true);
    unguard;
}

void cMenuBaseItem::SetJumpTable(const char* left, const char* right, const char* up, const char* down)
{
    if (!m_pJump)
        m_pJump = std::make_unique<tJumpTable>();
    // The order matches eJumpDirection, so the loop index is also the direction with which
    // tJumpTable is read.
    const char* names[4] = { left, right, up, down };
    for (int i = 0; i < 4; ++i) {
        char* field = m_pJump->m_aszIds[i];
        // Clearing the field first is what makes a later call replace the table: a skipped name
        // leaves an empty field, not the id from the call before.
        field[0] = 0;
        // Null is tested first because strcasecmp may not be given null. The length test skips a
        // name that does not fit, so such a direction simply has no target.
        if (names[i] && strcasecmp(names[i], "UNUSED") != 0 && FitsStaticString(names[i], kIdSize))
            Copy2StaticString(field, names[i], kIdSize);
    }
}

void cMenuBaseItem::AddAnimKey(int id, float time, float left, float top, float right, float bottom)
{
    if (!m_pAnims)
        m_pAnims = std::make_unique<cMenuAnimController>();
    // The controller keeps 8-bit ids, so the int is narrowed here in the same way as in
    // SetCurrAnim.
    m_pAnims->AddAnim(id, time, left, top, right, bottom);
}

int cMenuBaseItem::ItemAnimsOver() const
{
    // Without a controller the answer is 1, which sends Draw to the fixed rectangle.
    return m_pAnims ? m_pAnims->AllAnimsOver() : 1;
}
