#pragma once
// The input system without devices: input switched off, or no window (a dedicated
// server). Keys change only through the operations a device layer would call.

#include "engine/input/InputSystem.h"

class cInputNull : public cInputSystem
{
public:
    // The built-in key names and every key up, then the base's start.
    int Init(void* window, void* instance) override;
    void Done() override;
    // There is nothing to take or to play: each answers success.
    int Acquire() override { return 1; }
    int UnAcquire() override { return 1; }
    // Nothing plays.
    int LoadFFScript(const char* file) override { return 0; }
    int FFPlay(int device, const char* force) override { return 0; }
    int FFPlay(int device) override { return 0; }
};
