#pragma once
// The console the player sees: the stored lines, each in its colour, the input
// line and the history of entered lines.
//
// This holds the line store and history; the drawing, the font and the key
// handling come with the drawn view (stand-in until the renderer's 2D drawing
// and the input system land: Update and Draw do nothing yet).

#include <cstddef>
#include <cstdint>

struct tConsoleLine
{
    uint32_t m_dwColour; // ARGB
    char* m_pText;       // own copy from the counted allocator
    tConsoleLine* m_pNext;
};

class cConsoleView
{
public:
    static constexpr int kMaxLines = 255;
    static constexpr int kHistorySize = 256;
    static constexpr int kLineSize = 256;      // input line and history entries, with the terminator
    static constexpr int kMessageMax = 1280;   // a formatted message, with the terminator
    static constexpr uint32_t kGreen = 0xFF00FF00;

    cConsoleView();
    virtual ~cConsoleView();
    cConsoleView(const cConsoleView&) = delete;
    cConsoleView& operator=(const cConsoleView&) = delete;

    // Sets the rectangle, shader and mapping, resets scrolling, history and input and
    // prints "Console ready...". Lines stored before are kept and counted.
    virtual void Init(const char* fontName, int shader, int x, int y, int width, int height);
    virtual int Close();
    virtual void Update() {}
    virtual void Draw() {}

    // Stores one line; the text's length, or 0 for a null or empty text.
    int PrintMsg(int colour, const char* text);
    int Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int Printc(int colour, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Scrolls to the newest lines.
    void UpdateCrtLine();
    void Add2History(const char* line);
    void CommandClear();
    // Deletes every line and empties the history.
    void Clear();
    void SetPageLines();
    void SetMapping(float uMin, float vMin, float uMax, float vMax);
    // Appends word to line, or first prints line in green and starts it anew with word when
    // the result would pass width; line holds at least width + 1 characters.
    void AddStr2Str2Display(char* line, const char* word, int width);

    int GetLineCount() const { return m_nLineCount; }
    const tConsoleLine* GetFirstLine() const { return m_pFirstLine; }
    const tConsoleLine* GetFirstDisplayedLine() const { return m_pFirstDisplayed; }
    int GetScrollPos() const { return m_nScrollPos; }
    int GetPageLines() const { return m_nPageLines; }
    int GetHistoryCount() const { return m_nHistoryCount; }
    int GetHistoryPos() const { return m_nHistoryPos; }
    const char* GetHistory(int index) const { return m_aHistory[index]; }
    const char* GetInputLine() const { return m_szInput; }
    uint32_t GetTextColour() const { return m_dwTextColour; }
    uint32_t GetErrorColour() const { return m_dwErrorColour; }
    int GetShader() const { return m_nShader; }
    int IsOpen() const { return m_bOpen; }

private:
    const tConsoleLine* Advance(int count) const;

    int32_t m_nLeft, m_nTop, m_nRight, m_nBottom;
    int32_t m_nShader;
    float m_fUMin, m_fVMin, m_fUMax, m_fVMax;
    int32_t m_bOpen;
    char m_szInput[kLineSize];
    char m_szPrompt[4];
    int32_t m_nCursor;
    char m_szCompletionRoot[kLineSize];
    int32_t m_nCompletionIndex;
    tConsoleLine* m_pFirstLine;
    tConsoleLine* m_pLastLine;
    const tConsoleLine* m_pFirstDisplayed;
    uint32_t m_dwTextColour;
    uint32_t m_dwErrorColour;
    uint32_t m_dwInputColour;
    int32_t m_nLineCount;
    int32_t m_nPageLines;
    int32_t m_nScrollPos;
    char m_aHistory[kHistorySize][kLineSize];
    int32_t m_nHistoryCount;
    int32_t m_nHistoryPos;
    float m_fLineHeight;
};
