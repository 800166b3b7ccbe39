#pragma once
// Entry of the common-objects module: its start and end, its console variables
// and the font that the debug drawing of its objects shares.

#include <cstdint>

struct tEngineExports;
class cFont;

// Cheat switches, 0 or 1; the player's and the character's code read them.
extern int32_t noClip;
extern int32_t godMode;

namespace CommonDll {
// Registers the module's shutdown record.
void InitCommonDll();
// Deletes the debug font and drops the script camera's entity.
void DoneCommonDll();
// Registers "noClip" and "godMode"; the table is not kept.
void AddConsoleVars(const tEngineExports* engine);
}

// "Fonts/fontlarge.fnt" at scale 0.65 on every call, made on first use; null
// while the file cannot be loaded (each call tries again).
cFont* GetDebugFont();
