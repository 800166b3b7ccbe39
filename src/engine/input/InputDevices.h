#pragma once
// The input system that reads the keyboard, the mouse and the game devices of a window.
//
// Stand-in until the devices land: it is the input system without devices, so a
// window's keys reach the engine only through what calls PutKey.

class cInputSystem;

// A new input system for the window, owned by the caller; not yet initialised.
cInputSystem* CreateDeviceInput(void* window);
