-- The in-game menu: the same font and sounds, the pause page first, then the
-- save pages it opens by name.

-- A focusable text item in the column of a page: its jump table names the items
-- above and below, and the focused one shows its text in brackets.
function TextItem(id, text, top, up, down, command)
    CreateItem(MENU_STRING)
    SetItemID(id)
    SetItemPosition(200, top, 440, top + 32)
    SetShader("MenuSh")
    SetColor(2164260863)
    CanReceiveFocus(TRUE)
    SetJumpTable("UNUSED", "UNUSED", up, down)
    SetString(text)
    SetStringAlign(TEXT_ALIGN_CENTER_Y_CENTER_X)
    SetColorString(4294967295)
    SetCommand(ITEM_COMMAND_PRIM, command)
    SetCommand(ITEM_COMMAND_ON_FOCUS, "SendMessageText " .. id .. " 701 [" .. text .. "]")
    SetCommand(ITEM_COMMAND_LOST_FOCUS, "SendMessageText " .. id .. " 701 " .. text)
end

-- A title that takes no focus.
function Title(text)
    CreateItem(MENU_STRING)
    SetItemPosition(120, 80, 520, 140)
    SetString(text)
    SetScale(2)
    SetStringAlign(TEXT_ALIGN_CENTER_Y_CENTER_X)
    SetColorString(4294958848)
end

function LoadMenus()
    RegisterFont(FONT_MOD, "Fonts/fontmod.fnt")
    RegisterSound(MENU_SOUND_PUSH, "menu_push")
    RegisterSound(MENU_SOUND_SCROLL, "menu_scroll")
    RegisterSound(MENU_SOUND_FOCUS, "menu_focus")
    RegisterSound(MENU_SOUND_ERROR, "menu_error")
    RegisterSound(MENU_SOUND_BACK, "menu_back")

    CreateMenu("main")
    SetFlag(MENU_PAGE_FULLSCREEN)
    Title("Paused")
    TextItem("RS", "Resume", 200, "QT", "QT", "scr Resume")
    TextItem("QT", "Quit", 240, "RS", "RS", "scr Quit")

    CreateMenu("SaveMenu")
    CreateMenu("OverwriteMenu")
    CreateMenu("SaveError")
end
