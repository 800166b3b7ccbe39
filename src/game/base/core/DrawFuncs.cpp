/*
 * Converts coordinates of the 640 by 480 virtual screen to pixels and passes them to the
 * renderer's 2D calls. The factors are read again in each drawing call, so a changed viewport
 * takes effect at once. The two turning functions work wholly in virtual units and leave the
 * scaling to DrawTriangle2DMod; scaling before that would apply the factors twice. PrintString
 * lends the font scaled metrics for one call, and PrintStrA only finds the font for it.
 */
#include "game/base/core/DrawFuncs.h"

#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/front/Render.h"
#include "engine/shader/ShaderManager.h"
#include "game/base/core/FontMod.h"
#include "game/base/core/MenuServices.h"
#include "game/base/core/Offered.h"

namespace {

// The factors from the virtual screen to the viewport's pixels.
struct tScreenScale
{
    float x, y;
};

// Reads through g_pRender without a test, so a caller tests the pointer first.
tScreenScale ScreenScale()
{
    // The factors are 1/640 and 1/480. A viewport of 1280 by 720 gives x 2 and y 1.5, so the
    // virtual point (320, 240) lands at pixel (640, 360).
    const cRenderTarget& view = g_pRender->GetDefaultTarget();
    return { (view.m_fViewRight - view.m_fViewLeft) * 0.0015625f,
             (view.m_fViewBottom - view.m_fViewTop) * 0.0020833334f };
}

// Not the exact 0.017453292: turned sprites keep the angles they always had.
constexpr float PIVOT_DEG2RAD = 0.017452778f;

} // namespace

void DrawSpriteMod(const float* rect, const float* uv, int shader, uint32_t colour)
{
    guard(DrawSpriteMod);
    if (!g_pRender)
        return;
    const tScreenScale s = ScreenScale();
    const float x0 = rect[0] * s.x, y0 = rect[1] * s.y, x1 = rect[2] * s.x, y1 = rect[3] * s.y;
    const float topLeft[2] = { x0, y0 }, topRight[2] = { x1, y0 }, bottomLeft[2] = { x0, y1 }, bottomRight[2] = { x1, y1 };
    const float uvTL[2] = { uv[0], uv[1] }, uvTR[2] = { uv[2], uv[1] }, uvBL[2] = { uv[0], uv[3] },
                uvBR[2] = { uv[2], uv[3] };
    // The two triangles share the edge from top right to bottom left; both need the same corner
    // values there, or a seam would show.
    g_pRender->DrawTriangle2D(topLeft, topRight, bottomLeft, uvTL, uvTR, uvBL, shader, colour);
    g_pRender->DrawTriangle2D(topRight, bottomRight, bottomLeft, uvTR, uvBR, uvBL, shader, colour);
    unguard;
}

void DrawSpriteMod(const float* rect, uint32_t colour)
{
    guard(DrawSpriteMod);
    if (!g_pRender)
        return;
    const tScreenScale s = ScreenScale();
    const float scaled[4] = { rect[0] * s.x, rect[1] * s.y, rect[2] * s.x, rect[3] * s.y };
    g_pRender->DrawBar(scaled, colour);
    unguard;
}

void DrawLine2DMod(const float* p0, const float* p1, uint32_t colour)
{
    guard(DrawLine2DMod);
    if (!g_pRender)
        return;
    const tScreenScale s = ScreenScale();
    const float a[2] = { p0[0] * s.x, p0[1] * s.y }, b[2] = { p1[0] * s.x, p1[1] * s.y };
    g_pRender->DrawLine2D(a, b, colour, colour);
    unguard;
}

void DrawTriangle2DMod(const float* p0, const float* p1, const float* p2, const float* uv0, const float* uv1,
                       const float* uv2, int shader, uint32_t colour)
{
    guard(DrawTriangle2DMod);
    if (!g_pRender)
        return;
    const tScreenScale s = ScreenScale();
    const float a[2] = { p0[0] * s.x, p0[1] * s.y }, b[2] = { p1[0] * s.x, p1[1] * s.y },
                c[2] = { p2[0] * s.x, p2[1] * s.y };
    g_pRender->DrawTriangle2D(a, b, c, uv0, uv1, uv2, shader, colour);
    unguard;
}

// Each turn moves the texture a quarter clockwise on the screen. With uv {0, 0, 1, 1} and one
// turn, the top left corner gets (0, 1), the texture's bottom left, and the top right corner gets
// (0, 0).
void GetMapSpriteCorners(const float* uv, int quarterTurns, float* corners)
{
    const float tu0 = uv[0], tv0 = uv[1], tu1 = uv[2], tv1 = uv[3];
    // Per turn, the corners top left, top right, bottom right and bottom left.
    const float turns[4][8] = {
        { tu0, tv0, tu1, tv0, tu1, tv1, tu0, tv1 },
        { tu0, tv1, tu0, tv0, tu1, tv0, tu1, tv1 },
        { tu1, tv1, tu0, tv1, tu0, tv0, tu1, tv0 },
        { tu1, tv0, tu1, tv1, tu0, tv1, tu0, tv0 },
    };
    // Other values are not wrapped round: 5 draws as 0, not as 1.
    const float* chosen = turns[quarterTurns >= 1 && quarterTurns <= 3 ? quarterTurns : 0];
    for (int i = 0; i < 8; ++i)
        corners[i] = chosen[i];
}

void DrawRotatedMapSpriteMod(const float* rect, const float* uv, int shader, int quarterTurns, uint32_t colour)
{
    guard(DrawRotatedMapSpriteMod);
    float c[8];
    GetMapSpriteCorners(uv, quarterTurns, c);
    const float topLeft[2] = { rect[0], rect[1] }, topRight[2] = { rect[2], rect[1] };
    const float bottomRight[2] = { rect[2], rect[3] }, bottomLeft[2] = { rect[0], rect[3] };
    // c holds a u, v pair per corner, so &c[0], &c[2], &c[4] and &c[6] are top left, top right,
    // bottom right and bottom left. The corners go in unscaled, as DrawTriangle2DMod scales them.
    DrawTriangle2DMod(topLeft, topRight, bottomRight, &c[0], &c[2], &c[4], shader, colour);
    DrawTriangle2DMod(topLeft, bottomRight, bottomLeft, &c[0], &c[4], &c[6], shader, colour);
    unguard;
}

void DrawRotatedPivotSpriteMod(const float* rect, const float* uv, int shader, const float* pivot, float angle,
                               uint32_t colour)
{
    guard(DrawRotatedPivotSpriteMod);
    const float a = angle * PIVOT_DEG2RAD;
    const float cs = std::cos(a), sn = std::sin(a);
    const float px = pivot[0], py = pivot[1];
    // With y down, a positive angle turns counterclockwise on the screen. About the pivot (100,
    // 100), the corner (110, 100) goes to about (100, 90) at 90 degrees.
    const auto turn = [&](float x, float y, float* out) {
        out[0] = px + (x - px) * cs + (y - py) * sn;
        out[1] = py + (y - py) * cs - (x - px) * sn;
    };
    float A[2], B[2], C[2], D[2];
    // The turn comes before the scaling, so on a viewport that is not 4:3 the turned quad is
    // stretched just like an unturned one.
    turn(rect[0], rect[1], A);
    turn(rect[2], rect[1], B);
    turn(rect[2], rect[3], C);
    turn(rect[0], rect[3], D);
    const float uvA[2] = { uv[0], uv[1] }, uvB[2] = { uv[2], uv[1] }, uvC[2] = { uv[2], uv[3] },
                uvD[2] = { uv[0], uv[3] };
    DrawTriangle2DMod(A, B, C, uvA, uvB, uvC, shader, colour);
    DrawTriangle2DMod(A, C, D, uvA, uvC, uvD, shader, colour);
    unguard;
}

void OffsetRect2D(float* rect, float dx, float dy)
{
    rect[0] += dx;
    rect[2] += dx;
    rect[1] += dy;
    rect[3] += dy;
}

void PrintString(float x0, float y0, float x1, float y1, cFontMod* font, const char* text, float size,
                 uint32_t colour, int align, int wrap)
{
    guard(PrintString);
    if (!font || !text || !g_pRender)
        return;
    const tScreenScale s = ScreenScale();
    // These four values are kept because the font is shared between calls. A spacing of 2 at
    // factor 2 becomes 4 for this call; left so, the next call would make it 8.
    const float spacingX = font->m_fSpacingX, spacingY = font->m_fSpacingY;
    const float scaleX = font->m_fScaleX, scaleY = font->m_fScaleY;
    font->m_dwColor = colour;
    font->m_fSpacingX = spacingX * s.x;
    font->m_fSpacingY = spacingY * s.y;
    // The font's own scale is replaced, not multiplied: during the call only the screen factor and
    // the size count.
    font->m_fScaleX = s.x * size;
    font->m_fScaleY = s.y * size;
    const float rect[4] = { x0 * s.x, y0 * s.y, x1 * s.x, y1 * s.y };
    font->PrintSplitLines(rect, align, text, wrap);
    font->m_fSpacingX = spacingX;
    font->m_fSpacingY = spacingY;
    font->m_fScaleX = scaleX;
    font->m_fScaleY = scaleY;
    unguard;
}

int PrintStrA(const float* rect, const char* text, float size, uint32_t colour, int align, int wrap)
{
    guard(PrintStrA);
    cMenuServices* menus = Offered<cMenuServices>();
    cFontMod* font = menus ? menus->GetFont(0) : nullptr;
    if (!font || !rect)
        return 0;
    PrintString(rect[0], rect[1], rect[2], rect[3], font, text, size, colour, align, wrap);
    // 1 means that a font and a rectangle were there. PrintString may still have drawn nothing,
    // for a null text or without a renderer.
    return 1;
    unguard;
}

void SafeDeleteShader(int* shader)
{
    guard(SafeDeleteShader);
    // An index the manager does not hold is not passed on for deletion. The index is reset in
    // either case, so a second call on the same variable does nothing.
    if (*shader != -1 && g_pShaderManager && g_pShaderManager->GetShader(*shader))
        g_pShaderManager->DeleteShader(*shader);
    *shader = -1;
    unguard;
}
