#pragma once
// The console the player sees: the console's view drawn as a half-screen panel
// over the picture, with the newest lines each in its colour and the input line
// lowest. It opens and closes with the console key and takes its typing from
// the input system.
//
// - Init loads the font, scaled to 12 by 12 pixel cells; the panel owns the font
//   and the background shader, which it releases when it goes.
// - Opening drops the key events that wait, so nothing typed before reaches the line.

#include <cstdint>

#include "engine/core/console/ConsoleView.h"

class cFont;

class cConsolePanel : public cConsoleView
{
public:
    static constexpr uint32_t kBarColour = 0x7F422600;
    static constexpr uint32_t kSpriteTint = 0xFF82660F;

    cConsolePanel();
    ~cConsolePanel() override;

    // The console's view factory for the application.
    static cConsoleView* Create();

    // Loads the font and scales it to the cells, then as the plain view; a font that does
    // not load leaves the lines the cell's height.
    void Init(const char* fontName, int shader, int x, int y, int width, int height) override;
    // The shader in one batch of shader loads; -1 without a shader manager.
    int LoadShader(const char* name) override;
    // Shows the panel and drops the waiting key events; 1 when it was open already, else 0.
    int Open() override;
    // The console key, then the waiting key events while the panel is open.
    void Update() override;
    // The panel over the upper half of the viewport, while it is open.
    void Draw() override;

    void SetMapping(float uMin, float vMin, float uMax, float vMax);
    cFont* GetFont() const { return m_pFont; }

protected:
    float MeasureLineHeight() const override;

private:
    cFont* m_pFont;
    float m_fUMin, m_fVMin, m_fUMax, m_fVMax;
};
