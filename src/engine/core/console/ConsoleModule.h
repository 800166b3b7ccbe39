#pragma once
// The console module: the one console and the optional text console window.

#include <cstdio>

class cConsole;

// Opens the text window for "-console" or "-dedicated" (or "-console98", which also makes
// the log yield after each line), creates g_pConsole, runs "Cfg\console.cfg" and registers
// the shutdown record "DoneConsole".
void InitConsole();
// Deletes the text window and the console and clears both pointers.
void DoneConsole();
void ConsoleShutDown();
// A new console with only the built-in slots; the caller has shut the old one down.
cConsole* ConsoleRestart();
// The text window's output, or null when there is none.
FILE* GetConsoleHandle();
