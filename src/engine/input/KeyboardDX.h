#pragma once
// The keyboard: its buffered key changes become presses and releases of codes 0 .. 255.
//
// - Set up, it switches repeat on and marks every keyboard code present; done (or
//   destroyed), it releases every held key and takes both back.
// - Given back (focus lost), it releases every held key.

#include "engine/input/InputDeviceDX.h"

class cKeyboardDX : public cInputDeviceDX
{
public:
    explicit cKeyboardDX(cInputDX& input) : cInputDeviceDX(input) {}
    ~cKeyboardDX() override;

    int Init(int port, int32_t instance) override;
    int Refresh(int mode) override;
    void Done() override;
    int Unacquire() override;

private:
    void ReleaseHeldKeys();
};
