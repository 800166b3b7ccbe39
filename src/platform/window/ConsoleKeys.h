#pragma once
// The keyboard of the text console: the characters typed on standard input,
// taken one at a time without waiting, as the original platform's console
// functions give them (Enter as 13 or 10, backspace as 8, no echo).

namespace platform {

// True when a character waits. False at the end of the input as well.
bool ConsoleKeyHit();
// The next character, or -1 when none waits.
int ConsoleGetKey();
// True when standard input is a terminal the keys are taken from as typed (then the
// program echoes what is typed itself).
bool ConsoleIsTerminal();
// Reads from another descriptor from now on (tests use a pipe); -1 restores standard input.
void SetConsoleKeyInput(int fd);

} // namespace platform
