#pragma once
// The input system without devices, as a device layer sees it: the fields that the
// devices and the options write, in reach of a test.

#include <utility>
#include <vector>

#include "engine/input/InputNull.h"

namespace test {

class cFakeInput : public cInputNull
{
public:
    using cInputSystem::m_bShift;
    using cInputSystem::m_bSwapButtons;
    using cInputSystem::m_bSwapYAxis;
    using cInputSystem::m_fCarryX;
    using cInputSystem::m_fCarryY;
    using cInputSystem::m_fDoubleClickTime;
    using cInputSystem::m_fFrameDelta;
    using cInputSystem::m_fJoyThreshold;
    using cInputSystem::m_fMouseAcc;
    using cInputSystem::m_fMouseSpeed;
    using cInputSystem::m_fRepeatDelay;
    using cInputSystem::m_fRepeatInterval;
    using cInputSystem::m_nClipXMax;
    using cInputSystem::m_nClipXMin;
    using cInputSystem::m_nClipYMax;
    using cInputSystem::m_nClipYMin;

    // The buffered events, oldest first, as (key, state) pairs; the buffer is emptied.
    std::vector<std::pair<int, int>> TakeEvents()
    {
        std::vector<std::pair<int, int>> events;
        int key = 0;
        int state = 0;
        while (GetKey(&key, &state))
            events.emplace_back(key, state);
        return events;
    }
};

} // namespace test
