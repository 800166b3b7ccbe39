/*
 * Takes script sources from text to a flat instruction array and drives the run that saves the
 * result. Scanning feeds the parser, Linker takes the parsed tree through its passes, and Compile
 * turns it into a linked list of intermediate instructions that GenerateCode flattens for Save.
 * Much of the state sits in statics of cTreeNod and cIntCod and in globals, so two scanners can't
 * work side by side without disturbing each other. Reset clears that state between runs but leaves
 * the file records and the last instruction array in place.
 */
#include "engine/script/compiler/ScrScaner.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/script/compiler/FileInfo.h"
#include "engine/script/compiler/GlDef.h"
#include "engine/script/compiler/IntCod.h"
#include "engine/script/compiler/Parser.h"
#include "engine/script/compiler/ScrError.h"
#include "engine/script/compiler/ScrGlobals.h"
#include "engine/script/compiler/ScrLex.h"
#include "engine/script/compiler/TreeNod.h"
#include "engine/script/vm/StrHash.h"
#include "engine/script/vm/StrTable.h"

cScrScaner::cScrScaner()
{
    guard(cScrScaner::cScrScaner);
    m_pFiles = new cList<cFileInfo*>(1, 1);
    m_pIdents = new cStrTable;
    // Only the identifier table gets a hash; the string table is used without one.
    m_pIdents->AddHash();
    m_pStrings = new cStrTable;
    unguard;
}

cScrScaner::~cScrScaner()
{
    // Reset and ResetFiles use the tables and the file list, so they must run before those are
    // deleted.
    Reset();
    ResetFiles();
    delete m_pIdents;
    delete m_pStrings;
    m_pIdents = m_pStrings = nullptr;
    if (m_pProjectPath)
        cDebugSystem::SafeFree(m_pProjectPath);
    // The reporter must not name files from a list that is gone.
    if (g_pScrErrorFiles == m_pFiles)
        g_pScrErrorFiles = nullptr;
    delete m_pFiles;
    // ResetIntCod below still walks m_pFiles, so the pointer has to be null by then or it would
    // read the deleted list.
    m_pFiles = nullptr;
    cTreeNod::DeleteClassTable();
    cTreeNod::DeleteInfTable();
    ResetIntCod();
    if (m_pCode)
        cDebugSystem::SafeFree(m_pCode);
}

// Clears everything from an earlier run before it reads the export file, file records included.
// Returns 1 only if the import succeeds.
int cScrScaner::Init(const char* exportFile)
{
    guard(cScrScaner::Init);
    Reset();
    ResetFiles();
    cTreeNod::ResetClassTable();
    cTreeNod::ResetInfTable();
    ResetIntCod();
    return ImportInf(exportFile) ? 1 : 0;
    unguard;
}

// Opens the named file, hands it to the callback and closes it again whatever the callback
// returns. A null name, no file manager or a failed open gives 0 without the failure message,
// which is kept for a callback that returned 0.
int cScrScaner::ReadNamed(const char* name, const char* failure, int (*read)(cScrScaner& scaner, cFile* file))
{
    if (!name || !g_pFileManager)
        return 0;
    cFile* file = g_pFileManager->Open(name, FILE_MODE_READ);
    if (!file)
        return 0;
    const int result = read(*this, file);
    if (!result && failure)
        Printf(CH_SCRIPT, "%s%s\n", failure, name);
    g_pFileManager->Close(&file);
    return result;
}

int cScrScaner::CompileProject(const char* name)
{
    guard(cScrScaner::CompileProject);
    // The path is kept only while the project is to name the output; GetOutputName then prefers it
    // to the name of the first file.
    if (m_bNameOutput && name)
        m_pProjectPath = ScrStrDup(name);
    const int result = ReadNamed(name, "Errors compiling project: ",
                                 [](cScrScaner& scaner, cFile* project) { return scaner.CompileProject(project); });
    // Freed after each run, so a later compilation can't take its output name from this project.
    if (m_pProjectPath) {
        cDebugSystem::SafeFree(m_pProjectPath);
        m_pProjectPath = nullptr;
    }
    return result;
    unguard;
}

int cScrScaner::CompileProject(cFile* project)
{
    guard(cScrScaner::CompileProject);
    int result = 0;
    if (!CompileIntern(project))
        Printf(CH_SCRIPT, "Error(s) compiling ...\n");
    else if (!Save())
        Printf(CH_SCRIPT, "Error(s) saving ...\n");
    else
        result = 1;
    // Runs on success and failure alike, but only after Save, which still needs the identifiers,
    // strings and class lists that are cleared here.
    Reset();
    return result;
    unguard;
}

void cScrScaner::ResetFiles()
{
    guard(cScrScaner::ResetFiles);
    if (!m_pFiles)
        return;
    for (int32_t i = 0; i < m_pFiles->GetCount(); i++)
        delete *m_pFiles->GetAt(i);
    m_pFiles->Reset();
    unguard;
}

int cScrScaner::FScan(cFile* stream)
{
    guard(cScrScaner::FScan);
    if (!stream)
        return 0;
    const int64_t size = stream->GetSize();
    // The upper limit keeps size + 2 within the 32-bit size that BufferScan takes.
    if (size < 0 || size > INT32_MAX - 2)
        return 0;
    // The two extra bytes hold the terminators BufferScan writes: a 100-byte file gets a 102-byte
    // buffer with zeros at 100 and 101.
    char* text = static_cast<char*>(cDebugSystem::SafeMalloc(static_cast<size_t>(size) + 2));
    // An empty stream is not read at all; 0 then equals the size, and the empty text still goes to
    // the parser.
    const int64_t read = size > 0 ? stream->Read(text, size) : 0;
    int result = 0;
    if (read == size)
        result = BufferScan(text, static_cast<int32_t>(size + 2));
    else
        Printf(CH_SCRIPT, "Error(s) parsing script ..\n");
    cDebugSystem::SafeFree(text);
    return result;
    unguard;
}

// The size includes two spare bytes at the end, which are overwritten with zeros, so a caller that
// doesn't reserve them loses its last two characters. The parser reports success as 0, which is
// turned into 1 here; a buffer that can't be set up counts as a parse failure.
int cScrScaner::BufferScan(char* text, int32_t size)
{
    guard(cScrScaner::BufferScan);
    if (!text || size < 2)
        return 0;
    text[size - 1] = 0;
    text[size - 2] = 0;
    tScrLexBuffer* buffer = ScrLexScanBuffer(text, static_cast<size_t>(size));
    const int result = buffer ? Parser() : 1;
    ScrLexDeleteBuffer(buffer);
    if (result != 0) {
        Printf(CH_SCRIPT, "Error(s) parsing script ..\n");
        return 0;
    }
    return 1;
    unguard;
}

int cScrScaner::Linker()
{
    guard(cScrScaner::Linker);
    g_iScrCurFile--;
    if (!m_pTree)
        return 0;
    // Set before the passes so that errors they report can name the file; the destructor clears it
    // again before the list goes.
    g_pScrErrorFiles = m_pFiles;
    // The passes run in a fixed order, and the first one to return a negative value ends the link
    // with its own message.
    if (cTreeNod::GetDef(m_pTree, 0) < 0) {
        Printf(CH_SCRIPT, "Error(s) generating definition header ...\n");
        return 0;
    }
    if (cTreeNod::GetInheritance(m_pTree) < 0) {
        Printf(CH_SCRIPT, "Error(s) during inheritance ...\n");
        return 0;
    }
    if (cTreeNod::Check(m_pTree) < 0) {
        Printf(CH_SCRIPT, "Error(s) during main checks ...\n");
        return 0;
    }
    if (cTreeNod::Sizes() < 0) {
        Printf(CH_SCRIPT, "Error(s) calculating class sizes ...\n");
        return 0;
    }
    int32_t running = 0;
    if (cTreeNod::Offsets(m_pTree, running) < 0) {
        Printf(CH_SCRIPT, "Error(s) calculating offsets ...\n");
        return 0;
    }
    if (!Compile()) {
        Printf(CH_SCRIPT, "Error(s) compiling ...\n");
        return 0;
    }
    return 1;
    unguard;
}

int cScrScaner::Compile()
{
    guard(cScrScaner::Compile);
    if (!m_pTree)
        return 0;
    if (cTreeNod::Compile(m_pTree) < 0)
        return 0;
    m_pCodeList = m_pTree->m_pCodeIn;
    // GenerateCode numbers the list again after Optimize, so the final numbers and module ranges
    // are those of the optimized code.
    NumberIntCod();
    g_iScrCodeFile = -1;
    g_iScrCodeLine = -1;
    if (!Optimize()) {
        Printf(CH_SCRIPT, "Error(s) optimizing script ..\n");
        return 0;
    }
    // Reset doesn't free this array, so one from an earlier compilation may still be here and
    // would leak when the pointer is replaced.
    if (m_pCode) {
        cDebugSystem::SafeFree(m_pCode);
        m_pCode = nullptr;
    }
    if (!GenerateCode(&m_iInstrCount, &m_pCode)) {
        Printf(CH_SCRIPT, "Error(s) generating code ..\n");
        return 0;
    }
    return 1;
    unguard;
}

// Numbers instructions from 0 within each module and records where each module lies in the whole
// program. Two modules of 3 and 2 instructions get the numbers 0, 1, 2, 0, 1, the starts 0 and 3
// and the counts 3 and 2, and the result is 5. Without a file list it returns -1.
int cScrScaner::NumberIntCod()
{
    guard(cScrScaner::NumberIntCod);
    if (!m_pFiles)
        return -1;
    const int32_t modules = m_pFiles->GetCount();
    int32_t total = 0;
    int32_t counter = 0;
    int32_t module = 0;
    if (modules > 0)
        (*m_pFiles->GetAt(0))->m_iCodeStart = 0;
    for (cIntCod* code = m_pCodeList; code; code = code->m_pNext) {
        // A loop rather than a single test, because two modules may begin at the same instruction;
        // the earlier one then gets a count of 0.
        while (module + 1 < modules && code == (*m_pFiles->GetAt(module + 1))->m_pFirstCode) {
            (*m_pFiles->GetAt(module))->m_iCodeCount = counter;
            module++;
            (*m_pFiles->GetAt(module))->m_iCodeStart = total;
            counter = 0;
        }
        code->m_iNumber = counter;
        counter++;
        total++;
    }
    // The last module has no successor whose first instruction would close it, so its count is set
    // after the loop.
    if (modules > 0)
        (*m_pFiles->GetAt(module))->m_iCodeCount = counter;
    return total;
    unguard;
}

// On success the caller owns the returned array, which is allocated with SafeMalloc. The line and
// file tables are rebuilt along the way.
int cScrScaner::GenerateCode(int32_t* count, tInstruction** code)
{
    guard(cScrScaner::GenerateCode);
    if (!code || !count)
        return 0;
    const int32_t n = NumberIntCod();
    if (n < 0)
        return 0;
    // Room for at least one instruction is requested, so a program without code still has an array
    // and SaveCod doesn't take it for a missing one.
    auto* array = static_cast<tInstruction*>(cDebugSystem::SafeMalloc(sizeof(tInstruction) * (n > 0 ? n : 1)));
    m_FileRecs.clear();
    m_LineRecs.clear();
    m_FileRecs.reserve(8);
    m_LineRecs.reserve(1024);
    // Negative start values can't match a real file or line, so the first instruction that has one
    // opens a record.
    int32_t previousFile = -1000;
    int32_t previousLine = -1000;
    int32_t i = 0;
    for (const cIntCod* instr = m_pCodeList; instr && i < n; instr = instr->m_pNext, i++) {
        tInstruction& out = array[i];
        // A branch is written as its target's number, which counts from the start of the target's
        // module; without a branch the plain operand is kept.
        out.SetOperand(instr->m_pBranch ? instr->m_pBranch->m_iNumber : instr->m_iOperand);
        out.m_cGroup = instr->m_cGroup;
        out.m_cOpcode = instr->m_cOpcode;
        out.m_aReserved[0] = out.m_aReserved[1] = 0;
        // The tables keep 16-bit indices, files and lines.
        if (instr->m_iFile >= 0 && instr->m_iFile != previousFile) {
            m_FileRecs.push_back({ static_cast<uint16_t>(i), static_cast<uint16_t>(instr->m_iFile) });
            previousFile = instr->m_iFile;
        }
        if (instr->m_iLine >= 0 && instr->m_iLine != previousLine) {
            m_LineRecs.push_back({ static_cast<uint16_t>(i), static_cast<uint16_t>(instr->m_iLine) });
            previousLine = instr->m_iLine;
        }
    }
    *count = n;
    *code = array;
    return 1;
    unguard;
}

void cScrScaner::DeleteInheritedStates()
{
    cList<cGlDef*>* copies = cTreeNod::m_pInheritedStates;
    if (!copies)
        return;
    // The copies share their lists with the records they were copied from.
    cGlDef::m_bBulkRelease = true;
    for (int32_t i = 0; i < copies->GetCount(); i++)
        delete *copies->GetAt(i);
    // The flag is static and applies to every cGlDef, so it must be put back before definitions
    // that own their lists are deleted.
    cGlDef::m_bBulkRelease = false;
    delete copies;
    cTreeNod::m_pInheritedStates = nullptr;
}

void cScrScaner::Reset()
{
    guard(cScrScaner::Reset);
    if (m_pIdents)
        m_pIdents->Reset();
    if (m_pStrings)
        m_pStrings->Reset();
    if (m_pTree) {
        m_pTree->Release();
        delete m_pTree;
        m_pTree = nullptr;
    }
    ResetIntCod();
    cTreeNod::ResetClassTable();
    cTreeNod::DeleteIncludeList();
    DeleteInheritedStates();
    m_FileRecs.clear();
    m_LineRecs.clear();
    g_iScrParseError = 0;
    // From here on IdentName returns empty strings, one more reason to save before resetting.
    g_pScrIdents = nullptr;
    g_pScrStrings = nullptr;
    g_iScrLine = 1;
    unguard;
}

// DeleteAll frees the instructions, so the list head and each file's m_pFirstCode would be left
// pointing at freed memory if they weren't cleared with it.
void cScrScaner::ResetIntCod()
{
    guard(cScrScaner::ResetIntCod);
    cIntCod::DeleteAll();
    m_pCodeList = nullptr;
    for (int32_t i = 0; m_pFiles && i < m_pFiles->GetCount(); i++)
        (*m_pFiles->GetAt(i))->m_pFirstCode = nullptr;
    unguard;
}

int cScrScaner::ImportCompiled(cFile* stream, cFileInfo* record)
{
    return 0;
}

std::string cScrScaner::GetOutputName() const
{
    if (!g_pFileManager)
        return std::string();
    // Under the game directory, as every name from a project is: a name that
    // would leave it gives no path.
    if (m_pProjectPath) {
        std::string path = g_pFileManager->GetFullPath(m_pProjectPath);
        // Swaps the last three characters for the new extension, so "game.prj" becomes "game.xsc";
        // this relies on the project name having a three-letter extension. An empty path stays
        // empty, which Save treats as a failure.
        if (path.size() > 3)
            path.replace(path.size() - 3, 3, "xsc");
        return path;
    }
    // Without a project path the first file names the output, so a base name of "main" gives
    // "main.xsc".
    if (m_pFiles && m_pFiles->GetCount() > 0) {
        const cFileInfo* first = *m_pFiles->GetAt(0);
        const std::string name = std::string(first->m_pBaseName ? first->m_pBaseName : "") + ".xsc";
        return g_pFileManager->GetFullPath(name.c_str());
    }
    return std::string();
}
