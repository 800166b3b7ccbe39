#pragma once
// The game module's console variables and commands, registered at its start and
// removed at its end; each ends with the interface module's.
//
// - Every variable links one program variable below (or of the subsystem that reads
//   it); its default is that variable's initial value, and a value the console held
//   already under the name is written into it. No game entry carries a console flag.
// - "dof_blur" alone has a range, 25 to 49.

#include "game/base/module/GameConsoleVars.h"

// "LineMass" sets g_afLineMass and gives the masses to the line of client 0's rod at once;
// it changes nothing while there is no rod.
void ChangeLineMass(float mass0, float mass1);

// The saved tackle: Save* remembers the current item (a change of item resets the saved
// one's choices to the first), SetCurr* makes the remembered item current again.
void SaveLureIdx();
void SetCurrLure();
void SaveLineIdx();
void SetCurrLine();
void SaveRodIdx();
void SetCurrRod();

// Every tournament and every region but the tutorial's "tt" becomes available.
void UnlockAllTours();

void GameAddConsoleCommands();
void GameRemoveConsoleCommands();

// The names GameAddConsoleCommands registers, in order (variables, then commands, then
// "rope_arch" and "reel_spd"), ended by null.
const char* const* GameConsoleNames();
