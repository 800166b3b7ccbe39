#pragma once
// One script object of the class manager: its class, its native object and
// its own execution state, whose data stack holds the object's data from
// element 0 on. The first three data words describe the object to the
// machine: word 0 the native object, word 1 the function table in force,
// word 2 the object id.

#include <cstdint>

#include "engine/script/vm/ScrArena.h"

class cBaseClass;
class cScrClass;
class cState;
struct tSlotRec;

class cObjRecord
{
public:
    static constexpr uint32_t kSaveable = 2;   // m_dwFlags: saved with the game
    enum eHeaderWord { HEADER_OBJECT = 0, HEADER_TABLE = 1, HEADER_ID = 2, HEADER_WORDS = 3 };
    static constexpr int32_t DATA_WORDS = 128;   // data words of a record from GetObjRecord

    // The state is made with GetState(none, data words, call words, capacity, step).
    cObjRecord(int32_t saveable, int32_t dataWords, int32_t callWords, int32_t managedCapacity, int32_t managedStep);
    // A record with DATA_WORDS data words, 64 call words and a managed list of 4 growing by 1.
    static cObjRecord* GetObjRecord(int32_t saveable);
    virtual ~cObjRecord();
    virtual void Destroy();
    cObjRecord(const cObjRecord&) = delete;
    cObjRecord& operator=(const cObjRecord&) = delete;

    // Suspends the state in a latent wait: the registers are kept for the
    // resumption at the instruction after the call, and the state is idle.
    void SwitchToSec();
    // Idle with the object at rest: a suspended call is discarded, and what
    // its scopes held above the object's data is released.
    void SwitchToBack();
    // As SwitchToBack, in the default state, the object's own function table in force.
    void ForceReturn();

    // The native object; a reference to a managed native object targets the
    // cell, whose word 0 follows it and which holds the id where a native
    // object holds its m_iObjectId.
    cBaseClass* GetObject() const { return m_pObject; }
    void SetObject(cBaseClass* object);
    tScrAddr GetObjectCell() const { return m_uCell; }
    void SetId(int32_t id);

    // Data words of the object; 0 and no store outside its data stack.
    int32_t GetDataWord(int32_t index) const;
    void SetDataWord(int32_t index, int32_t value);
    tScrAddr GetDataAddr() const;
    // The rest top, also the lowest top the machine leaves in the state.
    void SetRestTop(int32_t top);

    cScrClass* m_pClass = nullptr;   // null for a native class
    int32_t m_nState = -1;           // -1: the default state
    cState* m_pState = nullptr;      // owned
    int32_t m_nID = -1;
    int32_t m_nClassID = -1;         // script class index; -1 for a native class
    tScrAddr m_pObjData = 0;         // element 0 of the data stack, for a script class
    uint32_t m_dwFlags = 0;
    int32_t m_nDataSize = 0;         // data words of the object
    int32_t m_nRestTop = -1;         // the data-stack top of the object at rest (SetRestTop)

    // The update's slot record the class manager found for this class and
    // state, kept while the machine's version word (GetClassChanges) is m_uClasses.
    struct tUpdateSeen
    {
        const cScrClass* m_pClass = nullptr;
        int32_t m_nState = -1;
        uint64_t m_uClasses = 0;   // 0: nothing found yet
        const tSlotRec* m_pSlot = nullptr;
    };
    tUpdateSeen m_UpdateSeen;

private:
    cBaseClass* m_pObject = nullptr;
    tScrAddr m_uCell = 0;
};
