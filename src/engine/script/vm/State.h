#pragma once
// The execution state of one script object: its data stack (the object's
// script data at the bottom, then locals and operands), its call stack, the
// resources its script created, and the registers that say where its script
// runs or where it stopped in a latent wait. Register pointers are script
// addresses into the data stack; on the call stack the same pointers are
// positions (PositionOf), so that a saved call stack means the same in the
// new stacks of a loaded game.

#include <climits>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "engine/script/vm/ScrArena.h"

class cBaseClass;
class cClassManager;
class cExportKey;
class cStream;
class cVMStack;

// A resource released with the state.
struct tManagedRec
{
    tScrAddr m_uPtr;   // string: the data word holding it; buffer, native object: the block
    int32_t m_iSlot;   // index of the data word that holds the resource
    int32_t m_iKind;
};

enum eManagedKind : int32_t
{
    MANAGED_STRING = 1,   // a string held in a script variable
    MANAGED_BUFFER = 2,   // a buffer created by the script
    MANAGED_NATIVE = 3,   // a native object created by the script
    MANAGED_LINK = 4,     // an object reference: three data words ending at the slot
};

class cState
{
public:
    static constexpr int32_t kIdlePC = 999999999;
    static constexpr int32_t kFreshWord = static_cast<int32_t>(0xFCFCFCFCu);   // a data word nobody wrote

    // A stack is made only for a size above 0. The class manager uses (none, 128, 64, 4, 1).
    cState(void* owner, int32_t dataWords, int32_t callWords, int32_t managedCapacity, int32_t managedStep);
    static cState* GetState(void* owner, int32_t dataWords, int32_t callWords, int32_t managedCapacity,
                            int32_t managedStep);
    virtual ~cState();
    virtual void Destroy();
    // 1, or 0 when a write falls short or a native object's Save fails.
    virtual int Save(cStream* stream);
    // 1, or 0 when the stream ends early, holds what no state can hold, or a
    // native object's Load fails. A saved record of another kind than the
    // state's record at the same position is an error.
    virtual int Load(cStream* stream);
    // Re-links the object references once every object is loaded.
    virtual void Restore(cClassManager* manager);
    // The frame, object and the two saved pointers as data-word indices (words
    // 0, 1, 4 and 5; -1 for null); words 2 and 3 are not touched.
    virtual void Locate(int32_t record[6]) const;
    virtual void ReLocate(const int32_t record[6]);
    cState(const cState&) = delete;
    cState& operator=(const cState&) = delete;

    // Back to idle: object and saved pointers at the first data word, the data
    // stack's top at the given index, the call stack empty, both counters idle.
    void SwitchToBack(int32_t dataTop);
    // The call stack empty, with the pointers set aside for it.
    void EmptyCalls();
    // 1 unless a suspended call (a saved program counter above 0) lacks its
    // object or frame: a saved game whose registers named no data word.
    bool CanResume() const;

    // The call-stack word of a frame or object pointer: its word index in the
    // data stack. A pointer elsewhere (an object in another object's data) is
    // set aside and its word, kAsideFirst on, names it while the state lives;
    // in a loaded game such a word names nothing.
    static constexpr int32_t kAsideFirst = INT32_MIN;
    int32_t PositionOf(tScrAddr pointer)
    {
        const uint32_t offset = pointer - m_uDataAddr;
        if ((offset & 3u) == 0 && offset / 4 <= m_uDataWords)
            return static_cast<int32_t>(offset / 4);
        return SetAside(pointer);
    }
    // The pointer a call-stack word names; false, and the place lost, when it
    // names none.
    bool PointerAt(int32_t position, tScrAddr& pointer)
    {
        if (static_cast<uint32_t>(position) <= m_uDataWords) {
            pointer = m_uDataAddr + static_cast<uint32_t>(position) * 4u;
            return true;
        }
        return TakeAside(position, pointer);
    }

    int32_t AddManaged(tScrAddr pointer, int32_t slot, int32_t kind);
    // Releases what one record holds (the scope end and the destructor) and clears its pointer.
    void Release(tManagedRec& record);
    // Releases and drops the records of words above the top: a run that did
    // not end its scopes leaves them, and the next push would write over them.
    void ReleaseAbove(int32_t top);
    const std::vector<tManagedRec>& GetManaged() const { return m_Managed; }
    std::vector<tManagedRec>& GetManaged() { return m_Managed; }

    cVMStack* m_pData = nullptr;
    cVMStack* m_pCalls = nullptr;
    std::vector<tManagedRec> m_Managed;
    tScrAddr m_pFrame = 0;
    tScrAddr m_pThis = 0;
    int32_t m_iPC = kIdlePC;
    int32_t m_iSavedPC = kIdlePC;
    tScrAddr m_pSavedThis = 0;
    tScrAddr m_pSavedFrame = 0;
    void* m_pOwner = nullptr;
    // Set when a call-stack word named no place (a damaged saved game): the
    // object's script cannot go on and is forced back to idle.
    bool m_bLostPlace = false;
    // The data-stack top of the object at rest (-1 for a state of no object):
    // the object's data lies below it, so no frame starts and no return or
    // scope end leaves the top lower. A call-stack word that would take it
    // lower came from a damaged saved game.
    int32_t m_iRestTop = -1;

    // The native object the state's script called a member of last, as the
    // machine found it: the word, the live count it was found at, and the
    // record and the object's type that the record was found to take.
    struct tNativeSeen
    {
        uint64_t m_uLive = 0;
        uint32_t m_uWord = 0;
        cBaseClass* m_pObject = nullptr;
        const cExportKey* m_pRecord = nullptr;
        const std::type_info* m_pType = nullptr;
    };
    tNativeSeen m_NativeSeen;

private:
    int32_t IndexOf(tScrAddr pointer) const;
    tScrAddr AddressOf(int32_t index) const;
    int32_t SetAside(tScrAddr pointer);
    bool TakeAside(int32_t position, tScrAddr& pointer);

    tScrAddr m_uDataAddr = 0;
    uint32_t m_uDataWords = 0;
    std::vector<tScrAddr> m_Aside;   // pointers outside the data stack, by call-stack word
};
