// What the compiler reads: project files naming the sources, the sources
// themselves with the sources they include, and the class export file that
// describes the native classes and globals the scripts compile against.

#include "engine/script/compiler/ScrScaner.h"

#include <algorithm>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/Archive.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/io/LittleEndian.h"
#include "engine/script/compiler/FileInfo.h"
#include "engine/script/compiler/ImpTree.h"
#include "engine/script/compiler/Parser.h"
#include "engine/script/compiler/ScrError.h"
#include "engine/script/compiler/ScrGlobals.h"
#include "engine/script/compiler/TreeNod.h"
#include "engine/script/vm/ScrTypes.h"
#include "engine/script/vm/StrHash.h"
#include "engine/script/vm/StrTable.h"

namespace {

// A project line holds at most this many characters; the rest is the next line.
constexpr int kMaxProjectLine = 259;

// The next line of a project: up to a line feed or a NUL, at most 259
// characters, cut at its first carriage return. False at the end of the stream.
bool ReadProjectLine(cFile* stream, std::string& line)
{
    line.clear();
    // Tells an empty line from the end of the stream: a lone line feed gives true with an empty
    // line, and a last line without a line feed is still returned before the next call gives
    // false.
    bool any = false;
    char c = 0;
    while (static_cast<int>(line.size()) < kMaxProjectLine && stream->Read(&c, 1) == 1) {
        any = true;
        if (c == '\n' || c == 0)
            break;
        line.push_back(c);
    }
    const size_t cut = line.find_first_of("\r\n");
    if (cut != std::string::npos)
        line.resize(cut);
    return any;
}

// The name up to its last '.'; the whole name without one, or when the dot starts it.
std::string BaseName(const char* name)
{
    // So "guard.scr" gives "guard", while "guard" and ".scr" come back whole.
    const char* dot = std::strrchr(name, '.');
    if (!dot || dot == name)
        return name;
    return std::string(name, static_cast<size_t>(dot - name));
}

// The path the file manager knows for exactly that name, or null. Its search
// answers every path that contains the text, so only an equal one counts.
const char* FindSource(const std::string& name)
{
    if (!g_pFileManager)
        return nullptr;
    // FormatPath gets a writable copy, so the caller's name stays as it was for the search below.
    std::string buffer = name;
    const std::string normal = cArchive::FormatPath(buffer.data());
    for (const char* found = g_pFileManager->FindFirst(name.c_str()); found; found = g_pFileManager->FindNext()) {
        const char* path = found;
        // Leading separators are ignored in the comparison only; the path returned still has them,
        // as the file manager gave it.
        while (*path == '\\' || *path == '/')
            path++;
        if (normal == path)
            return found;
    }
    return nullptr;
}

char* CopyText(const std::string& text)
{
    char* copy = static_cast<char*>(cDebugSystem::SafeMalloc(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Little-endian words of the class export file, each checked against what is left.
class cExpReader
{
public:
    // The reader holds nothing but the stream, so readers made one after another on the same
    // stream each go on where the last one stopped. The nested import methods depend on this.
    explicit cExpReader(cFile* stream) : m_pStream(stream) {}

    int64_t Left() const { return m_pStream->GetSize() - m_pStream->Tell(); }
    bool Words(int32_t* out, int count)
    {
        unsigned char bytes[4 * 8];
        // The local array holds eight words, which is the most one call can read. A short read
        // fails and leaves out untouched.
        if (count > 8 || m_pStream->Read(bytes, 4 * count) != 4 * count)
            return false;
        for (int i = 0; i < count; i++)
            out[i] = static_cast<int32_t>(GetLe32(bytes + 4 * i));
        return true;
    }
    // A name of length bytes, stored with its terminator.
    bool Name(int32_t length, char** out)
    {
        // Checking against the rest of the stream keeps a wrong length from causing a huge
        // allocation. On success the caller owns the text; on failure nothing is left allocated.
        if (length < 0 || length > Left())
            return false;
        char* text = static_cast<char*>(cDebugSystem::SafeMalloc(static_cast<size_t>(length) + 1));
        if (length > 0 && m_pStream->Read(text, length) != length) {
            cDebugSystem::SafeFree(text);
            return false;
        }
        // The extra byte ends the text even where the stored name lacks its terminator, and a
        // length of 0 gives an empty string.
        text[length] = 0;
        *out = text;
        return true;
    }
    // count words into a counted array.
    bool Data(int32_t count, int32_t** out)
    {
        // The product is taken in 64 bits, because a count of 0x40000000 times 4 would wrap to 0
        // in 32 bits and pass the check.
        if (count < 0 || int64_t(count) * 4 > Left())
            return false;
        auto* data = static_cast<int32_t*>(cDebugSystem::SafeMalloc(sizeof(int32_t) * (count > 0 ? count : 1)));
        for (int32_t i = 0; i < count; i++) {
            if (!Words(&data[i], 1)) {
                cDebugSystem::SafeFree(data);
                return false;
            }
        }
        *out = data;
        return true;
    }

private:
    cFile* m_pStream;
};

bool IsInclude(const cTreeNod* node)
{
    return node->m_tip == TN_INCLUDE;
}

} // namespace

// Adds one parsed source to the common tree and queues the sources it includes. The first list
// becomes the tree itself and later ones are appended, so the nodes belong to m_pTree afterwards.
// A name can be queued twice when two sources include it before it is parsed, which is why the
// callers ask seen again when they take a name out.
void cScrScaner::JoinTree(cTreeNod* list, std::vector<std::string>& work, const cStrHash* seen)
{
    if (!list)
        return;
    if (!m_pTree) {
        m_pTree = list;
    } else {
        // A source of its root alone still gets an instruction of its own.
        if (!list->m_pNext)
            AppendNode(list, new cTreeNod(0, TN_INT_CONST, ScrType::tInt, 0, -1, list->m_wLine));
        AppendNode(m_pTree, list);
    }
    for (const cTreeNod* node = list; node; node = node->m_pNext) {
        if (!IsInclude(node))
            continue;
        // An include node carries its file name as an index into the string table.
        const char* name = m_pStrings->GetText(node->m_iIdx);
        if (name && !seen->Find(name))
            work.emplace_back(name);
    }
}

// Reads the project's lines into a queue, parses each source once and links the result. Includes
// join the end of the queue: a project naming A and B, where A includes C, is parsed as A, B, C.
// The first source that fails ends the loop, and the linker is not run.
int cScrScaner::CompileIntern(cFile* project)
{
    guard(cScrScaner::CompileIntern);
    if (!project)
        return 0;
    Reset();
    ResetFiles();
    g_iScrErrors = 0;
    g_iScrWarnings = 0;
    g_pScrIdents = m_pIdents;
    g_pScrStrings = m_pStrings;
    // The parser reports a tree too deep under the name of its file.
    g_pScrErrorFiles = m_pFiles;
    cTreeNod::DeleteIncludeList();
    cTreeNod::m_pIncludeList = new cList<tIncludeEntry>(1, 1);
    cStrHash seen(39);
    std::vector<std::string> work;
    g_iScrCurFile = 0;

    std::string line;
    while (ReadProjectLine(project, line))
        if (!line.empty())
            work.push_back(line);
    project->Close();

    bool ok = true;
    while (!work.empty() && ok) {
        // Has to be a copy, since ParseListed may append to work and so move its strings.
        const std::string name = work.front();
        if (!seen.Find(name.c_str()))
            ok = ParseListed(name, work, seen);
        work.erase(work.begin());
    }
    return ok ? Linker() : 0;
    unguard;
}

bool cScrScaner::ParseListed(const std::string& name, std::vector<std::string>& work, cStrHash& seen)
{
    Printf(CH_SCRIPT, "----->> Parsing file: %s\n", name.c_str());
    // Entered before parsing, so a source that includes itself, or two that include each other,
    // are not queued again.
    seen.Add(name.c_str(), g_iScrCurFile);
    g_iScrLine = 1;
    // The parser leaves its result in this global, so the caller's root is put aside and restored
    // on both outcomes.
    cTreeNod* saved = g_pScrParseRoot;
    g_pScrParseRoot = nullptr;
    const int parsed = ParseFile(name.c_str());
    // ParseFile adds its record at the end of the list even when it fails later, so the last
    // record is the one for this source.
    cFileInfo* record = m_pFiles->GetCount() ? *m_pFiles->GetAt(m_pFiles->GetCount() - 1) : nullptr;
    if (!parsed)
        Printf(CH_SCRIPT, "Errors parsing script file %s", name.c_str());
    // Both tests count: a parse can return nonzero and still have set the error flag.
    const bool ok = parsed && !g_iScrParseError;
    if (!ok) {
        // What a failed parse built is no part of the tree.
        if (g_pScrParseRoot) {
            g_pScrParseRoot->Release();
            delete g_pScrParseRoot;
        }
        if (record)
            record->m_pStatements = nullptr;
    } else {
        JoinTree(record ? record->m_pStatements : nullptr, work, &seen);
        // Advances only after success. ParseFile uses this number as the module number of the next
        // record.
        g_iScrCurFile++;
    }
    g_pScrParseRoot = saved;
    return ok;
}

// Replaces the extension of the name and tries the compiled .xsc form first, then the .scr source.
// A compiled file that cannot be opened or is not accepted by ImportCompiled is no error as long
// as the source exists. Included sources are not parsed from here; JoinTree queues them later.
int cScrScaner::ParseFile(const char* name)
{
    guard(cScrScaner::ParseFile);
    if (!name)
        return 0;
    const std::string base = BaseName(name);
    const std::string compiledName = base + ".xsc";
    const std::string sourceName = base + ".scr";
    const char* found = FindSource(compiledName);
    const std::string compiledPath = found ? found : "";

    cFileInfo* record = new cFileInfo;
    record->m_pBaseName = CopyText(base);
    record->m_iModule = g_iScrCurFile;
    const int32_t strings = m_pStrings->GetCount();
    if (m_pFiles->GetCount() > 0) {
        cFileInfo* previous = *m_pFiles->GetAt(m_pFiles->GetCount() - 1);
        // A module's strings are one run of the common table, closed when the next module starts:
        // from 10 with 25 strings now in the table, the previous module has 15.
        previous->m_iStringCount = strings - previous->m_iFirstString;
    }
    record->m_iFirstString = strings;
    m_pFiles->Add(record);

    found = FindSource(sourceName);
    const std::string sourcePath = found ? found : "";
    if (!compiledPath.empty()) {
        // A path that is not empty also means that there is a file manager, because FindSource
        // finds nothing without one.
        if (cFile* compiled = g_pFileManager->Open(compiledPath.c_str(), FILE_MODE_READ)) {
            const int taken = ImportCompiled(compiled, record);
            g_pFileManager->Close(&compiled);
            if (taken)
                return 1;
        }
    }
    if (sourcePath.empty()) {
        Printf(CH_SCRIPT, "ERROR: File not found while compiling: %s\n", sourceName.c_str());
        return 0;
    }
    cFile* source = g_pFileManager->Open(sourcePath.c_str(), FILE_MODE_READ);
    if (!source) {
        Printf(CH_SCRIPT, "ERROR: Unable to open file while compiling: %s\n", sourceName.c_str());
        return 0;
    }
    record->m_pSourcePath = CopyText(sourcePath);
    const int result = FScan(source);
    if (result) {
        record->m_pStatements = g_pScrParseRoot;
        record->m_iStringCount = m_pStrings->GetCount() - record->m_iFirstString;
    }
    g_pFileManager->Close(&source);
    return result;
    unguard;
}

int cScrScaner::ImportInf(const char* name)
{
    guard(cScrScaner::ImportInf);
    return ReadNamed(name, nullptr, [](cScrScaner& scaner, cFile* stream) { return scaner.ImportInf(stream); });
    unguard;
}

// Reads the class count, the root class, that many further classes, the two counts of static
// members, then the static variables and the static functions. The records go into one table in
// this order: with 2 classes, 3 variables and 1 function, rows 0 to 2 are classes, 3 to 5
// variables and 6 the function. The old tables are reset first, so even a null stream leaves them
// reset.
int cScrScaner::ImportInf(cFile* stream)
{
    guard(cScrScaner::ImportInf);
    cTreeNod::ResetClassTable();
    cTreeNod::ResetInfTable();
    cTreeNod::m_iAutoCount = -1;
    m_iStaticFncs = m_iStaticVars = 0;
    if (!stream)
        return 0;
    cExpReader in(stream);
    int32_t classes = 0;
    // Every class record takes at least its 24-byte header.
    if (!in.Words(&classes, 1) || classes < 0 || int64_t(classes) * 24 > in.Left())
        return 0;
    cList<cImpTree*>* table = cTreeNod::m_pImpTable;
    auto read = [&](int32_t index) {
        cImpTree* record = new cImpTree;
        if (!ImportClass(stream, record, index)) {
            delete record;
            return false;
        }
        table->Add(record);
        return true;
    };
    // The root comes on top of the class count, which makes a class's number the same as its row
    // in the table.
    if (!read(0))
        return 0;
    const cImpTree* root = *table->GetAt(0);
    int32_t highest = -1;
    const int32_t rootFunctions = root->m_pFunctions ? root->m_pFunctions->GetCount() : 0;
    for (int32_t i = 0; i < rootFunctions; i++)
        highest = std::max(highest, (*root->m_pFunctions->GetAt(i))->m_iBaseIndex);
    // The automatic table has a row per root function; a higher number names
    // none of them and would only size the table from the file's word.
    if (highest >= rootFunctions)
        return 0;
    // The highest base index plus one: root functions with base indexes 0, 1 and 2 give 3 rows.
    // Without any index of 0 or more it stays -1.
    cTreeNod::m_iAutoCount = highest >= 0 ? highest + 1 : -1;
    for (int32_t i = 1; i <= classes; i++)
        if (!read(i))
            return 0;
    if (classes > 0)
        (*table->GetAt(0))->m_dwFlags |= 0x1;
    for (int32_t i = 1; i <= classes; i++) {
        int32_t at = i;
        // Follows the base numbers towards the root: class 3 with base 1, whose base is 0, goes 3,
        // 1, 0 and is flagged. A base out of range ends the walk, and the step limit ends one that
        // runs in a circle, such as 1, 2, 1; neither gets the flag.
        for (int32_t step = 0; at > 0 && step <= classes; step++) {
            const int32_t base = (*table->GetAt(at))->m_iBaseNumber;
            at = base >= 0 && base <= classes ? base : -1;
        }
        if (at == 0)
            (*table->GetAt(i))->m_dwFlags |= 0x1;
    }
    int32_t counts[2] = {};
    // The function count is stored first, although the variable records come first in the stream.
    if (!in.Words(counts, 2) || counts[0] < 0 || counts[1] < 0)
        return 0;
    m_iStaticFncs = counts[0];
    m_iStaticVars = counts[1];
    for (int32_t i = 0; i < m_iStaticVars; i++) {
        cImpTree* record = new cImpTree;
        if (!ImportVarKey(stream, record)) {
            delete record;
            return 0;
        }
        table->Add(record);
    }
    for (int32_t i = 0; i < m_iStaticFncs; i++) {
        cImpTree* record = new cImpTree;
        if (!ImportFncKey(stream, record)) {
            delete record;
            return 0;
        }
        table->Add(record);
    }
    return 1;
    unguard;
}

// Reads a header of six words, the name, then the variables and after them the functions. On
// failure the record stays with the caller, which deletes it.
int cScrScaner::ImportClass(cFile* stream, cImpTree* record, int32_t classIndex)
{
    guard(cScrScaner::ImportClass);
    cExpReader in(stream);
    int32_t header[6];
    if (!in.Words(header, 6))
        return 0;
    const int32_t functions = header[0], variables = header[1];
    if (!in.Name(header[2], &record->m_pName))
        return 0;
    record->m_bKind = IMP_CLASS;
    record->m_iType = cImpTree::kClassType;
    record->m_iObjSize = header[3];
    record->m_iTag = header[4];
    record->m_iBaseNumber = header[5];
    // A variable record takes at least 20 bytes, a function record 28.
    if (variables < 0 || functions < 0 || int64_t(variables) * 20 + int64_t(functions) * 28 > in.Left())
        return 0;
    auto member = [&](cImpTree* entry, cList<cImpTree*>*& list) {
        entry->m_iOwnerClass = classIndex;
        // The class's tag replaces the one read with the member.
        entry->m_iTag = record->m_iTag;
        entry->m_pOwner = record;
        // The list is made for the first member only, so a class without variables or functions
        // keeps a null pointer there, which ImportInf checks for the root.
        if (!list)
            list = new cList<cImpTree*>(1, 1);
        list->Add(entry);
    };
    for (int32_t i = 0; i < variables; i++) {
        cImpTree* entry = new cImpTree;
        if (!ImportVarKey(stream, entry)) {
            delete entry;
            return 0;
        }
        member(entry, record->m_pVars);
    }
    for (int32_t i = 0; i < functions; i++) {
        cImpTree* entry = new cImpTree;
        if (!ImportFncKey(stream, entry)) {
            delete entry;
            return 0;
        }
        member(entry, record->m_pFunctions);
    }
    return 1;
    unguard;
}

int cScrScaner::ImportFncKey(cFile* stream, cImpTree* record)
{
    guard(cScrScaner::ImportFncKey);
    cExpReader in(stream);
    int32_t header[7];
    if (!in.Words(header, 7))
        return 0;
    record->m_bKind = IMP_FUNCTION;
    record->m_iCount = header[0];
    record->m_iType = header[1];
    record->m_iBaseIndex = header[3];
    record->m_iIndex = header[4];
    record->m_iTag = header[5];
    record->m_iLatent = header[6];
    // Word 0 counts the words of m_pData and word 2 the bytes of the name. Either may be 0, and
    // its pointer is then not set; negative values are refused.
    if (header[0] < 0 || header[2] < 0)
        return 0;
    if (header[2] > 0 && !in.Name(header[2], &record->m_pName))
        return 0;
    if (header[0] > 0 && !in.Data(header[0], &record->m_pData))
        return 0;
    return 1;
    unguard;
}

int cScrScaner::ImportVarKey(cFile* stream, cImpTree* record)
{
    guard(cScrScaner::ImportVarKey);
    cExpReader in(stream);
    int32_t header[5];
    if (!in.Words(header, 5))
        return 0;
    record->m_iType = header[0];
    record->m_iIndex = header[2];
    record->m_iTag = header[3];
    // The last word decides the kind: 3 makes a constant with three words of data, while 0 or less
    // makes a variable with no data and a count of 0.
    record->m_bKind = header[4] < 1 ? IMP_VARIABLE : IMP_CONSTANT;
    record->m_iCount = header[4] < 1 ? 0 : header[4];
    if (header[1] < 0)
        return 0;
    if (header[1] > 0 && !in.Name(header[1], &record->m_pName))
        return 0;
    if (record->m_iCount > 0 && !in.Data(record->m_iCount, &record->m_pData))
        return 0;
    return 1;
    unguard;
}
