/*
 * Answers with the input system without devices, whatever the window.
 */
#include "engine/input/InputDevices.h"

#include "engine/input/InputNull.h"

cInputSystem* CreateDeviceInput(void* window)
{
    return new cInputNull;
}
