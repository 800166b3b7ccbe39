-- The livewell of a tournament: the bag as on the livewell page, with the time
-- the tournament has left.

dofile("scripts/livewell.lua")

function LoadMenus()
    LivewellPage(function()
        CreateItem(MENU_STRING)
        SetItemPosition(40, 345, 310, 375)
        SetStringAlign(TEXT_ALIGN_CENTER_Y_LEFT)
        SetColorString(4294958848)
        Link(LINK_REMAINING_TIME)
    end)
end
