-- The in-game menu: the same font and sounds, the pause page first, then the
-- save pages it opens by name.

function LoadMenus()
    RegisterFont(FONT_MOD, "Fonts/fontmod.fnt")
    RegisterSound(MENU_SOUND_PUSH, "menu_push")
    RegisterSound(MENU_SOUND_SCROLL, "menu_scroll")
    RegisterSound(MENU_SOUND_FOCUS, "menu_focus")
    RegisterSound(MENU_SOUND_ERROR, "menu_error")
    RegisterSound(MENU_SOUND_BACK, "menu_back")

    CreateMenu("main")
    SetFlag(MENU_PAGE_FULLSCREEN)

    CreateMenu("SaveMenu")
    CreateMenu("OverwriteMenu")
    CreateMenu("SaveError")
end
