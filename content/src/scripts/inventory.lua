-- The tackle box over a running game: one full-screen page.

function LoadMenus()
    RegisterFont(FONT_MOD, "Fonts/fontmod.fnt")
    RegisterSound(MENU_SOUND_PUSH, "menu_push")
    RegisterSound(MENU_SOUND_SCROLL, "menu_scroll")
    RegisterSound(MENU_SOUND_FOCUS, "menu_focus")
    RegisterSound(MENU_SOUND_ERROR, "menu_error")
    RegisterSound(MENU_SOUND_BACK, "menu_back")

    CreateMenu("main")
    SetFlag(MENU_PAGE_FULLSCREEN)
end
