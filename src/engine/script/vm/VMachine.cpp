#include "engine/script/vm/VMachine.h"

#include <cctype>
#include <cstring>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/File.h"
#include "engine/core/io/FileManager.h"
#include "engine/script/compiler/ExternLink.h"
#include "engine/script/vm/FastCode.h"
#include "engine/script/vm/StateStack.h"
#include "engine/script/vm/StrHash.h"
#include "engine/script/vm/StrTable.h"
#include "engine/script/vm/prj/PrjReader.h"
#include "engine/script/vm/tables/FncClass.h"
#include "engine/script/vm/tables/ScrClass.h"

namespace {

// The owner word of the machine's own states: they are the machine's to destroy.
void* const kMachineOwned = reinterpret_cast<void*>(uintptr_t{ 1 });

bool OwnedByMachine(const cState* state)
{
    return state && state->m_pOwner == kMachineOwned;
}

template <typename T>
void DeleteAndClear(T*& object)
{
    delete object;
    object = nullptr;
}

// Gives the memory back, not only the elements.
template <typename T>
void Release(std::vector<T>& list)
{
    std::vector<T>().swap(list);
}

cFile* OpenProjectFile(const std::string& name)
{
    return g_pFileManager ? g_pFileManager->Open(name.c_str(), FILE_MODE_READ) : nullptr;
}

void CloseProjectFile(cFile*& stream)
{
    if (g_pFileManager)
        g_pFileManager->Close(&stream);
    delete stream;
    stream = nullptr;
}

} // namespace

cVMachine::cVMachine(int32_t ownDataWords, int32_t ownCallWords)
    : m_iOwnDataWords(ownDataWords), m_iOwnCallWords(ownCallWords)
{
    guard(cVMachine::cVMachine);
    m_pDispatch = &Dispatch();
    m_pPending = new cList<int32_t>(10, 10);
    CreateOwnState();
    unguard;
}

cVMachine::~cVMachine()
{
    DestroyAll();
    DestroyLinkTable();
    // Left behind only by a compile that was interrupted.
    DeleteCompiler();
    DeleteAndClear(m_pClassFiles);
    DeleteAndClear(m_pScriptFiles);
    DeleteAndClear(m_pSourceFiles);
}

void cVMachine::CreateOwnState()
{
    m_pCurrent = cState::GetState(kMachineOwned, m_iOwnDataWords, m_iOwnCallWords, 4, 1);
    m_pStateStack = new cStateStack(128, 16);
}

cClassManager* cVMachine::SetClassManager(cClassManager* manager)
{
    m_pClassManager = manager;
    return manager;
}

cScrClass* cVMachine::GetClass(int32_t index) const
{
    return index >= 0 && index < GetClassCount() ? m_Classes[index] : nullptr;
}

cFncClass* cVMachine::GetGlobal(int32_t index) const
{
    return index >= 0 && index < GetGlobalCount() ? m_Globals[index] : nullptr;
}

const tInstruction* cVMachine::GetInstruction(int32_t index) const
{
    return index >= 0 && index < GetInstructionCount() ? &m_Code[index] : nullptr;
}

void cVMachine::DestroyAll()
{
    guard(cVMachine::DestroyAll);
    m_bFastStale = true;
    ReleaseRunCaches();
    for (cScrClass*& cls : m_Classes)
        DeleteAndClear(cls);
    Release(m_Classes);
    DeleteAndClear(m_pIDs);
    DeleteAndClear(m_pClassHash);
    DeleteAndClear(m_pLoaded);
    for (tScrAddr text : m_StringConsts) {
        if (cScrArena::Get().IsBlock(text))
            cScrArena::Get().Free(text);
    }
    Release(m_StringConsts);
    DeleteAndClear(m_pStrings);
    Release(m_Code);
    Release(m_FileRecs);
    Release(m_LineRecs);
    DeleteAndClear(m_pPending);
    for (cFncClass*& function : m_Globals)
        DeleteAndClear(function);
    Release(m_Globals);
    DeleteAndClear(m_pGlobalHash);
    std::unordered_map<int32_t, std::string>().swap(m_Unlinked);
    m_iLinkedPending = m_iVerifiedCode = m_iVerifiedClass = m_iVerifiedGlobal = 0;

    if (m_pStateStack) {
        while (cState* state = m_pStateStack->Pop()) {
            if (state == m_pCurrent)
                m_pCurrent = nullptr;
            if (OwnedByMachine(state))
                state->Destroy();
        }
        DeleteAndClear(m_pStateStack);
    }
    // The state of a script object belongs to its record, even while it runs.
    if (OwnedByMachine(m_pCurrent))
        m_pCurrent->Destroy();
    m_pCurrent = nullptr;
    unguard;
}

void cVMachine::UnloadAll()
{
    guard(cVMachine::UnloadAll);
    m_bFastStale = true;
    DestroyAll();
    m_pPending = new cList<int32_t>(10, 10);
    DestroyLinkTable();
    CreateOwnState();
    DeleteAndClear(m_pClassFiles);
    DeleteAndClear(m_pScriptFiles);
    DeleteAndClear(m_pSourceFiles);
    m_iFileBase = 0;
    unguard;
}

int cVMachine::TestForDuplicates(const char* name, char* key, int* spare)
{
    guard(cVMachine::TestForDuplicates);
    key[0] = 0;
    if (!name)
        return 0;
    const char* dot = std::strrchr(name, '.');
    const bool plain = !dot || dot == name;
    const size_t length = plain ? std::strlen(name) : static_cast<size_t>(dot - name);
    if (length >= size_t(kKeyBytes))
        return -1;
    for (size_t i = 0; i < length; i++) {
        const char c = name[i];
        key[i] = plain ? c : c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    key[length] = 0;
    if (!m_pLoaded) {
        m_pLoaded = new cStrHash(39);
        return 0;
    }
    return IsLoaded(key) ? 1 : 0;
    unguard;
}

// Keys compare whole: the hash's own comparison stops at a blank, which would
// take "levels/big lake/world" for a loaded "levels/big river/world".
bool cVMachine::IsLoaded(const char* key) const
{
    if (!m_pLoaded)
        return false;
    for (const cHNod* node = m_pLoaded->GetBucket(m_pLoaded->Key(key))->m_pNext; node; node = node->m_pNext) {
        if (node->m_pName && std::strcmp(node->m_pName, key) == 0)
            return true;
    }
    return false;
}

void cVMachine::AddLoadedKey(const char* key)
{
    if (!m_pLoaded)
        m_pLoaded = new cStrHash(39);
    if (!IsLoaded(key))
        m_pLoaded->Add(key, 1);
}

int cVMachine::AnswerBeforeLoad(const char* name, char* key)
{
    key[0] = 0;
    if (!name)
        return -1;
    const int loaded = TestForDuplicates(name, key, nullptr);
    return loaded == 0 ? -1 : loaded > 0 ? 1 : 0;
}

int cVMachine::SmartLoadPrj(const char* name, uint32_t flags)
{
    guard(cVMachine::SmartLoadPrj);
    if (!name || !*name)
        return 0;
    char key[kKeyBytes];
    const int loaded = TestForDuplicates(name, key, nullptr);
    if (loaded < 0) {
        Printf(CH_SCRIPT, "Project name too long for a project key: %s\n", name);
        return 0;
    }
    if (loaded)
        return 1;
    // The compiled file is preferred by its name alone: no dates or versions are compared.
    std::string opened = std::string(key) + ".xsc";
    cFile* stream = *key ? OpenProjectFile(opened) : nullptr;
    if (!stream) {
        stream = OpenProjectFile(opened = name);
        if (!stream)
            stream = OpenProjectFile(opened = std::string(key) + ".spj");
        // A map without a project of its own has none to load: only a found source
        // needs the compiler, and with it the class export file.
        if (!stream)
            return 0;
        char signature[2] = {};
        const bool compiled = stream->Read(signature, 2) == 2 && signature[0] == 'F' && signature[1] == 'S';
        stream->Seek(0, 0);
        if (!compiled) {
            try {
                CreateCompiler();
            } catch (...) {
                CloseProjectFile(stream);
                throw;
            }
        }
    }
    // Recorded only after the load, so that a project that failed to load is
    // neither taken as loaded later nor saved with a game.
    const int result = stream ? SmartLoadPrj(stream, flags) : 0;
    DeleteCompiler();
    // A found file that loads nothing is damaged, not missing: the line names it.
    if (result)
        AddLoadedKey(key);
    else
        Printf(CH_SCRIPT, "project '%s' not loaded: its file '%s' is empty or damaged\n", name, opened.c_str());
    return result;
    unguard;
}

int cVMachine::SmartLoadPrj(cFile* stream, uint32_t flags)
{
    guard(cVMachine::SmartLoadPrj);
    if (!stream)
        return 0;
    const int32_t firstClass = GetClassCount();
    char signature[2] = {};
    if (stream->Read(signature, 2) < 2) {
        CloseProjectFile(stream);
        return 0;
    }
    stream->Seek(0, 0);
    if (signature[0] == 'F' && signature[1] == 'S') {
        const int read = LoadPrj(stream, flags, nullptr);
        CloseProjectFile(stream);
        if (!read)
            error_exit(CH_SCRIPT, "Could not load the project!\n");
    } else if (m_pCompiler) {
        LoadSource(stream, flags);
    } else {
        // A damaged ".xsc" is not taken for a list of sources.
        CloseProjectFile(stream);
        Printf(CH_SCRIPT, "The project does not begin with \"FS\" and no script compiler was made to compile it\n");
        return 0;
    }
    LinkLoaded(firstClass);
    return 1;
    unguard;
}

void cVMachine::LinkLoaded(int32_t firstClass)
{
    guard(cVMachine::LinkLoaded);
    Relink(firstClass);
    if (!Verify())
        error_exit(CH_SCRIPT, "Could not load the project!\n");
    unguard;
}

int cVMachine::DumbLoadPrj(cFile* stream, uint32_t flags, const char* name)
{
    guard(cVMachine::DumbLoadPrj);
    if (!stream)
        return 0;
    char key[kKeyBytes];
    if (const int answer = AnswerBeforeLoad(name, key); answer >= 0)
        return answer;
    const int32_t firstClass = GetClassCount();
    if (!ReadChunks(stream, flags))
        error_exit(CH_SCRIPT, "Could not load the project!\n");
    LinkLoaded(firstClass);
    if (name)
        AddLoadedKey(key);
    return 1;
    unguard;
}

int cVMachine::LoadPrj(const char* name, uint32_t flags)
{
    guard(cVMachine::LoadPrj);
    if (!name)
        return 0;
    char key[kKeyBytes];
    if (const int answer = AnswerBeforeLoad(name, key); answer >= 0)
        return answer;
    cFile* stream = OpenProjectFile(name);
    if (!stream)
        return 0;
    const int read = ReadChunks(stream, flags);
    CloseProjectFile(stream);
    // Nothing links this load, so its code is checked now, before anything runs it.
    if (!read || !Verify())
        return 0;
    AddLoadedKey(key);
    return 1;
    unguard;
}

int cVMachine::LoadPrj(cFile* stream, uint32_t flags, const char* name)
{
    guard(cVMachine::LoadPrj);
    if (!stream)
        return 0;
    char key[kKeyBytes];
    if (const int answer = AnswerBeforeLoad(name, key); answer >= 0)
        return answer;
    if (!ReadChunks(stream, flags))
        return 0;
    // A named load is recorded as its sibling by name is: only once its code checked out.
    if (name) {
        if (!Verify())
            return 0;
        AddLoadedKey(key);
    }
    return 1;
    unguard;
}

int cVMachine::ReadChunks(cFile* stream, uint32_t flags)
{
    guard(cVMachine::ReadChunks);
    cPrjReader file(stream, -1);
    for (int32_t modules = 0;; modules++) {
        // A module starts: its operands count from these bases.
        m_iStringBase = m_pStrings ? m_pStrings->GetCount() : 0;
        m_iCodeBase = GetInstructionCount();
        m_iClassBase = GetClassCount();
        for (int32_t chunks = 0;; chunks++) {
            const int64_t at = file.Tell();
            tPrjChunkHeader header;
            if (!file.ReadChunkHeader(header))
                return EndOfChunks(file, modules, chunks);
            const int type = header.m_cType;
            if (type < PRJ_CHUNK_INFO || type > PRJ_CHUNK_LAST) {
                Printf(CH_SCRIPT, "Unknown CHUNK !: %i\n", type);
                return 0;
            }
            // A size below the header would move backwards and read the same chunk for ever.
            if (header.m_uSize < uint32_t(kPrjChunkHeaderBytes) ||
                header.m_uSize - kPrjChunkHeaderBytes > uint64_t(file.Left())) {
                Printf(CH_SCRIPT, "Damaged project: chunk %d at byte %lld has size %u, %lld bytes follow its header\n",
                       type, static_cast<long long>(at), header.m_uSize, static_cast<long long>(file.Left()));
                return 0;
            }
            const int64_t body = header.m_uSize - kPrjChunkHeaderBytes;
            if (type == PRJ_CHUNK_INFO || !(flags & PrjLoadFlag(type))) {
                stream->Seek(body, 1);
                continue;
            }
            cPrjReader chunk(stream, body);
            if (!RunChunkReader(type, chunk)) {
                if (chunk.Failed())
                    Printf(CH_SCRIPT, "Damaged project: chunk %d at byte %lld: %s\n", type, static_cast<long long>(at),
                           chunk.GetError());
                return 0;
            }
            // The reader never leaves its window; what it left unread is passed over.
            chunk.SkipRest();
            if (type == PRJ_CHUNK_CODE) {
                Relocate();
                break;
            }
        }
    }
    unguard;
}

// The chunks end well only where a module ends, after at least one; a file
// cut anywhere else, or that holds no module, is damaged.
int cVMachine::EndOfChunks(const cPrjReader& file, int32_t modules, int32_t chunks)
{
    const long long at = static_cast<long long>(file.Tell());
    if (file.Failed())
        Printf(CH_SCRIPT, "Damaged project: chunk header %s\n", file.GetError());
    else if (file.Left() > 0)
        Printf(CH_SCRIPT, "Damaged project: the file ends inside a chunk header at byte %lld\n", at);
    else if (chunks > 0)
        Printf(CH_SCRIPT, "Damaged project: the file ends at byte %lld inside a module, before its code chunk\n", at);
    else if (modules == 0)
        Printf(CH_SCRIPT, "Damaged project: the file holds no module\n");
    else
        return 1;
    return 0;
}

int cVMachine::RunChunkReader(int type, cPrjReader& chunk)
{
    switch (type) {
    case PRJ_CHUNK_EXPORT: return LoadExp(chunk);
    case PRJ_CHUNK_GLFNC: return LoadGlFnc(chunk);
    case PRJ_CHUNK_CLASS: return LoadCls(chunk);
    case PRJ_CHUNK_ID: return SkipID(chunk);
    case PRJ_CHUNK_STRING: return LoadStr(chunk);
    case PRJ_CHUNK_CODE: return LoadCod(chunk);
    case PRJ_CHUNK_CLSINF: return LoadClsInf(chunk, nullptr);
    case PRJ_CHUNK_DEPEND: return LoadID(chunk);
    case PRJ_CHUNK_LINK: return LoadLnk(chunk);
    case PRJ_CHUNK_FILEINFO: return LoadFileInfo(chunk);
    case PRJ_CHUNK_DEBUG: return LoadDebugInfo(chunk);
    default: return LoadInfo(chunk);
    }
}
