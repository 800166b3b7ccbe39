#pragma once
// The screen effects that come and go with the HUD: the fade to and from black,
// depth of field, motion blur and the sun's lens flare.
//
// - The fade: UpdateFade moves it to its end over the fade time, holds the end for
//   the wait time, queues its follow-up console line, and one update later is over
//   (state 0); DrawFade lays the black overlay of its progress over the screen.
//   The wait counts from the fade's true end, within the update that reaches it; a
//   follow-up of "hud_fadeOut" alone starts the way back in the update the wait
//   passes, so a dip to black and back holds no frame at full black.
// - Depth of field is the renderer's "RenderDOF" pipeline, drawn with the
//   "dof_focus", "dof_range" and "dof_blur" settings while "mod_dof" is on and no
//   menu is open. Motion blur draws nothing (ScreenModules.h). The lens flare
//   (game/play/world/LensFlare.h) loads the class the time of day chose, or "cLensFlarePC",
//   and follows the time controller's sun. Create makes an effect only where none
//   exists; Delete deletes it and clears its pointer.

#include <cstdint>

#include "interface/hud/ScreenModules.h"

// The fade's state bits; 0 is no fade.
enum eFadeState : uint8_t
{
    FADE_IN = 1,      // the screen goes to black
    FADE_OUT = 2,     // the screen comes back from black
    FADE_END = 4,     // the fade reached its end
    FADE_CMD_RUN = 8, // the follow-up line was queued
};

struct tFade
{
    static constexpr int COMMAND_SIZE = 100;
    uint8_t m_byState = 0;      // eFadeState
    float m_fProgress = 0.0f;   // 0 at the start, 1 at the end
    float m_fWaitTimer = 0.0f;  // seconds spent at the end
    float m_fFadeTime = 1.0f;   // seconds
    float m_fWaitTime = 0.0f;   // seconds
    char m_szCommand[COMMAND_SIZE] = {};
};
extern tFade g_Fade;

// The fade's console commands: to black, then the follow-up line (refused, with the
// text-length message, when it does not fit the fade's buffer); back from black; the
// fade and wait times in seconds, which a running fade takes from its next update.
void Exec_hud_fadeIn(const char* command);
void Exec_hud_fadeOut();
void Exec_hud_fadeTime(float seconds);
void Exec_hud_fadeWaitTime(float seconds);
// Black at the next update, held for the time in seconds, then back from black with
// the fade and wait times as they were ("ForceFade" of the menus, with 0.5).
void Exec_hud_fadeInOut(float holdTime);

// Resets the fade and starts one back from black.
void initFadeSupport();
void DestroyFadeSupport();
// The fade's step, in seconds; nothing while no fade runs.
void UpdateFade(float frameTime);
void DrawFade();

// Null while there is none.
extern cModMotionBlur* g_pMotionBlur;

void CreateLensFlare();
void DeleteLensFlare();
void UpdateLensFlare(float frameTime);
void DrawLensFlare(int pass);

void CreateMotionBlur();
void DeleteMotionBlur();
// The module's Draw while both motion-blur switches are on and the game menu is closed;
// 1 when it was drawn.
int DrawMotionBlur();

// Depth of field: one reference of the pipeline while the HUD exists.
void CreateDOF();
void DeleteDOF();
void MOD_DrawDOF();
bool DOFExists();
