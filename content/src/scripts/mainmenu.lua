-- The main menu: the menus' shared items and pages, the music, the front page, then
-- the pages the save and load flows open by name.

dofile("scripts/menupages.lua")

function RegisterMenuResources()
    RegisterMenuSounds()
    -- The playlist: the menu track, then the fight tracks the game asks for.
    SetMusic("menu_music")
    SetMusic("action1")
    SetMusic("action2")
end

-- A page that shows its title and goes back.
function BackPage(name)
    CreateMenu(name)
    SetFlag(MENU_PAGE_FULLSCREEN)
    Title(name)
    TextItem("BK", "Back", 300, "UNUSED", "UNUSED", "backmenu")
end

-- The credits rise through the middle of their page, fading at its edges.
function CreditsText()
    Panel(150, 145, 490, 295)
    CreateItem(MENU_SCROLL_ITEMS)
    SetItemID("CT")
    SetItemPosition(160, 150, 480, 290)
    SetColor(4294967295)
    SetScale(0.8)
    SetStringAlign(TEXT_ALIGN_CENTER_X)
    SetScrollSpeed(30)
    SetAlphaDist(30)
    SetScrollType(SCROLL_UP)
    SetTextFileToScroll("scripts/Credits.txt")
end

-- A sideways list of the widget atlas, its rows in the menus' text colours; the
-- central selector's frame keeps its own place at the foot of the page.
function Selector(id, left, top, right, bottom, up, down, selection, circular)
    CreateItem(MENU_CUSTOM_LIST1)
    SetItemID(id)
    SetItemPosition(left, top, right, bottom)
    SetShader("MenuAtlas")
    CanReceiveFocus(TRUE)
    SetJumpTable("UNUSED", "UNUSED", up, down)
    SetSelectionType(selection)
    SetCircular(circular)
    SetSpecialColors(4294967295, 4285822255)
    SetColorString(4291611852)
end

-- A setting on the options page: its name right-aligned against its sideways list of
-- one row, so that each name stands beside its value.
function OptionRow(id, name, top, up, down, link)
    CreateItem(MENU_STRING)
    SetItemPosition(145, top, 287, top + 24)
    SetString(name)
    SetScale(0.8)
    SetStringAlign(TEXT_ALIGN_CENTER_Y_RIGHT)
    SetColorString(4291611852)
    Selector(id, 295, top, 495, top + 24, up, down, NORMAL_SEL, CIRCULAR)
    SetSizeMax(1)
    Link(link)
end

-- A volume on the options page. Class -1 is the master volume.
function SoundVolume(id, name, top, up, down, class, link)
    OptionRow(id, name, top, up, down, link)
    SetCommand(ITEM_COMMAND_LEFT, "UpdateSoundVar " .. class .. " -1")
    SetCommand(ITEM_COMMAND_RIGHT, "UpdateSoundVar " .. class .. " 1")
end

-- The options page, top to bottom as Down walks it: the master volume and the volumes of
-- the surroundings, the music and the effects, the arcade cast, the screen resolution in
-- the central selector, then the way to the key bindings with Back last beside it.
-- Each shows its one current value: Left and Right step it (a list of one row moves
-- only when circular), and the page's links then show the new value.
function OptionsPage()
    CreateMenu("Options")
    SetFlag(MENU_PAGE_FULLSCREEN)
    Title("Options")
    Panel(135, 146, 505, 262)
    SoundVolume("VL", "Volume", 150, "BK", "EN", -1, LINK_SND_VOLUME)
    SoundVolume("EN", "Surroundings", 178, "VL", "MU", 3, LINK_SND_ENVIRONMENT)
    SoundVolume("MU", "Music", 206, "EN", "FX", 2, LINK_SND_MUSIC)
    SoundVolume("FX", "Effects", 234, "MU", "AC", 1, LINK_SND_EFFECTS)
    -- The arcade cast, ON or OFF: the aiming arrow on the water and the casting camera.
    Panel(135, 286, 505, 318)
    OptionRow("AC", "Arcade cast", 290, "FX", "RS", LINK_ARCADE_CAST)
    SetCommand(ITEM_COMMAND_LEFT, "SetGuide 2")
    SetCommand(ITEM_COMMAND_RIGHT, "SetGuide 2")
    -- The resolution steps through the ones the hardware offers; Return changes the window.
    -- Its frame has a fixed place low in the middle: its name stands left of it.
    Panel(135, 376, 236, 404)
    CreateItem(MENU_STRING)
    SetItemPosition(140, 376, 230, 404)
    SetString("Resolution")
    SetScale(0.8)
    SetStringAlign(TEXT_ALIGN_CENTER_Y_RIGHT)
    SetColorString(4291611852)
    Selector("RS", 0, 360, 646, 420, "AC", "KC", CENTRAL_SEL, CIRCULAR)
    SetSizeMax(1)
    Link(LINK_VIDEO_RES)
    SetCommand(ITEM_COMMAND_LEFT, "SelectVideoOpt 0 -1")
    SetCommand(ITEM_COMMAND_RIGHT, "SelectVideoOpt 0 1")
    TextItemAt("KC", "Controls", 135, 310, 430, "RS", "BK", "mainmenu Controls")
    SetJumpTable("UNUSED", "BK", "RS", "BK")
    TextItemAt("BK", "Back", 330, 505, 430, "RS", "VL", "backmenu")
    SetJumpTable("KC", "UNUSED", "RS", "VL")
end

-- A new career: the angler's profile, then the name, typed or picked from the
-- character table, and the save into the first slot, which tells how it ended beside
-- Save. The page opens without the word of an earlier step.
function NewCareerPage()
    CreateMenu("NewCareer")
    SetFlag(MENU_PAGE_FULLSCREEN)
    SetMenuCommand(MENU_COMMAND_ON_OPEN, "scr ClearSaveMessage")
    Title("New career")
    Panel(200, 150, 440, 182)

    -- The box prints from its own left edge: inside the panel, with a margin.
    CreateItem(MENU_ITEM_EDITBOX)
    SetItemID("NM")
    SetItemPosition(208, 150, 432, 182)
    CanReceiveFocus(TRUE)
    SetJumpTable("UNUSED", "UNUSED", "BK", "SV")
    SetColorString(4291611852)
    SetCommand(ITEM_COMMAND_PRIM, "SetPlayerName %s")
    -- Leaving the box keeps the name as typed: Save writes it without a Return first.
    SetCommand(ITEM_COMMAND_LOST_FOCUS, "SetPlayerName %s")

    TextItem("SV", "Save", 190, "NM", "PF", "SetSaveSlot 0; scr SaveSlot")
    SaveMessage(446, 190, 634, 222, 1.1)

    Panel(236, 232, 404, 268)
    Selector("PF", 200, 230, 440, 270, "SV", "CT", NORMAL_SEL, CIRCULAR)
    SetSizeMax(1)
    Link(LINK_PROFILES)

    -- The table draws its OK and DELETE column right of its own rectangle, from 10 short
    -- of the right edge to 88 past it: the panel spans that column too, and grid and
    -- column stand in its middle, 30 in from either side.
    Panel(108, 280, 532, 390)
    CreateItem(MENU_FONT_TABLE)
    SetItemID("CT")
    SetItemPosition(114, 280, 414, 390)
    SetShader("MenuAtlas")
    CanReceiveFocus(TRUE)
    SetJumpTable("UNUSED", "UNUSED", "PF", "BK")
    SetString("ABCDEFGHIJKLMNOPQRSTUVWXYZ")
    SetLinesNumber(3)
    SetScale(0.8)
    SetStringAlign(TEXT_ALIGN_CENTER_Y_CENTER_X)
    SetColorString(4291611852)
    SetCommand(ITEM_COMMAND_PRIM, "SetPlayerName %s")

    TextItem("BK", "Back", 400, "CT", "NM", "backmenu")
end

-- The career page: a button, the region and sub-region lists and the weather selector.
function CareerPage()
    CreateMenu("Career")
    SetFlag(MENU_PAGE_FULLSCREEN)
    Title("Career")

    CreateItem(MENU_CUSTOM_BUTTON)
    SetItemID("GO")
    SetItemPosition(220, 150, 420, 180)
    SetShader("MenuAtlas")
    CanReceiveFocus(TRUE)
    SetJumpTable("UNUSED", "UNUSED", "BK", "RG")
    SetString("Start")
    SetColorString(4291611852)
    SetFocusColor(4294967295)
    SetCommand(ITEM_COMMAND_PRIM, "scr FreeFishing")

    -- The regions on the left, the chosen one's sub-regions on the right: moving along a
    -- list chooses its row, Return on a sub-region starts fishing there.
    RowList("RG", 40, 190, 300, 340, "GO", "WT", 3)
    SetJumpTable("UNUSED", "SR", "GO", "WT")
    SetCommand(ITEM_COMMAND_UP, "SelectRegion %s")
    SetCommand(ITEM_COMMAND_DOWN, "SelectRegion %s")
    Link(LINK_GAME_REGS)

    RowList("SR", 340, 190, 600, 340, "GO", "WT", 3)
    SetJumpTable("RG", "UNUSED", "GO", "WT")
    SetCommand(ITEM_COMMAND_UP, "SelectSubRegion %s")
    SetCommand(ITEM_COMMAND_DOWN, "SelectSubRegion %s")
    SetCommand(ITEM_COMMAND_PRIM, "SelectSubRegion %s; scr FreeFishing")
    Link(LINK_GAME_SUBREGS)

    -- The weathers either side of the frame are small and plain: each on a panel of its
    -- own, to read over the bright water.
    Panel(35, 372, 240, 410)
    Panel(406, 372, 611, 410)
    Selector("WT", 0, 360, 646, 420, "RG", "BK", CENTRAL_SEL, CIRCULAR)
    AddListItem("Clear")
    AddListItem("Cloudy")
    AddListItem("Rain")
    Link(LINK_WEATHER)

    TextItem("BK", "Back", 430, "WT", "GO", "backmenu")
end

-- A text of the page's right column, shown by its link.
function LinkText(top, link)
    CreateItem(MENU_STRING)
    SetItemPosition(330, top, 620, top + 28)
    SetStringAlign(TEXT_ALIGN_CENTER_Y_LEFT)
    SetColorString(4294967295)
    SetScale(0.8)
    Link(link)
end

-- The tournaments: the list, locked ones greyed, and the chosen one's name, time
-- limit, start time, best place (a won trophy in words) or "Locked", picture, the
-- trophy of a won cup and the description, which tells how a locked one opens.
-- Return on the list starts the chosen one; a locked one answers with the error sound.
function TournamentsPage()
    CreateMenu("Tournaments")
    SetFlag(MENU_PAGE_FULLSCREEN)
    SetMenuCommand(MENU_COMMAND_ON_OPEN, "LoadAsyncTournamentsMapsShaders")
    Title("Tournaments")

    RowList("TL", 40, 150, 310, 270, "BK", "GO", 3)
    SetCommand(ITEM_COMMAND_UP, "SelectTournament -1")
    SetCommand(ITEM_COMMAND_DOWN, "SelectTournament 1")
    SetCommand(ITEM_COMMAND_PRIM, "scr StartTournament")
    SetDisabledCmd("scr StartTournament")
    Link(LINK_TOURNAMENTS)

    Panel(325, 148, 625, 268)
    LinkText(150, LINK_TOURNAMENT_NAME)
    LinkText(180, LINK_TOURNAMENT_TIME_LIMIT)
    LinkText(210, LINK_TOURNAMENT_START_TIME)
    LinkText(240, LINK_TOURNAMENT_IMAGE)
    CreateItem(MENU_IMAGE)
    SetItemPosition(330, 275, 470, 375)
    Link(LINK_TOURNAMENT_IMAGE)
    -- Beside it the trophy, shown only while the chosen cup is one the player has won.
    CreateItem(MENU_IMAGE)
    SetItemPosition(485, 275, 585, 375)
    SetShader("trophy")
    Link(LINK_TOURNAMENT_DESCRIPTION)

    Panel(30, 276, 320, 384)
    GuideText(40, 280, 310, 380, LINK_TOURNAMENT_DESCRIPTION)

    TextItem("GO", "Start", 390, "TL", "BK", "scr StartTournament")
    TextItem("BK", "Back", 430, "GO", "TL", "backmenu")
end

-- A list of the guide pages; Up and Down run the command given,
-- its %s the new row's text.
function GuideList(id, top, bottom, down, select, link)
    RowList(id, 40, top, 300, bottom, "BK", down, 3)
    SetCommand(ITEM_COMMAND_OPEN, select)
    SetCommand(ITEM_COMMAND_UP, select)
    SetCommand(ITEM_COMMAND_DOWN, select)
    Link(link)
end

-- A guide text scrolling up in the page's right column.
function GuideText(left, top, right, bottom, link)
    CreateItem(MENU_SCROLL_ITEMS)
    SetItemPosition(left, top, right, bottom)
    SetColor(4294967295)
    SetScale(0.7)
    SetScrollSpeed(20)
    SetAlphaDist(20)
    SetScrollType(SCROLL_UP)
    Link(link)
end

-- A page of the guide: its list, the chosen row's text below it, and Back.
function TipPage(name, title, id, select, link, text)
    CreateMenu(name)
    SetFlag(MENU_PAGE_FULLSCREEN)
    Title(title)
    GuideList(id, 150, 270, "BK", select, link)
    Panel(30, 285, 630, 405)
    GuideText(40, 290, 620, 400, text)
    TextItem("BK", "Back", 420, id, id, "backmenu")
end

-- The fishing guide: the species with their text and turning model, the pro tips,
-- the tackle tips with their picture, the lake's tip and the records.
function GuidePages()
    CreateMenu("Guide")
    SetFlag(MENU_PAGE_FULLSCREEN)
    SetMenuCommand(MENU_COMMAND_ON_OPEN, "LoadAsyncTackleGuideShaders")
    Title("Guide")
    TextItem("SP", "Species", 150, "BK", "PT", "mainmenu GuideSpecies")
    TextItem("PT", "Pro tips", 185, "SP", "TT", "mainmenu GuidePro")
    TextItem("TT", "Tackle", 220, "PT", "RT", "mainmenu GuideTackle")
    TextItem("RT", "The lake", 255, "TT", "RV", "SelectFishGuideRegion 'Sample Lake'; SelectFishGuideTips lake; mainmenu GuideRegion")
    TextItem("RV", "The river", 290, "RT", "RC", "SelectFishGuideRegion 'Sample River'; SelectFishGuideTips river; mainmenu GuideRiver")
    TextItem("RC", "Records", 325, "RV", "BK", "mainmenu Records")
    TextItem("BK", "Back", 370, "RC", "SP", "backmenu")

    TipPage("GuideSpecies", "Species", "FL", "SelectFishTypes %s; SelectFishGuideTips %s", LINK_FISHING_GUIDE_FISHES,
            LINK_FISH_DESCRIPTION)
    -- The species' name reads on a panel, not on the sky.
    Panel(325, 148, 625, 182)
    CreateItem(MENU_STRING)
    SetItemPosition(330, 150, 620, 180)
    SetStringAlign(TEXT_ALIGN_CENTER_Y_LEFT)
    SetColorString(4294958848)
    Link(LINK_FISH_MODEL)
    CreateItem(MENU_ITEM_OBJECT_3D)
    SetItemPosition(330, 185, 620, 285)
    Link(LINK_FISH_MODEL)

    TipPage("GuidePro", "Pro tips", "PL", "SelectFishGuideTips %s", LINK_PRO_FISH_TIPS, LINK_PRO_FISH_TIPS)

    TipPage("GuideTackle", "Tackle", "TL", "SelectFishGuideTips %s", LINK_TACKLE_TIPS, LINK_FISH_GUIDE_TACKLE)
    CreateItem(MENU_IMAGE)
    SetItemPosition(330, 150, 470, 250)
    Link(LINK_TACKLE_TIPS)

    RegionPage("GuideRegion", "The lake")
    RegionPage("GuideRiver", "The river")
end

-- The guide's page of a water: the tip of its first stretch on a panel.
function RegionPage(name, title)
    CreateMenu(name)
    SetFlag(MENU_PAGE_FULLSCREEN)
    Title(title)
    Panel(110, 145, 530, 405)
    GuideText(120, 150, 520, 400, LINK_FISHING_GUIDE_FISH_TYPES)
    TextItem("BK", "Back", 420, "UNUSED", "UNUSED", "backmenu")
end

-- The records of a species, chosen in the list: the photo of the catch (the region's
-- picture, the angler and the fish in the angler's hand) and, on a panel beside it,
-- the water's map, the water, the lure and the catch's code, which proves the record.
function RecordsPage()
    CreateMenu("Records")
    SetFlag(MENU_PAGE_FULLSCREEN)
    SetMenuCommand(MENU_COMMAND_ON_OPEN, "LoadAsyncMapsShaders")
    Title("Records")
    RowList("FL", 30, 150, 230, 330, "BK", "BK", 4)
    SetCommand(ITEM_COMMAND_OPEN, "SelectFishTypes %s")
    SetCommand(ITEM_COMMAND_UP, "SelectFishTypes %s")
    SetCommand(ITEM_COMMAND_DOWN, "SelectFishTypes %s")
    Link(LINK_FISHING_GUIDE_FISHES)
    -- Under the photo, which covers it once a catch of the species is recorded.
    Panel(240, 150, 420, 390)
    CreateItem(MENU_STRING)
    SetItemPosition(240, 255, 420, 285)
    SetString("No records yet")
    SetStringAlign(TEXT_ALIGN_CENTER_Y_CENTER_X)
    SetColorString(4291611852)
    SetScale(1.1)
    CreateItem(16384)
    SetItemPosition(240, 150, 420, 390)
    Link(LINK_HIGH_SCORE_FISH_SPECIES)
    Panel(430, 150, 630, 390)
    CreateItem(MENU_IMAGE)
    SetItemPosition(450, 155, 610, 245)
    Link(LINK_HIGH_SCORE_FISH_REGION)
    RecordField("Water", 250, LINK_HIGH_SCORE_FISH_REGION)
    RecordField("Lure", 296, LINK_HIGH_SCORE_FISH_LURE)
    RecordField("Catch code", 342, LINK_HIGH_SCORE_FISH_CODE)
    TextItem("BK", "Back", 420, "FL", "FL", "backmenu")
end

-- A field of the records' panel: its name, and its value as the link gives it below.
function RecordField(label, top, link)
    FieldLabel(label, 440, top, 620, top + 20)
    SetScale(1.0)
    FieldValue(link, 440, top + 20, 620, top + 42)
    SetScale(0.9)
end

function LoadMenus()
    RegisterMenuResources()

    CreateMenu("main")
    SetFlag(MENU_PAGE_FULLSCREEN)
    Title("Tolvar")
    -- Down reads the page in a player's order: a career begun or carried on, a day's
    -- fishing, the saves, the settings, and Quit last; the first item takes the focus.
    TextItem("NC", "New career", 180, "QT", "CA", "mainmenu NewCareer")
    SetJumpTable("UNUSED", "TO", "QT", "CA")
    TextItem("CA", "Career", 220, "NC", "FF", "mainmenu Career")
    SetJumpTable("UNUSED", "GD", "NC", "FF")
    TextItem("FF", "Fishing", 260, "CA", "SL", "scr FreeFishing")
    SetJumpTable("UNUSED", "TU", "CA", "SL")
    TextItem("SL", "Saves", 300, "FF", "OP", "mainmenu SaveLoad")
    TextItem("OP", "Options", 340, "SL", "CR", "mainmenu Options")
    TextItem("CR", "Credits", 380, "OP", "QT", "mainmenu Credits")
    TextItem("QT", "Quit", 420, "CR", "NC", "scr Quit")
    -- The outings of their own in the right column, reached sideways from the first three.
    TextItemAt("TO", "Tournaments", 450, 630, 180, "TU", "GD", "mainmenu Tournaments")
    SetJumpTable("NC", "UNUSED", "TU", "GD")
    TextItemAt("GD", "Guide", 450, 630, 220, "TO", "TU", "mainmenu Guide")
    SetJumpTable("CA", "UNUSED", "TO", "TU")
    TextItemAt("TU", "Tutorial", 450, 630, 260, "GD", "TO", "scr StartTutorial")
    SetJumpTable("FF", "UNUSED", "GD", "TO")

    CreateMenu("StartTitle")
    SetFlag(MENU_PAGE_FULLSCREEN)

    -- The saves: a slot is chosen first from the list of the slots, each with its
    -- career's name and time or " Empty", then what to do with it; the slot checks
    -- open the page of the step that fits the slot, or refuse with the error sound.
    CreateMenu("SaveLoad")
    SetFlag(MENU_PAGE_FULLSCREEN)
    Title("Saves")
    RowList("SS", 80, 160, 560, 300, "BK", "BK", 4)
    SetCommand(ITEM_COMMAND_PRIM, "SetSaveSlot %d; mainmenu SlotMenu")
    Link(LINK_SAVED_LOADED_LIST)
    TextItem("BK", "Back", 320, "SS", "SS", "backmenu")

    -- The slot's steps; above them what a save does to it, a first save or an overwrite.
    CreateMenu("SlotMenu")
    SetFlag(MENU_PAGE_FULLSCREEN)
    Title("Slot")
    CreateItem(MENU_STRING)
    SetItemPosition(120, 145, 520, 175)
    SetStringAlign(TEXT_ALIGN_CENTER_Y_CENTER_X)
    SetColorString(4294958848)
    SetScale(0.8)
    Link(LINK_SAVE_LOAD_LIST)
    TextItem("SV", "Save", 180, "BK", "LD", "local InitSave")
    TextItem("LD", "Load", 220, "SV", "DL", "local InitLoad1")
    TextItem("DL", "Delete", 260, "LD", "BK", "local InitDelete")
    TextItem("BK", "Back", 300, "DL", "SV", "backmenu")

    SlotPages()
    CreateMenu("BootError")

    CareerPage()
    TournamentsPage()
    GuidePages()
    RankingPage("Results", "Results", LINK_TOURNAMENT_PLACES_LIST, "scr AfterResults")
    RankingPage("Ranking", "Ranking", LINK_GENERAL_RANKING)
    AwardsPage()
    RecordsPage()
    OptionsPage()
    ControlsPage()
    NewCareerPage()
    BackPage("Credits")
    CreditsText()

    -- The pages are ready: the title shows in place of the loading picture.
    LoadingScreen(0)
end
