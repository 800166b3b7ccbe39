#pragma once
// A menu font that keeps every text printed into a rectangle, with its colour, and
// the menu manager that records commands and sounds with it as its first font.

#include <string>
#include <vector>

#include "game/base/core/FontMod.h"
#include "support/RecordingMenus.h"

namespace test {

class cPrintingFont : public cFontMod
{
public:
    struct tPrint
    {
        float m_aRect[4];
        std::string m_Text;
        uint32_t m_dwColour;
    };
    void PrintSplitLines(const float* rect, int, const char* text, int) override
    {
        m_Prints.push_back({ { rect[0], rect[1], rect[2], rect[3] }, text, m_dwColor });
    }
    std::vector<tPrint> m_Prints;
};

// The recording menus with the printing font; the global manager for its lifetime.
class cPrintingMenus : public cRecordingMenus
{
public:
    cPrintingMenus()
    {
        RegisterFont(&m_Font);
        g_pMenuManager = this;
    }
    ~cPrintingMenus() override { g_pMenuManager = nullptr; }
    cPrintingFont m_Font;
};

} // namespace test
