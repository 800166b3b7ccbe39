-- The items and pages the menus build alike: the main menu, the in-game menu and
-- the tackle box run this file first.

-- The menus' font and sounds.
function RegisterMenuSounds()
    RegisterFont(FONT_MOD, "Fonts/fontmod.fnt")
    RegisterSound(MENU_SOUND_PUSH, "menu_push")
    RegisterSound(MENU_SOUND_SCROLL, "menu_scroll")
    RegisterSound(MENU_SOUND_FOCUS, "menu_focus")
    RegisterSound(MENU_SOUND_ERROR, "menu_error")
    RegisterSound(MENU_SOUND_BACK, "menu_back")
end

-- A focusable text item in the column of a page: its jump table names the items
-- above and below. A button of the widget atlas: focused, it lights, its text
-- turns white and the focus bar runs behind it across the page.
function TextItem(id, text, top, up, down, command)
    TextItemAt(id, text, 200, 440, top, up, down, command)
end

-- The same item between the left and the right edge given.
function TextItemAt(id, text, left, right, top, up, down, command)
    CreateItem(MENU_CUSTOM_BUTTON)
    SetItemID(id)
    SetItemPosition(left, top, right, top + 32)
    SetShader("MenuAtlas")
    CanReceiveFocus(TRUE)
    SetJumpTable("UNUSED", "UNUSED", up, down)
    SetString(text)
    SetStringAlign(TEXT_ALIGN_CENTER_Y_CENTER_X)
    -- A row of the smooth font tall enough to read across the room.
    SetScale(1.7)
    SetColorString(4291611852)
    SetFocusColor(4294967295)
    SetCommand(ITEM_COMMAND_PRIM, command)
end

-- A dark band of the widget atlas under the small texts that follow it, so that they
-- read over the bright scene behind the pages.
function Panel(left, top, right, bottom)
    CreateItem(MENU_BASE_ITEM)
    SetItemPosition(left, top, right, bottom)
    SetShader("MenuAtlas")
    SetMapping(0.1, 0.1, 0.2, 0.2)
end

-- The name of a field on a panel, in the titles' yellow.
function FieldLabel(text, left, top, right, bottom)
    CreateItem(MENU_STRING)
    SetItemPosition(left, top, right, bottom)
    SetString(text)
    SetStringAlign(TEXT_ALIGN_CENTER_Y_LEFT)
    SetColorString(4294958848)
    SetScale(1.2)
end

-- A field's value as its link gives it, in white on the panel.
function FieldValue(link, left, top, right, bottom)
    CreateItem(MENU_STRING)
    SetItemPosition(left, top, right, bottom)
    SetStringAlign(TEXT_ALIGN_CENTER_Y_LEFT)
    SetColorString(4294967295)
    SetScale(1.1)
    Link(link)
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

-- The text of the last save, load or delete step, as the slot commands set it: large
-- enough to read at a glance, on a panel of its own over the bright scene.
function SaveMessage(left, top, right, bottom, scale)
    Panel(left, top, right, bottom)
    CreateItem(MENU_STRING)
    SetItemPosition(left + 5, top, right - 5, bottom)
    Link(LINK_MENU_MESSAGE)
    SetScale(scale)
    SetStringAlign(TEXT_ALIGN_CENTER_Y_CENTER_X)
    SetColorString(4294967295)
end

-- A page of the save flow: its title, the message, the step it offers and Back.
function SlotStep(name, title, text, command)
    CreateMenu(name)
    SetFlag(MENU_PAGE_FULLSCREEN)
    Title(title)
    SaveMessage(100, 150, 540, 194, 1.3)
    TextItem("GO", text, 260, "BK", "BK", command)
    TextItem("BK", "Back", 300, "GO", "GO", "backmenu")
end

-- The save flow's pages a slot opens: save, overwrite, the two loads and delete,
-- then the page of a failed save.
function SlotPages()
    SlotStep("SaveMenu", "Save", "Save", "scr SaveSlot")
    SlotStep("OverwriteMenu", "Overwrite the slot?", "Overwrite", "scr SaveSlot")
    SlotStep("LoadMenu1", "Load", "Load", "scr LoadSlot")
    SlotStep("LoadMenu2", "Load", "Load", "scr LoadSlot")
    SlotStep("DeleteMenu", "Delete the slot?", "Delete", "scr DeleteSlot")
    CreateMenu("SaveError")
end

-- The actions of the key file in its order: the name on the page, the action, and
-- whether it has a key at the wheel (slot 0) and at the fishing place (slot 1). An
-- action of one key for both shows it in both columns; either box rebinds it.
CONTROLS = {
    { "Forward", "forward", 1, nil }, { "Backward", "backward", 1, nil },
    { "Turn left", "turn_left", 1, 1 }, { "Turn right", "turn_right", 1, 1 },
    { "Reset", "reset", 1, 1 }, { "Fishing place", "toggle_pos", 1, 1 },
    { "Cast", "cast", nil, 1 }, { "Reel", "reel", nil, 1 },
    { "View left", "cam_left", 1, 1 }, { "View right", "cam_right", 1, 1 },
    { "View up", "cam_up", 1, 1 }, { "View down", "cam_down", 1, 1 },
    { "Fishing view", "fishing_view", nil, 1 }, { "Drag up", "drag_plus", nil, 1 },
    { "Drag down", "drag_minus", nil, 1 }, { "Rod still sideways", "block_x", nil, 1 },
    { "Rod still up, down", "block_y", nil, 1 }, { "Game menu", "pause", 1, 1 },
    { "Tackle box", "inventory", 1, 1 }, { "Livewell", "livewell", 1, 1 },
}
CONTROLS_ROWS = 10

-- The id of the box of action n (1 .. 20) in slot 0 ("W", the wheel) or 1 ("F", fishing),
-- nil where the action has no key in that slot.
function ControlId(n, slot)
    local row = CONTROLS[n]
    if not row then
        return nil
    end
    if slot == 0 and row[3] then
        return "W" .. n
    end
    if slot == 1 and row[4] then
        return "F" .. n
    end
    return nil
end

-- Where the focus goes from a box: along its box column, over rows without a box there,
-- to the buttons past either end; sideways to the other box of the row, or the next
-- column's nearest box of the row.
function ControlJumps(n, slot, first, last, button)
    local up = button
    for m = n - 1, first, -1 do
        if ControlId(m, slot) then
            up = ControlId(m, slot)
            break
        end
    end
    local down = button
    for m = n + 1, last do
        if ControlId(m, slot) then
            down = ControlId(m, slot)
            break
        end
    end
    local left, right
    if slot == 1 then
        left = ControlId(n, 0) or ControlId(n - CONTROLS_ROWS, 1) or ControlId(n - CONTROLS_ROWS, 0)
        right = ControlId(n + CONTROLS_ROWS, 0) or ControlId(n + CONTROLS_ROWS, 1)
    else
        left = ControlId(n - CONTROLS_ROWS, 1) or ControlId(n - CONTROLS_ROWS, 0)
        right = ControlId(n, 1) or ControlId(n + CONTROLS_ROWS, 0) or ControlId(n + CONTROLS_ROWS, 1)
    end
    return left or "UNUSED", right or "UNUSED", up, down
end

-- The key bindings of every action, in two columns of ten rows: the name, then its key at
-- the wheel and at the fishing place under their headings, each box a key item (whose box
-- is the right two fifths of its rectangle); Defaults and Back share the last row.
function ControlsPage()
    CreateMenu("Controls")
    SetFlag(MENU_PAGE_FULLSCREEN)
    Title("Controls")
    -- The names in their idle olive read on a panel, not on the bright shore.
    Panel(24, 142, 616, 390)
    for column = 0, 1 do
        local x = 30 + 300 * column
        for slot = 0, 1 do
            CreateItem(MENU_STRING)
            SetItemPosition(x + 118 + 84 * slot, 144, x + 196 + 84 * slot, 164)
            SetString(slot == 0 and "Wheel" or "Fishing")
            SetScale(0.8)
            SetStringAlign(TEXT_ALIGN_CENTER_Y_CENTER_X)
            SetColorString(4291611852)
        end
        local first = 1 + CONTROLS_ROWS * column
        local last = first + CONTROLS_ROWS - 1
        local button = column == 0 and "DF" or "BK"
        for n = first, last do
            local row = CONTROLS[n]
            local top = 166 + 22 * (n - first)
            -- The fishing box first: its rectangle reaches left under the wheel's item,
            -- which is made after it and so takes the pointer there.
            if row[4] then
                CreateItem(MENU_ITEM_KEY_CFG)
                SetItemID("F" .. n)
                SetItemPosition(x + 86, top, x + 280, top + 20)
                CanReceiveFocus(TRUE)
                SetJumpTable(ControlJumps(n, 1, first, last, button))
                SetKey("", row[2], 1)
            end
            -- A row with no key at the wheel names its action in the idle colour by itself.
            if not row[3] then
                CreateItem(MENU_STRING)
                SetItemPosition(x, top, x + 117, top + 20)
                SetString(row[1])
                SetStringAlign(TEXT_ALIGN_CENTER_Y_LEFT)
                SetColorString(4287733844)
            end
            if row[3] then
                CreateItem(MENU_ITEM_KEY_CFG)
                SetItemID("W" .. n)
                SetItemPosition(x, top, x + 196, top + 20)
                CanReceiveFocus(TRUE)
                SetJumpTable(ControlJumps(n, 0, first, last, button))
                SetKey(row[1], row[2], 0)
            end
        end
    end
    TextItemAt("DF", "Defaults", 135, 310, 404, "F10", "W1", "local ResetKeys")
    SetJumpTable("UNUSED", "BK", "F10", "W1")
    TextItemAt("BK", "Back", 330, 505, 404, "F20", "W11", "backmenu")
    SetJumpTable("DF", "UNUSED", "F20", "W11")
end

-- A list of a results page in the widget atlas, its selected row kept in the middle,
-- with Back below it.
function ResultList(kind, id, left, top, right, bottom, rows)
    CreateItem(kind)
    SetItemID(id)
    SetItemPosition(left, top, right, bottom)
    SetShader("MenuAtlas")
    CanReceiveFocus(TRUE)
    SetJumpTable("UNUSED", "UNUSED", "BK", "BK")
    SetSizeMax(rows)
    SetSelectionType(CENTRAL_SEL)
    SetSpecialColors(4294967295, 4285822255)
    SetColorString(4291611852)
    -- Its rows' texts read in a window of 640 x 480.
    SetScale(1.0)
end

-- The results of a tournament: its board, or the ranking over every tournament,
-- under a scroll column; Up and Down scroll it, and past its last row reach Back.
-- Back, or Return on the board, leaves, or runs the command given.
function RankingPage(name, title, link, back)
    CreateMenu(name)
    SetFlag(MENU_PAGE_FULLSCREEN)
    Title(title)
    ResultList(MENU_TOURNAMENT_PLACES_LIST, "PL", 80, 150, 560, 400, 10)
    SetStringAlign(TEXT_ALIGN_CENTER_Y_CENTER_X)
    SetCommand(ITEM_COMMAND_PRIM, back or "backmenu")
    Link(link)
    TextItem("BK", "Back", 420, "PL", "PL", back or "backmenu")
end

-- What the outing unlocked, each with its picture or its turning model, the
-- tournament it opened below them, and the current rod turning beside the list.
function AwardsPage()
    CreateMenu("Awards")
    SetFlag(MENU_PAGE_FULLSCREEN)
    Title("Awards")
    ResultList(MENU_AWARD_LIST, "AW", 60, 150, 460, 330, 3)
    SetSplit(SPLIT)
    Link(LINK_AWARD_LIST)
    ResultList(MENU_AWARD_LIST, "NT", 60, 335, 460, 395, 1)
    SetSplit(SPLIT)
    Link(LINK_AWARD_TOURNAMENT)
    CreateItem(MENU_ITEM_OBJECT_3D)
    SetItemPosition(470, 150, 620, 390)
    Link(LINK_ROD)
    TextItem("BK", "Back", 420, "AW", "AW", "backmenu")
end

-- A list of rows in the widget atlas, the focused row marked by a line, locked rows
-- in the disabled colour; rows is how many show at once. The other rows' grey stays
-- well below the light grey of a focused locked row, so that the focus always shows.
function RowList(id, left, top, right, bottom, up, down, rows)
    CreateItem(MENU_CUSTOM_LIST2)
    SetItemID(id)
    SetItemPosition(left, top, right, bottom)
    SetShader("MenuAtlas")
    SetMapping(0.1, 0.1, 0.2, 0.2)
    CanReceiveFocus(TRUE)
    SetJumpTable("UNUSED", "UNUSED", up, down)
    SetSizeMax(rows)
    SetCircular(NOT_CIRCULAR)
    SetSelectionType(NORMAL_SEL)
    SetFocusLine(LINE)
    ShowFocusedItem(SHOW_FOCUS_WHEN_LIST_HAS_FOCUS)
    SetSpecialColors(4294967295, 4285822255)
    SetColorString(4288256409)
end
