#pragma once
// The scrolling text item: lines of a text file (or of a linked text wrapped to the
// item's width) rising through the item's rectangle, or the item's text as one row
// of characters moving right to left. A line may open with a tag such as
// "<size=1.5;color=4278190335>" giving its size and ARGB colour. Lines fade over a
// band at the edges. Time is spent in steps of at most 0.033 s an update.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/base/core/FontMod.h"
#include "interface/menu/items/MenuItemString.h"

enum eScrollType : int32_t
{
    SCROLL_UP = 1,
    SCROLL_DOWN = 2,
    SCROLL_RIGHT = 3,
    SCROLL_LEFT = 4,
};

// Message 50 lays the content out again; 51 stops the scrolling.
constexpr int SCROLL_MESSAGE_RELAYOUT = 50;
constexpr int SCROLL_MESSAGE_FINISH = 51;

class cMIScrollItems : public cMenuItemString
{
public:
    static constexpr int kTagChars = 127;
    static constexpr int kLineChars = 143;

    struct tScrollLine
    {
        float m_fSize;
        uint32_t m_dwColor;
        int m_nRaw;       // the raw line the text is in; -1 for an empty line
        int m_nOffset;    // where the text starts in it, after the tag
    };

    cMIScrollItems();
    ~cMIScrollItems() override;

    void Update(float dt) override;
    void Draw() override;
    void Link(unsigned char id) override;
    void UpdateLink() override;
    int OnOpen() override;

    using cMenuItemString::ProcessMessage;
    virtual int ProcessMessage(int message, int argument);
    virtual void EmptyList();
    // The place of a line with text: x by the alignment, y below the lines before it
    // (height grows by a line and the gap). An empty line changes nothing.
    virtual void GetDispCoords(float* x, float* y, int line, float* height);

    void SetScrollType(int32_t type);
    void SetTextFileToScroll(const char* fileName);
    const char* GetTextFile() const { return m_FileName.c_str(); }

    // The alpha of position p in a band of width d inside lo..hi.
    static int GetAlphaFactor(float p, float lo, float hi, float d);
    // Size, colour and text start of one raw line; the defaults without a tag.
    static tScrollLine ParseLine(const char* raw, float size, uint32_t colour);

    int GetLineCount() const { return int(m_Lines.size()); }
    const tScrollLine& GetLine(int index) const { return m_Lines[size_t(index)]; }
    // The text of a parsed line, null for an empty one.
    const char* GetLineText(int index) const;
    int GetRawCount() const { return m_pRawLines ? int(m_pRawLines->size()) : 0; }
    bool HasRawList() const { return m_pRawLines != nullptr; }
    float GetLeft() const { return m_aRect[0]; }
    float GetTop() const { return m_aRect[1]; }
    float GetRight() const { return m_aRect[2]; }
    float GetBottom() const { return m_aRect[3]; }

    float m_fAccum = 0.0f;           // unspent frame time
    float m_fStep = 0.033f;          // the most one update moves by
    cFontMod* m_pFont = nullptr;     // not owned; null for the menu manager's
    float m_fPosition = 0.0f;        // y of the first line, or x of the first character
    float m_fScrolled = 0.0f;        // the extent already out of the rectangle
    float m_fSpeed = 150.0f;         // menu units a second
    int32_t m_nFirstVisible = 0;
    int32_t m_nCount = 0;
    int32_t m_nScrollType = SCROLL_UP;
    float m_fAlphaDist = 40.0f;      // the fade band at the edges
    float m_fLineGap = 2.0f;
    uint8_t m_byFinished = 0;
    uint8_t m_byContentChanged = 0;

private:
    cFontMod* Font() const;
    void MakeLinesFromFile(const char* fileName);
    void ParseList();
    void SplitLines();
    void JustLinked();
    void DrawScrollUp();
    void DrawScrollLeft();

    std::vector<tScrollLine> m_Lines;
    std::unique_ptr<std::vector<std::string>> m_pRawLines;
    std::string m_FileName;
};
