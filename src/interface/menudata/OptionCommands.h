#pragma once
// The options menus' commands that read and write console variables, the backup of
// the options and its restore, and the video menu's steps.
//
// - A backup copies the option bytes, the stick acceleration, the five sound
//   volumes, the screen position and size, gamma, brightness, contrast and mouse
//   speed, and loads the video working values from the video-mode variables and the
//   screen; a restore puts back what the backup copied and leaves the working values
//   and the video-mode variables alone: a video mode takes effect only when applied.
// - A video step on a part of the probed hardware that is missing, or from a working
//   value the hardware does not list, changes nothing; but the resolution of a window
//   the display does not list steps to the listed sizes on the step's side.

// The variable's (or function's) value, -1000 when no slot has that name.
float OptionValue(const char* name);
// Sets the variable; nothing when no slot has that name.
void OptionValue(float value, const char* name);
// Adds step x unit to the variable, held within the bounds; nothing without it.
void StepOptionValue(const char* name, int step, float unit, float low, float high);

void BackupGameOptions();
void RestoreGameOptions();

// Options 0 to 9 step one video value (0 resolution, 1 gamma, 2 adapter, 3 windowed,
// 4 brightness, 5 contrast, 6 texture depth, 7 colour depth, 8 depth-buffer depth,
// 9 mouse speed); any other option applies the working values to the video-mode
// variables. Nothing at all before the hardware's resolutions are known.
void SelectVideoOpt(int option, int step);
void SelectVideoResolution(int step);
void SelectVideoGamma(int step);
void SelectVideoAdapter(int step);
void SelectVideoWindowed(int step);
void SelectVideoBrightness(int step);
void SelectVideoContrast(int step);
void SelectVideoTextureDepth(int step);
void SelectVideoColorBpp(int step);
void SelectVideoDepthBpp(int step);
void SelectMouseSpeed(int step);
