#pragma once
// The text console window: the terminal on standard input and output, where the
// log can be read while the program runs, above all on a dedicated server.
// There is no window of its own to allocate or place: the process's terminal
// is the window, and colours and cursor moves are terminal escape sequences.

#include <cstdio>

class cConsoleWnd
{
public:
    cConsoleWnd();
    virtual ~cConsoleWnd();
    cConsoleWnd(const cConsoleWnd&) = delete;
    cConsoleWnd& operator=(const cConsoleWnd&) = delete;

    // Takes standard output and input and makes standard output unbuffered.
    void Init();
    // Formats to standard output; 1, or 0 when not initialised.
    int Write(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void GotoXY(short x, short y);
    // The cursor's column and row, asked of the terminal; 0, 0 when it does not answer.
    void GetPosition(int* x, int* y);
    // Console colour numbers 0 to 15 (bit 0 blue, 1 green, 2 red, 3 bright).
    void SetColors(int foreground, int background);
    // Asks the terminal for 80 columns and rows + 1 lines.
    void SetDimensions(short rows);

    int IsInitialised() const { return m_bInitialised; }
    FILE* GetOutput() const { return m_hOutput; }
    FILE* GetInput() const { return m_hInput; }
    const char* GetTitle() const { return m_szTitle; }

private:
    // Escape sequences go only to a terminal, never into a redirected log.
    bool IsTerminal() const;

    FILE* m_hOutput;
    FILE* m_hInput;
    int m_bInitialised;
    char m_szTitle[80];
};

extern cConsoleWnd* g_pConsoleWnd;
