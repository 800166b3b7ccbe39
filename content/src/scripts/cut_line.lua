-- The question of a snagged line: cut it, or go on fishing.

dofile("scripts/menupages.lua")

function LoadMenus()
    RegisterMenuSounds()

    CreateMenu("main")
    SetFlag(MENU_PAGE_FULLSCREEN)
    Title("Cut the line?")
    TextItem("CT", "Cut", 200, "BK", "BK", "CutLine; closegamemenu")
    TextItem("BK", "Keep fishing", 240, "CT", "CT", "closegamemenu")
end
