#pragma once
// What the fish ask of a lure: where it is, whether a fish holds it, what it is
// for their appeal, and the bite. The tackle's lure implements it.

#include <cstdint>

#include "engine/core/math/Vector.h"

class cFishAngler;
class cObjBaseFish;
class cObjEntity;

class cFishLure
{
public:
    // The lure as the world's entity, which the fish's signals name.
    virtual cObjEntity* LureEntity() = 0;
    virtual const tVect3& LurePos() const = 0;
    // True while a fish holds it.
    virtual bool LureBitten() const = 0;
    virtual float GetLureLen() const = 0;
    virtual uint8_t GetLureAiType() const = 0;
    virtual int GetLureItemIndex() const = 0;
    // A fish took it, or (null) let it go.
    virtual void Bite(cObjBaseFish* fish) = 0;
    // The angler whose line it is on; null without one.
    virtual cFishAngler* Angler() const = 0;

protected:
    ~cFishLure() = default;
};

// The entity as a lure, or null. The sight asks this of every lure for every fish
// each frame, so the lure's class hands over a cast by its exact type rather than
// the hierarchy walk of a cross cast; without a cast handed over, null.
cFishLure* AsFishLure(cObjEntity* entity);
void SetFishLureCast(cFishLure* (*cast)(cObjEntity* entity));
