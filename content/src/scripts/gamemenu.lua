-- The in-game menu: the menus' shared items and pages, the pause page first, then
-- the save pages it opens by name.

dofile("scripts/menupages.lua")

function LoadMenus()
    RegisterMenuSounds()

    CreateMenu("main")
    SetFlag(MENU_PAGE_FULLSCREEN)
    Title("Paused")
    TextItem("RS", "Resume", 200, "QT", "KC", "scr Resume")
    TextItem("KC", "Controls", 240, "RS", "QT", "gamemenu Controls")
    TextItem("QT", "Quit", 280, "KC", "RS", "scr Quit")

    SlotPages()
    RankingPage("Results", "Results", LINK_TOURNAMENT_PLACES_LIST)
    AwardsPage()

    ControlsPage()
end
