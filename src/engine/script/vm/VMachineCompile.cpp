// Loading from script sources: a project source, or a text held in memory,
// is compiled against the class export file into one memory image per
// module, and the images are read like a compiled project.

#include "engine/script/vm/VMachine.h"

#include <memory>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/io/MemFile.h"
#include "engine/script/compiler/FileInfo.h"
#include "engine/script/compiler/ScrMemScaner.h"

namespace {

struct tCloseFile
{
    void operator()(cFile* stream) const
    {
        if (g_pFileManager)
            g_pFileManager->Close(&stream);
        delete stream;
    }
};
using tOwnedFile = std::unique_ptr<cFile, tCloseFile>;

} // namespace

void cVMachine::CreateCompiler()
{
    guard(cVMachine::CreateCompiler);
    if (m_pCompiler)
        return;
    tOwnedFile exports(g_pFileManager ? g_pFileManager->Open("scripts/scripter.exp", FILE_MODE_READ) : nullptr);
    if (!exports)
        error_exit(CH_SCRIPT, "Could not open script EXPort file!\n");
    m_pCompiler = new cScrMemScaner;
    // A compiler that knows only part of the native classes would misnumber
    // the rest or refuse them with errors that do not name the cause.
    if (!m_pCompiler->ImportInf(exports.get())) {
        DeleteCompiler();
        error_exit(CH_SCRIPT, "Could not read script EXPort file!\n");
    }
    unguard;
}

void cVMachine::DeleteCompiler()
{
    guard(cVMachine::DeleteCompiler);
    if (!m_pCompiler)
        return;
    m_pCompiler->ResetFiles();
    delete m_pCompiler;
    m_pCompiler = nullptr;
    unguard;
}

int cVMachine::LoadCompiledModules(uint32_t flags)
{
    guard(cVMachine::LoadCompiledModules);
    const cList<cFileInfo*>* files = m_pCompiler->GetFileList();
    for (int32_t i = 0; files && i < files->GetCount(); i++) {
        cFileInfo* record = *files->GetAt(i);
        if (!record->m_pImage || !LoadPrj(record->m_pImage, flags, nullptr))
            return 0;
    }
    return 1;
    unguard;
}

void cVMachine::LoadSource(cFile* project, uint32_t flags)
{
    guard(cVMachine::LoadSource);
    tOwnedFile stream(project);
    // The compiler closes the stream; it is still ours to delete.
    const int compiled = m_pCompiler->CompileProject(stream.get());
    stream.reset();
    if (!compiled) {
        DeleteCompiler();
        error_exit(CH_SCRIPT, "Could not compile main project!\n");
    }
    const int read = LoadCompiledModules(flags);
    DeleteCompiler();
    if (!read)
        error_exit(CH_SCRIPT, "Could not load the project!\n");
    unguard;
}

int cVMachine::ParseBuffer(char* text, int32_t size)
{
    guard(cVMachine::ParseBuffer);
    if (!text)
        return 0;
    const int32_t firstClass = GetClassCount();
    CreateCompiler();
    if (!m_pCompiler->CompileBuffer(text, size)) {
        DeleteCompiler();
        error_exit(CH_SCRIPT, "Could not compile file!\n");
    }
    const int read = LoadCompiledModules(kPrjGameFlags);
    DeleteCompiler();
    if (!read)
        error_exit(CH_SCRIPT, "Could not load the project!\n");
    // Linked at once: a later link starts at its own first class, so the
    // text's classes would never get their inherited and overriding slots.
    LinkLoaded(firstClass);
    return 1;
    unguard;
}
