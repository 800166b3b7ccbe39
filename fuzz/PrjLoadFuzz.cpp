// Project loading under libFuzzer: whatever the bytes, loading and linking
// them as a compiled project gives 0 or the load error, and the structural
// validator answers, without a read or write out of bounds or a leak. With
// TOLVAR_FUZZ_SEEDS set to a directory, a few well-formed projects are written
// there first, to start a corpus from.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/MemFile.h"
#include "engine/script/vm/ImportMaps.h"
#include "engine/script/vm/Opcodes.h"
#include "engine/script/vm/VMachine.h"
#include "engine/script/vm/prj/PrjValidator.h"
#include "engine/script/vm/prj/PrjWriter.h"

namespace {

// Starts from a zeroed instruction; group and opcode are narrowed to one byte each, while the
// operand goes through SetOperand.
tInstruction Instr(int group, int opcode, int32_t operand)
{
    tInstruction instr = {};
    instr.m_cGroup = static_cast<uint8_t>(group);
    instr.m_cOpcode = static_cast<uint8_t>(opcode);
    instr.SetOperand(operand);
    return instr;
}

// Builds a small project by hand: one module with a global function, a class and a state, and on
// request a second module whose class derives from the first one's.
tPrjProject Seed(bool twoModules)
{
    tPrjProject project;
    project.m_SourcePaths = { "scripts/a.scr" };
    project.m_FileRecs = { { 0, 0 } };
    project.m_LineRecs = { { 0, 1 }, { 4, 2 } };
    tPrjExportRec root;
    root.m_Name = "cBaseClass";
    root.m_uFlags = kPrjExportDerivesFromBase;
    project.m_Export.m_Records = { root };

    tPrjModule module;
    module.m_Code = { Instr(GROUP_SYS, SYS_FILL, 0), Instr(GROUP_SYS, SYS_STATEEND, 0), Instr(GROUP_SYS, SYS_FILL, 0),
                      Instr(GROUP_SYS, SYS_STATERET, 0), Instr(GROUP_SYS, SYS_PUSHSTR, 0),
                      Instr(GROUP_SYS, SYS_PUSHCLS, -1), Instr(GROUP_SYS, SYS_JMP, 4), Instr(GROUP_SYS, SYS_RET, 0) };
    module.m_Strings = { "bait" };
    tPrjFnc main;
    main.m_Name = "Main";
    main.m_iSlot = 4;
    module.m_Globals = { main };
    tPrjClass fish;
    fish.m_Name = "cFish";
    fish.m_iDataSize = 12;
    fish.m_Slots = { { 4, 1, 0 }, { -1, 0, -2 } };
    fish.m_BaseSlots = { { -1, 0, -1 } };
    // Copied from main, so Swim differs from it only in name and slot.
    tPrjFnc swim = main;
    swim.m_Name = "Swim";
    swim.m_iSlot = 0;
    fish.m_Fncs = { swim };
    tPrjState hooked;
    hooked.m_Name = "Hooked";
    tPrjFnc shared;
    shared.m_iInherit = 0;
    hooked.m_Fncs = { shared };
    hooked.m_Slots = { { 5, 0, 0 } };
    fish.m_States = { hooked };
    module.m_Classes = { fish };
    // Links carry negative numbers that code operands repeat: the PUSHCLS above uses -1, which is
    // cFish here. In the one-module project cPike is linked but no module defines it, so that seed
    // also holds a name without a class.
    module.m_Links = { { -1, 0, "cFish" }, { -2, 0, "cPike" } };
    project.m_Modules = { module };
    if (twoModules) {
        tPrjModule second;
        // The copy keeps the data size, slots and Swim function of cFish; only the name, base and
        // states change.
        tPrjClass pike = fish;
        pike.m_Name = "cPike";
        pike.m_BaseName = "cFish";
        pike.m_States.clear();
        second.m_Classes = { pike };
        second.m_Code = { Instr(GROUP_SYS, SYS_JMPFN, -3), Instr(GROUP_SYS, SYS_RET, 0) };
        second.m_Links = { { -3, 1, "Main" } };
        project.m_Modules.push_back(second);
    }
    return project;
}

// Writes seed0.xsc with one module and seed1.xsc with two. The directory must already exist, since
// ofstream does not create it and a failed open goes unreported.
void WriteSeeds(const char* directory)
{
    for (int i = 0; i < 2; i++) {
        cPrjWriter writer;
        writer.WriteProject(Seed(i == 1));
        std::ofstream(std::string(directory) + "/seed" + std::to_string(i) + ".xsc", std::ios::binary)
            << writer.GetBytes();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The log goes nowhere: libFuzzer reports on the error stream.
    cDebugSystem::SetLogFile("/dev/null");
    if (!freopen("/dev/null", "w", stdout))
        return 0;
    if (const char* seeds = std::getenv("TOLVAR_FUZZ_SEEDS"))
        WriteSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One machine, made on the first input, serves the whole process, so whatever an input loads
    // has to be unloaded before the next.
    static cVMachine* const s_pMachine = new cVMachine(128, 128);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    // The verdict is not used to filter: bytes the validator turns down still go to the loader, so
    // both face the same input.
    ValidatePrjBytes(bytes, nullptr, &error);

    cMemFile file;
    // Empty input leaves the file unopened, and the loader is still called with it.
    if (size > 0)
        file.Open(bytes.data(), static_cast<int64_t>(size));
    // Only cBackTraceException counts as an accepted refusal; another exception type escapes and
    // ends the run as a crash.
    try {
        s_pMachine->DumbLoadPrj(&file, kPrjGameFlags | PRJ_LOAD_FILEINFO | PRJ_LOAD_DEBUG, nullptr);
    } catch (const cBackTraceException&) {
    }
    // Reached after a full load and after a caught error alike, so a project abandoned halfway is
    // also cleared.
    s_pMachine->UnloadAll();
    cImportMaps::Release();
    cDebugSystem::EnableMsgStorage(0);
    return 0;
}
