/*
 * Checks the native base class of script objects: its waits, its saved form, its text fields, its
 * class chain and its place in the script arena. Tests that need ids or a record's state put their
 * objects into a small holder around a class manager; the others use a bare object. Saving and
 * loading run against in-memory streams, so the expected bytes are spelled out word by word.
 * References met while loading go to a list shared by the whole class, which is why the loading
 * tests clear it before they start.
 */
#include "engine/script/classes/BaseClass.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <vector>

#include "engine/script/classes/ClassManager.h"
#include "engine/script/classes/ClassReplicator.h"
#include "engine/script/classes/NativeCell.h"
#include "engine/script/classes/ObjRecord.h"
#include "engine/script/classes/ScrFields.h"
#include "engine/script/vm/ScrArena.h"
#include "engine/script/vm/State.h"
#include "support/script/ScrStream.h"

namespace {

// A class manager holding native objects, as the base class sees it; each
// object is owned by its record.
class cObjects
{
public:
    // Wraps the object in a record and hands the record to the manager. The id is read from the
    // record only after InsertObject, then copied into the object so that both carry the same one.
    int32_t Insert(cBaseClass* object)
    {
        cObjRecord* record = cObjRecord::GetObjRecord(0);
        record->SetObject(object);
        m_Manager.InsertObject(record);
        object->m_iObjectId = record->m_nID;
        return record->m_nID;
    }
    cClassManager m_Manager;
};

// Ancestry here is a chain of records, cBass to cFish to the base class record. There is no C++
// class behind cFish, so a test that finds it can only have walked the records.
cClassReplicator s_fish = { "cFish", 0, "cFish", 0, 1, cBaseClass::GetBaseReplicator(), nullptr, nullptr };
cClassReplicator s_bass = { "cBass", 0, "cBass", 1, 1, &s_fish, nullptr, nullptr };

class cBass : public cBaseClass
{
public:
    // This override is where a lookup on a cBass enters the chain; without it the object would
    // answer with the base class record.
    cClassReplicator* GetReplicator() override { return &s_bass; }
};

} // namespace

TEST(BaseClass, TimedWaits)
{
    cBaseClass object;
    // PauseFix takes thousandths, and 1500 becomes the float just above 1.5. That is why 1.5 of
    // life time does not yet end the wait, while 0.001 more does.
    object.PauseFix(1500);
    EXPECT_EQ(object.m_fWaitTime, std::nextafter(1.5f, 2.0f));   // 1.5000001
    EXPECT_EQ(object.m_cLatentKind, cBaseClass::LATENT_TIMED);
    object.AddLifeTime(1.5f);
    EXPECT_EQ(object.LatentCare(), 0);
    EXPECT_EQ(object.m_bLatent, 1);
    object.AddLifeTime(0.001f);
    EXPECT_EQ(object.LatentCare(), 1);
    EXPECT_EQ(object.m_bLatent, 0);
    EXPECT_EQ(object.m_cLatentKind, cBaseClass::LATENT_TIMED);   // the kind keeps its last value

    // A wait of zero is over at the first check, with no life time added.
    object.Pause(0.0f);
    EXPECT_EQ(object.LatentCare(), 1);

    // A negative wait never runs out by time: 1000 units later it still holds. NaN behaves the
    // same, so neither value may be used for a wait that should end by itself.
    object.Pause(-1.0f);
    object.AddLifeTime(1000.0f);
    EXPECT_EQ(object.LatentCare(), 0);
    object.Pause(std::nanf(""));
    EXPECT_EQ(object.LatentCare(), 0);
}

TEST(BaseClass, LatentKillResetsTheRecordOnlyWhileAWaitIsPending)
{
    cObjects objects;
    cBaseClass* object = new cBaseClass;
    // The script position lives in the record's state, not in the object, so the object has to be
    // inserted before LatentKill can have anything to reset.
    cState* state = objects.m_Manager.GetRecord(objects.Insert(object))->m_pState;
    // 17 is just a position other than kIdlePC. With no wait pending LatentKill must leave it
    // alone; after Pause(-1.0f) the same call clears the flag and puts the position back to idle.
    state->m_iPC = 17;
    object->LatentKill();
    EXPECT_EQ(state->m_iPC, 17);
    object->Pause(-1.0f);
    object->LatentKill();
    EXPECT_EQ(object->m_bLatent, 0);
    EXPECT_EQ(state->m_iPC, cState::kIdlePC);
}

TEST(BaseClass, WaitsForAnotherObject)
{
    cObjects objects;
    cBaseClass* waiter = new cBaseClass;
    cBaseClass* busy = new cBaseClass;
    cBaseClass* idle = new cBaseClass;
    objects.Insert(waiter);
    const int32_t busyId = objects.Insert(busy);
    const int32_t idleId = objects.Insert(idle);

    busy->Pause(5.0f);
    waiter->WaitForTarget(busyId);
    EXPECT_EQ(waiter->m_cLatentKind, cBaseClass::LATENT_TARGET);
    EXPECT_EQ(waiter->LatentCare(), 0);
    // Adding life time is not enough to release the waiter: busy's own LatentCare has to run and
    // end its wait first.
    busy->AddLifeTime(5.0f);
    busy->LatentCare();
    EXPECT_EQ(waiter->LatentCare(), 1);

    waiter->WaitForTarget(idleId);
    EXPECT_EQ(waiter->LatentCare(), 1);   // a target with no wait pending

    busy->Pause(5.0f);
    waiter->WaitForTarget(busyId);
    waiter->WaitForTarget(99);            // no such object: the previous target stays
    EXPECT_EQ(waiter->LatentCare(), 0);
    objects.m_Manager.RemoveObject(busyId);   // the target is removed: the wait is over
    EXPECT_EQ(waiter->LatentCare(), 1);

    cBaseClass fresh;
    fresh.WaitForTarget(99);             // no target at all ends at the first check
    EXPECT_EQ(fresh.LatentCare(), 1);
}

TEST(BaseClass, SavedBlockIsTwentyFiveBytes)
{
    cBaseClass object;
    object.m_lifeTime = 2.0f;
    object.Pause(0.5f);
    object.m_iModuleId = 3;
    test::cMemScrStream out;
    ASSERT_EQ(object.Save(&out), 1);
    // 0x40000000 is 2.0f and 0x3F000000 is 0.5f: the life time, the wait, and the life time at
    // which the wait began. The pending flag and the module id follow, then one byte for the kind
    // of wait and the target id, where -1 means no target. Five words, a byte and a word make 25.
    std::string expected = test::Words({ 0x40000000, 0x3F000000, 0x40000000, 1, 3 });
    expected += '\x01';
    expected += test::Words({ -1 });
    EXPECT_EQ(out.Bytes(), expected);

    cObjects objects;
    objects.Insert(new cBaseClass);
    const int32_t target = objects.Insert(new cBaseClass);
    object.WaitForTarget(target);
    test::cMemScrStream withTarget;
    ASSERT_EQ(object.Save(&withTarget), 1);
    ASSERT_EQ(withTarget.Bytes().size(), 25u);
    // The target id starts at byte 21, after five words and the kind byte, and is the last thing
    // in the block.
    EXPECT_EQ(withTarget.Bytes().substr(21), test::Words({ target }));
}

TEST(BaseClass, LoadDefersTheTargetUntilEveryObjectIsLoaded)
{
    cObjects objects;
    // Takes the first id, so the target gets a later one and a zero left by mistake cannot pass
    // for it.
    objects.Insert(new cBaseClass);
    cBaseClass* target = new cBaseClass;
    const int32_t targetId = objects.Insert(target);
    // Saved id 7 is targetId now; the manager frees its map.
    int32_t* idMap = static_cast<int32_t*>(cDebugSystem::SafeMalloc(8 * sizeof(int32_t)));
    // The map is indexed by saved id and yields the present one; -1 marks saved ids that have no
    // object now.
    for (int i = 0; i < 8; i++)
        idMap[i] = i == 7 ? targetId : -1;
    objects.m_Manager.m_pIDMap = idMap;
    objects.m_Manager.m_nIDMapSize = 8;

    // A pending wait of the target kind, 2, on saved id 7.
    std::string block = test::Words({ 0, 0, 0, 1, 0 });
    block += '\x02';
    block += test::Words({ 7 });
    test::cMemScrStream in(block);
    cBaseClass object;
    // The list is static and could still hold references from an earlier load, which would spoil
    // the count of 1 below.
    cBaseClass::s_ClearReferences();
    ASSERT_EQ(object.Load(&in), 1);
    EXPECT_EQ(object.m_pWaitTarget.Get(), nullptr);
    EXPECT_EQ(cBaseClass::s_GetReferenceCount(), 1);
    // Only now is saved id 7 taken through the map to the target. The step belongs after the last
    // Load, since an object may wait for one that comes later in the stream.
    cBaseClass::s_ResolveReferences();
    EXPECT_EQ(object.m_pWaitTarget.Get(), target);
    EXPECT_EQ(cBaseClass::s_GetReferenceCount(), 0);
    // The target has no wait pending, so the restored wait ends at its first check.
    EXPECT_EQ(object.LatentCare(), 1);
}

TEST(BaseClass, ShortReadsAndWritesAreReported)
{
    test::cScrLog log;
    cBaseClass object;
    // The limits cut the 25-byte block at its first word, after three words, just before the kind
    // byte and one byte short of the end.
    for (size_t limit : { 0u, 12u, 20u, 24u }) {
        test::cMemScrStream out({}, limit);
        EXPECT_EQ(object.Save(&out), 0) << limit;
    }
    // Read whole, this block leaves one reference deferred. Cut to 23 bytes it breaks off inside
    // the target id.
    std::string block = test::Words({ 0, 0, 0, 1, 0 });
    block += '\x02';
    block += test::Words({ 7 });
    cBaseClass::s_ClearReferences();
    test::cMemScrStream first(block);
    ASSERT_EQ(object.Load(&first), 1);
    // A failed load drops every deferred reference, so none is written later.
    test::cMemScrStream shortBlock(block.substr(0, 23));
    EXPECT_EQ(object.Load(&shortBlock), 0);
    EXPECT_EQ(cBaseClass::s_GetReferenceCount(), 0);
}

TEST(BaseClass, Strings)
{
    test::cScrLog log;
    // The length word counts the terminator: "ab" is saved as 3 and an empty text as 1. Length 0
    // is kept for null, so null and empty stay distinct after a round trip.
    const struct { const char* text; std::string bytes; } cases[] = {
        { "", test::Words({ 1 }) + std::string(1, '\0') },
        { "ab", test::Words({ 3 }) + std::string("ab\0", 3) },
        { nullptr, test::Words({ 0 }) },
    };
    for (const auto& c : cases) {
        test::cMemScrStream out;
        ASSERT_EQ(SaveString(&out, c.text), 1);
        EXPECT_EQ(out.Bytes(), c.bytes);
        test::cMemScrStream in(out.Bytes());
        char* back = LoadStringA(&in);
        if (c.text) {
            ASSERT_NE(back, nullptr);
            EXPECT_STREQ(back, c.text);
            // The loaded text belongs to the caller, who gives it back through SafeFree.
            cDebugSystem::SafeFree(back);
        } else {
            EXPECT_EQ(back, nullptr);
        }
    }
    const std::string refused[] = {
        test::Words({ 10 }) + "abc",   // longer than what is left
        std::string("\x01\x00", 2),    // the length itself is cut
    };
    for (const std::string& bytes : refused) {
        test::cMemScrStream in(bytes);
        // A non-null start value proves that the call itself sets the pointer to null, even when
        // it refuses the text.
        char* text = reinterpret_cast<char*>(1);
        EXPECT_EQ(LoadStringChecked(&in, &text), 0);
        EXPECT_EQ(text, nullptr);
    }
    // A negative length is no text, as the length 0 is.
    test::cMemScrStream negative(test::Words({ -4 }));
    char* none = reinterpret_cast<char*>(1);
    EXPECT_EQ(LoadStringChecked(&negative, &none), 1);
    EXPECT_EQ(none, nullptr);
    // The terminator is the stream's last byte, whatever the stream holds there.
    test::cMemScrStream unterminated(test::Words({ 3 }) + "abc");
    char* text = LoadStringA(&unterminated);
    EXPECT_STREQ(text, "ab");
    cDebugSystem::SafeFree(text);
}

// A loaded text replaces the one the object was created with, which is freed.
TEST(BaseClass, LoadedStringsReplaceTheTextTheObjectHeld)
{
    static const tScrFieldDesc field[] = { { SFK_STRING, 0, 1, 0 } };
    const struct { const char* what; std::string bytes; const char* text; int loaded; } cases[] = {
        { "no text", test::Words({ 0 }), nullptr, 1 },
        { "negative length", test::Words({ -1 }), nullptr, 1 },
        { "a text", test::Words({ 4 }) + std::string("new", 4), "new", 1 },
        { "cut text", test::Words({ 9 }) + "new", "made", 0 },
    };
    for (const auto& c : cases) {
        struct { char* text; } object = { sstrdup("made") };
        test::cMemScrStream in(c.bytes);
        // Counting is on only around LoadFields, so the allocations of the test itself stay out of
        // the difference.
        cDebugSystem::m_bCounting = true;
        const int32_t frees = cDebugSystem::m_nFreeCalls;
        EXPECT_EQ(LoadFields(&in, "object", &object, field, 1), c.loaded) << c.what;
        // The expected result doubles as the expected number of frees: a successful load frees
        // "made" once, even if the new value is null. The cut text claims 9 bytes with 3 left, so
        // nothing is freed and the field keeps "made".
        EXPECT_EQ(cDebugSystem::m_nFreeCalls - frees, c.loaded) << c.what;
        cDebugSystem::m_bCounting = false;
        if (c.text)
            EXPECT_STREQ(object.text, c.text) << c.what;
        else
            EXPECT_EQ(object.text, nullptr) << c.what;
        if (object.text)
            cDebugSystem::SafeFree(object.text);
    }
}

TEST(BaseClass, ClassChainAndArenaPlacement)
{
    cBaseClass plain;
    EXPECT_EQ(plain.IsBasedOn("cBaseClass"), 1);
    // Class names are compared with case, and a null name matches nothing.
    EXPECT_EQ(plain.IsBasedOn("cbaseclass"), 0);
    EXPECT_EQ(plain.IsBasedOn(nullptr), 0);
    const cClassReplicator* root = plain.GetReplicator();
    EXPECT_STREQ(root->m_szScriptName, "base_class");
    // The root record stands outside the numbered classes and has no way to create an object, so
    // CreateObject gives null.
    EXPECT_EQ(root->m_nIndex, -1);
    EXPECT_EQ(root->CreateObject(), nullptr);

    cBaseClass* bass = new cBass;
    EXPECT_EQ(bass->IsBasedOn("cFish"), 1);
    EXPECT_EQ(bass->IsBasedOn("cBaseClass"), 1);
    EXPECT_EQ(bass->IsBasedOn("cTrout"), 0);

    // Objects live in the arena, where the id word is where references look for it.
    const tScrAddr addr = ScrAddr(bass);
    EXPECT_NE(addr, 0u);
    bass->m_iObjectId = 42;
    // kScrObjIdWord counts words, hence the factor 4 to get a byte address.
    EXPECT_EQ(cScrArena::Get().Load32(addr + 4 * kScrObjIdWord), 42u);
    const int32_t blocks = cScrArena::Get().GetBlockCount();
    // DestroyClass gives the object's arena block back, so the count drops by exactly one and bass
    // must not be used afterwards.
    bass->DestroyClass();
    EXPECT_EQ(cScrArena::Get().GetBlockCount(), blocks - 1);
}

TEST(BaseClass, NativeCellReadsLikeTheObjectItself)
{
    cBaseClass* object = new cBaseClass;
    object->m_iObjectId = 9;
    const tScrAddr cell = cNativeCell::Create(object, 9);
    cScrArena& arena = cScrArena::Get();
    // Word 0 leads to the object; the id sits in the same word as in the object.
    EXPECT_EQ(arena.Load32(cell), ScrAddr(object));
    EXPECT_EQ(arena.Load32(cell + 4 * kScrObjIdWord), arena.Load32(ScrAddr(object) + 4 * kScrObjIdWord));
    EXPECT_EQ(cNativeCell::GetObject(cell), object);
    // Clearing the object leaves the id in place, so a cell can still tell which object it stood
    // for.
    cNativeCell::SetObject(cell, nullptr);
    EXPECT_EQ(cNativeCell::GetObject(cell), nullptr);
    EXPECT_EQ(cNativeCell::GetId(cell), 9);
    cNativeCell::Destroy(cell);
    // The cell was emptied before it was destroyed, so the object has to be released on its own.
    object->DestroyClass();
}
