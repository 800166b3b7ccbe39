#pragma once
// The mouse: motion into the input system's x, y and wheel counts, buttons 0 .. 7 as
// codes 256 .. 263, each wheel step a press of 268 (forward) or 269 that lasts until
// the next refresh.
//
// - Set up, it switches double clicks on and marks codes 256 .. 262 present; done (or
//   destroyed), it releases buttons 0 .. 2 and takes both back.
// - A button 0 .. 2 that the device shows up while its code is still held (its release
//   was lost) is released. Codes follow the input system's button swap.
// - Given back (focus lost), it releases buttons 0 .. 2.

#include "engine/input/InputDeviceDX.h"

class cMouseDX : public cInputDeviceDX
{
public:
    explicit cMouseDX(cInputDX& input) : cInputDeviceDX(input) {}
    ~cMouseDX() override;

    int Init(int port, int32_t instance) override;
    int Refresh(int mode) override;
    void Done() override;
    int Unacquire() override;

private:
    // The code button b is held under: 256 + b, with buttons 0 and 1 swapped when asked.
    int HeldCode(int button) const;
    void ReleaseHeldButtons();
};
