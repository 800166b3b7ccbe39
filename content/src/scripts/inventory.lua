-- The tackle box over a running game: the rods, lures and lines the career has,
-- each list with the chosen one turning beside it; Return takes it in hand.

dofile("scripts/menupages.lua")

-- One tackle list and its model.
function TackleList(id, top, up, down, link, model)
    CreateItem(MENU_CUSTOM_LIST1)
    SetItemID(id)
    SetItemPosition(40, top, 400, top + 40)
    SetShader("MenuAtlas")
    CanReceiveFocus(TRUE)
    SetJumpTable("UNUSED", "UNUSED", up, down)
    SetSelectionType(NORMAL_SEL)
    SetCircular(CIRCULAR)
    SetSpecialColors(4294967295, 4285822255)
    SetColorString(4291611852)
    SetCommand(ITEM_COMMAND_LEFT, "SelectItem %s")
    SetCommand(ITEM_COMMAND_RIGHT, "SelectItem %s")
    SetCommand(ITEM_COMMAND_PRIM, "UseItem %s")
    Link(link)
    CreateItem(MENU_ITEM_OBJECT_3D)
    SetItemPosition(420, top - 20, 620, top + 60)
    Link(model)
end

function LoadMenus()
    RegisterMenuSounds()

    CreateMenu("main")
    SetFlag(MENU_PAGE_FULLSCREEN)
    Title("Tackle")
    TackleList("RD", 160, "BK", "LR", LINK_ROD, LINK_CURR_ROD)
    TackleList("LR", 240, "RD", "LN", LINK_LURE, LINK_CURR_LURE)
    TackleList("LN", 320, "LR", "BK", LINK_LINE, LINK_CURR_LINE)
    TextItem("BK", "Back", 420, "LN", "RD", "closegamemenu")
end
