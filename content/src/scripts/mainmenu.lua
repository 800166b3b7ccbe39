-- The main menu: the font and sounds of the menus, the front page, then the
-- pages the save and load flows open by name.

function RegisterMenuResources()
    RegisterFont(FONT_MOD, "Fonts/fontmod.fnt")
    RegisterSound(MENU_SOUND_PUSH, "menu_push")
    RegisterSound(MENU_SOUND_SCROLL, "menu_scroll")
    RegisterSound(MENU_SOUND_FOCUS, "menu_focus")
    RegisterSound(MENU_SOUND_ERROR, "menu_error")
    RegisterSound(MENU_SOUND_BACK, "menu_back")
end

function LoadMenus()
    RegisterMenuResources()

    CreateMenu("main")
    SetFlag(MENU_PAGE_FULLSCREEN)

    CreateMenu("StartTitle")
    SetFlag(MENU_PAGE_FULLSCREEN)

    CreateMenu("SaveMenu")
    CreateMenu("OverwriteMenu")
    CreateMenu("LoadMenu1")
    CreateMenu("LoadMenu2")
    CreateMenu("DeleteMenu")
    CreateMenu("SaveLoad")
    CreateMenu("SaveError")
    CreateMenu("BootError")
end
