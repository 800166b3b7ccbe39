#pragma once
// A renderer that keeps its 2D drawing calls in order, so that tests can see
// what was drawn, where and in which colour.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Render.h"

namespace test {

struct tDrawCall
{
    enum eKind { BAR, SPRITE, TEXT };
    eKind m_eKind;
    float m_aRect[4];    // left, top, right, bottom; a text's position in the first two
    float m_aMapping[4]; // sprites only
    int m_nShader;       // sprites only
    uint32_t m_dwColour;
    std::string m_Text;  // texts only
};

class cRecordingRender : public cRender
{
public:
    cRecordingRender(int width, int height) : cRender(width, height) {}

    void DrawBar(const float rect[4], uint32_t colour) override
    {
        m_Calls.push_back({ tDrawCall::BAR, { rect[0], rect[1], rect[2], rect[3] }, {}, -1, colour, {} });
    }
    void DrawSprite(const float rect[4], const float mapping[4], int shader, uint32_t colour) override
    {
        m_Calls.push_back({ tDrawCall::SPRITE, { rect[0], rect[1], rect[2], rect[3] },
                            { mapping[0], mapping[1], mapping[2], mapping[3] }, shader, colour, {} });
    }
    void DrawText(float x, float y, const char* text, uint32_t colour) override
    {
        m_Calls.push_back({ tDrawCall::TEXT, { x, y, 0.0f, 0.0f }, {}, -1, colour, text });
    }

    std::vector<tDrawCall> m_Calls;
};

// Makes a renderer the one renderer for its scope.
class cRenderScope
{
public:
    explicit cRenderScope(cRender* render) : m_pPrevious(g_pRender) { g_pRender = render; }
    ~cRenderScope() { g_pRender = m_pPrevious; }
    cRenderScope(const cRenderScope&) = delete;
    cRenderScope& operator=(const cRenderScope&) = delete;

private:
    cRender* m_pPrevious;
};

} // namespace test
