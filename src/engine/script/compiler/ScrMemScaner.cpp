/*
 * Compiles scripts and leaves the bytes of each module in a block of memory attached to its file
 * record. Every way in ends in Save, which takes the modules one at a time through m_pBuffer,
 * m_iCapacity and m_iEnd and then hands the block over, so those three describe the module in
 * progress and nothing older. CompileProject leaves parsing and linking to CompileIntern;
 * CompileBuffer scans the text itself, works off the queue of included sources and calls Linker.
 * Results are 1 for success and 0 for failure.
 */
#include "engine/script/compiler/ScrMemScaner.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/io/MemFile.h"
#include "engine/script/compiler/FileInfo.h"
#include "engine/script/compiler/Parser.h"
#include "engine/script/compiler/ScrError.h"
#include "engine/script/compiler/ScrGlobals.h"
#include "engine/script/compiler/TreeNod.h"
#include "engine/script/vm/StrHash.h"
#include "engine/script/vm/StrTable.h"
#include "engine/script/vm/prj/PrjWriter.h"

cScrMemScaner::cScrMemScaner()
{
    m_bNameOutput = 0;
}

cScrMemScaner::~cScrMemScaner()
{
    // Save nulls m_pBuffer once a record has taken the block, so a block that a module image still
    // uses is not freed here.
    if (m_pBuffer)
        cDebugSystem::SafeFree(m_pBuffer);
    m_pBuffer = nullptr;
}

int cScrMemScaner::CompileProject(const char* name)
{
    guard(cScrMemScaner::CompileProject);
    return ReadNamed(name, "Errors compiling project: ",
                     [](cScrScaner& scaner, cFile* project) { return scaner.CompileProject(project); });
    unguard;
}

int cScrMemScaner::CompileProject(cFile* project)
{
    guard(cScrMemScaner::CompileProject);
    if (!CompileIntern(project)) {
        Printf(CH_SCRIPT, "Error(s) compiling ...\n");
        return 0;
    }
    if (!Save()) {
        Printf(CH_SCRIPT, "Error(s) saving ...\n");
        return 0;
    }
    return 1;
    unguard;
}

int cScrMemScaner::WriteToBuffer(const void* data, int32_t size, int32_t position)
{
    if (size <= 0)
        return 1;
    const int32_t at = position < 0 ? m_iEnd : position;
    const int32_t end = at + size;
    // Grows to exactly the end of this write: with a capacity of 155, 200 bytes appended at 0 make
    // it 200. m_iEnd moves only forward, so a write inside the existing bytes does not shorten the
    // module.
    if (end > m_iCapacity) {
        m_pBuffer = static_cast<char*>(cDebugSystem::SafeRealloc(static_cast<size_t>(end), m_pBuffer));
        m_iCapacity = end;
    }
    std::memcpy(m_pBuffer + at, data, static_cast<size_t>(size));
    if (end > m_iEnd)
        m_iEnd = end;
    return 1;
}

int cScrMemScaner::Save()
{
    guard(cScrMemScaner::Save);
    if (!m_pFiles || m_pFiles->GetCount() == 0)
        return 0;
    for (int32_t module = 0; module < m_pFiles->GetCount(); module++) {
        cFileInfo* record = *m_pFiles->GetAt(module);
        // Only a first estimate from the instruction count, 155 bytes for 10 instructions;
        // WriteToBuffer enlarges the block when the module turns out longer.
        m_iCapacity = 8 * record->m_iCodeCount + 75;
        m_pBuffer = static_cast<char*>(cDebugSystem::SafeMalloc(static_cast<size_t>(m_iCapacity)));
        m_iEnd = 0;
        cPrjWriter out;
        if (!WriteModule(out, module, true)) {
            cDebugSystem::SafeFree(m_pBuffer);
            m_pBuffer = nullptr;
            return 0;
        }
        WriteToBuffer(out.GetBytes().data(), static_cast<int32_t>(out.GetSize()), -1);
        if (record->m_pImage) {
            // An earlier image goes with its block.
            if (const char* block = record->m_pImage->GetBuffer())
                cDebugSystem::SafeFree(const_cast<char*>(block));
            record->m_pImage->Close();
        } else {
            record->m_pImage = new cMemFile;
        }
        // The image must not own the block: the branch above frees it by hand when the same record
        // is saved again.
        record->m_pImage->SetOwnBlock(0);
        record->m_pImage->Open(m_pBuffer, m_iEnd);
        // The block belongs to the file record from here on.
        m_pBuffer = nullptr;
        m_iCapacity = m_iEnd = 0;
    }
    return 1;
    unguard;
}

int cScrMemScaner::CompileBuffer(char* text, int32_t size)
{
    guard(cScrMemScaner::CompileBuffer);
    if (!text)
        return 0;
    g_pScrIdents = m_pIdents;
    g_pScrStrings = m_pStrings;
    // The parser reports a tree too deep under the name of its file.
    g_pScrErrorFiles = m_pFiles;
    cTreeNod* saved = g_pScrParseRoot;
    g_pScrParseRoot = nullptr;
    cStrHash seen(39);
    std::vector<std::string> work;
    g_iScrCurFile = 0;
    if (!cTreeNod::m_pIncludeList)
        cTreeNod::m_pIncludeList = new cList<tIncludeEntry>(1, 1);

    // Taken before the scan, because the scan itself enters the text's literals into the table.
    const int32_t firstString = m_pStrings->GetCount();
    if (!BufferScan(text, size) || g_iScrParseError) {
        if (g_pScrParseRoot) {
            g_pScrParseRoot->Release();
            delete g_pScrParseRoot;
        }
        g_pScrParseRoot = saved;
        Reset();
        ResetFiles();
        return 0;
    }
    cTreeNod* own = g_pScrParseRoot;
    // From here the nodes belong to the joined tree, so the global root is cleared and a later
    // failure must not release them through it.
    JoinTree(own, work, &seen);
    g_pScrParseRoot = nullptr;

    bool ok = true;
    while (!work.empty() && ok) {
        // The entry is taken out first; the last one queued moves into its place.
        const std::string name = work.front();
        // This changes the order of the sources: from B, C, D the loop takes B and then D, and
        // modules are numbered in that order.
        work.front() = work.back();
        work.pop_back();
        if (!seen.Find(name.c_str()))
            ok = ParseListed(name, work, seen);
    }
    g_pScrParseRoot = saved;
    if (ok) {
        // The text is module 0 together with the first source it includes: that
        // module's code and strings begin with the text's.
        if (m_pFiles->GetCount() == 0) {
            cFileInfo* record = new cFileInfo;
            record->m_pBaseName = ScrStrDup("buffer");
            record->m_iModule = 0;
            m_pFiles->Add(record);
            g_iScrCurFile++;
        }
        cFileInfo* first = *m_pFiles->GetAt(0);
        // The text's strings and those of the first include form one run, ending where module 1
        // begins. With firstString 0 and module 1 starting at 12, module 0 gets 12 strings.
        const int32_t next = m_pFiles->GetCount() > 1 ? (*m_pFiles->GetAt(1))->m_iFirstString : m_pStrings->GetCount();
        first->m_iFirstString = firstString;
        first->m_iStringCount = next - firstString;
        first->m_pStatements = own;
    }
    if (!ok || !Linker()) {
        Reset();
        ResetFiles();
        return 0;
    }
    if (!Save()) {
        Reset();
        Printf(CH_SCRIPT, "Error(s) saving ...\n");
        return 0;
    }
    return 1;
    unguard;
}
