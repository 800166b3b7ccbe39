-- The tackle box over a running game, on a panel: for the rod, the lure and the line
-- its name beside the chooser (Left and Right change it, Return takes it in hand), the
-- chosen one's kind below and its model turning at the right.

dofile("scripts/menupages.lua")

-- One tackle row. The chooser shows one cell, so that a box of a single item does not
-- repeat its name; the model is fitted to the row by its link, the line's by scale.
function TackleList(id, label, top, up, down, link, current, scale)
    FieldLabel(label, 40, top, 130, top + 40)
    CreateItem(MENU_CUSTOM_LIST1)
    SetItemID(id)
    SetItemPosition(130, top, 390, top + 40)
    SetShader("MenuAtlas")
    CanReceiveFocus(TRUE)
    SetJumpTable("UNUSED", "UNUSED", up, down)
    SetSelectionType(NORMAL_SEL)
    SetSizeMax(1)
    SetCircular(CIRCULAR)
    SetStringAlign(TEXT_ALIGN_CENTER_Y_CENTER_X)
    SetSpecialColors(4294967295, 4285822255)
    SetColorString(4291611852)
    SetScale(1.2)
    SetCommand(ITEM_COMMAND_LEFT, "SelectItem %s")
    SetCommand(ITEM_COMMAND_RIGHT, "SelectItem %s")
    SetCommand(ITEM_COMMAND_PRIM, "UseItem %s")
    Link(link)
    FieldValue(current, 170, top + 40, 350, top + 74)
    SetStringAlign(TEXT_ALIGN_CENTER_Y_CENTER_X)
    CreateItem(MENU_ITEM_OBJECT_3D)
    SetItemPosition(400, top, 600, top + 74)
    Link(current)
    if scale then
        SetModelScale(scale)
    end
end

function LoadMenus()
    RegisterMenuSounds()

    CreateMenu("main")
    SetFlag(MENU_PAGE_FULLSCREEN)
    Title("Tackle")
    Panel(30, 148, 610, 402)
    TackleList("RD", "Rod", 152, "BK", "LR", LINK_ROD, LINK_CURR_ROD)
    TackleList("LR", "Lure", 236, "RD", "LN", LINK_LURE, LINK_CURR_LURE)
    TackleList("LN", "Line", 320, "LR", "BK", LINK_LINE, LINK_CURR_LINE, 0.06)
    TextItem("BK", "Back", 420, "LN", "RD", "closegamemenu")
end
