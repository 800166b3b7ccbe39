#pragma once
// The body command that a model hands to each of its parts and their
// body-state machines: the low 16 bits of the command word come from the
// sender, the upper bits are status bits a machine keeps itself.

#include <cstdint>

#include "engine/core/math/Vector.h"

// The sender's bits.
constexpr uint32_t BODYCMD_RUNTOGGLE = 0x1;
constexpr uint32_t BODYCMD_CROUCHTOGGLE = 0x2;
constexpr uint32_t BODYCMD_SPRINTTOGGLE = 0x4;
constexpr uint32_t BODYCMD_FORWARD = 0x8;
constexpr uint32_t BODYCMD_BACKWARD = 0x10;
constexpr uint32_t BODYCMD_STRAFELEFT = 0x20;
constexpr uint32_t BODYCMD_STRAFERIGHT = 0x40;
constexpr uint32_t BODYCMD_JUMP = 0x80;
constexpr uint32_t BODYCMD_FIRE = 0x100;
constexpr uint32_t BODYCMD_RELOAD = 0x200;
// A status bit a weapon's machine keeps itself.
constexpr uint32_t BODYCMD_NEEDSRELOAD = 0x1000000;

struct tBodyCommand
{
    uint32_t m_dwCommand = 0;     // BODYCMD_* bits
    uint32_t m_dwExtCommand = 0;
    tVect3 m_vCommand = g_vZero;  // degrees to turn by: x pitch, y yaw; z a lean direction
};
