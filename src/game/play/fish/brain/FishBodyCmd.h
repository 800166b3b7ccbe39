#pragma once
// The bits of a fish's body command word: the brain sets them, the fish state
// scripts test them (the script constants of the same names carry these values).

#include <cstdint>

enum eFishBodyCmd : uint32_t
{
    FISH_BODYCMD_IDLE = 0x1,
    FISH_BODYCMD_ATTACK = 0x2,
    FISH_BODYCMD_BITE = 0x4,
    FISH_BODYCMD_RUN = 0x8,
    FISH_BODYCMD_CHARGE = 0x10,
    FISH_BODYCMD_JUMP = 0x20,
    FISH_BODYCMD_LAY = 0x40,
    FISH_BODYCMD_PREATTACK = 0x80,
    FISH_BODYCMD_TLEFT45 = 0x100,
    FISH_BODYCMD_TRIGHT45 = 0x200,
    FISH_BODYCMD_TLEFT90 = 0x400,
    FISH_BODYCMD_TRIGHT90 = 0x800,
    FISH_BODYCMD_PREJUMP = 0x1000,
    FISH_BODYCMD_LAYOUT = 0x2000,
    FISH_BODYCMD_JUMPFAR = 0x4000,
    FISH_BODYCMD_HIDE = 0x8000,
    FISH_BODYCMD_RESET = 0x10000,
    FISH_BODYCMD_FREEZE = 0x20000,
    FISH_BODYCMD_WALK = 0x40000,
    FISH_BODYCMD_CATCH = 0x80000,
    FISH_BODYCMD_SETHOOK = 0x100000,
    FISH_BODYCMD_BITEROTATE = 0x200000,
    FISH_BODYCMD_REST = 0x400000,
    FISH_BODYCMD_DJUMP = 0x800000,
    FISH_BODYCMD_SETPARAM = 0x1000000,
};

// The walk types of the go-to task, read by the scripts through GetWalkType.
enum eFishWalkType : int8_t
{
    FISH_BEGIN_WALK = 0,
    FISH_WALK = 1,
    FISH_WALK_FAST = 2,
    FISH_END_WALK = 3,
};
