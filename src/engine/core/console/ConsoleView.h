#pragma once
// The console the player sees: a half-screen panel over the picture with the
// newest stored lines, each in its colour, and an input line with a prompt and
// a cursor. It opens and closes with the console key, edits the input line,
// completes slot names, recalls earlier lines and scrolls page by page; an
// entered line goes to the console's queue as a restricted command.

#include <cstddef>
#include <cstdint>

class cFont;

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
    static constexpr int kConsoleKey = 0x29;        // the grave accent key's scan code
    static constexpr uint32_t kBarColour = 0x7F422600;
    static constexpr uint32_t kSpriteTint = 0xFF82660F;

    cConsoleView();
    virtual ~cConsoleView();
    cConsoleView(const cConsoleView&) = delete;
    cConsoleView& operator=(const cConsoleView&) = delete;

    // Loads the font scaled to 12 by 12 pixel cells, sets the rectangle, shader and mapping,
    // resets scrolling, history and input and prints "Console ready...". Lines stored before
    // are kept and counted.
    virtual void Init(const char* fontName, int shader, int x, int y, int width, int height);
    // Shows the panel and drops the waiting key events; 1 when it was open already, else 0.
    virtual int Open();
    // The open flag as it was.
    virtual int Close();
    // Once per frame: the console key, then the waiting key events while the panel is open.
    virtual void Update();
    // The panel over the upper half of the viewport, while it is open.
    virtual void Draw();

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
    int GetCursor() const { return m_nCursor; }
    float GetLineHeight() const { return m_fLineHeight; }
    cFont* GetFont() const { return m_pFont; }

private:
    const tConsoleLine* Advance(int count) const;
    // One key press; the character is the key's, with Shift applied.
    void OnKey(int code, char character);
    void InsertChar(char character);
    void Complete();
    void Enter();
    void ReplaceInput(const char* text);

    int32_t m_nLeft, m_nTop, m_nRight, m_nBottom;
    int32_t m_nShader;
    float m_fUMin, m_fVMin, m_fUMax, m_fVMax;
    cFont* m_pFont;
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
