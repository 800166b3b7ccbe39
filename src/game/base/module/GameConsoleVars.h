#pragma once
// The program variables behind the game's console variables (GameConsole.h
// registers them by name); every part of the game reads them here.

#include <cstdint>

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
// other bone's; 0.4 and 0.05 until then); bones made later take them.
extern float g_afLineMass[2];

