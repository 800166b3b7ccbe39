#pragma once
// A renderer that keeps what it was asked to draw, in order: the 2D drawing
// calls with their places and colours, and one event text for every call
// (frame, camera, viewport, target, fog and 2D alike), into which the other
// recording stand-ins of a test may note their own drawing. A frame start or a
// present can be made to fail as on a lost device.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/Render.h"

namespace test {

struct tDrawCall
{
    enum eKind { BAR, SPRITE, TEXT, LINE };
    eKind m_eKind;
    float m_aRect[4];    // left, top, right, bottom; a text's position in the first two; a line's two points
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
        Note("Bar");
    }
    void DrawSprite(const float rect[4], const float mapping[4], int shader, uint32_t colour) override
    {
        m_Calls.push_back({ tDrawCall::SPRITE, { rect[0], rect[1], rect[2], rect[3] },
                            { mapping[0], mapping[1], mapping[2], mapping[3] }, shader, colour, {} });
        Note("Sprite");
    }
    void DrawText(float x, float y, const char* text, uint32_t colour) override
    {
        m_Calls.push_back({ tDrawCall::TEXT, { x, y, 0.0f, 0.0f }, {}, -1, colour, text });
        Note("Text");
    }
    void DrawLine2D(float x1, float y1, float x2, float y2, uint32_t colour) override
    {
        m_Calls.push_back({ tDrawCall::LINE, { x1, y1, x2, y2 }, {}, -1, colour, {} });
        Note("Line");
    }

    void Clear(int flags, float depth, uint32_t colour, int stencil) override
    {
        char text[48];
        snprintf(text, sizeof(text), "Clear %d %06X", flags, unsigned(colour));
        Note(text);
    }
    int BeginFrame() override
    {
        Note("BeginFrame");
        return m_bBeginFails ? 0 : 1;
    }
    void EndFrame() override { Note("EndFrame"); }
    int Flip() override
    {
        Note("Flip");
        return m_bFlipFails ? 0 : cRender::Flip();
    }
    void SetViewPort(int left, int top, int width, int height, int apply) override
    {
        cRender::SetViewPort(left, top, width, height, apply);
        Note("ViewPort " + std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(width) + " "
             + std::to_string(height));
    }
    void SetCamera(cRenderCamera* camera) override
    {
        cRender::SetCamera(camera);
        Note("Camera");
    }
    void SetTarget(const cRenderTarget& target, int mode) override
    {
        cRender::SetTarget(target, mode);
        Note("Target " + std::to_string(mode));
    }
    void EnableFog(int colour, float start, float end) override
    {
        cRender::EnableFog(colour, start, end);
        Note("Fog");
    }
    void SnapShoot() override { Note("SnapShoot"); }

    void Note(const std::string& event) { m_Events.push_back(event); }
    // The events whose text starts with one of the prefixes, in order.
    std::vector<std::string> Events(const std::vector<std::string>& prefixes) const
    {
        std::vector<std::string> kept;
        for (const std::string& event : m_Events)
            for (const std::string& prefix : prefixes)
                if (event.compare(0, prefix.size(), prefix) == 0) {
                    kept.push_back(event);
                    break;
                }
        return kept;
    }
    void Reset()
    {
        m_Calls.clear();
        m_Events.clear();
    }

    std::vector<tDrawCall> m_Calls;
    std::vector<std::string> m_Events;
    bool m_bBeginFails = false;
    bool m_bFlipFails = false;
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
