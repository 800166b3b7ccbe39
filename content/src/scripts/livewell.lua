-- The livewell over a running game: the kept fish in a list, the chosen one's
-- name, length, catch time and lure, and its model turning beside them.

dofile("scripts/menupages.lua")

-- A text of the fish column, shown by its link.
function FishText(top, link)
    CreateItem(MENU_STRING)
    SetItemPosition(330, top, 620, top + 26)
    SetStringAlign(TEXT_ALIGN_CENTER_Y_LEFT)
    SetColorString(4294967295)
    SetScale(0.8)
    Link(link)
end

-- The bag's page; extra is run with the page's items, before Back.
function LivewellPage(extra)
    RegisterMenuSounds()

    CreateMenu("main")
    SetFlag(MENU_PAGE_FULLSCREEN)
    Title("Livewell")

    RowList("LW", 40, 150, 310, 330, "BK", "BK", 4)
    SetCommand(ITEM_COMMAND_UP, "SelectLivewellFish -1")
    SetCommand(ITEM_COMMAND_DOWN, "SelectLivewellFish 1")
    Link(LINK_LIVEWELL_FISH_LIST)

    FishText(150, LINK_LIVEWELL_FISH_NAME)
    FishText(176, LINK_LIVEWELL_FISH_LENGTH)
    FishText(202, LINK_LIVEWELL_FISH_TIME)
    FishText(228, LINK_LIVEWELL_FISH_LURE)
    CreateItem(MENU_ITEM_OBJECT_3D)
    SetItemPosition(330, 260, 620, 380)
    Link(LINK_LIVEWELL_FISH_MODEL)
    if extra then
        extra()
    end
    TextItem("BK", "Back", 420, "LW", "LW", "closegamemenu")
end

function LoadMenus()
    LivewellPage(nil)
end
