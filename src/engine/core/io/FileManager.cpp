/*
 * Keeps an ordered list of sources, for each home its directory tree and the archives found in it,
 * and answers opens, searches and existence checks by asking them in that order. AddHomeDirectory
 * fills the list; Open normalises a name, refuses one that leaves the home, tries a pack for MTP
 * names and then takes the first source that delivers. The path functions share one member buffer.
 * The log functions work on separate global state: Open passes them names, which are recorded only
 * between PakBeginLog and PakEndLog.
 */
#include "engine/core/io/FileManager.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/ArcArchive.h"
#include "engine/core/io/DirList.h"
#include "engine/core/io/DiskArchive.h"
#include "engine/core/io/FileEntryPool.h"
#include "engine/core/io/MultiFile.h"
#include "engine/core/io/PakStream.h"
#include "engine/core/io/ZipArchive.h"
#include "platform/system/FileSystem.h"

cFileManager* g_pFileManager = nullptr;

namespace {

// Off while a pack opens its own container, so that it is opened as a plain file.
int g_bPackSwitch = 1;

// State of the file-access log. The vector owns its strings, copies made by PakLogAddFile, so they
// must go through FreeLogNames before the vector is cleared or deleted.
struct tFileLog
{
    int m_bEnabled = 0;
    int m_bRecording = 0;
    std::vector<char*>* m_pNames = nullptr;
    int m_nDefaultCounter = 0;
};
tFileLog g_Log;

void FreeLogNames()
{
    if (!g_Log.m_pNames)
        return;
    for (char*& name : *g_Log.m_pNames) {
        if (name)
            cDebugSystem::SafeFree(name);
        name = nullptr;
    }
    g_Log.m_pNames->clear();
}

bool EndsWithSeparator(const char* text)
{
    const size_t length = strlen(text);
    return length > 0 && (text[length - 1] == '\\' || text[length - 1] == '/');
}

// Appends pieces into an out buffer; false when they do not fit.
bool Compose(char* out, size_t size, const char* a, const char* separator, const char* b)
{
    // snprintf returns the length the whole text needs, without the terminator. For a 256-byte
    // buffer 255 fits, while 256 means the text was cut.
    const int n = snprintf(out, size, "%s%s%s", a, separator, b);
    return n >= 0 && static_cast<size_t>(n) < size;
}

// Turns the switch off for one scope. The destructor sets 1 rather than an earlier value, which
// holds because Open makes one only while the switch is on.
struct tPackSwitchOff
{
    tPackSwitchOff() { g_bPackSwitch = 0; }
    ~tPackSwitchOff() { g_bPackSwitch = 1; }
};

// While a manager builds its sources, their entries come from its own pool and
// directory list; whatever was current before is current again afterwards.
class cOwnTables
{
public:
    cOwnTables(cFileEntryPool* pool, cDirList* dirs)
        : m_pPool(cFileEntryPool::MakeCurrent(pool)), m_pDirs(cDirList::MakeCurrent(dirs))
    {
    }
    ~cOwnTables()
    {
        cDirList::MakeCurrent(m_pDirs);
        cFileEntryPool::MakeCurrent(m_pPool);
    }
    cOwnTables(const cOwnTables&) = delete;
    cOwnTables& operator=(const cOwnTables&) = delete;

private:
    cFileEntryPool* m_pPool;
    cDirList* m_pDirs;
};

} // namespace

cFileManager::cFileManager(const char* archiveExt, int sourceMode)
    : m_nSourceMode(sourceMode), m_nFindSource(0), m_bFindRestart(1), m_bMultiFile(0), m_pDirList(nullptr)
{
    guard(cFileManager::cFileManager);
    FsCopy(m_szArchiveExt, archiveExt ? archiveExt : "", sizeof(m_szArchiveExt));
    cArchive::FormatPath(m_szArchiveExt);
    m_szFind[0] = 0;
    m_szInstallPath[0] = 0;
    m_szPath[0] = 0;
    m_Sources.reserve(10);
    // A new list makes itself current; this one is current only while a home is added.
    cDirList* const current = cDirList::Get();
    m_pDirList = new cDirList();
    cDirList::MakeCurrent(current);
    unguard;
}

// The sources go first, then the pool that holds their tables (m_Pool, with the members).
cFileManager::~cFileManager()
{
    Release();
    delete m_pDirList;
}

// Leaves the pool, the directory list and the install path alone: memory the sources took from the
// pool comes back only with the manager, and a home added later does not replace the install path.
void cFileManager::Release()
{
    guard(cFileManager::Release);
    for (cArchive*& source : m_Sources) {
        delete source;
        source = nullptr;
    }
    m_Sources.clear();
    unguard;
}

// At the front, the index moves on after each insertion so that one home's sources keep their
// order: with X present, adding tree T and then archive A gives T, X and then T, A, X. Without
// atFront the index is not touched.
void cFileManager::InsertSource(cArchive* source, int atFront, int* insertIndex)
{
    if (!atFront) {
        m_Sources.push_back(source);
        return;
    }
    m_Sources.insert(m_Sources.begin() + *insertIndex, source);
    ++*insertIndex;
}

void cFileManager::AddHomeDirectory(const char* path, int atFront)
{
    guard(cFileManager::AddHomeDirectory);
    if (!path)
        return;
    Printf(CH_APP, "Home Path = '%s'\n", path);
    if (strlen(path) >= sizeof(m_szInstallPath)) {
        Printf(CH_PAK, "home path refused: longer than %d characters\n", static_cast<int>(sizeof(m_szInstallPath) - 1));
        return;
    }
    // The first home accepted here stays the base of GetFullPath and GetInstallPath; later homes
    // add sources but do not change it.
    if (!m_szInstallPath[0])
        FsCopy(m_szInstallPath, path, sizeof(m_szInstallPath));

    // Must stand before the first source is made and last until the function returns, since the
    // tree and every archive below build their tables while it is in force.
    const cOwnTables own(&m_Pool, m_pDirList);
    cDiskArchive* tree = new cDiskArchive(m_nSourceMode);
    if (!tree->SetHome(path)) {
        delete tree;
        return;
    }
    int insertIndex = 0;
    InsertSource(tree, atFront, &insertIndex);

    const char* separator = EndsWithSeparator(tree->GetHome()) ? "" : "\\";
    // ARC archives come in the first pass and so rank ahead of the zip archives of the same home.
    // An empty archive extension skips the second pass.
    for (int pass = 0; pass < 2; ++pass) {
        const char* ext = pass == 0 ? ".ARC" : m_szArchiveExt;
        if (!ext[0])
            continue;
        // Collect first: the search buffer is shared by every source.
        std::vector<std::string> found;
        for (const char* p = tree->FindFirst(ext); p; p = tree->FindNext())
            found.emplace_back(p);
        for (const std::string& relative : found) {
            char archivePath[256];
            if (!Compose(archivePath, sizeof(archivePath), tree->GetHome(), separator, relative.c_str())) {
                Printf(CH_PAK, "archive path too long, skipped: '%s'\n", relative.c_str());
                continue;
            }
            cArchive* archive = pass == 0 ? static_cast<cArchive*>(new cArcArchive()) : new cZipArchive();
            // An archive that cannot be opened is dropped on its own; the tree and the other
            // archives still join the list.
            if (!archive->SetHome(archivePath)) {
                delete archive;
                continue;
            }
            if (atFront)
                InsertSource(archive, 1, &insertIndex);
            else
                m_Sources.push_back(archive);
        }
    }
    unguard;
}

cFile* cFileManager::Open(const char* name, int mode)
{
    guard(cFileManager::Open);
    if (!name)
        return nullptr;
    char buffer[260];
    if (FsCopy(buffer, name, sizeof(buffer)) >= sizeof(buffer)) {
        Printf(CH_PAK, "file '%s' not found\n", name);
        return nullptr;
    }
    const char* normal = cArchive::FormatPath(buffer);
    if (!cArchive::IsInsideHome(normal)) {
        Printf(CH_PAK, "file '%s' refused: the name leaves the game directories\n", name);
        return nullptr;
    }

    // The exact comparison is enough because FormatPath has put the name in upper case. A stream
    // open passes this branch by and goes to the sources directly.
    const char* dot = strrchr(normal, '.');
    if (dot && !strcmp(dot + 1, "MTP") && g_bPackSwitch && !(mode & FILE_MODE_STREAM)) {
        cMultiFile* pack = new cMultiFile();
        int opened;
        {
            // The inner block ends the switch-off as soon as the container has been opened, so
            // later opens see packs again. If the pack fails, the name is still tried below as a
            // plain file.
            tPackSwitchOff off;
            opened = pack->Open(normal, 0);
        }
        if (opened)
            return pack;
        delete pack;
    }

    for (cArchive* source : m_Sources) {
        if (!source)
            continue;
        cFile* file = source->Open(normal, mode & 0xFFFF);
        if (!file)
            continue;
        file->SetOpenMode(static_cast<unsigned short>(mode));
        if (m_bMultiFile)
            Printf(CH_PAK, "PERFORMANCE WARNING : '%s' is read from disk while loading a MTP\n", normal);
        // Only opens that succeed are logged, under the normalised name, and stream opens are left
        // out.
        if (!(mode & FILE_MODE_STREAM))
            PakLogAddFile(normal);
        return file;
    }
    Printf(CH_PAK, "file '%s' not found\n", name);
    return nullptr;
    unguard;
}

void cFileManager::Close(cFile** ppFile)
{
    guard(cFileManager::Close);
    if (!ppFile)
        return;
    delete *ppFile;
    *ppFile = nullptr;
    unguard;
}

const char* cFileManager::FindFirst(const char* text)
{
    guard(cFileManager::FindFirst);
    if (!text)
        return nullptr;
    FsCopy(m_szFind, text, sizeof(m_szFind));
    const char* normal = cArchive::FormatPath(m_szFind);
    // FormatPath may return a pointer past dropped leading separators, inside this same buffer.
    // The text moves to the front because FindNext passes m_szFind itself, and the ranges can
    // overlap, hence memmove.
    memmove(m_szFind, normal, strlen(normal) + 1);
    m_nFindSource = 0;
    m_bFindRestart = 1;
    return FindNext();
    unguard;
}

// Resumes from m_nFindSource and m_bFindRestart. A hit leaves the index where it is, so the next
// call continues in the same source; when a source runs dry the flag is set again and the next one
// starts with its own FindFirst. A path held by two sources is returned twice. After the last
// source each further call gives null until FindFirst starts anew.
const char* cFileManager::FindNext()
{
    guard(cFileManager::FindNext);
    const int count = static_cast<int>(m_Sources.size());
    for (; m_nFindSource < count; ++m_nFindSource) {
        cArchive* source = m_Sources[m_nFindSource];
        const char* path = nullptr;
        if (source)
            path = m_bFindRestart ? source->FindFirst(m_szFind) : source->FindNext();
        if (path) {
            m_bFindRestart = 0;
            return path;
        }
        m_bFindRestart = 1;
    }
    return nullptr;
    unguard;
}

int cFileManager::FileExists(const char* name)
{
    guard(cFileManager::FileExists);
    if (!name)
        return 0;
    char buffer[254];
    if (FsCopy(buffer, name, sizeof(buffer)) >= sizeof(buffer))
        return 0;
    const char* normal = cArchive::FormatPath(buffer);
    if (!cArchive::IsInsideHome(normal))
        return 0;
    for (cArchive* source : m_Sources)
        if (source && source->FileExists(normal))
            return 1;
    return 0;
    unguard;
}

// The name below the home into the path buffer, or an empty path when the name
// would leave the game directories or the path would not fit.
template <size_t N>
const char* PathBelow(char (&path)[N], const char* home, const char* name)
{
    if (!cArchive::IsInsideHome(name)) {
        Printf(CH_PAK, "path '%s' refused: the name leaves the game directories\n", name);
        path[0] = 0;
        return path;
    }
    // An empty home gets no separator, which keeps the result relative. For home C:\GAME and name
    // A.TXT one is added: C:\GAME\A.TXT.
    const char* separator = home[0] && !EndsWithSeparator(home) ? "\\" : "";
    if (!Compose(path, N, home, separator, name)) {
        Printf(CH_PAK, "path of '%s' refused: longer than %d characters\n", name, static_cast<int>(N - 1));
        path[0] = 0;
    }
    return path;
}

const char* cFileManager::GetFullPath(const char* name)
{
    guard(cFileManager::GetFullPath);
    if (!name)
        name = "";
    // One leading backslash is dropped, since PathBelow puts in its own separator.
    return PathBelow(m_szPath, m_szInstallPath, name[0] == '\\' ? name + 1 : name);
    unguard;
}

const char* cFileManager::GetInstallPath(const char* name)
{
    guard(cFileManager::GetInstallPath);
    if (!name)
        name = "";
    char install[256];
    FsCopy(install, m_szInstallPath, sizeof(install));
    // Only the copy of the home is put in upper case; m_szInstallPath and the name keep their
    // case.
    for (char* p = install; *p; ++p)
        if (*p >= 'a' && *p <= 'z')
            *p = static_cast<char>(*p - 'a' + 'A');
    return PathBelow(m_szPath, install, name);
    unguard;
}

// Takes the highest number in use plus one, so gaps are not filled. With base SHOT and ext tga, a
// directory holding SHOT3.tga and shot7.TGA gives SHOT8.tga; with no numbered file the result is
// SHOT1.tga. The base's text is not compared, only its length counts.
const char* cFileManager::CreateFileName(const char* dir, const char* base, const char* ext)
{
    guard(cFileManager::CreateFileName);
    if (!base)
        base = "";
    if (!ext)
        ext = "";
    std::vector<tFsDirEntry> entries;
    FsListDir(dir && *dir ? dir : ".", entries);
    const size_t baseLength = strlen(base);
    const size_t extLength = strlen(ext);
    int highest = 0;
    for (const tFsDirEntry& e : entries) {
        if (e.m_bDir)
            continue;
        const std::string& name = e.m_Name;
        // "*.ext", matched without regard to case.
        if (name.size() < extLength + 1 || name[name.size() - extLength - 1] != '.' ||
            strcasecmp(name.c_str() + name.size() - extLength, ext) != 0)
            continue;
        // The number stands after as many characters as the base has; shorter names hold none.
        if (name.size() <= baseLength)
            continue;
        // Reading stops at the first character that is no digit, so "12.tga" gives 12. A name
        // without a number there leaves the highest unchanged.
        int number = 0;
        if (sscanf(name.c_str() + baseLength, "%d", &number) == 1 && number > highest)
            highest = number;
    }
    snprintf(m_szPath, sizeof(m_szPath), "%s%d.%s", base, highest + 1, ext);
    return m_szPath;
    unguard;
}

// ---------------------------------------------------------------- module functions

void DoneFileManager()
{
    guard(DoneFileManager);
    if (g_pFileManager) {
        delete g_pFileManager;
    }
    // Cleared so that a second call does nothing: both InitFileManager and the shutdown record
    // call this function.
    g_pFileManager = nullptr;
    unguard;
}

void InitFileManager(const char* archiveExt, int sourceMode)
{
    guard(InitFileManager);
    // Static, because its address is handed to the shutdown list and must outlive this call.
    static tShutdownRecord record = { DoneFileManager, "DonePakFileManager", nullptr };
    static bool registered = false;
    DoneFileManager();
    g_pFileManager = new cFileManager(archiveExt, sourceMode);
    // One record in the shutdown list, however often the manager is made.
    if (!registered)
        cDebugSystem::RegisterShutdownFunction(&record);
    registered = true;
    unguard;
}

void PakEnableLog(int on)
{
    g_Log.m_bEnabled = on;
}

void PakBeginLog()
{
    guard(PakBeginLog);
    if (!g_Log.m_bEnabled)
        return;
    if (!g_Log.m_pNames) {
        g_Log.m_pNames = new std::vector<char*>();
        g_Log.m_pNames->reserve(16);
    } else {
        // A recording begun before and not ended is thrown away; the vector itself is used again.
        FreeLogNames();
    }
    g_Log.m_bRecording = 1;
    unguard;
}

void PakLogAddFile(const char* name)
{
    guard(PakLogAddFile);
    if (!g_Log.m_bEnabled || !g_Log.m_bRecording || !g_Log.m_pNames || !name || !*name)
        return;
    // Repeats are kept: a file opened twice is listed twice, in the order of the opens.
    g_Log.m_pNames->push_back(sstrdup(name));
    unguard;
}

void PakEndLog(const char* listName)
{
    guard(PakEndLog);
    if (!g_Log.m_bEnabled || !g_Log.m_bRecording)
        return;
    g_Log.m_bRecording = 0;
    FILE* file = nullptr;
    if (listName && *listName) {
        // List names are made from map and menu names: they stay in the working directory.
        if (cArchive::IsInsideHome(listName) && listName[0] != '/' && listName[0] != '\\')
            file = PakFopen(listName, "wt");
        else
            Printf(CH_PAK, "file log name '%s' refused: it leaves the working directory\n", listName);
    }
    // Reached with no list name, a refused one or one that could not be created.
    if (!file) {
        char name[32];
        snprintf(name, sizeof(name), "default_%d.log", g_Log.m_nDefaultCounter);
        file = PakFopen(name, "wt");
    }
    // Counts every log ended, not just those under a default name: after one log written to its
    // own list name, the next default is default_1.log.
    ++g_Log.m_nDefaultCounter;
    // On this way out the names stay in memory until the next PakBeginLog frees them.
    if (!file) {
        Printf(CH_SYSTEM, "could not create file log\n");
        return;
    }
    PakFprintf(file, "; log file generater for '%s'\n", listName ? listName : "");
    if (g_Log.m_pNames)
        for (const char* name : *g_Log.m_pNames)
            if (name)
                PakFprintf(file, "%s\n", name);
    PakFclose(file);
    FreeLogNames();
    delete g_Log.m_pNames;
    g_Log.m_pNames = nullptr;
    unguard;
}
