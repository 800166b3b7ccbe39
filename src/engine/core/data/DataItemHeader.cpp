// Header items of a written data-item file, bare float lists, backups and the
// conversion of files of other formats.

#include <cstring>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/data/DataItemFile.h"
#include "platform/system/FileSystem.h"

// Declares the header items, puts them at the start of a fresh root, reads plain float lists and
// turns files of other formats into data-item files. DeclareHeader has to come before LoadHeader,
// which creates its items by name from m_DefPool and leaves out those the pool does not know.
// GetProcessCommandLine builds a line whose quoted path LoadHeader can cut out again for the
// generator item. Convert joins the rest: ValidFile decides whether there is work, the loader
// fills the object, BackupFile copies the old file and Save writes over it.
void cDataItemFile::DeclareHeader()
{
    guard(cDataItemFile::DeclareHeader);
    m_DefPool.AddItemDefCustom("author", cDataItem::DATE, cDataItem::STRING, -1);
    m_DefPool.AddItemDefCustom("source", cDataItem::DATE, cDataItem::STRING, -1);
    m_DefPool.AddItemDefCustom("generator", cDataItem::DATE, cDataItem::STRING, -1);
    m_DefPool.AddItemDefCustom("save_options", cDataItem::NODE, -1);
    m_DefPool.AddItemDefCustom("comment", cDataItem::STRING, -1);
    unguard;
}

namespace {

// Fills a DATE, STRING row and appends it to the root; an item the pool cannot
// create, or one of other columns, is left out.
void AddHeaderItem(cDataItemFile& file, const char* name, int32_t time, bool now, const char* text)
{
    cDataItem* item = file.m_DefPool.CreateItem(name);
    if (!item)
        return;
    cDataItemCustom* custom = static_cast<cDataItemCustom*>(item);
    // The column count is tested before m_Values is indexed, and the column types before the casts
    // below, so a pool entry of the same name with another layout is destroyed instead of being
    // written through a wrong type.
    if (item->GetType() != cDataItem::CUSTOM || custom->GetSubItemCount() != 2 ||
        custom->m_Values[0]->GetType() != cDataItem::DATE || custom->m_Values[1]->GetType() != cDataItem::STRING) {
        cDataItemDefPool::DestroyItem(item);
        return;
    }
    cDataItemDate* date = static_cast<cDataItemDate*>(custom->m_Values[0]);
    if (now)
        date->SetNow(0);
    else
        date->m_Values.Set(time, 0);
    static_cast<cDataItemString*>(custom->m_Values[1])->Set(text, 0);
    file.m_pRoot->Set(item, -1);
}

} // namespace

// Starts the tree anew: an old root is deleted, so pointers into it end here. The author row is
// tried each time, while source and generator depend on a non-empty argument.
void cDataItemFile::LoadHeader(const char* source, const char* commandLine, const char* rootName)
{
    guard(cDataItemFile::LoadHeader);
    if (m_pRoot) {
        delete m_pRoot;
        m_pRoot = nullptr;
    }
    m_pRoot = new cDataItemNode(rootName);
    if (!ISSTREMPTY(source))
        m_pRoot->SetUserName(cDataItem::GetFileName(source));

    char host[64] = {};
    // The last byte is held back because gethostname need not end a cut name with a zero; the
    // array's zero fill ends it. On failure the author text is empty but the row is still added.
    if (gethostname(host, sizeof(host) - 1) != 0)
        host[0] = 0;
    AddHeaderItem(*this, "author", 0, true, host);

    if (!ISSTREMPTY(source))
        AddHeaderItem(*this, "source", GetFileTime(source), false, source);

    if (!ISSTREMPTY(commandLine)) {
        // Only the executable's path is wanted. A quoted line is cut at its second quote, and an
        // unquoted one after the first ".exe", so tool.exe -x becomes tool.exe. An unquoted line
        // without ".exe" is kept whole, arguments included. The work is done on a copy because the
        // cut writes a zero into the text.
        char copy[260];
        snprintf(copy, sizeof(copy), "%s", commandLine);
        char* path = copy;
        if (copy[0] == '"') {
            path = copy + 1;
            if (char* end = strchr(path, '"'))
                *end = 0;
        } else if (char* exe = strstr(copy, ".exe")) {
            exe[4] = 0;
        }
        tassert(strchr(path, '"') == NULL);
        AddHeaderItem(*this, "generator", GetFileTime(path), false, path);
    }
    unguard;
}

const char* cDataItemFile::GetProcessCommandLine()
{
    guard(cDataItemFile::GetProcessCommandLine);
    // Built once, in the shape the header expects: the executable's path in quotes,
    // then the arguments.
    static std::string s_line;
    // A filled line is never changed again, so the returned pointer stays good for later callers.
    if (!s_line.empty())
        return s_line.c_str();
    char exe[4096];
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    // readlink adds no closing zero, which is why it gets one byte less than the buffer. A result
    // of -1 gives an empty path between the quotes.
    exe[length > 0 ? length : 0] = 0;
    s_line = std::string("\"") + exe + "\"";
    if (FILE* f = fopen("/proc/self/cmdline", "rb")) {
        std::string args;
        char buffer[1024];
        size_t got;
        while ((got = fread(buffer, 1, sizeof(buffer), f)) > 0)
            args.append(buffer, got);
        fclose(f);
        // The first entry is the program itself.
        size_t start = args.find('\0');
        // Entries in cmdline end with a zero byte. For run, -a, b the zeros stand at 3, 6 and 8 of
        // 9 bytes: the loop adds " -a", then " b", and stops at start 8 because nothing follows
        // it.
        while (start != std::string::npos && start + 1 < args.size()) {
            const size_t end = args.find('\0', start + 1);
            s_line += " " + args.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
            start = end;
        }
    }
    return s_line.c_str();
    unguard;
}

// Reads count rows of subItemCount floats, row by row, so 2 rows of 3 take six numbers from the
// scanner. Null means that the name is undeclared or its columns differ, and then no number has
// been read. The item is not attached to m_pRoot here.
cDataItem* cDataItemFile::LoadCustomFloat(const char* name, int count, int subItemCount)
{
    guard(cDataItemFile::LoadCustomFloat);
    const int nSubItemCount = subItemCount;
    cDataItem* item = m_DefPool.CreateItem(name);
    if (!item)
        return nullptr;
    cDataItemCustom* pCustom = static_cast<cDataItemCustom*>(item);
    tassert(pCustom->GetType() == cDataItem::CUSTOM);
    if (item->GetType() != cDataItem::CUSTOM) {
        cDataItemDefPool::DestroyItem(item);
        return nullptr;
    }
    tassert(pCustom->GetSubItemCount() == nSubItemCount);
    bool floats = pCustom->GetSubItemCount() == nSubItemCount;
    for (int k = 0; floats && k < nSubItemCount; k++)
        floats = pCustom->m_Values[k]->GetType() == cDataItem::FLOAT;
    if (!floats) {
        cDataItemDefPool::DestroyItem(item);
        return nullptr;
    }
    // The item is destroyed before the error is raised, since nothing refers to it after that. The
    // code below uses the item without another test and so relies on a level 0 Trace not
    // returning.
    if (count < 0 || count > DATAITEM_MAX_VALUES) {
        cDataItemDefPool::DestroyItem(item);
        Trace(0, "invalid item count %d", count);
    }
    pCustom->SetCount(count);
    for (int row = 0; row < count; row++)
        for (int k = 0; k < nSubItemCount; k++)
            static_cast<cDataItemFloat*>(pCustom->m_Values[k])->m_Values.Set(ScanFloat(), row);
    return item;
    unguard;
}

// The one-column form of LoadCustomFloat, with the same type test, count limits and null result.
cDataItem* cDataItemFile::LoadFloat(const char* name, int count)
{
    guard(cDataItemFile::LoadFloat);
    cDataItem* item = m_DefPool.CreateItem(name);
    if (!item)
        return nullptr;
    cDataItemFloat* pFloat = static_cast<cDataItemFloat*>(item);
    tassert(pFloat->GetType() == cDataItem::FLOAT);
    if (item->GetType() != cDataItem::FLOAT) {
        cDataItemDefPool::DestroyItem(item);
        return nullptr;
    }
    if (count < 0 || count > DATAITEM_MAX_VALUES) {
        cDataItemDefPool::DestroyItem(item);
        Trace(0, "invalid item count %d", count);
    }
    pFloat->SetCount(count);
    for (int i = 0; i < count; i++)
        pFloat->m_Values.Set(ScanFloat(), i);
    return item;
    unguard;
}

// Looks for an opening brace in the first 64 bytes. An empty file or one that cannot be opened
// gives false.
bool cDataItemFile::ValidFile(const char* path)
{
    guard(cDataItemFile::ValidFile);
    FILE* f = OpenPlatformFile(path, "rb");
    if (!f)
        return false;
    char head[64];
    const size_t got = fread(head, 1, sizeof(head), f);
    fclose(f);
    return memchr(head, '{', got) != nullptr;
    unguard;
}

// Copies the file to its own name plus "~", replacing an earlier backup. An empty file counts as
// copied.
void cDataItemFile::BackupFile(const char* path)
{
    guard(cDataItemFile::BackupFile);
    const std::string backup = std::string(path ? path : "") + "~";
    bool copied = false;
    if (FILE* in = OpenPlatformFile(path, "rb")) {
        if (FILE* out = OpenPlatformFile(backup.c_str(), "wb")) {
            copied = true;
            char buffer[8192];
            size_t got;
            while ((got = fread(buffer, 1, sizeof(buffer), in)) > 0)
                if (fwrite(buffer, 1, got, out) != got) {
                    copied = false;
                    break;
                }
            if (ferror(in))
                copied = false;
            // Buffered bytes may reach the disk only at fclose, so a full disk can show up here
            // first.
            if (fclose(out) != 0)
                copied = false;
        }
        fclose(in);
    }
    if (!copied)
        Trace(0, "could not backup file (read-only?)");
    unguard;
}

void cDataItemFile::Convert(const char* path, const tLoader& loader)
{
    guard(cDataItemFile::Convert);
    // A file already in this format is left untouched, which makes a second Convert of the same
    // path do nothing.
    if (ValidFile(path))
        return;
    if (!loader || !loader(*this, path))
        return;
    snprintf(m_szFileName, sizeof(m_szFileName), "%s", path);
    Trace(2, "converting");
    // The copy has to be made before Save, which writes to the same path.
    BackupFile(path);
    if (!Save(path))
        Trace(0, "could not save converted file (read-only?)");
    unguard;
}

// Gives 0 for an empty, unresolved or missing path, so callers cannot tell these apart.
int32_t cDataItemFile::GetFileTime(const char* path)
{
    guard(cDataItemFile::GetFileTime);
    if (ISSTREMPTY(path))
        return 0;
    std::string name;
    if (!FsResolvePath(path, name))
        return 0;
    struct stat info;
    if (stat(name.c_str(), &info) != 0)
        return 0;
    time_t written = info.st_mtime;
    struct tm t = {};
    localtime_r(&written, &t);
    // The local clock time is read back as standard time. For a file written during a one-hour
    // summer time the result is therefore 3600 seconds later than st_mtime; for other files it is
    // the same.
    t.tm_isdst = 0;
    return (int32_t)mktime(&t);
    unguard;
}
