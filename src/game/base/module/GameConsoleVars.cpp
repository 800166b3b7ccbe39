/*
 * Defines the variables with the values they hold until something writes to them. The initialisers
 * are all constants, so other code can read them at any time, even during static initialisation.
 */
#include "game/base/module/GameConsoleVars.h"

float g_fLineFrc = 1.05f;
float g_fLineArch = 1.05f;
int32_t g_nFreezeFish = 0;
uint8_t g_byDrawAi = 0;
uint8_t g_byDrawTypemap = 0;
float g_fDofFocus = 0.5f;
float g_fDofRange = 5.5f;
int32_t g_nDofBlur = 25;
float g_fCamModelDist = 0.0f;
float g_fCamModelMaxAlpha = 0.15f;
float g_fCamModelMinAlpha = 0.05f;
float g_fCamModelDeepFactor = 0.7f;
// g_nDrawCaustics ("drawCaustics") is the terrain's own switch.
float g_fStrike = 0.2f;
float g_fBite = 0.4f;
float g_fBiteHard = 0.6f;
float g_fHandBlend = 0.4f;
float g_fRopeArch = 0.95f;
float g_fReelSpeed = 0.75f;
float g_afLineMass[2] = { 0.4f, 0.05f };
