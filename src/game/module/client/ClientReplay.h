#pragma once
// A replay of player input, for tests and demonstrations: "cl_replay <file>" reads
// lines "<tick> <name> down|up" and holds those keys in the client input from that
// tick on, as a player holding them would.
// - The tick counts 10 ms of the client input's time from the replay's start (0 the
//   first), so a replay keeps its pace at any frame rate; ticks never fall from one
//   line to the next.
// - The name is a key action's, as the key file names it ("cast"), or a key's, as
//   the input system names it ("Print Screen"); a key's name may hold blanks.
// - The file is found like any game file, by a name inside the game directories.
//   Anything wrong with it (a line over 255 characters, an unknown name or state, a
//   falling tick, more than 10,000 lines) refuses the whole file with the line's number.
// - Main thread only, like the client input it feeds.

// Reads the file and starts its replay, ending one still running; false, with a
// line on the game channel, when the file is refused.
bool StartReplay(const char* file);
void StopReplay();
bool ReplayRunning();

// One tick of the client input, dt seconds long: the lines due by its start take
// effect. Called before the bindings are read.
void ReplayTick(float dt);
// Whether the replay holds the action (an index of the key-action table) or the key.
bool ReplayHoldsAction(int action);
bool ReplayHoldsKey(int code);
// The mouse motion of this input tick on an axis (0 x, 1 y) that held mouse directions
// ("Mouse y-") give: a fixed step for each 10 ms, as a steadily moved mouse would.
int ReplayMouseMove(int axis);
