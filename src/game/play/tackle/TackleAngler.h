#pragma once
// What the rod and the lure ask of the angler holding them, beyond what the fish
// ask: the lure picked, the launch, and the reports of the line's course. The
// angler implements it.

#include <cstdint>

#include "engine/core/math/Vector.h"
#include "game/play/fish/FishAngler.h"

class cTackleAngler : public cFishAngler
{
public:
    // The angler's class in its entity state's first custom byte.
    static constexpr uint8_t ANGLER_GAME_CLASS = 17;
    // The game item of the lure tied on; -1 without one.
    virtual int32_t AnglerBait() const = 0;
    virtual tVect3 GetLaunchDir() = 0;
    virtual float GetLaunchSpeed() = 0;
    virtual void LureInWater(int inWater) = 0;
    // The lure's and the rod's reports.
    virtual void Bite(cObjBaseFish* fish) = 0;
    virtual void Brake(int stop, int unused) = 0;
    virtual void InvalidHit() = 0;
    virtual void Dragging(float amount) = 0;

protected:
    ~cTackleAngler() = default;
};
