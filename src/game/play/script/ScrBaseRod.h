#pragma once
// The script class of the angler's rod: the rod's scripts hang the rod on a tag of
// its owner's model (normally the hand) and take it off again.
// - Attaching also names the owner's bone the rod skeleton grows from; detaching
//   clears it. Both go with m_bAttached, which only this object sets and clears.
// - While attached, a second attach does nothing, whatever the tag.

#include <cstdint>

#include "common/objects/ScrEntity.h"

class cObjFishingRod;

class cScrBaseRod : public cScrEntity
{
    DECLARE_SCRIPT_CLASS()
public:
    cScrBaseRod() = default;
    ~cScrBaseRod() override = default;

    cExportInf* ScrExport() override;
    void DestroyClass() override;

    // Nothing while attached, without a rod or its owner, or for a tag the owner's model lacks.
    void AttachToParent(const char* tag);
    // Nothing unless attached.
    void DettachFromParent();

    int32_t m_bAttached = 0;

private:
    // The bound rod; without one the method is logged on "AI".
    cObjFishingRod* Rod(const char* method);
};
