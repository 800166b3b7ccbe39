#pragma once
// The cell that a reference to a managed native object targets: word 0 holds
// the native object's script address, so that dereferencing the target once
// gives the object as for a script object's data, and word kScrObjIdWord holds
// the object id, where the id-reading instructions look for it. One cell per
// object record, in the script arena.

#include <cstdint>

#include "engine/script/vm/ScrArena.h"

class cBaseClass;

class cNativeCell
{
public:
    static constexpr uint32_t kBytes = 64;   // covers the id word of any layout g++ gives cBaseClass

    // A new cell for the object (null allowed) and its id.
    static tScrAddr Create(const cBaseClass* object, int32_t id);
    static void Destroy(tScrAddr cell);
    static void SetObject(tScrAddr cell, const cBaseClass* object);
    static void SetId(tScrAddr cell, int32_t id);
    static cBaseClass* GetObject(tScrAddr cell);
    static int32_t GetId(tScrAddr cell);
};
