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

    -- The fishing keys, changed between casts.
    CreateMenu("Controls")
    SetFlag(MENU_PAGE_FULLSCREEN)
    Title("Controls")
    Panel(150, 150, 352, 242)
    KeyItem("K1", "Fishing view", "fishing_view", 1, 150, "BK", "K2")
    KeyItem("K2", "Drag up", "drag_plus", 1, 182, "K1", "K3")
    KeyItem("K3", "Drag down", "drag_minus", 1, 214, "K2", "BK")
    TextItem("BK", "Back", 260, "K3", "K1", "backmenu")
end
