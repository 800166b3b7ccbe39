-- The livewell of a tournament: the bag as on the livewell page, with the time
-- the tournament has left on a panel below the list.

dofile("scripts/livewell.lua")

function LoadMenus()
    LivewellPage(function()
        Panel(35, 340, 315, 380)
        FieldLabel("Time left", 45, 345, 150, 375)
        CreateItem(MENU_STRING)
        SetItemPosition(150, 345, 305, 375)
        SetStringAlign(TEXT_ALIGN_CENTER_Y_LEFT)
        SetColorString(4294967295)
        Link(LINK_REMAINING_TIME)
    end)
end
