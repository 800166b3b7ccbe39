/*
 * Draws a text with the menus' font 0, fetched at each call; without menu services or text it
 * draws nothing.
 */
#include "interface/menu/MenuText.h"

#include "game/base/core/MenuServices.h"
#include "game/base/module/ModHelpers.h"

void PrintStr(float x, float y, const char* text, float scale, uint32_t colour)
{
    const cMenuServices* menus = MenuServices();
    cFontMod* font = menus ? menus->GetFont(0) : nullptr;
    if (font && text)
        PrintString(x, y, font, text, scale, colour);
}
