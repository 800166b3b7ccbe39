/*
 * Pins down the byte layout of script projects as the writer emits it, the validator parses it and
 * the window reader consumes it. The helpers build a project that fills its records and tables,
 * cut written output into chunks by their sizes and patch single fields in place. The first tests
 * fix record and chunk sizes; the next sends the rich project through writing, parsing and writing
 * again. The damage test then spoils copies of the good bytes and finds its fields by chunk
 * offset, so it depends on the layout the other tests fix.
 */
#include <gtest/gtest.h>
#include <map>
#include <utility>

#include "engine/core/io/LittleEndian.h"
#include "engine/script/vm/ScrTypes.h"
#include "engine/script/vm/prj/PrjReader.h"
#include "engine/script/vm/prj/PrjValidator.h"
#include "engine/script/vm/prj/PrjWriter.h"
#include "support/script/PrjAsm.h"

namespace {

// A chunk found in a byte string. Its size counts the 8 header bytes too, so offset + size is
// where the next chunk starts.
struct tChunkAt
{
    int type;
    uint32_t size;
    size_t offset;
};

// The chunks of a well-formed output, by walking their sizes.
std::vector<tChunkAt> Chunks(const std::string& bytes)
{
    std::vector<tChunkAt> chunks;
    // Eight bytes must remain, since the size is read from bytes 4 to 7 of the header. Every size
    // must be at least 8, as the walk moves on by it alone.
    for (size_t at = 0; at + 8 <= bytes.size();) {
        // Read as unsigned, so that a byte of 0x80 or more doesn't turn negative where char is
        // signed.
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        chunks.push_back({ b[2], GetLe32(b + 4), at });
        at += GetLe32(b + 4);
    }
    return chunks;
}

// Overwrites four bytes in place, low byte first, so the string keeps its length and later chunks
// keep their offsets; 7 becomes 07 00 00 00. The bytes from at to at + 3 must already exist.
void PutLe32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// A project with something in every record and chunk.
tPrjProject RichProject()
{
    tPrjClass fish = test::Class("cFish", { test::Slot(4, 2), test::Slot(-1, 3, -2) });
    fish.m_Fncs = { test::Fnc("Swim", 0, 8), test::Fnc("Bite", 1) };
    // The negative type has to come back with its sign, which the round trip checks.
    fish.m_Fncs[0].m_ParamTypes = { ScrType::tInt, -ScrType::tFloat };
    fish.m_Vars = { { ScrType::tFloat, 12, 0, "m_depth" } };
    tPrjState hooked;
    hooked.m_Name = "Hooked";
    hooked.m_iIndex = 0;
    // The first entry refers to the class's function at index 1, Bite, and the second is a full
    // record, so one state list mixes both forms.
    hooked.m_Fncs = { test::Inherited(1), test::Fnc("Fight", 0) };
    hooked.m_Slots = { test::Slot(5) };
    hooked.m_BaseSlots = { test::Slot(-1, 1, -1) };
    fish.m_States = { hooked };
    fish.m_BaseSlots = { test::Slot(-1, 0, 0), test::Slot(-1, 2, -1) };
    tPrjClass pike = test::Class("cPike", { test::Slot(-1, 2, -3) }, "cFish");

    tPrjModule first = test::Module(test::Join(test::Prologue(), test::Asm("SYS_PUSHSTR 0; SYS_JMP 4")));
    first.m_Depends = { "common.scr" };
    first.m_Globals = { test::Fnc("Main", 4) };
    first.m_Classes = { fish };
    // The empty string gives a record of length 0, which must survive the round trip as well.
    first.m_Strings = { "hello", "" };
    first.m_Links = { { -3, 0, "cFish" } };
    tPrjModule second = test::Module(test::Asm("SYS_PUSHCLS -1; SYS_RET 0"));
    second.m_Classes = { pike };

    tPrjExport exports = test::RootExport();
    // The order of kinds matters: class, then variable, then function. The damage test swaps
    // records 2 and 3 of this list and expects to be refused.
    exports.m_Records.push_back(test::ExportRec("cFishNative", PRJ_EXPORT_CLASS, 1));
    exports.m_Records.push_back(test::ExportRec("g_gravity", PRJ_EXPORT_VARIABLE));
    exports.m_Records.push_back(test::ExportRec("Print", PRJ_EXPORT_FUNCTION));
    exports.m_iStaticVars = 1;
    exports.m_iStaticFncs = 1;
    tPrjProject project = test::Project({ first, second }, exports);
    project.m_bDebugInfo = true;
    project.m_SourcePaths = { "scripts/a.scr", "scripts/b.scr" };
    project.m_FileRecs = { { 0, 0 }, { 6, 1 } };
    project.m_LineRecs = { { 0, 3 }, { 5, 4 } };
    return project;
}

} // namespace

// The operand comes first as four little-endian bytes, so -2 is FE FF FF FF, then one byte each
// for group and opcode, then two reserved bytes.
TEST(PrjFormat, InstructionRecordIsEightBytes)
{
    static_assert(sizeof(tInstruction) == 8);
    tInstruction instr = test::Instr(GROUP_SLT, SLT_LD_MEM_FI, -2);
    // With zeros here the test would pass even if the writer copied the reserved bytes from
    // memory.
    instr.m_aReserved[0] = instr.m_aReserved[1] = 0xEE;
    cPrjWriter writer;
    EXPECT_EQ(writer.WriteInstructions({ instr }), 8u);
    EXPECT_EQ(writer.GetBytes(), std::string("\xFE\xFF\xFF\xFF\x04\x17\x00\x00", 8));   // reserved bytes written as 0
}

// The sizes include the 8-byte header. An empty table still gets its chunk with a four-byte count,
// which makes 12; the code chunk holds four bytes and four instructions, 8 + 4 + 4 * 8 = 44.
TEST(PrjFormat, OneSourceGivesTheWritersChunksAndSizes)
{
    tPrjProject project = test::Project({ test::Module(test::Prologue()) });
    project.m_bDebugInfo = true;
    const std::string bytes = test::Bytes(project);
    const std::vector<std::pair<int, uint32_t>> expected = {
        { PRJ_CHUNK_INFO, 10 },  { PRJ_CHUNK_FILEINFO, 12 }, { PRJ_CHUNK_DEBUG, 16 },  { PRJ_CHUNK_DEPEND, 12 },
        { PRJ_CHUNK_EXPORT, 8 + 12 + 24 + 10 }, { PRJ_CHUNK_ID, 8 }, { PRJ_CHUNK_GLFNC, 12 }, { PRJ_CHUNK_CLASS, 12 },
        { PRJ_CHUNK_STRING, 12 }, { PRJ_CHUNK_LINK, 12 }, { PRJ_CHUNK_CODE, 8 + 4 + 4 * 8 },
    };
    std::vector<std::pair<int, uint32_t>> got;
    size_t end = 0;
    for (const tChunkAt& chunk : Chunks(bytes)) {
        got.emplace_back(chunk.type, chunk.size);
        EXPECT_EQ(chunk.offset, end);
        end = chunk.offset + chunk.size;
    }
    EXPECT_EQ(got, expected);
    // Chunks ignores a tail shorter than a header, so this comparison is what catches stray bytes
    // behind the last chunk.
    EXPECT_EQ(end, bytes.size());
    // The length is passed because the literal holds zero bytes, at which a plain conversion to
    // std::string would stop.
    EXPECT_EQ(bytes.substr(0, 10), std::string("FS\x01\x01\x0A\0\0\0\x01\x01", 10));
}

TEST(PrjFormat, LaterModulesCarryNoExportOrDebugChunks)
{
    tPrjProject project = test::Project({ test::Module(test::Prologue()), test::Module(test::Asm("SYS_RET 0")),
                                          test::Module(test::Asm("SYS_RET 0")) });
    project.m_bDebugInfo = true;
    std::map<int, int> counts;
    for (const tChunkAt& chunk : Chunks(test::Bytes(project)))
        counts[chunk.type]++;
    // Indexing the map gives 0 for a type that never appeared, so a missing chunk fails here like
    // a repeated one.
    EXPECT_EQ(counts[PRJ_CHUNK_EXPORT], 1);
    EXPECT_EQ(counts[PRJ_CHUNK_FILEINFO], 1);
    EXPECT_EQ(counts[PRJ_CHUNK_DEBUG], 1);
    EXPECT_EQ(counts[PRJ_CHUNK_CODE], 3);
    EXPECT_EQ(counts[PRJ_CHUNK_INFO], 3);
}

// Names are written at their text length without a terminator: the state costs its fixed part, 4
// for "Cast" and 4 for the index. The class adds 5 for "cLure" and 4 for "Sink" to its fixed
// parts, then the whole state.
TEST(PrjFormat, AStateFunctionNamedByIndexTakesFourBytes)
{
    cPrjWriter writer;
    EXPECT_EQ(writer.WriteFnc(test::Inherited(2)), 4u);
    tPrjClass cls = test::Class("cLure");
    cls.m_Fncs = { test::Fnc("Sink", 0) };
    tPrjState state;
    state.m_Name = "Cast";
    state.m_Fncs = { test::Inherited(0) };
    const size_t withInherited = cPrjWriter().WriteState(state);
    cls.m_States = { state };
    EXPECT_EQ(withInherited, size_t(kPrjStateRecBytes + 4 + 4));
    EXPECT_EQ(cPrjWriter().WriteClass(cls),
              size_t(kPrjClassRecBytes) + 5 + (kPrjFncRecBytes + 4) + withInherited);
}

// Written, read back and written again, a project keeps every byte.
TEST(PrjFormat, ValidatorReadsBackWhatTheWriterWrote)
{
    const std::string bytes = test::Bytes(RichProject());
    tPrjProject parsed;
    std::string error;
    ASSERT_TRUE(ValidatePrjBytes(bytes, &parsed, &error)) << error;
    ASSERT_EQ(parsed.m_Modules.size(), 2u);
    EXPECT_EQ(parsed.m_Modules[0].m_Classes[0].m_States[0].m_Fncs[0].m_iInherit, 1);
    EXPECT_EQ(parsed.m_Modules[0].m_Classes[0].m_Fncs[0].m_ParamTypes, (std::vector<int32_t>{ ScrType::tInt, -ScrType::tFloat }));
    EXPECT_EQ(parsed.m_Modules[1].m_Classes[0].m_BaseName, "cFish");
    // Comparing bytes covers every field the writer emits, also those not checked one by one
    // above.
    EXPECT_EQ(test::Bytes(parsed), bytes);
}

// Each case spoils a copy of the good bytes and expects an error that names this damage, not just
// any failure.
TEST(PrjFormat, ValidatorNamesWhatIsDamaged)
{
    const std::string good = test::Bytes(RichProject());
    const std::vector<tChunkAt> chunks = Chunks(good);
    // Returns the first chunk of a type. With two modules that is the first module's, so cutting
    // at the code chunk's offset below drops the second module too.
    auto chunkOf = [&](int type) {
        for (const tChunkAt& chunk : chunks)
            if (chunk.type == type)
                return chunk;
        return tChunkAt{};
    };
    const tChunkAt classes = chunkOf(PRJ_CHUNK_CLASS);
    const tChunkAt strings = chunkOf(PRJ_CHUNK_STRING);
    const tChunkAt code = chunkOf(PRJ_CHUNK_CODE);
    tPrjProject misplaced = RichProject();
    std::swap(misplaced.m_Export.m_Records[2], misplaced.m_Export.m_Records[3]);

    // In the class and string chunks the record count sits at offset + 8, right behind the header,
    // and the first record's text length at offset + 12.
    const struct { const char* what; std::string bytes; const char* error; } cases[] = {
        { "cut in a chunk", good.substr(0, good.size() - 1), "does not fit the file" },
        { "cut in a header", good + std::string("FS\x07", 3), "partial chunk header" },
        { "no signature", std::string("XS") + good.substr(2), "no \"FS\" signature" },
        { "version 2", [&] { std::string b = good; b[3] = 2; return b; }(), "chunk version 2" },
        { "type 13", [&] { std::string b = good; b[2] = 13; return b; }(), "unknown chunk type 13" },
        { "size below the header", [&] { std::string b = good; PutLe32(b, 4, 7); return b; }(), "chunk size 7" },
        { "class count of a million", [&] { std::string b = good; PutLe32(b, classes.offset + 8, 1000000); return b; }(),
          "1000000 records cannot fit" },
        { "negative count", [&] { std::string b = good; PutLe32(b, classes.offset + 8, uint32_t(-1)); return b; }(),
          "negative count" },
        { "class name of a million bytes", [&] { std::string b = good; PutLe32(b, classes.offset + 12, 1000000); return b; }(),
          "name length 1000000" },
        { "negative string length", [&] { std::string b = good; PutLe32(b, strings.offset + 12, uint32_t(-5)); return b; }(),
          "name length -5" },
        { "bytes the records leave", [&] {
              // The size grows along with the inserted bytes, so the following chunks still line
              // up and the only thing wrong is the unused rest.
              std::string b = good;
              b.insert(strings.offset + strings.size, 4, '\0');
              PutLe32(b, strings.offset + 4, strings.size + 4);
              return b;
          }(), "holds 4 bytes its records do not use" },
        { "kinds out of order", test::Bytes(misplaced), "out of order" },
        { "no code chunk at the end", good.substr(0, code.offset), "has no code chunk" },
    };
    for (const auto& c : cases) {
        std::string error;
        // The parsed project is optional; null asks for the verdict and the error text alone.
        EXPECT_FALSE(ValidatePrjBytes(c.bytes, nullptr, &error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
}

// The window covers 4 of the file's 8 bytes, so the second read must fail although the file itself
// could still serve it.
TEST(PrjFormat, ReaderStaysInsideItsWindow)
{
    cPrjWriter writer;
    writer.WriteI32(3);
    writer.WriteI32(7);
    std::unique_ptr<cFile> file(test::OpenBytes(writer.GetBytes()));
    cPrjReader window(file.get(), 4);
    int32_t value = 0;
    EXPECT_TRUE(window.ReadI32(value));
    EXPECT_EQ(value, 3);
    EXPECT_FALSE(window.ReadI32(value));
    EXPECT_TRUE(window.Failed());
    EXPECT_NE(std::string(window.GetError()).find("at byte 4: 4 bytes wanted, 0 left"), std::string::npos)
        << window.GetError();
    // The refused read took nothing from the file, whose position stays at the window's end.
    EXPECT_EQ(file->Tell(), 4);
}
