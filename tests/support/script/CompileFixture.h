#pragma once
// Compiling whole projects in tests: a home directory with its file manager,
// the class export file the program writes for the probe class, the memory
// compiler's images read back through the project reader, and the code of a
// function as opcode names.

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/io/FileManager.h"
#include "engine/core/io/MemFile.h"
#include "engine/script/compiler/FileInfo.h"
#include "engine/script/compiler/ScrMemScaner.h"
#include "engine/script/vm/Opcodes.h"
#include "engine/script/vm/ScrTypes.h"
#include "engine/script/vm/prj/PrjValidator.h"
#include "support/Files.h"
#include "support/HomeFiles.h"
#include "support/LogCapture.h"
#include "support/script/ProbeClass.h"

namespace test {

// The class export file the file manager finds, read into the compiler.
inline bool ImportExport(cScrScaner& compiler)
{
    cFile* exp = g_pFileManager->Open("scripts/scripter.exp", FILE_MODE_READ);
    const int result = exp ? compiler.ImportInf(exp) : 0;
    g_pFileManager->Close(&exp);
    return result == 1;
}

// The memory compiler's module images of a project, one after the other, as
// the machine compiles it at load time; empty when the compile fails.
inline std::string MemoryImages(const char* project)
{
    cScrMemScaner compiler;
    if (!ImportExport(compiler))
        return "(no export file)";
    cFile* stream = g_pFileManager->Open(project, FILE_MODE_READ);
    if (!stream)
        return "(no project)";
    std::string images;
    if (compiler.CompileProject(stream)) {
        cList<cFileInfo*>* files = compiler.GetFileList();
        for (int32_t i = 0; i < files->GetCount(); i++) {
            cMemFile* image = (*files->GetAt(i))->m_pImage;
            images.append(image->GetBuffer(), static_cast<size_t>(image->GetSize()));
        }
    }
    g_pFileManager->Close(&stream);
    compiler.ResetFiles();
    return images;
}

class cCompileTest : public ::testing::Test
{
protected:
    cCompileTest()
    {
        cDebugSystem::AddChannel(CH_SCRIPT, "SCRIPT");
        cDebugSystem::AddChannel(CH_PAK, "PAK");
        Write("scripts/scripter.exp", ProbeExportFile());
    }
    ~cCompileTest() override
    {
        StopHomeFiles();
    }

    void Write(const std::string& name, const std::string& bytes) { WriteFile(m_Home / name, bytes); }
    // The file manager sees the files written before it starts.
    void StartFiles() { StartHomeFiles(m_Home); }
    static bool ImportExport(cScrScaner& compiler) { return test::ImportExport(compiler); }
    std::string CompileImages(const char* project)
    {
        StartFiles();
        return MemoryImages(project);
    }
    // The compiled project of a one-source project, read back; fails the test when it does not compile.
    tPrjProject CompileSource(const std::string& source)
    {
        Write("t.scr", source);
        Write("t.spj", "t.scr\n");
        return Read(CompileImages("t.spj"));
    }
    static tPrjProject Read(const std::string& bytes)
    {
        tPrjProject project;
        std::string error;
        EXPECT_FALSE(bytes.empty()) << "the project did not compile";
        EXPECT_TRUE(ValidatePrjBytes(bytes, &project, &error)) << error;
        return project;
    }

    cTempDir m_Home;
    cLogCapture m_Log;
};

// The instructions of a module from index on as "NAME operand" texts, up to
// and with the first SYS_RETSUB (or the end).
inline std::vector<std::string> CodeFrom(const tPrjModule& module, int32_t index)
{
    std::vector<std::string> code;
    for (int32_t i = index; i >= 0 && i < static_cast<int32_t>(module.m_Code.size()); i++) {
        const tInstruction& in = module.m_Code[static_cast<size_t>(i)];
        code.push_back(std::string(ScrOpcodes::Name(in.m_cGroup, in.m_cOpcode)) + " " + std::to_string(in.Operand()));
        if (in.m_cGroup == GROUP_SYS && in.m_cOpcode == SYS_RETSUB)
            break;
    }
    return code;
}

inline const tPrjClass* FindClass(const tPrjProject& project, const std::string& name, size_t* module = nullptr)
{
    for (size_t m = 0; m < project.m_Modules.size(); m++)
        for (const tPrjClass& cls : project.m_Modules[m].m_Classes)
            if (cls.m_Name == name) {
                if (module)
                    *module = m;
                return &cls;
            }
    return nullptr;
}

// The code of a class's member function through its slot.
inline std::vector<std::string> MemberCode(const tPrjProject& project, const std::string& cls, const std::string& fnc)
{
    size_t module = 0;
    const tPrjClass* record = FindClass(project, cls, &module);
    if (!record)
        return { "(no class " + cls + ")" };
    for (const tPrjFnc& function : record->m_Fncs)
        if (function.m_Name == fnc && function.m_iSlot < static_cast<int32_t>(record->m_Slots.size()))
            return CodeFrom(project.m_Modules[module], record->m_Slots[static_cast<size_t>(function.m_iSlot)].m_iCode);
    return { "(no function " + fnc + ")" };
}

inline std::vector<std::string> GlobalCode(const tPrjProject& project, const std::string& fnc)
{
    for (const tPrjModule& module : project.m_Modules)
        for (const tPrjFnc& function : module.m_Globals)
            if (function.m_Name == fnc)
                return CodeFrom(module, function.m_iSlot);
    return { "(no function " + fnc + ")" };
}

} // namespace test
