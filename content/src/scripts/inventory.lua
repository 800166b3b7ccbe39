-- The tackle box over a running game: one full-screen page.

dofile("scripts/menupages.lua")

function LoadMenus()
    RegisterMenuSounds()

    CreateMenu("main")
    SetFlag(MENU_PAGE_FULLSCREEN)
end
