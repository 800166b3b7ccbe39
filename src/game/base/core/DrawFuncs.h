#pragma once
// The game module's drawing in the virtual screen of 640 by 480 units: origin
// at the top left of the renderer's viewport, x right, y down. Each call scales
// x by the width and y by the height of the default target's viewport at that
// moment, each on its own (a screen that is not 4:3 stretches the shapes), and
// hands the result to the renderer's immediate drawing; nothing is drawn
// without a renderer. Rectangles are {x0, y0, x1, y1}, texture rectangles
// {tu0, tv0, tu1, tv1}, colours ARGB.

#include <cstdint>

class cFontMod;

// A textured quad as two triangles.
void DrawSpriteMod(const float* rect, const float* uv, int shader, uint32_t colour);
// A filled bar.
void DrawSpriteMod(const float* rect, uint32_t colour);
void DrawLine2DMod(const float* p0, const float* p1, uint32_t colour);
// The texture coordinates pass unchanged.
void DrawTriangle2DMod(const float* p0, const float* p1, const float* p2, const float* uv0, const float* uv1,
                       const float* uv2, int shader, uint32_t colour);
// The quad with its texture turned by quarter turns (0 to 3; any other value draws as 0).
void DrawRotatedMapSpriteMod(const float* rect, const float* uv, int shader, int quarterTurns, uint32_t colour);
// The quad turned about the pivot by the angle in degrees, in the virtual screen.
void DrawRotatedPivotSpriteMod(const float* rect, const float* uv, int shader, const float* pivot, float angle,
                               uint32_t colour);
// The texture coordinates (u, v pairs) of the corners top left, top right, bottom right and
// bottom left after the quarter turns.
void GetMapSpriteCorners(const float* uv, int quarterTurns, float* corners);
// Moves the rectangle in place.
void OffsetRect2D(float* rect, float dx, float dy);

// Prints into the rectangle with the font's spacing and scale scaled to the screen (the
// scale times the size) for the call; they are restored afterwards, the colour stays set.
void PrintString(float x0, float y0, float x1, float y1, cFontMod* font, const char* text, float size,
                 uint32_t colour, int align, int wrap);
// The same with the menu manager's first font; 0 and nothing drawn without one.
int PrintStrA(const float* rect, const char* text, float size, uint32_t colour, int align, int wrap);

// Releases one reference of the shader when the shader manager holds it; the index becomes -1.
void SafeDeleteShader(int* shader);
