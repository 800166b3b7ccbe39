#pragma once
// A small assembler for hand-built programs: instructions from their names,
// records with the fields a test cares about, and compiled projects written
// through the project writer, so that the machine is tested without a compiler.

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/MemFile.h"
#include "engine/script/vm/Opcodes.h"
#include "engine/script/vm/prj/PrjWriter.h"

namespace test {

inline tInstruction Instr(int group, int opcode, int32_t operand = 0)
{
    tInstruction instr = {};
    instr.m_cGroup = static_cast<uint8_t>(group);
    instr.m_cOpcode = static_cast<uint8_t>(opcode);
    instr.SetOperand(operand);
    return instr;
}

// "SYS_JMP 5; SYS_PUSHSTR 2; MAT_ADD_I": one instruction per name, each with
// an optional operand; "G7" or "G7.3" is a raw group (and opcode) number.
inline std::vector<tInstruction> Asm(const std::string& text)
{
    std::vector<tInstruction> code;
    std::stringstream lines(text);
    std::string line;
    while (std::getline(lines, line, ';')) {
        std::stringstream words(line);
        std::string name;
        if (!(words >> name))
            continue;
        int32_t operand = 0;
        words >> operand;
        int group = 0, opcode = 0;
        if (name[0] == 'G') {
            group = std::atoi(name.c_str() + 1);
            const size_t dot = name.find('.');
            opcode = dot == std::string::npos ? 0 : std::atoi(name.c_str() + dot + 1);
        } else if (!ScrOpcodes::FindByName(name.c_str(), &group, &opcode)) {
            throw std::invalid_argument("unknown instruction " + name);
        }
        code.push_back(Instr(group, opcode, operand));
    }
    return code;
}

// The fixed start of the first module of every compilation.
inline std::vector<tInstruction> Prologue()
{
    return Asm("SYS_FILL; SYS_STATEEND; SYS_FILL; SYS_STATERET");
}

inline std::vector<tInstruction> Join(std::vector<tInstruction> a, const std::vector<tInstruction>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline tPrjSlot Slot(int32_t code, int32_t frame = 0, int32_t link = 0)
{
    return { code, frame, link };
}

inline tPrjFnc Fnc(const std::string& name, int32_t slot, int32_t frameBytes = 0)
{
    tPrjFnc function;
    function.m_Name = name;
    function.m_iSlot = slot;
    function.m_iFrameSize = frameBytes;
    return function;
}

// A function record of a state that names class function index.
inline tPrjFnc Inherited(int32_t index)
{
    tPrjFnc function;
    function.m_iInherit = index;
    return function;
}

inline tPrjClass Class(const std::string& name, std::vector<tPrjSlot> slots = {}, const std::string& base = "")
{
    tPrjClass cls;
    cls.m_Name = name;
    cls.m_BaseName = base;
    cls.m_iDataSize = 12;
    cls.m_cBaseKind = base.empty() ? 0 : 2;
    cls.m_Slots = std::move(slots);
    return cls;
}

inline tPrjExportRec ExportRec(const std::string& name, int32_t kind = PRJ_EXPORT_CLASS, uint32_t flags = 0)
{
    tPrjExportRec record;
    record.m_Name = name;
    record.m_iKind = kind;
    record.m_uFlags = flags;
    return record;
}

// An export chunk of the root class alone.
inline tPrjExport RootExport()
{
    tPrjExport exports;
    exports.m_Records = { ExportRec("cBaseClass", PRJ_EXPORT_CLASS, kPrjExportDerivesFromBase) };
    return exports;
}

// A project of the given modules, without debug information.
inline tPrjProject Project(std::vector<tPrjModule> modules, tPrjExport exports = RootExport())
{
    tPrjProject project;
    project.m_bDebugInfo = false;
    project.m_Export = std::move(exports);
    project.m_Modules = std::move(modules);
    return project;
}

inline tPrjModule Module(std::vector<tInstruction> code)
{
    tPrjModule module;
    module.m_Code = std::move(code);
    return module;
}

inline std::string Bytes(const tPrjProject& project)
{
    cPrjWriter writer;
    writer.WriteProject(project);
    return writer.GetBytes();
}

// A memory file over a copy of the bytes, as the file manager would give it:
// on the heap, for the loaders that close what they are handed.
inline cFile* OpenBytes(const std::string& bytes)
{
    cMemFile* file = new cMemFile(1);
    if (!bytes.empty()) {
        char* block = static_cast<char*>(cDebugSystem::SafeMalloc(bytes.size()));
        std::memcpy(block, bytes.data(), bytes.size());
        file->Open(block, static_cast<int64_t>(bytes.size()));
    }
    return file;
}

} // namespace test
