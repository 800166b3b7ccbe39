#pragma once
// What the two ranking lists (the tournament places and the awards) share: the
// atlas mappings of their bands, lines and arrows, the scroll column drawn with
// the pulsating arrow, and the walk of the selection to a clicked entry.

#include <cstdint>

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

} // namespace menu_column
