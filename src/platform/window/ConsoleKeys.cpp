#include "platform/window/ConsoleKeys.h"

#include <cstdlib>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

int s_nFd = STDIN_FILENO;
bool s_bEnded = false;
bool s_bRawTried = false;
bool s_bRaw = false;
termios s_SavedMode;

void RestoreTerminal()
{
    if (s_bRaw) {
        tcsetattr(STDIN_FILENO, TCSANOW, &s_SavedMode);
        s_bRaw = false;
    }
}

// A terminal hands over characters as they are typed and leaves the echo to the
// program, which prints them itself; the terminal's mode is put back at exit.
void MakeTerminalRaw()
{
    if (s_bRawTried || s_nFd != STDIN_FILENO)
        return;
    s_bRawTried = true;
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &s_SavedMode) != 0)
        return;
    termios raw = s_SavedMode;
    raw.c_lflag &= ~tcflag_t(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) {
        s_bRaw = true;
        atexit(RestoreTerminal);
    }
}

} // namespace

bool ConsoleKeyHit()
{
    if (s_bEnded)
        return false;
    MakeTerminalRaw();
    pollfd descriptor = { s_nFd, POLLIN, 0 };
    return poll(&descriptor, 1, 0) > 0 && (descriptor.revents & (POLLIN | POLLHUP));
}

bool ConsoleIsTerminal()
{
    MakeTerminalRaw();
    return s_bRaw && s_nFd == STDIN_FILENO;
}

int ConsoleGetKey()
{
    if (!ConsoleKeyHit())
        return -1;
    unsigned char c = 0;
    if (read(s_nFd, &c, 1) != 1) {
        s_bEnded = true;
        return -1;
    }
    // Terminals send DEL for the backspace key.
    if (c == 127 && s_bRaw)
        return 8;
    return c;
}

void SetConsoleKeyInput(int fd)
{
    s_nFd = fd < 0 ? STDIN_FILENO : fd;
    s_bEnded = false;
}

} // namespace platform
