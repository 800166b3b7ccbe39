/*
 * Takes one small project that loads, damages its bytes or its structures, and checks that loading
 * each result throws and logs the cause. Two tests walk the same table of damages: one compares
 * messages, the other compares object, memory and arena counts to show that a refused load leaves
 * nothing allocated. Byte offsets, instruction numbers and limits in the table are counted from
 * that one good project, so changing it means recounting them.
 */
#include "support/script/VMachineFixture.h"

#include <functional>

#include "engine/core/io/LittleEndian.h"

namespace {

using VMachineDamage = test::cVMachineTest;

// A single module with one class, one global function, one string and one link, so index 0 is
// valid in those tables and 1 is already outside.
tPrjProject GoodProject()
{
    // The prologue takes instructions 0 to 3, so this code runs from SYS_JMP at 4 to SYS_RET at 8.
    // The program has 9 instructions, and 9 is the first address outside it.
    tPrjModule module = test::Module(test::Join(test::Prologue(), test::Asm("SYS_JMP 4; SYS_PUSHSTR 0; SYS_PUSHCLS 0; "
                                                                            "SYS_CALL 0; SYS_RET 0")));
    tPrjClass cls = test::Class("cA", { test::Slot(4, 1) });
    cls.m_Fncs = { test::Fnc("Swim", 0) };
    cls.m_States = { tPrjState{ 0, 0, 0, "S", { test::Inherited(0) }, { test::Slot(5) }, {} } };
    module.m_Classes = { cls };
    module.m_Globals = { test::Fnc("Main", 4) };
    module.m_Strings = { "bait" };
    module.m_Links = { { -1, 0, "cA" } };
    return test::Project({ module });
}

// Where a chunk of the given type starts in well-formed bytes.
size_t ChunkAt(const std::string& bytes, int type)
{
    // A chunk begins with an 8-byte header, with the type in byte 2 and the size in the word at
    // byte 4. The size counts the header too, so adding it leads to the next chunk; a size of 0
    // would never advance.
    for (size_t at = 0; at + 8 <= bytes.size(); at += GetLe32(reinterpret_cast<const unsigned char*>(&bytes[at + 4]))) {
        if (bytes[at + 2] == type)
            return at;
    }
    return std::string::npos;
}

// The good project with one word of a chunk replaced.
std::string Patched(int type, size_t offset, int32_t value)
{
    std::string bytes = test::Bytes(GoodProject());
    // The offset counts from the chunk's header: 4 is its size and 8 the first word after the
    // header, where the record count stands. The type must be one the good project contains.
    const size_t at = ChunkAt(bytes, type) + offset;
    // Writes the word lowest byte first: 0x7FFFFFFF becomes FF FF FF 7F. Nothing else is adjusted,
    // so a patched count disagrees with the bytes behind it.
    for (int i = 0; i < 4; i++)
        bytes[at + i] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
    return bytes;
}

// Damages the structures before they are written out, for faults such as an operand outside its
// table. Each call starts from a fresh project, so changes never add up.
std::string Changed(const std::function<void(tPrjProject&)>& change)
{
    tPrjProject project = GoodProject();
    change(project);
    return test::Bytes(project);
}

tPrjModule& M(tPrjProject& project)
{
    return project.m_Modules[0];
}

// The message is only a part of the log text that the refusal must contain; the label names the
// case when a check fails.
struct tDamage
{
    const char* what;
    std::string bytes;
    const char* message;
};

std::vector<tDamage> Damages()
{
    const std::string good = test::Bytes(GoodProject());
    // The first cut below keeps 30 bytes of the class chunk, which starts at byte 128. Its header
    // takes 8 of them, which leaves the 22 bytes the message counts.
    const size_t classes = ChunkAt(good, PRJ_CHUNK_CLASS);
    // Besides counts, the patches hit the first name length: at 12 in the class and string chunks,
    // at 20 in the link chunk after the link's two integers, and at 24 in the global function
    // chunk, whose parameter count is at 20. Code changes replace an operand of instructions 4 to
    // 8 or append an instruction, which becomes number 9.
    return {
        { "truncated in a class", good.substr(0, classes + 30), "chunk 4 at byte 128 has size 151, 22 bytes follow" },
        { "truncated in the code", good.substr(0, good.size() - 3), "has size" },
        { "class count", Patched(PRJ_CHUNK_CLASS, 8, 0x7FFFFFFF), "classes: 2147483647 records cannot fit" },
        { "negative class count", Patched(PRJ_CHUNK_CLASS, 8, -1), "classes: negative count -1" },
        { "function count", Patched(PRJ_CHUNK_GLFNC, 8, 50000000), "global functions: 50000000 records" },
        { "code count", Patched(PRJ_CHUNK_CODE, 8, 0x10000000), "instructions: 268435456 records" },
        { "string count", Patched(PRJ_CHUNK_STRING, 8, 1000000), "string table: 1000000 records" },
        { "link count", Patched(PRJ_CHUNK_LINK, 8, 1000000), "links: 1000000 records" },
        { "export count", Patched(PRJ_CHUNK_EXPORT, 8, 1000000), "export records: 1000000 records" },
        { "parameter count", Patched(PRJ_CHUNK_GLFNC, 16 + 4, 1000000), "1000000 parameter types cannot fit" },
        { "class name of a million", Patched(PRJ_CHUNK_CLASS, 12, 1000000), "name length 1000000" },
        { "negative class name", Patched(PRJ_CHUNK_CLASS, 12, -1), "name length -1" },
        { "function name of a million", Patched(PRJ_CHUNK_GLFNC, 16 + 8, 1000000), "name length 1000000" },
        { "link name of a million", Patched(PRJ_CHUNK_LINK, 20, 1000000), "name length 1000000" },
        { "negative string length", Patched(PRJ_CHUNK_STRING, 12, -7), "name length -7" },
        { "chunk below its header", Patched(PRJ_CHUNK_ID, 4, 4), "has size 4" },
        { "skipped chunk past the end", Patched(PRJ_CHUNK_INFO, 4, 100000), "has size 100000" },
        { "overfull export kind", Changed([](tPrjProject& p) { p.m_Export.m_iStaticVars = 1; }),
          "more records of kind 1 than the export chunk announces: cBaseClass" },
        { "more kinds than records", Changed([](tPrjProject& p) { p.m_Export.m_iStaticFncs = 2; }),
          "2 static functions and 0 static variables in 1 records" },
        { "jump past the code", Changed([](tPrjProject& p) { M(p).m_Code[4].SetOperand(500); }),
          "instruction 4 (SYS_JMP) has operand 500" },
        { "jump before the code", Changed([](tPrjProject& p) { M(p).m_Code[4].SetOperand(-5); }),
          "instruction 4 (SYS_JMP) has operand -5" },
        { "string past the table", Changed([](tPrjProject& p) { M(p).m_Code[5].SetOperand(1); }),
          "instruction 5 (SYS_PUSHSTR) has operand 1" },
        { "class past the table", Changed([](tPrjProject& p) { M(p).m_Code[6].SetOperand(1); }),
          "instruction 6 (SYS_PUSHCLS) has operand 1" },
        { "slot past every table", Changed([](tPrjProject& p) { M(p).m_Code[7].SetOperand(1); }),
          "instruction 7 (SYS_CALL) has operand 1" },
        { "negative count", Changed([](tPrjProject& p) { M(p).m_Code[8].SetOperand(-1); }),
          "instruction 8 (SYS_RET) has operand -1" },
        { "frame size", Changed([](tPrjProject& p) { M(p).m_Code.push_back(test::Instr(GROUP_SYS, SYS_FRAME, -4)); }),
          "(SYS_FRAME) has operand -4" },
        { "static function without exports", Changed([](tPrjProject& p) { M(p).m_Code.push_back(test::Instr(GROUP_SYS, SYS_SCALL, 0)); }),
          "(SYS_SCALL) has operand 0, which must lie below 0" },
        { "static variable without exports", Changed([](tPrjProject& p) { M(p).m_Code.push_back(test::Instr(GROUP_SLT, SLT_LD_GLB_F, 0)); }),
          "(SLT_LD_GLB_F) has operand 0" },
        { "native class past the map", Changed([](tPrjProject& p) { M(p).m_Code.push_back(test::Instr(GROUP_SYS, SYS_NEWNAT_LOC, 1)); }),
          "(SYS_NEWNAT_LOC) has operand 1, which must lie below 1" },
        { "native function without exports", Changed([](tPrjProject& p) { M(p).m_Code.push_back(test::Instr(GROUP_NAT, NAT_CALL, 0)); }),
          "(NAT_CALL) has operand 0" },
        { "class slot past the code", Changed([](tPrjProject& p) { M(p).m_Classes[0].m_Slots[0].m_iCode = 900; }),
          "cA slot 0 has address 900" },
        { "negative frame in a slot", Changed([](tPrjProject& p) { M(p).m_Classes[0].m_Slots[0].m_iFrame = -2; }),
          "frame size -2" },
        { "state slot past the code", Changed([](tPrjProject& p) { M(p).m_Classes[0].m_States[0].m_Slots[0].m_iCode = 9; }),
          "cA::S slot 0 has address 9" },
        { "native base past the map", Changed([](tPrjProject& p) { M(p).m_Classes[0].m_iBaseIndex = 1; }),
          "class cA has native base 1" },
        { "negative data size", Changed([](tPrjProject& p) { M(p).m_Classes[0].m_iDataSize = -12; }),
          "class cA has data size -12" },
        { "global past the code", Changed([](tPrjProject& p) { M(p).m_Globals[0].m_iSlot = 9; }),
          "global function Main starts at 9" },
    };
}

struct tCounts
{
    int32_t m_iObjects;
    int32_t m_iMallocMem;
    int32_t m_iArenaBlocks;
    uint32_t m_uArenaBytes;

    static tCounts Now()
    {
        // New calls less delete calls is the number of objects alive, however many came and went
        // between two readings.
        return { cDebugSystem::m_nNewCalls - cDebugSystem::m_nDeleteCalls, cDebugSystem::m_nMallocMem,
                 cScrArena::Get().GetBlockCount(), cScrArena::Get().GetBytesInUse() };
    }
    bool operator==(const tCounts&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so the message names
// each count instead of dumping bytes.
void PrintTo(const tCounts& counts, std::ostream* out)
{
    *out << "{objects " << counts.m_iObjects << ", counted bytes " << counts.m_iMallocMem << ", arena blocks "
         << counts.m_iArenaBlocks << ", arena bytes " << counts.m_uArenaBytes << "}";
}

} // namespace

TEST_F(VMachineDamage, TheGoodProjectLoads)
{
    ASSERT_EQ(Load(GoodProject()), 1) << m_Log.Get();
    EXPECT_EQ(m_pVm->GetInstructionCount(), 9);
}

// Every damaged project is refused with the cause on the script channel;
// under the sanitizer build nothing is read or written out of bounds.
TEST_F(VMachineDamage, DamagedProjectsAreRefused)
{
    for (const tDamage& damage : Damages()) {
        m_Log.Clear();
        EXPECT_THROW(LoadBytes(damage.bytes), cBackTraceException) << damage.what;
        EXPECT_TRUE(m_Log.Has(damage.message)) << damage.what << ": " << m_Log.Get();
        EXPECT_TRUE(m_Log.Has("Could not load the project!")) << damage.what;
        // A refused load may stop halfway; unloading the machine and releasing the import maps
        // lets the next damage start clear of it.
        m_pVm->UnloadAll();
        cImportMaps::Release();
    }
}

TEST_F(VMachineDamage, NothingIsLeftBehind)
{
    const std::vector<tDamage> damages = Damages();
    const bool counting = cDebugSystem::m_bCounting;
    m_pVm.reset();
    // The log and the error store have their buffers before the count starts.
    m_Log.Text().reserve(1 << 16);
    // One refused load on a throwaway machine lets whatever is allocated on first use and then
    // kept exist before the readings begin. Machine and file are local to the try block, so both
    // are gone when the handler is reached.
    try {
        cVMachine warm(128, 128);
        std::unique_ptr<cFile> file(test::OpenBytes(damages[0].bytes));
        warm.DumbLoadPrj(file.get(), kPrjGameFlags, nullptr);
    } catch (const cBackTraceException&) {
    }
    cImportMaps::Release();
    cDebugSystem::m_bCounting = true;
    const tCounts before = tCounts::Now();
    m_pVm = std::make_unique<cVMachine>(128, 128);
    const tCounts empty = tCounts::Now();
    for (const tDamage& damage : damages) {
        std::unique_ptr<cFile> file(test::OpenBytes(damage.bytes));
        EXPECT_THROW(m_pVm->DumbLoadPrj(file.get(), kPrjGameFlags, "scripts/damaged.spj"), cBackTraceException)
            << damage.what;
        // The file and the import maps go before the readings, or they would count as leftovers of
        // the load.
        file.reset();
        cImportMaps::Release();
        // DestroyAll must already drop the classes and bring the arena back to the number of
        // blocks it had before this machine; UnloadAll must then restore the full reading of a
        // newly built machine.
        m_pVm->DestroyAll();
        EXPECT_EQ(m_pVm->GetClassCount(), 0) << damage.what;
        EXPECT_EQ(cScrArena::Get().GetBlockCount(), before.m_iArenaBlocks) << damage.what;
        m_pVm->UnloadAll();
        EXPECT_EQ(tCounts::Now(), empty) << damage.what;
    }
    m_pVm.reset();
    const tCounts after = tCounts::Now();
    cDebugSystem::m_bCounting = counting;
    EXPECT_EQ(after, before);
}
