#pragma once
// What the two ranking lists (the tournament places and the awards) share: the
// atlas mappings of their bands, lines and arrows, the scroll column drawn with
// the pulsating arrow, and the walk of the selection to a clicked entry.

#include <algorithm>
#include <cstdint>

#include "engine/core/containers/List.h"
#include "interface/menudata/MenuLinks.h"

class cMenuList;

namespace menu_column {

constexpr float kColumn = 26.0f;
constexpr float kNormalBand[4] = { 0.943417f, 0.264928f, 0.947769f, 0.273164f };
constexpr float kFocusBand[4] = { 0.756972f, 0.641434f, 0.768924f, 0.701195f };
constexpr float kHorizLine[4] = { 0.922742f, 0.395333f, 0.934712f, 0.408373f };
constexpr float kVertLine[4] = { 0.488423f, 0.373108f, 0.497494f, 0.375991f };
constexpr float kUpArrow[4] = { 0.866431f, 0.110963f, 0.909541f, 0.239305f };
constexpr float kDownArrow[4] = { 0.866431f, 0.239305f, 0.909541f, 0.110963f };

// A sprite of the item's shader; nothing while the shader is -1.
void Sprite(const float* rect, const float* mapping, int shader, uint32_t colour);
// The background and the two arrows; the pulsating one (2 up, 3 down) drawn inset by its time.
void DrawScroll(const float* background, const float* up, const float* down, int8_t pulsating, float time,
                int shader, uint32_t colour);
// Inside the rectangle, bounds included.
bool Inside(float x, float y, float left, float top, float right, float bottom);
// "%d" of a command: the selected index; these lists have no row text for "%s".
char* SelectedArgument(char letter, int selected);
// Moves up or down once per entry between the selection and the target; 0 when it is the selection.
int StepTo(cMenuList& list, int target);

// The refresh of a ranking list: a rows link empties the rows (release) and asks the
// provider again, whose answer of 0 or more selects. The selection that results,
// clamped into the rows, -1 without rows.
template <class Row, class Release>
int RefreshRows(uint8_t kind, tLinkProvider provider, cList<Row>& rows, int selected, Release release)
{
    if (kind == LINK_KIND_ROWS) {
        release();
        if (provider) {
            const int chosen = reinterpret_cast<int (*)(cList<Row>*)>(provider)(&rows);
            if (chosen >= 0)
                selected = chosen;
        }
    }
    const int count = rows.GetCount();
    return count > 0 ? std::clamp(selected, 0, count - 1) : -1;
}

} // namespace menu_column
