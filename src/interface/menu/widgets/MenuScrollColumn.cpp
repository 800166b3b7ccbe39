/*
 * Draws the scroll column and turns clicks and command letters into operations on the selection.
 * It keeps no state: the list passes in its shader, colour, pulsation and selection.
 */
#include "interface/menu/widgets/MenuScrollColumn.h"

#include <cstdio>

#include "game/base/core/DrawFuncs.h"
#include "game/base/core/StrFuncs.h"
#include "interface/menu/widgets/MenuCustomList1.h"
#include "interface/menu/widgets/MenuList.h"

namespace menu_column {

void Sprite(const float* rect, const float* mapping, int shader, uint32_t colour)
{
    if (shader != -1)
        DrawSpriteMod(rect, mapping, shader, colour);
}

void DrawScroll(const float* background, const float* up, const float* down, int8_t pulsating, float time,
                int shader, uint32_t colour)
{
    Sprite(background, kNormalBand, shader, colour);
    const float* arrows[2] = { up, down };
    const float* maps[2] = { kUpArrow, kDownArrow };
    for (int i = 0; i < 2; ++i) {
        // Index 0 is the up arrow and 1 the down arrow, matching pulsating values 2 and 3; other
        // values draw both at full size.
        if (pulsating != 2 + i) {
            Sprite(arrows[i], maps[i], shader, colour);
            continue;
        }
        float pulsed[4];
        InsetPulsedRect(arrows[i], time, pulsed);
        Sprite(pulsed, maps[i], shader, colour);
    }
}

bool Inside(float x, float y, float left, float top, float right, float bottom)
{
    return x >= left && x <= right && y >= top && y <= bottom;
}

char* SelectedArgument(char letter, int selected)
{
    if (letter != 'd')
        return nullptr;
    char number[16];
    std::snprintf(number, sizeof number, "%d", selected);
    return GetStringCopy(number);
}

int StepTo(cMenuList& list, int target)
{
    // Read once, since OnUp and OnDown may change the selection during the walk. At most one loop
    // runs: from 5 to 2 it calls OnUp three times and returns the last result.
    const int selected = list.GetSelected();
    int result = 0;
    for (int i = target; i < selected; ++i)
        result = list.OnUp();
    for (int i = selected; i < target; ++i)
        result = list.OnDown();
    return result;
}

} // namespace menu_column
