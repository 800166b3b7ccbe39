/*
 * Checks the text and sprite drawing helpers by running them against a renderer that records calls
 * instead of showing anything. The recorder takes two snapshots while a helper runs: the font's
 * spacing and scale during a text draw, and the vertices, indices and parameters of a geometry
 * push. Each test sets up the renderer and its scope first, calls the helpers, then compares the
 * records with values worked out by hand. Only the last draw and the last push are kept in the
 * snapshots, so their order matters.
 */
#include "game/module/ModHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/math/Vector.h"
#include "engine/render/RenderCamera.h"
#include "game/core/FontMod.h"
#include "support/RecordingRender.h"

namespace {

// Keeps the font's fields as each text is drawn, and the dynamic geometry pushed;
// screen points map to camera space unchanged.
class cSpriteRender : public test::cRecordingRender
{
public:
    cSpriteRender() : test::cRecordingRender(1280, 960) {}

    // The font is read while the helper is still inside its call, because its fields are put back
    // before the helper returns. m_pFont is dereferenced unchecked, so it must be set before any
    // text is drawn.
    void DrawText(float x, float y, const char* text, uint32_t colour) override
    {
        test::cRecordingRender::DrawText(x, y, text, colour);
        m_aFontSeen[0] = m_pFont->m_fSpacingX;
        m_aFontSeen[1] = m_pFont->m_fSpacingY;
        m_aFontSeen[2] = m_pFont->m_fScaleX;
        m_aFontSeen[3] = m_pFont->m_fScaleY;
    }
    void SetShader(int shader) override
    {
        Note("SetShader " + std::to_string(shader));
        cRender::SetShader(shader);
    }
    void ScreenToCamera(float x, float y, float z, tVect3* out) const override { *out = tVect3(x, y, z); }
    // The arrays are copied, so the checks can run after the caller's buffers are gone. The cast
    // relies on the vertex layout that the test confirms through the recorded format.
    void PushDynamicElements(const void* vertices, int vertexCount, const uint16_t* indices, int indexCount,
                             int format, uint32_t key, int primitives, uint32_t key2) override
    {
        Note("Push");
        const auto* first = static_cast<const tRenderVertexTMesh*>(vertices);
        m_Vertices.assign(first, first + vertexCount);
        m_Indices.assign(indices, indices + indexCount);
        m_aParams[0] = format;
        m_aParams[1] = int(key);
        m_aParams[2] = primitives;
        m_aParams[3] = int(key2);
    }

    const cFontMod* m_pFont = nullptr;
    float m_aFontSeen[4] = {};
    std::vector<tRenderVertexTMesh> m_Vertices;
    std::vector<uint16_t> m_Indices;
    int m_aParams[4] = {};
};

} // namespace

TEST(PrintString, DrawsInTheVirtualScreenWithTheFontScaledForTheCall)
{
    cSpriteRender render;
    test::cRenderScope scope(&render);
    cFontMod font;
    font.m_fSpacingX = 2.0f;
    font.m_fSpacingY = 3.0f;
    render.m_pFont = &font;

    // The virtual screen is 640 by 480 and the recorder's is 1280 by 960, so both axes double:
    // (100, 50) lands at (200, 100).
    PrintString(100, 50, &font, "Hi", 1.5f, 0xFF112233);
    PrintChar(320, 240, &font, 'x', 0.5f, 0xFF445566);
    ASSERT_EQ(render.m_Calls.size(), 2u);
    EXPECT_EQ(render.m_Calls[0].m_Text, "Hi");
    EXPECT_EQ(render.m_Calls[0].m_aRect[0], 200.0f);
    EXPECT_EQ(render.m_Calls[0].m_aRect[1], 100.0f);
    EXPECT_EQ(render.m_Calls[0].m_dwColour, 0xFF112233u);
    EXPECT_EQ(render.m_Calls[1].m_Text, "x");
    EXPECT_EQ(render.m_Calls[1].m_aRect[0], 640.0f);
    EXPECT_EQ(render.m_Calls[1].m_aRect[1], 480.0f);
    EXPECT_EQ(render.m_Calls[1].m_dwColour, 0xFF445566u);
    // Seen during the character's call: spacing and scale times the screen's 2.
    EXPECT_EQ(render.m_aFontSeen[0], 4.0f);
    EXPECT_EQ(render.m_aFontSeen[1], 6.0f);
    // The size passed to PrintChar goes into the scale only: 0.5 times 2 is 1, while the spacing
    // of 2 and 3 becomes 4 and 6 without the 0.5.
    EXPECT_EQ(render.m_aFontSeen[2], 1.0f);
    EXPECT_EQ(render.m_aFontSeen[3], 1.0f);
    // Restored after it, but for the colour.
    EXPECT_EQ(font.m_fSpacingX, 2.0f);
    EXPECT_EQ(font.m_fSpacingY, 3.0f);
    EXPECT_EQ(font.m_fScaleX, 1.0f);
    EXPECT_EQ(font.m_fScaleY, 1.0f);
    EXPECT_EQ(font.m_dwColor, 0xFF445566u);

    // A null font or a null text draws nothing, so the count of calls stays at 2.
    PrintString(0, 0, nullptr, "lost", 1.0f, 0);
    PrintString(0, 0, &font, nullptr, 1.0f, 0);
    EXPECT_EQ(render.m_Calls.size(), 2u);
}

TEST(DrawZNearSprite, QueuesAQuadJustInFrontOfTheNearPlane)
{
    cSpriteRender render;
    test::cRenderScope scope(&render);
    cRenderCamera camera;
    camera.m_vRight = tVect3(1, 0, 0);
    camera.m_vUp = tVect3(0, 1, 0);
    camera.m_vForward = tVect3(0, 0, 1);
    camera.m_vPos = tVect3(10, 0, 0);
    camera.m_fZNear = 0.5f;
    render.SetCamera(&camera);
    render.Reset();

    // The four numbers are two opposite corners, not a corner and a size. With the camera at x =
    // 10, 10 becomes 10 * 2 + 10 = 30 and 30 becomes 30 * 2 + 10 = 70.
    DrawZNearSprite(10, 20, 30, 40, 7, 0x80FF0000);
    EXPECT_EQ(render.Events({ "SetShader", "Push" }), (std::vector<std::string>{ "SetShader 7", "Push" }));
    ASSERT_EQ(render.m_Vertices.size(), 4u);
    // Corners (x0, y0), (x1, y0), (x0, y1), (x1, y1), each scaled by 2 and moved by the camera.
    const float corners[4][2] = { { 30, 40 }, { 70, 40 }, { 30, 80 }, { 70, 80 } };
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(render.m_Vertices[i].m_afPos[0], corners[i][0]) << i;
        EXPECT_FLOAT_EQ(render.m_Vertices[i].m_afPos[1], corners[i][1]) << i;
        // The near plane at 0.5 plus 0.01, so that the quad isn't clipped away.
        EXPECT_FLOAT_EQ(render.m_Vertices[i].m_afPos[2], 0.51f) << i;
        EXPECT_EQ(render.m_Vertices[i].m_dwColour, 0x80FF0000u) << i;
    }
    // Both triangles share the edge 1-2 and wind the same way.
    EXPECT_EQ(render.m_Indices, (std::vector<uint16_t>{ 0, 1, 2, 1, 3, 2 }));
    EXPECT_EQ(render.m_aParams[0], RENDER_VERTEX_TMESH);
    EXPECT_EQ(render.m_aParams[1], 4);
    EXPECT_EQ(render.m_aParams[2], 2);
    EXPECT_EQ(render.m_aParams[3], 1);
    // The camera is declared after the renderer and so is destroyed first; the renderer must let
    // go of it before that.
    render.SetCamera(nullptr);
}
