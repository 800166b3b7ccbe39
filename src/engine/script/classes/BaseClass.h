#pragma once
// The root of every native class whose objects scripts create, drive and wait
// on: its object id and class index, its life time and one latent wait (a timed
// pause or a wait for another object) that suspends the object's script. Its
// objects live in the script arena, so that script words can address them.

#include <cstddef>
#include <cstdint>

#include "engine/core/RootObject.h"
#include "engine/script/classes/NativeThunk.h"

class cExportInf;
class cExportKey;
class cStream;
struct cClassReplicator;

// A reference to another script object. The object counts only while the class
// manager still holds it under the same id, so a removed object reads as none.
struct tScrObjLink
{
    cBaseClass* m_pObject = nullptr;
    int32_t m_iId = -1;

    cBaseClass* Get() const;
    void Set(cBaseClass* object, int32_t id) { m_pObject = object; m_iId = object ? id : -1; }
};

class cBaseClass : public cRootObject
{
public:
    enum eLatentKind : uint8_t { LATENT_NONE = 0, LATENT_TIMED = 1, LATENT_TARGET = 2 };

    cBaseClass() = default;
    ~cBaseClass() override = default;
    virtual cExportInf* ScrExport();
    virtual int Load(cStream* stream);
    virtual int Save(cStream* stream);
    virtual cClassReplicator* GetReplicator();
    virtual void DestroyClass();
    virtual void Update(float seconds) {}
    virtual void Draw() {}
    virtual void Begin() {}
    virtual void End() {}
    virtual void Precache() {}
    virtual void Spawn() {}
    virtual void Init() {}
    virtual int Pause(float seconds);
    virtual int PauseFix(int32_t milliseconds);
    virtual void WaitForTarget(int32_t id);
    virtual void AddLifeTime(float seconds) { m_lifeTime += seconds; }
    virtual void LatentKill();
    virtual int LatentCare();

    cBaseClass(const cBaseClass&) = delete;
    cBaseClass& operator=(const cBaseClass&) = delete;

    // Objects are allocated in the script arena (counted there).
    static void* operator new(size_t bytes);
    static void operator delete(void* block);
    // The live object at a script address, or null: scripts hand objects
    // around as words, and a word that is no object must never be called.
    static cBaseClass* FromScrAddr(uint32_t address);
    // Moves with every allocation and deletion of an object: a word found to
    // be a live object is the same live object while the count stays.
    static uint64_t LiveChanges() { return s_uLiveChanges; }

    // 1 when one of the class records from GetReplicator up its base chain has
    // exactly that class name.
    int IsBasedOn(const char* className);

    // The record of the root class: never registered, index -1.
    static cClassReplicator* GetBaseReplicator();

    // Export operations of every ScrExport.
    static void s_ExportVar(cExportInf* table, const char* className, const char* name, int32_t offset, int32_t type);
    static void s_ExportConstantInt(const char* name, int32_t value, int32_t tag);
    static void s_ExportFunction(cExportInf* table, const tNativeSig& native, cExportKey* record);
    static void s_ExportBaseFunction(cExportInf* table, const tNativeSig& native, cExportKey* record, int32_t baseIndex);
    static void s_ExportStaticFunction(const tNativeSig& native, cExportKey* record, int32_t tag);

    // References read by Load wait here until every object is loaded; the class
    // manager resolves them (the saved ids mapped to current ones) and clears
    // them at the start of every load. A failed load clears them too, so that
    // no later load writes through them.
    static void s_AddReference(tScrObjLink* field, int32_t savedId);
    static void s_ResolveReferences();
    static void s_ClearReferences();
    static int32_t s_GetReferenceCount();

    float m_lifeTime = 0.0f;
    float m_fWaitTime = 0.0f;
    float m_fWaitStart = 0.0f;
    int32_t m_iObjectId = -1;
    int32_t m_iClassIdx = -1;
    int32_t m_bLatent = 0;
    uint8_t m_cLatentKind = LATENT_NONE;
    int32_t m_iModuleId = 0;          // set by the class manager when it creates the object
    tScrObjLink m_pWaitTarget;

    // Base-function indices of the root class's exports.
    enum eBaseFunction { BASE_UPDATE, BASE_DRAW, BASE_BEGIN, BASE_END, BASE_PAUSE, BASE_INIT, BASE_SPAWN,
                         BASE_PRECACHE, BASE_WAITFORTARGET, BASE_PAUSEFIX, BASE_COUNT };

private:
    static inline uint64_t s_uLiveChanges = 1;   // never 0, the count of a word nobody looked up
};

// Bytes from the start of a native object to a field, as exported to scripts.
// Script-visible classes have virtual functions, where offsetof is only
// conditionally supported; g++ gives the real layout.
#define SCR_OFFSET(cls, field)                                                    \
    (__extension__({                                                              \
        _Pragma("GCC diagnostic push")                                            \
        _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")                  \
        const int32_t offset_ = static_cast<int32_t>(offsetof(cls, field));       \
        _Pragma("GCC diagnostic pop")                                             \
        offset_;                                                                  \
    }))

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// The word, counted from the target address of an object reference, that holds
// the object id: where m_iObjectId sits in a native object. Script objects keep
// the id in that word of their data, and a record's cell for a native object too.
inline constexpr int32_t kScrObjIdWord = static_cast<int32_t>(offsetof(cBaseClass, m_iObjectId) / 4);
static_assert(offsetof(cBaseClass, m_iObjectId) % 4 == 0, "the id is a whole word");
#pragma GCC diagnostic pop
