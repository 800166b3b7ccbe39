/*
 * Runs each byte through the escape state first and edits the line only when no sequence is open.
 * Enter, Up and Down share one history position from 0 to the number of stored lines, the top
 * value standing for a fresh empty line. Tab asks the console for matching names and prints them
 * when there are several.
 */
#include "engine/core/console/ConsoleLineEdit.h"

#include <cctype>
#include <strings.h>

#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"

cConsoleLineEdit::eResult cConsoleLineEdit::Key(int c)
{
    // The byte after ESC is swallowed whether or not it opens a sequence; ESC O A works like ESC [
    // A.
    if (m_nEscape == 1) {
        m_nEscape = c == '[' || c == 'O' ? 2 : 0;
        return KEY_NONE;
    }
    if (m_nEscape == 2) {
        // Parameters and intermediates run on to the final byte.
        if (c >= 0x40 && c <= 0x7E) {
            m_nEscape = 0;
            // Parameters are ignored, so ESC [ 1 ; 5 A also walks up.
            if (c == 'A')
                return Walk(-1);
            if (c == 'B')
                return Walk(1);
        }
        return KEY_NONE;
    }
    switch (c) {
    case 27:
        m_nEscape = 1;
        return KEY_NONE;
    case 10:
    case 13:
        m_Entered = m_Line;
        m_Line.clear();
        // Only a repeat of the newest line is left out: a, a, b, a is stored as a, b, a.
        if (!m_Entered.empty() && (m_History.empty() || m_History.back() != m_Entered)) {
            if (m_History.size() == kHistoryMax)
                m_History.erase(m_History.begin());
            m_History.push_back(m_Entered);
        }
        m_nHistoryPos = m_History.size();
        return KEY_ENTERED;
    case 8:
        if (m_Line.empty())
            return KEY_NONE;
        m_Line.pop_back();
        return KEY_CHANGED;
    case 9:
        return Complete();
    default:
        if (c < 32 || c > 126 || m_Line.size() >= kLineMax)
            return KEY_NONE;
        m_Line += char(c);
        return KEY_CHANGED;
    }
}

cConsoleLineEdit::eResult cConsoleLineEdit::Walk(int step)
{
    if (m_History.empty())
        return KEY_NONE;
    if (step < 0 && m_nHistoryPos > 0)
        --m_nHistoryPos;
    else if (step > 0 && m_nHistoryPos < m_History.size())
        ++m_nHistoryPos;
    // Walking overwrites what was being typed; stepping down past the newest line leaves an empty
    // one.
    m_Line = m_nHistoryPos < m_History.size() ? m_History[m_nHistoryPos] : std::string();
    return KEY_CHANGED;
}

cConsoleLineEdit::eResult cConsoleLineEdit::Complete()
{
    guard(cConsoleLineEdit::Complete);
    // Only the first word is a name; arguments are left alone.
    if (m_Line.empty() || m_Line.find(' ') != std::string::npos || !g_pConsole)
        return KEY_NONE;
    std::vector<std::string> names;
    int index = -1;
    // The search wraps around the list, so meeting the first name again ends the loop.
    for (const char* name; (name = g_pConsole->FindWordWithRoot(&index, m_Line.c_str()));) {
        if (!names.empty() && strcasecmp(name, names.front().c_str()) == 0)
            break;
        names.push_back(name);
    }
    if (names.empty())
        return KEY_NONE;
    if (names.size() == 1) {
        m_Line = names.front() + " ";
        return KEY_CHANGED;
    }
    std::string listed;
    // Length of the prefix all names share, ignoring case: for sv_speed and sv_spawn it starts at
    // 8 and ends at 5, so sv grows to sv_sp.
    size_t shared = names.front().size();
    for (const std::string& name : names) {
        listed += (listed.empty() ? "" : "  ") + name;
        size_t same = 0;
        while (same < shared && same < name.size()
               && tolower(static_cast<unsigned char>(name[same])) == tolower(static_cast<unsigned char>(names.front()[same])))
            ++same;
        shared = same;
    }
    Printf(CH_NONE, "%s\n", listed.c_str());
    if (shared > m_Line.size())
        m_Line = names.front().substr(0, shared);
    return KEY_CHANGED;
    unguard;
}
