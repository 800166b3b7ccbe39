#pragma once
// What the fish ask of the angler at the other end of the line: who and where it
// is, how it casts, the line's pull, and the reports of the bite's course. The
// angler implements it; the fish find it through the lure or as the client's
// angler entity.

#include <cstdint>

#include "engine/core/math/Vector.h"

class cObjBaseFish;

class cFishAngler
{
public:
    virtual int32_t AnglerClientId() const = 0;
    virtual const tVect3& AnglerPos() const = 0;
    // True while a fish is fought.
    virtual bool CanDrag() const = 0;
    // The reference geometry the fish judge casts by.
    virtual tVect3 GetXZCastingRefDir() = 0;
    virtual tVect3 GetSideCastRefDir() = 0;
    virtual tVect3 GetCastingRefPos() = 0;
    virtual tVect3 GetCastPos() = 0;
    virtual tVect3 GetCastDir() const = 0;
    virtual float GetLineTension() = 0;
    virtual float GetLineMass() = 0;
    // The fish brain's reports.
    virtual void SetHookTime(float length) = 0;
    virtual void BeginFight() = 0;
    virtual void EndFight() = 0;
    virtual void FishJump(int32_t value) = 0;
    virtual void FishBeginTask(int32_t task) = 0;
    virtual void Escape(cObjBaseFish* fish) = 0;
    virtual void Catch(cObjBaseFish* fish) = 0;

protected:
    ~cFishAngler() = default;
};
