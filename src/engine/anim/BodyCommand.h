#pragma once
// The body command that a model hands to each of its parts and their
// body-state machines: the low 16 bits of the command word come from the
// sender, the upper bits are status bits a machine keeps itself.

#include <cstdint>

#include "engine/core/math/Vector.h"

struct tBodyCommand
{
    uint32_t m_dwCommand = 0;     // BODYCMD_* bits
    uint32_t m_dwExtCommand = 0;
    tVect3 m_vCommand = g_vZero;  // degrees to turn by: x pitch, y yaw; z a lean direction
};
