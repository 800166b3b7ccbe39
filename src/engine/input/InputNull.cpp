/*
 * Starts the base with all keys up, also on a repeated Init.
 */
#include "engine/input/InputNull.h"

#include <cstring>

int cInputNull::Init(void* window, void* instance)
{
    InitKeyTables();
    memset(m_aKeyState, 0, sizeof(m_aKeyState));
    return cInputSystem::Init(window, instance);
}

void cInputNull::Done()
{
    cInputSystem::Done();
}
