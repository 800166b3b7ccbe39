#pragma once
// The class manager joins the native classes that scripts see with the
// script virtual machine. It keeps the registry of class replicators (filled
// by static initialisers before main and kept across restarts of the script
// system) and the table of live script objects, which it creates by class
// name, runs every tick, switches between their class states and removes.
// At most one manager exists at a time.

#include <cstdint>
#include <vector>

#include "engine/core/RootObject.h"
#include "engine/core/containers/List.h"
#include "engine/script/vm/ScrArgs.h"

class cBaseClass;
class cEmptyHeap;
class cFncHandle;
class cObjRecord;
class cStrHash;
class cStream;
class cVMachine;
struct cClassReplicator;
struct tSlotRec;
struct tVarHandle;

class cClassManager : public cRootObject
{
public:
    cClassManager();
    ~cClassManager() override;
    cClassManager(const cClassManager&) = delete;
    cClassManager& operator=(const cClassManager&) = delete;

    // The id an object saved with the given id has after the last load; -1
    // without a map or for an id outside it.
    virtual int32_t GetNewIdx(int32_t savedId);
    // Runs base function index (0 Update ... 9 PauseFix) of every object, of
    // one object, or a function by handle; script overrides in the object's
    // state first, the native operation otherwise. A script function's value
    // is left in the machine's return buffer.
    virtual void ExecuteAll(int32_t baseIndex, const cScrArgs& args = {});
    virtual void ExecuteOne(int32_t id, int32_t baseIndex, const cScrArgs& args = {});
    virtual void ExecuteByClass(const cFncHandle* handle, int32_t id, const cScrArgs& args = {});
    // The member's first word, or null.
    virtual int32_t* GetValue(int32_t id, const tVarHandle* handle);
    // 1 stored, 0 refused (also for more than 10 words).
    virtual int SetValue(int32_t id, const tVarHandle* handle, const cScrArgs& words);
    virtual cFncHandle* GetFunctionHandle(const char* name, int32_t cls);
    virtual cFncHandle* GetFunctionHandle(int32_t id, const char* name);
    virtual int IsBasedOn(int32_t id, const char* className);
    // The state index, -1 for the default state, -2 for no such object.
    virtual int32_t GetCurrentState(int32_t id);
    virtual const char* GetCurrentStateName(int32_t id);
    virtual const char* GetStateName(int32_t state, int32_t cls);
    // The state index, or -2.
    virtual int32_t GetStateID(const char* name, int32_t cls);
    virtual int32_t GetStateID(int32_t id, const char* name);
    // 1 done (or already in that state), 0 refused. By name a pending latent
    // wait refuses first; by index a request for the current state succeeds.
    virtual int SetState(int32_t id, const char* name);
    virtual int SetState(int32_t id, int32_t state);
    // The Begin and End handlers of the object's current state.
    virtual void BeginOne(cObjRecord* record);
    virtual void EndOne(cObjRecord* record);
    virtual void UpdateAll(float seconds);
    virtual void DrawAll();
    virtual void UpdateOne(int32_t id, float seconds);
    virtual void DrawOne(int32_t id);
    virtual cVMachine* SetVM(cVMachine* machine);
    virtual cVMachine* GetVM() const { return m_pVM; }
    virtual void RemoveModuleObjects(int32_t module);
    virtual int DumpClasses();
    virtual void InsertObject(cObjRecord* record);
    virtual void RemoveAllObjects(int32_t keepIds);

    // Script objects. By name a script class wins over a native class of the
    // same name. -1 (or null) when no object is made.
    int32_t CreateInstance(const char* name, int32_t saveable, cObjRecord** record = nullptr);
    int32_t CreateInstance(int32_t cls, int32_t script, int32_t saveable, cObjRecord** record = nullptr);
    cObjRecord* CreateManaged(int32_t cls, int32_t script, int32_t saveable, cObjRecord** record = nullptr);
    // 1 when the id lies within the table. An object removed while a run is in
    // progress is gone at once for every lookup and destroyed when the run ends.
    int RemoveObject(int32_t id);
    // Back to idle in the default state; no handler runs.
    void ForceReturn(int32_t id);

    // Every update and object call looks its record up: inline.
    cObjRecord* GetRecord(int32_t id) const
    {
        return id >= 0 && id < GetObjectCount() ? *m_pObjects->GetAt(id) : nullptr;
    }
    int32_t GetObjectCount() const { return m_pObjects ? m_pObjects->GetCount() : 0; }
    // The native object of the object with that id, or null.
    cBaseClass* FindObject(int32_t id);
    // The first three data words of an object (its reference to itself).
    bool GetObjectHeader(int32_t id, int32_t words[3]);
    // The script address of a script object's data; 0 for an id without a
    // record or an object of a native class.
    tScrAddr GetObjectData(int32_t id) const;
    // Discards the suspended call of an object: idle, the object at rest.
    bool SwitchToBack(int32_t id);
    // Destroys the objects removed during a run once no run is in progress;
    // every run's end asks, and almost always there are none.
    void ReleaseDeferred()
    {
        if (!m_Deferred.empty())
            DestroyDeferred();
    }

    // The loaded projects and every saveable script object, with a map from
    // the saved ids to their positions. 1 done, 0 failed.
    virtual int Save(cStream* stream);
    // Destroys every script object, then re-creates the saved ones (ids 0,
    // 1, 2... in saved order). 1 done, 0 failed; a failed load keeps the
    // objects made so far.
    virtual int Load(cStream* stream);
    int SaveProjects(cStream* stream);
    int LoadProjects(cStream* stream);

    // Builds the export table of every registered class. With write 1, and
    // when the command line holds "-exp" and the file manager exists, also
    // writes them all into the class export file of that name: 1 written, 0
    // when a write failed; otherwise the tables are only built (1).
    virtual int ExportClasses(const char* fileName, int write = 1);

    // The replicator registry.
    static int32_t AddReplicator(cClassReplicator* record);
    static void RemoveModuleReplicators(int32_t module);
    // A new native object of a registered class, a plain cBaseClass for -1, or null.
    static cBaseClass* CreateClass(int32_t index);
    static void FinalRelease();
    static void InitLists();
    // Exports the static script function "GetInstance".
    static void DefineChannels();
    // Fills the three words of the reference at the script address with the
    // object of that id when its class matches: a class number of 1 or more
    // is a script class index, one of 0 or less minus a compiled native-class
    // number (pushed as it is, after the two declared arguments).
    static void GetInstance(int32_t id, uint32_t reference, int32_t classNumber);
    static int32_t GetReplicatorCount() { return s_pReplicators ? static_cast<int32_t>(s_pReplicators->size()) : 0; }
    static cClassReplicator* GetReplicator(int32_t index)
    {
        return index >= 0 && index < GetReplicatorCount() ? (*s_pReplicators)[static_cast<size_t>(index)] : nullptr;
    }
    // The registry index of the first record with exactly that name, or -1.
    static int32_t FindReplicator(const char* name);
    // The one manager, or null.
    static cClassManager* GetManager() { return s_pManager; }

    static std::vector<cClassReplicator*>* s_pReplicators;   // index = m_nIndex; removed ones null
    static cEmptyHeap* s_pFreeReplicators;
    static cStrHash* s_pReplicatorHash;                       // class name to registry index
    static int32_t s_bBaseExported;

    int32_t* m_pIDMap = nullptr;   // saved id to new id, from the last load
    int32_t m_nIDMapSize = 0;

protected:
    // The call sequence of a script handler: call record, argument words, run.
    int CallHandler(cObjRecord* record, int32_t code, int32_t frameWords, const int32_t* args, int32_t count);
    // The same for a record whose native object is already ensured.
    int CallEnsured(cObjRecord* record, int32_t code, int32_t frameWords, const int32_t* args, int32_t count);
    // The returned words above the height the data stack had before the call,
    // in their pushed order, into the machine's return buffer.
    void CollectReturn(cObjRecord* record, int32_t type, int32_t height);
    // Runs base function index of one object, with count words of m_Args;
    // false when its native object cannot be ensured.
    bool ExecuteBase(cObjRecord* record, int32_t baseIndex, int32_t count, bool collect);
    // The override of a base function in the object's current state, or null.
    const tSlotRec* BaseSlot(const cObjRecord* record, int32_t baseIndex) const;
    const tSlotRec* UpdateSlot(cObjRecord* record) const;
    // m_pObject from header word 0 and the object's id from header word 2;
    // false when the object has no data to take them from. Inline, from
    // ClassManagerEnsure.h: mostly an earlier call took both.
    inline bool EnsureObject(cObjRecord* record);
    bool TakeObject(cObjRecord* record);
    bool UpdateRecord(cObjRecord* record, float seconds);
    // A latent wait's part of an update: true when it took the update's place.
    bool UpdateLatent(cObjRecord* record, cBaseClass* object);
    bool DrawRecord(cObjRecord* record);
    void SwitchState(cObjRecord* record, int32_t state);
    // Takes a record out of the table; destroyed now, or when the run ends.
    void Discard(int32_t id, bool freeId, bool mayDefer);
    bool InUse() const;

    cList<cObjRecord*>* m_pObjects = nullptr;   // index = object id; free ids hold null
    cEmptyHeap* m_pFreeIDs = nullptr;
    cVMachine* m_pVM = nullptr;
    int32_t m_Args[10] = {};
    int32_t m_nTemp = 0;

private:
    friend class cManagerBusy;
    struct tDeferred
    {
        cObjRecord* m_pRecord;
        int32_t m_iId;
        bool m_bFreeId;
    };
    std::vector<tDeferred> m_Deferred;
    void DestroyDeferred();
    int32_t m_iBusy = 0;   // operations in progress that run script code

    // Whether a saved program counter is where a suspended script goes on.
    bool ResumesAfterCall(int32_t pc) const;

    static cClassManager* s_pManager;
};
