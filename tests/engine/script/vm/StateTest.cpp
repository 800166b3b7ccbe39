/*
 * Follows a script state through creation, saving, loading, relinking and destruction. The saved
 * form is six header words (data top, call top, record count, saved PC, and the positions of the
 * saved this and frame), then the data words, the call words and the managed records. A record is
 * kind, length and slot, followed by its text or by what a native object writes. Many tests build
 * these bytes by hand and feed them to Load. Strings and buffers live in the shared arena, so
 * states have to be destroyed for its block count to return to where it was.
 */
#include "engine/script/vm/State.h"

#include <gtest/gtest.h>
#include <string>

#include "engine/core/io/StreamIO.h"
#include "engine/script/classes/BaseClass.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/classes/ObjRecord.h"
#include "engine/script/vm/FncHandle.h"
#include "engine/script/vm/VMStack.h"
#include "support/script/ScrStream.h"

using test::Words;

namespace {

constexpr int32_t kIdle = cState::kIdlePC;

// A native object whose saved form is a single word. The static counter records destructor runs,
// which shows whether a state released the objects it was given; tests that read it reset it
// first.
class cCountedNative : public cBaseClass
{
public:
    ~cCountedNative() override { s_iDestroyed++; }
    int Save(cStream* stream) override { return StreamWriteI32(stream, m_iValue); }
    int Load(cStream* stream) override { return StreamReadI32(stream, m_iValue); }
    int32_t m_iValue = 0;
    static inline int s_iDestroyed = 0;
};

// By default the last valid data index is 127 and the last call index 63; the refusal cases below
// are built around these limits.
cState* NewState(int32_t dataWords = 128)
{
    return cState::GetState(nullptr, dataWords, 64, 4, 1);
}

std::string SaveOf(cState* state)
{
    test::cMemScrStream out;
    EXPECT_EQ(state->Save(&out), 1);
    return out.Bytes();
}

// Puts a new text block's address into the data word and registers the record with the address of
// that word, not of the text. The state thus reaches the text through the word, and a script that
// changes the word changes which block the record means. Buffer records differ: they carry the
// block's own address.
tScrAddr StringIn(cState* state, int32_t slot, const char* text)
{
    const tScrAddr s = cScrArena::Get().AllocString(text);
    state->m_pData->Word(slot) = static_cast<int32_t>(s);
    state->AddManaged((*state->m_pData)[slot], slot, MANAGED_STRING);
    return s;
}

} // namespace

TEST(State, NeverRunStateSavesTheIdleMarkers)
{
    cState* state = NewState();
    EXPECT_EQ(state->m_pThis, state->m_pData->GetAddr());
    EXPECT_EQ(state->m_pFrame, state->m_pData->GetAddr());
    EXPECT_EQ(state->m_pData->Word(127), cState::kFreshWord);
    // Tops of -1 mean empty stacks, so neither data nor call words follow the header, and the
    // unset saved pointers are written as -1.
    EXPECT_EQ(SaveOf(state), Words({ -1, -1, 0, kIdle, -1, -1 }));
    state->Destroy();

    // Without data words there is no data stack at all, yet the saved header is the same.
    cState* bare = cState::GetState(nullptr, 0, 0, 0, 1);
    EXPECT_EQ(bare->m_pData, nullptr);
    EXPECT_EQ(bare->m_pThis, 0u);
    EXPECT_EQ(SaveOf(bare), Words({ -1, -1, 0, kIdle, -1, -1 }));
    bare->Destroy();
}

TEST(State, SaveAndLoadRoundTrip)
{
    cState* state = NewState();
    // A top of 9 means ten words, 0 to 9. The loop fills them before the strings are added,
    // because StringIn overwrites words 4 and 5 with addresses.
    state->m_pData->SetTop(9);
    for (int i = 0; i < 10; i++)
        state->m_pData->Word(i) = 100 + i;
    state->m_pCalls->Push(7);
    state->m_pCalls->Push(8);
    state->m_iSavedPC = 42;
    state->m_pSavedThis = (*state->m_pData)[3];
    state->m_pSavedFrame = (*state->m_pData)[6];
    StringIn(state, 4, "perch");
    StringIn(state, 5, "");
    const tScrAddr buffer = cScrArena::Get().AllocString("net");
    state->AddManaged(buffer, 6, MANAGED_BUFFER);
    state->AddManaged(0, 9, MANAGED_LINK);
    const std::string bytes = SaveOf(state);
    // The saved this and frame are written as the word positions 3 and 6 instead of addresses,
    // which lets another state with its own stack take them over.
    EXPECT_EQ(bytes.substr(0, 24), Words({ 9, 1, 4, 42, 3, 6 }));
    // The empty string is a record of length 0 with nothing after it.
    EXPECT_NE(bytes.find(Words({ MANAGED_STRING, 0, 5 }) + Words({ MANAGED_BUFFER, 3, 6 }) + "net"), std::string::npos);

    cState* loaded = NewState();
    loaded->m_pData->Word(2) = 555;   // written by the re-created object: kept
    loaded->m_pData->Word(9) = 777;   // kept too, but a link names it
    test::cMemScrStream in(bytes);
    ASSERT_EQ(loaded->Load(&in), 1);
    EXPECT_EQ(in.BytesLeft(), 0);
    EXPECT_EQ(loaded->m_pData->GetTop(), 9);
    // Word 0 was untouched since creation and takes the saved 100. Word 2 already held 555 and
    // keeps it. Word 9 held 777 but takes the saved 109, because a link record names it.
    EXPECT_EQ(loaded->m_pData->Word(0), 100);
    EXPECT_EQ(loaded->m_pData->Word(2), 555);
    EXPECT_EQ(loaded->m_pData->Word(9), 109);
    EXPECT_EQ(loaded->m_pCalls->GetTop(), 1);
    EXPECT_EQ(loaded->m_pCalls->Peek(0), 8);
    EXPECT_EQ(loaded->m_iSavedPC, 42);
    EXPECT_EQ(loaded->m_pSavedThis, (*loaded->m_pData)[3]);
    EXPECT_EQ(loaded->m_pSavedFrame, (*loaded->m_pData)[6]);
    ASSERT_EQ(loaded->GetManaged().size(), 4u);
    cScrArena& arena = cScrArena::Get();
    EXPECT_STREQ(arena.CStr(tScrAddr(loaded->m_pData->Word(4))), "perch");
    EXPECT_STREQ(arena.CStr(tScrAddr(loaded->m_pData->Word(5))), "");
    EXPECT_TRUE(arena.IsBlock(tScrAddr(loaded->m_pData->Word(5))));
    // The string record must point at the loaded state's own word, not at the one in the state
    // that was saved.
    EXPECT_EQ(loaded->GetManaged()[1].m_uPtr, (*loaded->m_pData)[5]);
    EXPECT_STREQ(arena.CStr(loaded->GetManaged()[2].m_uPtr), "net");
    // Skips the header, ten data words and two call words, 72 bytes in all. The data words differ
    // between the two states, as word 2 was kept and the strings have new addresses, so only the
    // records can be compared byte for byte.
    const size_t records = 24 + 4 * 10 + 4 * 2;
    EXPECT_EQ(SaveOf(loaded).substr(records), bytes.substr(records));
    state->Destroy();
    loaded->Destroy();
}

TEST(State, NativeRecordsSaveThemselves)
{
    cCountedNative::s_iDestroyed = 0;
    cState* state = NewState();
    cCountedNative* native = new cCountedNative;
    native->m_iValue = 31;
    state->AddManaged(ScrAddr(native), 3, MANAGED_NATIVE);
    const std::string bytes = SaveOf(state);
    // The length field is 0 for a native object; the 31 behind the slot was written by the
    // object's own Save.
    EXPECT_EQ(bytes.substr(24), Words({ MANAGED_NATIVE, 0, 3, 31 }));

    cState* loaded = NewState();
    cCountedNative* again = new cCountedNative;
    // The object has to be registered before loading, since Load only fills an existing one; a
    // native record without a counterpart is refused in a later test.
    loaded->AddManaged(ScrAddr(again), 3, MANAGED_NATIVE);
    test::cMemScrStream in(bytes);
    ASSERT_EQ(loaded->Load(&in), 1);
    EXPECT_EQ(again->m_iValue, 31);
    state->Destroy();
    loaded->Destroy();
    // Both states delete the native object they were given, which makes two.
    EXPECT_EQ(cCountedNative::s_iDestroyed, 2);
}

TEST(State, AMismatchedRecordKindIsAnError)
{
    test::cScrLog log;
    cState* state = NewState();
    state->AddManaged(0, 5, MANAGED_LINK);
    const std::string bytes = SaveOf(state);
    cState* loaded = NewState();
    // The bytes hold a link for slot 5 while this state has a string there. Such a clash throws,
    // unlike malformed bytes, for which Load returns 0.
    StringIn(loaded, 5, "x");
    test::cMemScrStream in(bytes);
    EXPECT_THROW(loaded->Load(&in), cBackTraceException);
    EXPECT_EQ(log.Count("UNABLE to restore Garbage Collector on Loading !\n"), 1);
    state->Destroy();
    loaded->Destroy();
}

TEST(State, LoadRefusesWhatNoStateCanHold)
{
    test::cScrLog log;
    const int32_t S = MANAGED_STRING;
    // Where a stack top is too large, enough bytes follow to hold it, so the refusal must come
    // from the stack limit and not from short input: top 128 needs 129 words or 516 bytes, and
    // call top 64 needs 65 words or 260 bytes. A saved pointer may stand at 128, the end of the
    // stack, so 129 is the first position outside.
    const struct { const char* what; std::string bytes; } cases[] = {
        { "short header", Words({ -1, -1, 0, kIdle, -1 }) },
        { "data top past the stack", Words({ 128, -1, 0, kIdle, -1, -1 }) + std::string(516, '\0') },
        { "data top below -1", Words({ -2, -1, 0, kIdle, -1, -1 }) },
        { "call top past the stack", Words({ -1, 64, 0, kIdle, -1, -1 }) + std::string(260, '\0') },
        { "negative record count", Words({ -1, -1, -1, kIdle, -1, -1 }) },
        { "records beyond the bytes", Words({ -1, -1, 1000000, kIdle, -1, -1 }) + Words({ S, 0, 3 }) },
        { "words beyond the bytes", Words({ 10, -1, 0, kIdle, -1, -1 }) + Words({ 1, 2 }) },
        { "saved pointer outside", Words({ -1, -1, 0, kIdle, 129, -1 }) },
        { "slot outside", Words({ -1, -1, 1, kIdle, -1, -1 }) + Words({ S, 0, 128 }) },
        { "negative slot", Words({ -1, -1, 1, kIdle, -1, -1 }) + Words({ S, 0, -1 }) },
        { "string beyond the bytes", Words({ -1, -1, 1, kIdle, -1, -1 }) + Words({ S, 0x7FFFFFF0, 3 }) + "ab" },
        { "negative string length", Words({ -1, -1, 1, kIdle, -1, -1 }) + Words({ S, -5, 3 }) },
        { "unknown kind", Words({ -1, -1, 1, kIdle, -1, -1 }) + Words({ 9, 0, 3 }) },
        { "native object without a record", Words({ -1, -1, 1, kIdle, -1, -1 }) + Words({ MANAGED_NATIVE, 0, 3, 5 }) },
    };
    for (const auto& c : cases) {
        cState* state = NewState();
        // A reference is planted beforehand so that a count of 0 shows a refused load clears the
        // list too.
        cBaseClass::s_AddReference(nullptr, 1);   // left over from an earlier object
        test::cMemScrStream in(c.bytes);
        EXPECT_EQ(state->Load(&in), 0) << c.what;
        EXPECT_EQ(cBaseClass::s_GetReferenceCount(), 0) << c.what;
        // The tops must stay within the stacks even after a refusal, as the state is still
        // destroyed normally.
        EXPECT_LE(state->m_pData->GetTop(), 127) << c.what;
        EXPECT_LE(state->m_pCalls->GetTop(), 63) << c.what;
        state->Destroy();
    }
}

// Uses more data words than the other tests, 300 or 1200 bytes, and checks the last one: 299 * 3 =
// 897.
TEST(State, LargeStatesLoad)
{
    cState* state = NewState(300);
    state->m_pData->SetTop(299);
    for (int i = 0; i < 300; i++)
        state->m_pData->Word(i) = i * 3;
    const std::string bytes = SaveOf(state);
    cState* loaded = NewState(300);
    test::cMemScrStream in(bytes);
    ASSERT_EQ(loaded->Load(&in), 1);
    EXPECT_EQ(loaded->m_pData->Word(299), 897);
    state->Destroy();
    loaded->Destroy();
}

TEST(State, RestoreRelinksReferences)
{
    test::cScrLog log;
    cClassManager manager;
    for (int i = 0; i < 3; i++)
        manager.InsertObject(cObjRecord::GetObjRecord(0));
    cObjRecord* live = manager.GetRecord(1);
    // These two data words are what a restored link to object 1 has to show in the two slots below
    // its id.
    live->SetDataWord(0, 1001);
    live->SetDataWord(1, 2001);
    manager.RemoveObject(2);
    // Saved 4 is object 1 now, saved 5 object 2, which is gone; 6 is not mapped at all.
    manager.m_pIDMap = static_cast<int32_t*>(cDebugSystem::SafeMalloc(6 * sizeof(int32_t)));
    const int32_t map[6] = { -1, -1, -1, -1, 1, 2 };
    for (int i = 0; i < 6; i++)
        manager.m_pIDMap[i] = map[i];
    // Six entries cover the saved ids 0 to 5, so the saved id 6 used below falls outside the map.
    manager.m_nIDMapSize = 6;
    cState* state = NewState();
    state->m_pData->SetTop(20);
    // A link spans three words: two data words of its object, then the id at the slot itself.
    // Saved id 4 maps to 1, so slots 2, 3 and 4 become 1001, 2001 and 1. The ids 5 and 6 lead to
    // no live object, so all three words become 0.
    const struct { int32_t slot; int32_t savedId; int32_t w0, w1, w2; } cases[] = {
        { 4, 4, 1001, 2001, 1 },
        { 8, 5, 0, 0, 0 },
        { 12, 6, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        // Stale values go in first, so that a dead link is seen to clear its words and not merely
        // leave them.
        state->m_pData->Word(c.slot - 2) = 11;
        state->m_pData->Word(c.slot - 1) = 12;
        state->m_pData->Word(c.slot) = c.savedId;
        state->AddManaged(0, c.slot, MANAGED_LINK);
    }
    // Slot 1 lacks room for the two words below it, as 1 - 2 is negative. Restore must log this
    // and leave the word at 99.
    state->m_pData->Word(1) = 99;
    state->AddManaged(0, 1, MANAGED_LINK);
    state->Restore(&manager);
    for (const auto& c : cases) {
        EXPECT_EQ(state->m_pData->Word(c.slot - 2), c.w0) << c.slot;
        EXPECT_EQ(state->m_pData->Word(c.slot - 1), c.w1) << c.slot;
        EXPECT_EQ(state->m_pData->Word(c.slot), c.w2) << c.slot;
    }
    EXPECT_EQ(state->m_pData->Word(1), 99);
    EXPECT_EQ(log.Count("Null link found\n"), 2);
    EXPECT_EQ(log.Count("Wrong restore position !\n"), 1);
    state->Destroy();
}

TEST(State, DestructionReleasesWhatTheScriptCreated)
{
    cCountedNative::s_iDestroyed = 0;
    cScrArena& arena = cScrArena::Get();
    // Counted before the state exists, so whatever blocks its creation takes must be gone again as
    // well.
    const int32_t blocks = arena.GetBlockCount();
    cState* state = NewState();
    StringIn(state, 3, "trout");
    state->AddManaged(arena.AllocString("buffer"), 4, MANAGED_BUFFER);
    state->AddManaged(ScrAddr(new cCountedNative), 5, MANAGED_NATIVE);
    state->AddManaged(0, 6, MANAGED_LINK);
    state->Destroy();
    EXPECT_EQ(cCountedNative::s_iDestroyed, 1);
    EXPECT_EQ(arena.GetBlockCount(), blocks);
}

// A string word a script overwrote with the address of another block (its
// stack, an object) must not free that block.
TEST(State, ReleaseFreesOnlyStringBlocks)
{
    cScrArena& arena = cScrArena::Get();
    cState* state = NewState();
    const tScrAddr raw = arena.Alloc(16);
    cCountedNative* native = new cCountedNative;
    const tScrAddr object = ScrAddr(native);
    state->m_pData->Word(3) = static_cast<int32_t>(raw);
    state->AddManaged((*state->m_pData)[3], 3, MANAGED_STRING);
    // A buffer record carries the block address directly, so this points the release at a live
    // native object, whose block is not a string block.
    state->AddManaged(object, 4, MANAGED_BUFFER);
    state->Destroy();
    EXPECT_TRUE(arena.IsBlock(raw));
    EXPECT_TRUE(arena.IsBlock(object));
    // The state left both blocks alone, so the test has to release them itself.
    arena.Free(raw);
    delete native;
}

TEST(State, LocateSwitchToBackAndHandles)
{
    cState* state = NewState();
    state->m_pFrame = (*state->m_pData)[10];
    state->m_pThis = (*state->m_pData)[3];
    state->m_pSavedThis = (*state->m_pData)[0];
    state->m_pSavedFrame = 0;
    // Entries 0 and 1 take the frame and this, 4 and 5 the saved this and saved frame. Entries 2
    // and 3 are not Locate's to write, and the 55 and 66 show that they survive.
    int32_t record[6] = { 0, 0, 55, 66, 0, 0 };
    state->Locate(record);
    EXPECT_EQ(record[0], 10);
    EXPECT_EQ(record[1], 3);
    EXPECT_EQ(record[2], 55);
    EXPECT_EQ(record[3], 66);
    EXPECT_EQ(record[4], 0);
    // A null pointer becomes -1, since 0 already stands for the first data word; ReLocate turns
    // the -1 back into null.
    EXPECT_EQ(record[5], -1);
    cState* other = NewState();
    other->ReLocate(record);
    // Positions are resolved against the other state's own stack, so the record carries over
    // between states.
    EXPECT_EQ(other->m_pFrame, (*other->m_pData)[10]);
    EXPECT_EQ(other->m_pThis, (*other->m_pData)[3]);
    EXPECT_EQ(other->m_pSavedFrame, 0u);

    state->m_pCalls->Push(1);
    state->m_iPC = 12;
    state->m_iSavedPC = 13;
    state->SwitchToBack(5);
    EXPECT_EQ(state->m_pThis, state->m_pData->GetAddr());
    EXPECT_EQ(state->m_pSavedThis, state->m_pData->GetAddr());
    EXPECT_EQ(state->m_pSavedFrame, state->m_pData->GetAddr());
    // The frame is the one pointer not reset: it stays at word 10, above the new top of 5, while
    // this and both saved pointers return to the stack's start.
    EXPECT_EQ(state->m_pFrame, (*state->m_pData)[10]);
    EXPECT_EQ(state->m_pData->GetTop(), 5);
    EXPECT_EQ(state->m_pCalls->GetTop(), -1);
    EXPECT_EQ(state->m_iPC, kIdle);
    EXPECT_EQ(state->m_iSavedPC, kIdle);
    state->Destroy();
    other->Destroy();

    cFncHandle* handle = cFncHandle::Create();
    EXPECT_EQ(handle->m_iClass, -1);
    EXPECT_EQ(handle->m_pEntry, 0);
    handle->Destroy();
}

// Pointers outside the data stack are set aside while the state lives: an
// unaligned one too, and taking one back drops those set aside after it. A
// load forgets them, so a word saved for one names nothing afterwards.
TEST(State, PointersSetAsideLastOnlyTillTheLoad)
{
    cState* state = NewState(16);
    cState* other = NewState(16);
    const tScrAddr elsewhere = (*other->m_pData)[5];
    // One byte past word 2 lies inside the stack but between two words, so no word position can
    // express it.
    const tScrAddr unaligned = (*state->m_pData)[2] + 1;
    EXPECT_EQ(state->PositionOf((*state->m_pData)[16]), 16);   // the stack's end
    int32_t words[3];
    // The same outside pointer is set aside twice and gets two separate positions, the first and
    // the third. Pushing them on the call stack makes them part of the saved bytes.
    for (int32_t i = 0; i < 3; i++) {
        words[i] = state->PositionOf(i == 1 ? unaligned : elsewhere);
        state->m_pCalls->Push(words[i]);
    }
    EXPECT_EQ(words[0], cState::kAsideFirst);
    EXPECT_EQ(words[2], cState::kAsideFirst + 2);
    tScrAddr pointer = 0;
    ASSERT_TRUE(state->PointerAt(words[1], pointer));
    EXPECT_EQ(pointer, unaligned);
    // Taking back the second pointer dropped the third, so this lookup fails and marks the state
    // as having lost its place.
    EXPECT_FALSE(state->PointerAt(words[2], pointer));
    EXPECT_TRUE(state->m_bLostPlace);

    const std::string bytes = SaveOf(state);
    test::cMemScrStream in(bytes);
    ASSERT_EQ(state->Load(&in), 1);
    EXPECT_FALSE(state->m_bLostPlace);
    // The saved word itself comes back unchanged; only the pointer it stood for is gone.
    EXPECT_EQ(state->m_pCalls->Peek(0), words[2]);
    // The first pointer had not been taken back or dropped before, so its failure here comes from
    // the load.
    EXPECT_FALSE(state->PointerAt(words[0], pointer));
    state->Destroy();
    other->Destroy();
}

namespace {

// A state as the class manager re-creates it before loading: a native object at
// slot 3 and a string at slot 4 that the object's creation made.
cState* ReCreatedState()
{
    cState* state = NewState();
    state->AddManaged(ScrAddr(new cCountedNative), 3, MANAGED_NATIVE);
    // Added after the native object; most of the cases below list their first two records in this
    // same order.
    StringIn(state, 4, "made at creation");
    return state;
}

} // namespace

// Whatever a load puts into the arena, or takes the place of there, goes with the
// state; records that would write over another record's string are refused.
TEST(State, LoadsLeaveNothingBehindInTheArena)
{
    const int32_t S = MANAGED_STRING, B = MANAGED_BUFFER, N = MANAGED_NATIVE, L = MANAGED_LINK;
    // Twenty-one data words and two call words, then the records.
    const std::string words = std::string(84, '\x07') + Words({ 12, 40 });
    // A native record at its original slot 3, with 77 as the word the object's own Load reads.
    const std::string native = Words({ N, 0, 3, 77 });
    const std::string kept = native + Words({ S, 3, 4 }) + "new";   // the re-created records, in place
    const char* const shared = "Saved script state refused: record slot shared with another record";
    // A link also claims the two words below its slot: a link at 7 covers 5 to 7 and meets the
    // string at 5, and one at 9 covers 7 to 9 and meets the string at 8, whichever record comes
    // first. Two strings naming one word are accepted, and the first text must still be released.
    // The data top is 20, so a string at 21 is just above it.
    const struct { const char* what; int32_t count; std::string records; int loaded; const char* message; } cases[] = {
        { "the re-created string replaced", 2, native + Words({ S, 3, 4 }) + "new", 1, nullptr },
        { "the re-created string moved", 2, native + Words({ S, 3, 0 }) + "new", 1, nullptr },
        { "two strings of one word", 3, native + Words({ S, 1, 6 }) + "a" + Words({ S, 1, 6 }) + "b", 1, nullptr },
        { "a link over a string's word", 3, native + Words({ S, 3, 0 }) + "new" + Words({ L, 0, 0 }), 0, shared },
        { "a link whose words reach a string", 3, native + Words({ S, 3, 5 }) + "new" + Words({ L, 0, 7 }), 0, shared },
        { "a string among a link's words", 4, kept + Words({ L, 0, 9 }) + Words({ S, 3, 8 }) + "new", 0, shared },
        { "a buffer in a string's word", 3, native + Words({ S, 3, 5 }) + "new" + Words({ B, 1, 5 }) + "b", 0, shared },
        { "a string in a buffer's word", 4, kept + Words({ B, 1, 5 }) + "b" + Words({ S, 3, 5 }) + "new", 0, shared },
        // A scope's end would destroy a native object moved above the object's data.
        { "the re-created native object moved", 2, Words({ N, 0, 9, 77 }) + Words({ S, 3, 4 }) + "new", 0,
          "Saved script state refused: native object record moved" },
        // The next push would write over a string above the top.
        { "a string above the top", 2, native + Words({ S, 3, 21 }) + "new", 0,
          "Saved script state refused: string record above the data-stack top" },
    };
    cScrArena& arena = cScrArena::Get();
    for (const auto& c : cases) {
        test::cScrLog log;
        // The baseline is taken before the state is created. Accepted and refused loads must both
        // return to it, including refusals that come after earlier records have already been read.
        const int32_t blocks = arena.GetBlockCount();
        cState* state = ReCreatedState();
        test::cMemScrStream in(Words({ 20, 1, c.count, 42, 2, 0 }) + words + c.records);
        EXPECT_EQ(state->Load(&in), c.loaded) << c.what;
        if (c.message) {
            EXPECT_TRUE(log.Has(c.message)) << c.what;
        }
        state->Destroy();
        EXPECT_EQ(arena.GetBlockCount(), blocks) << c.what;
    }
}
