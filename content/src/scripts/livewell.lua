-- The livewell over a running game: the kept fish in a list, and on a panel beside it
-- the chosen one's species and weight, its length, where it was caught and on what
-- lure, each under its name, with its model turning below them. An empty bag shows the
-- same panel, its first line saying the livewell is empty.

dofile("scripts/menupages.lua")

-- A field of the fish column: its name, and its value as the link gives it.
function FishField(label, top, link)
    FieldLabel(label, 335, top, 420, top + 26)
    FieldValue(link, 420, top, 620, top + 26)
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

    -- The record's time of day is a bare setting number with no name: it is not shown.
    Panel(325, 148, 630, 402)
    CreateItem(MENU_STRING)
    SetItemPosition(335, 150, 620, 200)
    SetStringAlign(TEXT_ALIGN_CENTER_Y_LEFT)
    SetColorString(4294967295)
    SetScale(1.2)
    Link(LINK_LIVEWELL_FISH_NAME)
    FishField("Length", 204, LINK_LIVEWELL_FISH_LENGTH)
    FishField("Water", 232, LINK_LIVEWELL_FISH_REGION)
    FishField("Lure", 260, LINK_LIVEWELL_FISH_LURE)
    CreateItem(MENU_ITEM_OBJECT_3D)
    SetItemPosition(330, 300, 620, 390)
    Link(LINK_LIVEWELL_FISH_MODEL)
    if extra then
        extra()
    end
    TextItem("BK", "Back", 420, "LW", "LW", "closegamemenu")
end

function LoadMenus()
    LivewellPage(nil)
end
