#pragma once
// What script objects and execution states need of the class manager's object
// table. Stand-in until the class manager lands: it will implement this and
// install itself as the current directory; without one, no object exists.

#include "engine/script/vm/ScrArena.h"

#include <cstdint>

class cBaseClass;

class cScrObjectDirectory
{
public:
    virtual ~cScrObjectDirectory() = default;
    // The native object of the live record with that id, or null.
    virtual cBaseClass* FindObject(int32_t id) = 0;
    // Resets the state of the record with that id to idle; 0 when there is none.
    virtual bool SwitchToBack(int32_t id) = 0;
    // The current id of an object saved with the given id; negative for none.
    virtual int32_t GetNewIdx(int32_t savedId) = 0;
    // The first three data words of a live object (its reference to itself); 0 when none.
    virtual bool GetObjectHeader(int32_t id, int32_t words[3]) = 0;
    // The script address of a live script object's data (the record's
    // m_pObjData); 0 for an id without a record or a native-class object.
    virtual tScrAddr GetObjectData(int32_t id) = 0;

    static cScrObjectDirectory* s_pCurrent;
};
