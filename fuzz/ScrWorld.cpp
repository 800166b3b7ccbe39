#include "ScrWorld.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/io/MemFile.h"
#include "engine/core/io/StreamIO.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/classes/BaseClass.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/classes/ClassReplicator.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ObjRecord.h"
#include "engine/script/classes/ScrFields.h"
#include "engine/script/vm/ScrArena.h"
#include "engine/script/vm/State.h"
#include "engine/script/vm/VMStack.h"
#include "engine/script/vm/VMachine.h"
#include "support/script/PrjAsm.h"

namespace fuzz {

namespace {

const tScrFieldDesc* HolderFields(int& count);

// A native class of the kind scripts create: its own block after the root's.
class cScrHolder : public cBaseClass
{
public:
    cScrHolder() { m_pszName = sstrdup("unnamed"); }
    ~cScrHolder() override
    {
        if (m_pszName)
            cDebugSystem::SafeFree(m_pszName);
    }
    int Save(cStream* stream) override
    {
        int count = 0;
        const tScrFieldDesc* fields = HolderFields(count);
        return cBaseClass::Save(stream) && SaveFields(stream, "cScrHolder", this, fields, count);
    }
    int Load(cStream* stream) override
    {
        int count = 0;
        const tScrFieldDesc* fields = HolderFields(count);
        return cBaseClass::Load(stream) && LoadFields(stream, "cScrHolder", this, fields, count);
    }
    // Registered only where the class manager's world is made.
    cClassReplicator* GetReplicator() override { return s_Record.m_nIndex >= 0 ? &s_Record : cBaseClass::GetReplicator(); }
    static cBaseClass* Create() { return new cScrHolder; }
    static cClassReplicator s_Record;

    uint8_t m_aBytes[2] = {};
    uint16_t m_wWord = 0;
    uint32_t m_aDwords[2] = {};
    float m_fFloat = 0;
    int32_t m_nInt = 0;
    uint64_t m_aQwords[2] = {};
    float m_vVector[3] = {};
    float m_aMatrix33[9] = {};
    float m_aMatrix44[16] = {};
    char* m_pszName = nullptr;
    uint8_t m_aSized[2][6] = {};
    tScrObjLink m_Link;
};

cClassReplicator cScrHolder::s_Record = { "cScrHolder", sizeof(cScrHolder), "scr_holder", -1, 0, nullptr, nullptr, nullptr };

#define SCR_FIELD(kind, member, count, flags) \
    { kind, SCR_OFFSET(cScrHolder, member), count, flags }

const tScrFieldDesc* HolderFields(int& count)
{
    static const tScrFieldDesc s_aFields[] = {
        SCR_FIELD(SFK_BYTE0, m_aBytes[0], 1, 0),
        SCR_FIELD(SFK_BYTE, m_aBytes[1], 1, 0),
        SCR_FIELD(SFK_WORD, m_wWord, 1, 0),
        SCR_FIELD(SFK_DWORD3, m_aDwords[0], 1, 0),
        SCR_FIELD(SFK_DWORD4, m_aDwords[1], 1, 0),
        SCR_FIELD(SFK_FLOAT, m_fFloat, 1, 0),
        SCR_FIELD(SFK_QWORD6, m_aQwords[0], 1, 0),
        SCR_FIELD(SFK_INT, m_nInt, 1, 0),
        SCR_FIELD(SFK_QWORD8, m_aQwords[1], 1, 0),
        SCR_FIELD(SFK_VECT3, m_vVector, 1, 0),
        SCR_FIELD(SFK_MAT33, m_aMatrix33, 1, 0),
        SCR_FIELD(SFK_MAT44, m_aMatrix44, 1, 0),
        SCR_FIELD(SFK_STRING, m_pszName, 1, 0),
        SCR_FIELD(SFK_NOTHING, m_nInt, 1, 0),
        SCR_FIELD(SFK_SIZED, m_aSized, 2, SfSize(6)),
        SCR_FIELD(SFK_OBJLINK, m_Link, 1, 0),
    };
    count = static_cast<int>(sizeof(s_aFields) / sizeof(s_aFields[0]));
    return s_aFields;
}

// A native object a script created, held by a state's record.
class cScrNative : public cBaseClass
{
public:
    int Save(cStream* stream) override { return cBaseClass::Save(stream) && StreamWriteI32(stream, m_nValue); }
    int Load(cStream* stream) override { return cBaseClass::Load(stream) && StreamReadI32(stream, m_nValue); }
    int32_t m_nValue = 0;
};

// The class manager's object table: objects 1 to 3, which keep their saved
// ids, in the arena like every script object; id 0 holds no native object.
struct cObjects
{
    cClassManager manager;
    cObjects()
    {
        for (int i = 0; i < 4; i++) {
            cObjRecord* record = cObjRecord::GetObjRecord(1);
            if (i > 0)
                record->SetObject(new cBaseClass);
            manager.InsertObject(record);
            if (i > 0)
                record->GetObject()->m_iObjectId = i;
        }
        manager.m_pIDMap = static_cast<int32_t*>(cDebugSystem::SafeMalloc(4 * sizeof(int32_t)));
        for (int i = 0; i < 4; i++)
            manager.m_pIDMap[i] = i > 0 ? i : -1;
        manager.m_nIDMapSize = 4;
    }
    ~cObjects() { cBaseClass::s_ClearReferences(); }
};

// Script objects and states are destroyed through their own operations.
struct tDestroy
{
    void operator()(cBaseClass* object) const { object->DestroyClass(); }
    void operator()(cState* state) const { state->Destroy(); }
};

constexpr int32_t kDataWords = 128, kCallWords = 64;

// A state as the class manager re-creates it: a native object at slot 3 and a
// string at slot 4 made by the object's creation.
cState* NewState()
{
    cState* state = cState::GetState(nullptr, kDataWords, kCallWords, 4, 1);
    cScrArena& arena = cScrArena::Get();
    state->AddManaged(ScrAddr(new cScrNative), 3, MANAGED_NATIVE);
    state->m_pData->Word(4) = static_cast<int32_t>(arena.AllocString("made at creation"));
    state->AddManaged((*state->m_pData)[4], 4, MANAGED_STRING);
    return state;
}

// A script class whose native part is export record base, with its
// constructor and an Update override of one frame word.
tPrjClass NativeBased(const char* name, int32_t base, int32_t constructor, int32_t update)
{
    tPrjClass cls = test::Class(name, { test::Slot(constructor) });
    cls.m_iDataSize = 32;
    cls.m_cBaseKind = 3;
    cls.m_iBaseIndex = base;
    cls.m_cImportedBase = 1;
    cls.m_uFlags = 1;
    cls.m_BaseSlots.assign(cBaseClass::BASE_COUNT, tPrjSlot{ -1, 0, 0 });
    cls.m_BaseSlots[cBaseClass::BASE_UPDATE] = test::Slot(update, 1);
    return cls;
}

// cSwimmer's native part is a plain cBaseClass and its word 3 a string;
// cAngler's native part is a holder, and it has the state "Hooked". Both
// wait 1000 ms in their Update.
std::string GameProject()
{
    const std::vector<std::string> functions = {
        "SYS_PUSH 0; SYS_NEWNAT_MEM 0; SYS_INITSTR_MEM 3; SYS_RETSUB",
        "SYS_PUSH 0; SYS_NEWNAT_MEM 1; SYS_RETSUB",
        "SYS_PUSH 1000; SYS_PUSH 0; NAT_CALL 9; SYS_RET 0",
    };
    std::vector<tInstruction> code = test::Prologue();
    std::vector<int32_t> at;
    for (const std::string& function : functions) {
        at.push_back(static_cast<int32_t>(code.size()));
        code = test::Join(code, test::Asm(function));
    }
    tPrjModule module = test::Module(code);
    tPrjClass angler = NativeBased("cAngler", 1, at[1], at[2]);
    tPrjState hooked;
    hooked.m_Name = "Hooked";
    hooked.m_Slots = angler.m_Slots;
    hooked.m_BaseSlots = angler.m_BaseSlots;
    angler.m_States = { hooked };
    module.m_Classes = { NativeBased("cSwimmer", 0, at[0], at[2]), angler };
    tPrjExport exports = test::RootExport();
    exports.m_Records.push_back(test::ExportRec("cScrHolder", PRJ_EXPORT_CLASS, kPrjExportDerivesFromBase));
    return test::Bytes(test::Project({ module }, exports));
}

} // namespace

void MakeScrGame()
{
    static const bool s_bMade = [] {
        cScrHolder::s_Record.Register(cBaseClass::GetBaseReplicator(), &cScrHolder::Create);
        InitScript();
        // The game releases the script system at its shutdown; here the process's end stands for it.
        atexit(DoneScript);
        const std::string project = GameProject();
        cMemFile file;
        file.Open(project.data(), static_cast<int64_t>(project.size()));
        if (!g_pVMachine->DumbLoadPrj(&file, kPrjGameFlags, "Scripts\\Lake.xsc")) {
            fprintf(stderr, "the game's project did not load\n");
            abort();
        }
        return true;
    }();
    (void)s_bMade;
}

void ImportScrClass(const char* name)
{
    MakeScrGame();
    const cClassReplicator* record = cClassManager::GetReplicator(cClassManager::FindReplicator(name));
    if (!record || !record->m_pExport) {
        fprintf(stderr, "no exported class %s\n", name);
        abort();
    }
    record->m_pExport->m_iImportTag |= 1;
}

namespace {

// Every object goes, also when a load ends in the error scheme's refusal.
struct cCleared
{
    cClassManager& manager;
    ~cCleared()
    {
        manager.RemoveAllObjects(0);
        manager.ReleaseDeferred();
        cBaseClass::s_ClearReferences();
    }
};

} // namespace

int SaveScrGame(cStream* stream, int variant)
{
    MakeScrGame();
    cClassManager& manager = *g_pClassManager;
    const cCleared cleared{ manager };
    manager.RemoveAllObjects(0);
    if (variant) {
        // Ids 0 to 4: a swimmer in its wait, a filled holder that refers to it,
        // an object that is not saved, an angler in its state "Hooked" holding
        // a reference to the holder, and an id left free.
        const int32_t swimmer = manager.CreateInstance("cSwimmer", 1);
        const int32_t holder = manager.CreateInstance("cScrHolder", 1);
        const int32_t unsaved = manager.CreateInstance(-1, 0, 0);
        const int32_t angler = manager.CreateInstance("cAngler", 1);
        const int32_t freed = manager.CreateInstance(-1, 0, 1);
        if (swimmer != 0 || holder != 1 || unsaved != 2 || angler != 3 || freed != 4) {
            fprintf(stderr, "the game's objects were not made: %d %d %d %d %d\n", swimmer, holder, unsaved, angler,
                    freed);
            abort();
        }
        manager.RemoveObject(freed);
        manager.UpdateOne(swimmer, 0.0f);
        cScrHolder* filled = static_cast<cScrHolder*>(manager.FindObject(holder));
        filled->m_wWord = 0x1234;
        filled->m_fFloat = -2.5f;
        filled->m_aQwords[1] = 0x0102030405060708ull;
        cDebugSystem::SafeFree(filled->m_pszName);
        filled->m_pszName = sstrdup(variant == 1 ? "largemouth" : "");
        filled->m_Link.Set(manager.FindObject(swimmer), swimmer);
        if (variant == 2)
            filled->WaitForTarget(swimmer);
        manager.SetState(angler, "Hooked");
        // A reference as a script's variable records it: three words ending at the slot.
        cState* state = manager.GetRecord(angler)->m_pState;
        state->m_pData->Word(7) = holder;
        state->AddManaged(0, 7, MANAGED_LINK);
    }
    return manager.Save(stream);
}

int LoadScrGame(cStream* stream)
{
    MakeScrGame();
    cClassManager& manager = *g_pClassManager;
    const cCleared cleared{ manager };
    const int loaded = manager.Load(stream);
    if (loaded) {
        for (int32_t id = 0; id < manager.GetObjectCount(); id++) {
            Keep(manager.GetCurrentStateName(id));
            Keep(manager.FindObject(id));
        }
        cByteStream again(1024);
        manager.Save(&again);
        // The game runs what it loaded next: suspended objects resume, waits run out.
        manager.UpdateAll(0.6f);
        manager.UpdateAll(0.6f);
    }
    return loaded;
}

int ScrArenaBlocks()
{
    return cScrArena::Get().GetBlockCount();
}

void CheckScrArena(int blocksBefore)
{
    const int now = ScrArenaBlocks();
    if (now != blocksBefore) {
        fprintf(stderr, "script arena leak: %d blocks before the load, %d after\n", blocksBefore, now);
        abort();
    }
}

int SaveScrObject(cStream* stream, int variant)
{
    cObjects objects;
    const std::unique_ptr<cScrHolder, tDestroy> holder(new cScrHolder);
    if (variant) {
        holder->m_aBytes[1] = 0xAB;
        holder->m_wWord = 0x1234;
        holder->m_aDwords[1] = 0xDEADBEEF;
        holder->m_fFloat = -2.5f;
        holder->m_nInt = -77;
        holder->m_aQwords[1] = 0x0102030405060708ull;
        holder->m_vVector[2] = 1.0f;
        holder->m_aMatrix44[15] = 1.0f;
        cDebugSystem::SafeFree(holder->m_pszName);
        holder->m_pszName = variant == 1 ? sstrdup("largemouth") : nullptr;
        holder->m_aSized[1][5] = 6;
        holder->m_Link.Set(objects.manager.FindObject(2), 2);
        holder->WaitForTarget(3);
        holder->Pause(1.5f);
    }
    return holder->Save(stream);
}

int LoadScrObject(cStream* stream)
{
    cObjects objects;
    const std::unique_ptr<cScrHolder, tDestroy> holder(new cScrHolder);
    const int loaded = holder->Load(stream);
    if (loaded)
        cBaseClass::s_ResolveReferences();
    return loaded;
}

int SaveScrState(cStream* stream, int variant)
{
    cObjects objects;
    const std::unique_ptr<cState, tDestroy> state(NewState());
    cScrArena& arena = cScrArena::Get();
    if (variant) {
        state->m_pData->SetTop(variant == 1 ? 20 : kDataWords - 1);
        for (int i = 5; i <= state->m_pData->GetTop(); i++)
            state->m_pData->Word(i) = i * 7;
        state->m_pCalls->Push(12);
        state->m_pCalls->Push(40);
        state->m_iSavedPC = 42;
        state->m_pSavedThis = (*state->m_pData)[2];
        state->m_pSavedFrame = (*state->m_pData)[6];
        const tScrAddr buffer = arena.AllocString("a buffer");
        state->m_pData->Word(7) = static_cast<int32_t>(buffer);
        state->AddManaged(buffer, 7, MANAGED_BUFFER);
        // An object reference: three words ending at the slot, the last the saved id.
        state->m_pData->Word(10) = 2;
        state->AddManaged(0, 10, MANAGED_LINK);
    }
    return state->Save(stream);
}

int LoadScrState(cStream* stream)
{
    cObjects objects;
    const std::unique_ptr<cState, tDestroy> state(NewState());
    const int loaded = state->Load(stream);
    if (loaded) {
        state->Restore(&objects.manager);
        cByteStream again(256);
        state->Save(&again);
    }
    return loaded;
}

void RunScrLoad(const uint8_t* data, size_t size, int (*load)(cStream*))
{
    const int blocks = ScrArenaBlocks();
    Load([&] {
        cByteStream stream;
        stream.SetBuf(const_cast<uint8_t*>(data), static_cast<int>(size), -1);
        load(&stream);
    });
    CheckScrArena(blocks);
}

} // namespace fuzz
