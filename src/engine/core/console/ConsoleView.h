#pragma once
// The console's own view: the newest stored lines, each in its colour, and an
// input line with a prompt and a cursor. It edits the input line, completes
// slot names, recalls earlier lines and scrolls page by page; an entered line
// goes to the console's queue as a restricted command.
//
// This view reads no keys and draws nothing, which is all a dedicated server
// needs. A drawn view above the engine areas overrides Init, Open, Update and
// Draw, and feeds its keys to OnKey.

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
    static constexpr int kConsoleKey = 0x29;        // the grave accent key's scan code
    static constexpr float kCell = 12.0f;      // a character cell's height in pixels, once the font is scaled

    cConsoleView();
    virtual ~cConsoleView();
    cConsoleView(const cConsoleView&) = delete;
    cConsoleView& operator=(const cConsoleView&) = delete;

    // Sets the rectangle and the shader, resets scrolling, history and input and prints
    // "Console ready...". Lines stored before are kept and counted. This view keeps the
    // shader's index but neither draws nor releases it, and loads no font.
    virtual void Init(const char* fontName, int shader, int x, int y, int width, int height);
    // The background shader's index for Init, loaded by the view that draws it; -1 here.
    virtual int LoadShader(const char* name);
    // Shows the panel; 1 when it was open already, else 0.
    virtual int Open();
    // The open flag as it was.
    virtual int Close();
    // Once per frame: the keys of the frame. This view has none.
    virtual void Update();
    // The panel, while it is open. This view draws nothing.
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
    // The lines that fit the rectangle below one line kept for the input.
    void SetPageLines();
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
    const char* GetPrompt() const { return m_szPrompt; }
    uint32_t GetTextColour() const { return m_dwTextColour; }
    uint32_t GetErrorColour() const { return m_dwErrorColour; }
    uint32_t GetInputColour() const { return m_dwInputColour; }
    int GetShader() const { return m_nShader; }
    int IsOpen() const { return m_bOpen; }
    int GetCursor() const { return m_nCursor; }
    float GetLineHeight() const { return m_fLineHeight; }

protected:
    // One key press; the character is the key's, with Shift applied. The page then shows
    // from the scroll position.
    void OnKey(int code, char character);
    // Moves the panel; when fewer or more lines fit, the newest are shown again.
    void SetRect(int left, int top, int right, int bottom);
    // The height of one line in pixels; a value not above 0 falls back to the cell.
    virtual float MeasureLineHeight() const;

private:
    const tConsoleLine* Advance(int count) const;
    void InsertChar(char character);
    void Complete();
    void Enter();
    void ReplaceInput(const char* text);

    int32_t m_nLeft, m_nTop, m_nRight, m_nBottom;
    int32_t m_nShader;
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
