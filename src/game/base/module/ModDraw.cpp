// The drawing helpers of ModHelpers.h, in the 640 by 480 virtual screen.

#include "engine/core/math/Matrix.h"
#include "engine/core/math/Vector.h"
#include "engine/render/front/Render.h"
#include "game/base/core/FontMod.h"
#include "game/base/module/ModHelpers.h"

namespace {

constexpr float VIRTUAL_WIDTH = 640.0f;
constexpr float VIRTUAL_HEIGHT = 480.0f;
// How far in front of the near plane the quad lies.
constexpr float ZNEAR_OFFSET = 0.01f;

// The cast keeps the division in floating point: a target 1280 wide gives 2.0, one 800 wide gives
// 1.25. The renderer is not tested here, so callers must do that first.
float ScaleX()
{
    return float(g_pRender->GetDefaultTarget().m_nWidth) / VIRTUAL_WIDTH;
}
float ScaleY()
{
    return float(g_pRender->GetDefaultTarget().m_nHeight) / VIRTUAL_HEIGHT;
}

// Draws with the font scaled to the screen for the one call, then restores it.
template <class F>
void PrintScaled(float x, float y, cFontMod* font, float scale, uint32_t colour, F draw)
{
    if (!font || !g_pRender)
        return;
    const float sx = ScaleX();
    const float sy = ScaleY();
    // The font object is shared with its other users, so its four metrics are saved before they
    // are overwritten.
    const float spacingX = font->m_fSpacingX;
    const float spacingY = font->m_fSpacingY;
    const float scaleX = font->m_fScaleX;
    const float scaleY = font->m_fScaleY;
    // Spacing is multiplied from the font's own value, while the scale is replaced by the
    // argument: on a 1280 by 960 target a scale of 0.5 becomes 1.0 whatever the font held.
    font->m_fSpacingX = spacingX * sx;
    font->m_fSpacingY = spacingY * sy;
    font->m_fScaleX = scale * sx;
    font->m_fScaleY = scale * sy;
    font->m_dwColor = colour;
    draw(x * sx, y * sy);
    font->m_fSpacingX = spacingX;
    font->m_fSpacingY = spacingY;
    font->m_fScaleX = scaleX;
    font->m_fScaleY = scaleY;
}

} // namespace

void PrintChar(float x, float y, cFontMod* font, char c, float scale, uint32_t colour)
{
    PrintScaled(x, y, font, scale, colour, [&](float px, float py) { font->Char(px, py, c); });
}

void PrintString(float x, float y, cFontMod* font, const char* text, float scale, uint32_t colour)
{
    if (text)
        PrintScaled(x, y, font, scale, colour, [&](float px, float py) { font->Print(px, py, text); });
}

void DrawZNearSprite(float x0, float y0, float x1, float y1, int shader, uint32_t colour)
{
    if (!g_pRender)
        return;
    const float sx = ScaleX();
    const float sy = ScaleY();
    const cRenderCamera& view = g_pRender->GetCamera();
    // The small offset puts the quad just beyond the near plane, so that it is not clipped away by
    // it.
    const float z = view.m_fZNear + ZNEAR_OFFSET;
    // The order is (x0, y0), (x1, y0), (x0, y1), (x1, y1); the index list below depends on it.
    const float corners[4][2] = { { x0 * sx, y0 * sy }, { x1 * sx, y0 * sy }, { x0 * sx, y1 * sy }, { x1 * sx, y1 * sy } };
    tRenderVertexTMesh vertices[4] = {};
    for (int i = 0; i < 4; ++i) {
        tVect3 camera, world;
        // The vertices are needed in world space, so each corner goes from screen to camera space
        // at depth z, then through the camera's matrix into the world.
        g_pRender->ScreenToCamera(tVect3(corners[i][0], corners[i][1], z), &camera);
        VecMulMat43(&camera, view.m_mCamera, &world);
        vertices[i].m_afPos[0] = world.x;
        vertices[i].m_afPos[1] = world.y;
        vertices[i].m_afPos[2] = world.z;
        vertices[i].m_dwColour = colour;
    }
    // Two triangles share the edge between corners 1 and 2; both run in the same winding, so
    // culling treats them alike.
    static const uint16_t s_aIndices[6] = { 0, 1, 2, 1, 3, 2 };
    g_pRender->SetShader(shader);
    g_pRender->PushDynamicElements(vertices, 4, s_aIndices, 6, RENDER_VERTEX_TMESH, 4, 2, 1);
}
