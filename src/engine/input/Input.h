#pragma once
// The one input system of the program and its start and end.

#include "engine/input/InputSystem.h"

// The input system: null before InputInit and after InputDone.
extern cInputSystem* g_pInput;

// Registers the saved console variable "input_use" and creates the input system: the one
// that reads the window's devices when a window is given and "input_use" is not 0, else
// the one without devices. Raises "Input could not initialize" when its Init fails; then
// sets the mode and registers the shutdown record "InputDone".
void InputInit(void* window, void* instance, int mode);
// Ends and deletes the input system and removes "input_use".
void InputDone();
