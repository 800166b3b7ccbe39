#pragma once
// The game module's console variables and commands, registered at its start and
// removed at its end; each ends with the interface module's.
//
// - Every variable links one program variable below (or of the subsystem that reads
//   it); its default is that variable's initial value, and a value the console held
//   already under the name is written into it. No game entry carries a console flag.
// - "dof_blur" alone has a range, 25 to 49.

#include <cstdint>

// The program variables of the game's console variables. Until the line, fish, AI,
// effects and camera subsystems land, the game keeps them here and they read nothing else.
extern float g_fLineFrc;           // "lineFrc": read by nothing
extern float g_fLineArch;          // "lineArch": the reel's arch force on the line
extern int32_t g_nFreezeFish;      // "freezeFish": non-zero holds every fish still
extern uint8_t g_byDrawAi;         // "DrawAi"
extern uint8_t g_byDrawTypemap;    // "DrawTypemap"
extern float g_fDofFocus;          // "dof_focus", "dof_range", "dof_blur": the interface's depth of field
extern float g_fDofRange;
extern int32_t g_nDofBlur;
extern float g_fCamModelDist;      // "cam_model_*": the light rays below the surface
extern float g_fCamModelMaxAlpha;
extern float g_fCamModelMinAlpha;
extern float g_fCamModelDeepFactor;
extern int32_t g_nDrawCaustics;    // "drawCaustics": the blended terrain's, defined by the terrain
extern float g_fStrike;            // "fstrike", "fbite", "fbitehard": the fish's attack and bite thresholds
extern float g_fBite;
extern float g_fBiteHard;
extern float g_fHandBlend;         // "hblend"
extern float g_fRopeArch;          // "rope_arch"
extern float g_fReelSpeed;         // "reel_spd"

// The fishing line's two mass parameters that "LineMass" set last (bone 0's, then every
// other bone's; 0.4 and 0.05 until then); bones made later take them. "LineMass" gives
// them to the line of client 0's rod at once, and changes nothing while there is no rod.
extern float g_afLineMass[2];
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
