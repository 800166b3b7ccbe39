/*
 * Checks the 2D drawing helpers, which take coordinates on a virtual 640 by 480 screen and scale
 * them to the real target. Text goes to a font that notes its arguments and its own fields during
 * the call; sprites go to a recording renderer whose batch is read back after a flush. A render
 * scope makes that renderer the one the helpers draw with.
 */
#include "game/base/module/ModHelpers.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/math/Matrix.h"
#include "engine/core/math/Vector.h"
#include "engine/render/front/RenderCamera.h"
#include "game/base/core/FontMod.h"
#include "support/RecordingRender.h"

namespace {

class cSpriteRender : public test::cRecordingRender
{
public:
    // Exactly twice 640 by 480, so scaled values come out as whole doubles and can be compared
    // without a tolerance.
    cSpriteRender() : test::cRecordingRender(1280, 960) {}
};

// Keeps each text it is asked to print, where, in which colour, and its fields meanwhile.
class cWatchedFont : public cFontMod
{
public:
    struct tCall
    {
        std::string m_Text;
        float m_aRect[2];
        uint32_t m_dwColour;
    };
    void Print(float x, float y, const char* text) const override { Note(x, y, text); }
    void Char(float x, float y, char c) const override
    {
        // Turns the character into a terminated text, so both kinds of call are noted in one form.
        const char text[2] = { c, 0 };
        Note(x, y, text);
    }
    void Note(float x, float y, const char* text) const
    {
        m_Calls.push_back({ text, { x, y }, m_dwColor });
        // Overwritten by each call, so after several calls these hold what the last one saw.
        m_aFontSeen[0] = m_fSpacingX;
        m_aFontSeen[1] = m_fSpacingY;
        m_aFontSeen[2] = m_fScaleX;
        m_aFontSeen[3] = m_fScaleY;
    }
    // Mutable because the print functions are const and still have to record.
    mutable std::vector<tCall> m_Calls;
    mutable float m_aFontSeen[4] = {};
};

} // namespace

TEST(PrintString, DrawsInTheVirtualScreenWithTheFontScaledForTheCall)
{
    cSpriteRender render;
    test::cRenderScope scope(&render);
    cWatchedFont font;
    font.m_fSpacingX = 2.0f;
    font.m_fSpacingY = 3.0f;

    // Position (100, 50) doubles to (200, 100). The colour travels in the font's own field rather
    // than as an argument of the print call.
    PrintString(100, 50, &font, "Hi", 1.5f, 0xFF112233);
    PrintChar(320, 240, &font, 'x', 0.5f, 0xFF445566);
    ASSERT_EQ(font.m_Calls.size(), 2u);
    EXPECT_EQ(font.m_Calls[0].m_Text, "Hi");
    EXPECT_EQ(font.m_Calls[0].m_aRect[0], 200.0f);
    EXPECT_EQ(font.m_Calls[0].m_aRect[1], 100.0f);
    EXPECT_EQ(font.m_Calls[0].m_dwColour, 0xFF112233u);
    EXPECT_EQ(font.m_Calls[1].m_Text, "x");
    EXPECT_EQ(font.m_Calls[1].m_aRect[0], 640.0f);
    EXPECT_EQ(font.m_Calls[1].m_aRect[1], 480.0f);
    EXPECT_EQ(font.m_Calls[1].m_dwColour, 0xFF445566u);
    // Seen during the character's call: spacing and scale times the screen's 2.
    EXPECT_EQ(font.m_aFontSeen[0], 4.0f);
    EXPECT_EQ(font.m_aFontSeen[1], 6.0f);
    EXPECT_EQ(font.m_aFontSeen[2], 1.0f);
    EXPECT_EQ(font.m_aFontSeen[3], 1.0f);
    // Restored after it, but for the colour.
    EXPECT_EQ(font.m_fSpacingX, 2.0f);
    EXPECT_EQ(font.m_fSpacingY, 3.0f);
    EXPECT_EQ(font.m_fScaleX, 1.0f);
    EXPECT_EQ(font.m_fScaleY, 1.0f);
    EXPECT_EQ(font.m_dwColor, 0xFF445566u);

    // A missing font or text is skipped: the count stays at the two calls made before.
    PrintString(0, 0, nullptr, "lost", 1.0f, 0);
    PrintString(0, 0, &font, nullptr, 1.0f, 0);
    EXPECT_EQ(font.m_Calls.size(), 2u);
}

TEST(DrawZNearSprite, QueuesAQuadJustInFrontOfTheNearPlane)
{
    cSpriteRender render;
    test::cRenderScope scope(&render);
    cRenderCamera camera;
    camera.SetPosition(tVect3(10, 0, 0));
    // Near plane at 0.5. The quad is expected 0.01 behind it, at 0.51, so that it is not clipped
    // away.
    camera.SetZ(0.5f, 100.0f, 0.0f, 0.0f);
    render.SetCamera(&camera);

    // The four numbers are two corners, (10, 20) and (30, 40), not a position and a size.
    DrawZNearSprite(10, 20, 30, 40, 7, 0x80FF0000);
    // The batch is recorded on the flush, so nothing can be read before it.
    render.Flush();
    ASSERT_EQ(render.m_Batches.size(), 1u);
    const test::tBatch& batch = render.m_Batches[0];
    EXPECT_EQ(batch.m_nShader, 7);
    EXPECT_EQ(batch.m_nVertexType, RENDER_VERTEX_TMESH);
    EXPECT_EQ(batch.m_nPrimCount, 2);
    // Two triangles over four corners, sharing the edge from 1 to 2.
    EXPECT_EQ(batch.m_Indices, (std::vector<uint16_t>{ 0, 1, 2, 1, 3, 2 }));
    ASSERT_EQ(batch.m_Vertices.size(), 4 * sizeof(tRenderVertexTMesh));
    // Corners (x0, y0), (x1, y0), (x0, y1), (x1, y1) of the virtual 640 by 480 screen, each
    // scaled to the viewport, just beyond the near plane and placed by the camera.
    const float sx = float(render.GetDefaultTarget().m_nWidth) / 640.0f;
    const float sy = float(render.GetDefaultTarget().m_nHeight) / 480.0f;
    const float corners[4][2] = { { 10, 20 }, { 30, 20 }, { 10, 40 }, { 30, 40 } };
    for (int i = 0; i < 4; ++i) {
        tRenderVertexTMesh vertex;
        // The batch holds raw bytes; copying them into a vertex avoids reading through a pointer
        // of the wrong type or alignment.
        memcpy(&vertex, batch.m_Vertices.data() + i * sizeof(vertex), sizeof(vertex));
        tVect3 inCamera, expected;
        // Repeats the expected path by hand: virtual to viewport pixels, pixels to camera space at
        // depth 0.51, then through the camera matrix to the world.
        render.ScreenToCamera(tVect3(corners[i][0] * sx, corners[i][1] * sy, 0.51f), &inCamera);
        EXPECT_FLOAT_EQ(inCamera.z, 0.51f) << i;
        VecMulMat43(&inCamera, render.GetCamera().m_mCamera, &expected);
        EXPECT_FLOAT_EQ(vertex.m_afPos[0], expected.x) << i;
        EXPECT_FLOAT_EQ(vertex.m_afPos[1], expected.y) << i;
        EXPECT_FLOAT_EQ(vertex.m_afPos[2], expected.z) << i;
        EXPECT_EQ(vertex.m_dwColour, 0x80FF0000u) << i;
    }
    // The camera moved the quad: its x lies around the camera's 10.
    tRenderVertexTMesh first;
    memcpy(&first, batch.m_Vertices.data(), sizeof(first));
    // Without the camera's matrix the quad would lie around x = 0, so this catches a missing
    // transform.
    EXPECT_GT(first.m_afPos[0], 9.0f);
    // The camera was declared after the renderer and is destroyed first, so the renderer must let
    // go of it here.
    render.SetCamera(nullptr);
}
