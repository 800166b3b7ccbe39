/*
 * Drives the process's own terminal through stdio, with cursor, colour and size changes sent as
 * escape sequences. Init has to run first: until then both streams are null, and the initialised
 * flag keeps Write and the escape-sequence methods away from them. Positions count from 0 here and
 * from 1 on the terminal, so they are shifted by one in both directions.
 */
#include "engine/core/console/ConsoleWnd.h"

#include <cstdarg>
#include <cstring>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "engine/core/debug/DebugSystem.h"

cConsoleWnd* g_pConsoleWnd = nullptr;

namespace {

// Console colour numbers put red in bit 2 and blue in bit 0; terminal colours the other way round.
int AnsiColour(int colour)
{
    // Bit 1 stays where it is while bits 0 and 2 trade places: 1 becomes 4, and 6 becomes 3.
    return ((colour & 1) << 2) | (colour & 2) | ((colour & 4) >> 2);
}

} // namespace

cConsoleWnd::cConsoleWnd() : m_hOutput(nullptr), m_hInput(nullptr), m_bInitialised(0)
{
    m_szTitle[0] = 0;
}

cConsoleWnd::~cConsoleWnd()
{
    if (!m_bInitialised)
        return;
    fflush(m_hOutput);
    setvbuf(stdout, nullptr, _IONBF, 0);
    m_bInitialised = 0;
}

void cConsoleWnd::Init()
{
    guard(cConsoleWnd::Init);
    m_hOutput = stdout;
    snprintf(m_szTitle, sizeof(m_szTitle), "%s", "tolvar");
    fflush(stdout);
    setvbuf(stdout, nullptr, _IONBF, 0);
    m_hInput = stdin;
    m_bInitialised = 1;
    unguard;
}

bool cConsoleWnd::IsTerminal() const
{
    // The flag is tested first because fileno must not be given the null stream held before Init.
    return m_bInitialised && isatty(fileno(m_hOutput));
}

int cConsoleWnd::Write(const char* format, ...)
{
    if (!m_bInitialised)
        return 0;
    va_list args;
    va_start(args, format);
    vfprintf(m_hOutput, format, args);
    va_end(args);
    return 1;
}

void cConsoleWnd::GotoXY(short x, short y)
{
    if (IsTerminal())
        fprintf(m_hOutput, "\033[%d;%dH", y + 1, x + 1);
}

void cConsoleWnd::GetPosition(int* x, int* y)
{
    guard(cConsoleWnd::GetPosition);
    *x = 0;
    *y = 0;
    if (!IsTerminal() || !isatty(fileno(m_hInput)))
        return;
    const int in = fileno(m_hInput);
    termios saved;
    if (tcgetattr(in, &saved) != 0)
        return;
    termios raw = saved;
    // Without ICANON the reply can be read before a newline arrives; without ECHO it does not show
    // up on the screen.
    raw.c_lflag &= ~tcflag_t(ICANON | ECHO);
    tcsetattr(in, TCSANOW, &raw);
    fputs("\033[6n", m_hOutput);
    fflush(m_hOutput);
    // The answer is ESC [ row ; column R.
    char answer[32] = "";
    size_t n = 0;
    pollfd wait = { in, POLLIN, 0 };
    // Each byte gets up to 200 ms, and one place in the buffer is kept for the closing zero.
    while (n + 1 < sizeof(answer) && poll(&wait, 1, 200) > 0) {
        if (read(in, answer + n, 1) != 1)
            break;
        if (answer[n++] == 'R')
            break;
    }
    answer[n] = 0;
    tcsetattr(in, TCSANOW, &saved);
    int row = 0, column = 0;
    if (sscanf(answer, "\033[%d;%dR", &row, &column) == 2) {
        *x = column - 1;
        *y = row - 1;
    }
    unguard;
}

void cConsoleWnd::SetColors(int foreground, int background)
{
    if (!IsTerminal())
        return;
    const int fg = foreground & 15;
    const int bg = background & 15;
    // Bit 3 picks the bright range: foreground 12 gives 90 + 1 = 91, bright red.
    fprintf(m_hOutput, "\033[%d;%dm", (fg & 8 ? 90 : 30) + AnsiColour(fg), (bg & 8 ? 100 : 40) + AnsiColour(bg));
}

void cConsoleWnd::SetDimensions(short rows)
{
    if (IsTerminal())
        fprintf(m_hOutput, "\033[8;%d;80t", rows + 1);
}
