#pragma once
// The line being typed at the text console, fed one terminal byte at a time:
// printable characters and backspace edit it, Enter hands it over, Up and Down
// (the terminal's ESC [ A and ESC [ B) walk the lines entered before, and Tab
// completes a command or variable name of the console: one match fills it in
// with a space after it, several are listed in one line and the line grows to
// what they share. Other escape sequences are dropped whole.

#include <string>
#include <vector>

class cConsoleLineEdit
{
public:
    static constexpr size_t kLineMax = 250;
    static constexpr size_t kHistoryMax = 256;

    enum eResult
    {
        KEY_NONE,     // nothing changed
        KEY_CHANGED,  // the line changed
        KEY_ENTERED,  // Enter: the line is in GetEntered, the edit line empty again
    };

    eResult Key(int c);
    const std::string& GetLine() const { return m_Line; }
    const std::string& GetEntered() const { return m_Entered; }
    const std::vector<std::string>& GetHistory() const { return m_History; }

private:
    eResult Complete();
    eResult Walk(int step);

    std::string m_Line;
    std::string m_Entered;
    std::vector<std::string> m_History;
    size_t m_nHistoryPos = 0;
    int m_nEscape = 0;  // 0: none, 1: after ESC, 2: inside ESC [
};
