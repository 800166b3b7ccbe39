#pragma once
// The values the menus show as anglers write them: a weight in pounds and ounces,
// a length in inches, a time in minutes and seconds; the two-digit hexadecimal
// reader of the capture code; and the display scale of a lure's menu model.
//
// - The formatters write at most size - 1 characters and a terminator into the
//   caller's text (nothing when size is 0) and answer what snprintf answers: the
//   length the whole text would have.
// - Fractions are cut, never rounded up: 1.99 lbs is 1 lb 15 oz.

#include <cstddef>
#include <cstdint>

class cModel;

int ConvertMass(float pounds, char* text, size_t size);
int TruncLength(float inches, char* text, size_t size);
int CalcTime(float seconds, char* text, size_t size);

// "0".."9" and "a".."f"; any other character, capitals included, counts as 0.
int8_t ConvertHexaToChar(char high, char low);

// Resets the model's scale and angles, then scales it by the extent of its box along
// z and the model scale of the current lure's size against its smallest and largest;
// the scale used is stored through scale. A model without depth keeps the scale 1.
// The size is not used.
void SetLureBound(cModel* model, float size, float* scale);
