-- The tutorial's page over the bay: the lessons in their order, back to the water or
-- out of the tutorial to the main menu.

dofile("scripts/menupages.lua")

-- A line of the lessons, taking no focus.
function LessonLine(top, text)
    CreateItem(MENU_STRING)
    SetItemPosition(120, top, 520, top + 24)
    SetString(text)
    SetScale(0.8)
    SetStringAlign(TEXT_ALIGN_CENTER_Y_CENTER_X)
    SetColorString(4294967295)
end

function LoadMenus()
    RegisterMenuSounds()

    CreateMenu("main")
    SetFlag(MENU_PAGE_FULLSCREEN)
    Title("Tutorial")
    LessonLine(150, "1. Drive the boat to the marker")
    LessonLine(176, "2. Take your fishing place and cast")
    LessonLine(202, "3. Strike when a fish bites")
    LessonLine(228, "4. Keep the line tight and land the fish")
    TextItem("RS", "Back to the water", 280, "QT", "QT", "closegamemenu")
    TextItem("QT", "Leave the tutorial", 320, "RS", "RS", "scr Quit")
end
