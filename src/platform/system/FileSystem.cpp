#include "platform/system/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

#include "platform/system/UncountedScope.h"

namespace {

bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The names of a directory folded to upper case (ASCII, as strcasecmp does in
// the C locale), each with the entry it stands for: the first in byte order
// when several fold alike. Sorted by the folded name.
struct tFoldedName
{
    std::string m_Folded;
    std::string m_Name;
};

// One listing, kept while the directory's identity and times stay as they were
// when it was made. The stat that checks them costs one system call where the
// listing costs four.
struct tDirListing
{
    dev_t m_Device = 0;
    ino_t m_Inode = 0;
    timespec m_Modified = {};
    timespec m_Changed = {};
    bool m_bTrusted = false;
    std::vector<tFoldedName> m_Names;
};

std::string Folded(const char* name)
{
    std::string out(name);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

int64_t Nanoseconds(const timespec& t)
{
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

bool SameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A change made within this time of a listing may carry the directory's old
// time stamp: the kernel stamps with a clock that lags by up to a tick, and some
// file systems keep whole seconds only.
int64_t RacyWindow(const struct stat& st)
{
    if (st.st_mtim.tv_nsec == 0 && st.st_ctim.tv_nsec == 0)
        return 2000000000;
    timespec tick = {};
    clock_getres(CLOCK_REALTIME_COARSE, &tick);
    return 10000000 + Nanoseconds(tick);
}

bool ListFolded(const char* dir, std::vector<tFoldedName>& names)
{
    names.clear();
    DIR* d = opendir(dir);
    if (!d)
        return false;
    while (const dirent* e = readdir(d))
        names.push_back({ Folded(e->d_name), e->d_name });
    closedir(d);
    std::sort(names.begin(), names.end(), [](const tFoldedName& a, const tFoldedName& b) {
        return a.m_Folded != b.m_Folded ? a.m_Folded < b.m_Folded : a.m_Name < b.m_Name;
    });
    names.erase(std::unique(names.begin(), names.end(),
                            [](const tFoldedName& a, const tFoldedName& b) { return a.m_Folded == b.m_Folded; }),
                names.end());
    return true;
}

enum eFolded
{
    FOLDED_NO_DIRECTORY,
    FOLDED_NONE,
    FOLDED_FOUND,
};

// Directories listed before; several threads open files. Never destroyed: a
// file may still be looked for by what other objects do at exit.
struct tListings
{
    std::mutex m_Lock;
    std::unordered_map<std::string, tDirListing> m_ByPath;
};
tListings& Listings()
{
    static tListings* listings = [] {
        const platform::UncountedScope processTable;
        return new tListings();
    }();
    return *listings;
}
constexpr size_t kMaxListings = 256;

// The entry of dir whose name equals name ignoring ASCII case; the first in
// byte order when several do. A listing is used again while one stat shows the
// directory unchanged since it was made and it was made long enough after the
// directory's last change, so that a file made or removed since is seen at once.
eFolded FindFolded(const std::string& dir, const std::string& name, std::string& found)
{
    const std::string path = dir.empty() ? "." : dir;
    struct stat st;
    tListings& listings = Listings();
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        const std::lock_guard<std::mutex> lock(listings.m_Lock);
        listings.m_ByPath.erase(path);
        return FOLDED_NO_DIRECTORY;
    }
    const std::string key = Folded(name.c_str());
    const std::lock_guard<std::mutex> lock(listings.m_Lock);
    auto at = listings.m_ByPath.find(path);
    const bool fresh = at != listings.m_ByPath.end() && at->second.m_bTrusted && at->second.m_Device == st.st_dev &&
                       at->second.m_Inode == st.st_ino && SameTime(at->second.m_Modified, st.st_mtim) &&
                       SameTime(at->second.m_Changed, st.st_ctim);
    if (!fresh) {
        // A table the program keeps for its whole life, none of its own objects.
        const platform::UncountedScope processTable;
        timespec now = {};
        clock_gettime(CLOCK_REALTIME, &now);
        tDirListing listing;
        if (!ListFolded(path.c_str(), listing.m_Names)) {
            listings.m_ByPath.erase(path);
            return FOLDED_NO_DIRECTORY;
        }
        listing.m_Device = st.st_dev;
        listing.m_Inode = st.st_ino;
        listing.m_Modified = st.st_mtim;
        listing.m_Changed = st.st_ctim;
        const int64_t newest = std::max(Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim));
        listing.m_bTrusted = Nanoseconds(now) - newest > RacyWindow(st);
        if (at == listings.m_ByPath.end() && listings.m_ByPath.size() >= kMaxListings)
            listings.m_ByPath.clear();
        at = listings.m_ByPath.insert_or_assign(path, std::move(listing)).first;
    }
    const std::vector<tFoldedName>& names = at->second.m_Names;
    auto match = std::lower_bound(names.begin(), names.end(), key,
                                  [](const tFoldedName& entry, const std::string& k) { return entry.m_Folded < k; });
    if (match == names.end() || match->m_Folded != key)
        return FOLDED_NONE;
    found = match->m_Name;
    return FOLDED_FOUND;
}

// Whether a listing of dir is kept that FindFolded may use again: no system call.
bool IsListed(const std::string& dir)
{
    tListings& listings = Listings();
    const std::lock_guard<std::mutex> lock(listings.m_Lock);
    const auto at = listings.m_ByPath.find(dir.empty() ? "." : dir);
    return at != listings.m_ByPath.end() && at->second.m_bTrusted;
}

std::vector<std::string> SplitPath(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string Join(const std::string& a, const std::string& b)
{
    if (a.empty())
        return b;
    return a.back() == '/' ? a + b : a + "/" + b;
}

// Finds parts[from..] one by one below prefix, each as spelled where it exists
// so, else in any case. 1 when the whole path exists; otherwise 0 with the
// parts from the first missing one on appended as given. The first part not
// found with prefix not a directory gives FOLDED_NO_DIRECTORY in missingDir.
int ResolveParts(std::string prefix, const std::vector<std::string>& parts, size_t from, std::string& out,
                 bool* missingDir)
{
    for (size_t i = from; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        std::string next = Join(prefix, part);
        std::string found;
        if (part == "." || part == "..") {
            prefix = next;
            continue;
        }
        // A directory listed before answers after the one stat that shows its listing
        // current; the name as spelled is looked for first in any other, and in it where
        // the listing holds another spelling first.
        const bool listed = IsListed(prefix);
        if (!listed && Exists(next)) {
            prefix = next;
            continue;
        }
        eFolded folded = FindFolded(prefix, part, found);
        if (listed && folded != FOLDED_NONE && !(folded == FOLDED_FOUND && found == part) && Exists(next)) {
            folded = FOLDED_FOUND;
            found = part;
        }
        if (folded == FOLDED_FOUND) {
            prefix = Join(prefix, found);
            continue;
        }
        if (missingDir)
            *missingDir = i == from && folded == FOLDED_NO_DIRECTORY;
        for (size_t j = i; j < parts.size(); ++j)
            prefix = Join(prefix, parts[j]);
        out = prefix;
        return 0;
    }
    out = prefix.empty() ? "." : prefix;
    return Exists(out) ? 1 : 0;
}

} // namespace

int FsResolvePath(const char* path, std::string& out)
{
    out.clear();
    if (!path || !*path)
        return 0;
    std::string text(path);
    std::replace(text.begin(), text.end(), '\\', '/');
    if (Exists(text)) {
        out = text;
        return 1;
    }
    return ResolveParts(text[0] == '/' ? "/" : "", SplitPath(text), 0, out, nullptr);
}

int FsResolveUnder(const char* base, const char* relative, std::string& out)
{
    out.clear();
    if (!base || !*base || !relative)
        return 0;
    std::string text(relative);
    std::replace(text.begin(), text.end(), '\\', '/');
    // The base's own parts exist as spelled, so the walk starts below it; a
    // base gone or renamed since is looked for whole as before.
    bool missingBase = false;
    const int found = ResolveParts(base, SplitPath(text), 0, out, &missingBase);
    if (!missingBase)
        return found;
    return FsResolvePath(Join(base, text).c_str(), out);
}

namespace {

// A file, never a directory: the handle is asked, one walk of the path less.
int OpenFile(const std::string& path)
{
    const int handle = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (handle >= 0 && (fstat(handle, &st) != 0 || S_ISDIR(st.st_mode))) {
        close(handle);
        return -1;
    }
    return handle;
}

} // namespace

int FsOpenRead(const char* path)
{
    if (!path || !*path)
        return -1;
    // A name spelled as on disk is the one the search would take: no search.
    std::string real(path);
    std::replace(real.begin(), real.end(), '\\', '/');
    const int handle = OpenFile(real);
    if (handle >= 0 || !FsResolvePath(path, real))
        return handle;
    return OpenFile(real);
}

int64_t FsRead(int handle, void* dst, uint32_t count)
{
    for (;;) {
        ssize_t n = read(handle, dst, count);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

int64_t FsReadAt(int handle, void* dst, uint32_t count, int64_t offset)
{
    for (;;) {
        ssize_t n = pread(handle, dst, count, static_cast<off_t>(offset));
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

int64_t FsFileSize(int handle)
{
    struct stat st;
    if (handle >= 0 && fstat(handle, &st) == 0 && S_ISREG(st.st_mode))
        return static_cast<int64_t>(st.st_size);
    // Not a plain file: its size is where its end is, if it has one.
    const int64_t here = FsSeek(handle, 0, 1);
    const int64_t end = here < 0 ? -1 : FsSeek(handle, 0, 2);
    if (end < 0 || FsSeek(handle, here, 0) < 0)
        return -1;
    return end;
}

int64_t FsSeek(int handle, int64_t offset, int origin)
{
    const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
    return lseek(handle, static_cast<off_t>(offset), whence);
}

void FsClose(int handle)
{
    if (handle >= 0)
        close(handle);
}

FILE* FsFopen(const char* path, const char* mode)
{
    if (!path || !mode || !*path)
        return nullptr;
    std::string flags;
    for (const char* m = mode; *m; ++m)
        if (*m != 't')
            flags += *m;
    std::string real;
    FsResolvePath(path, real);
    return fopen(real.c_str(), flags.c_str());
}

int FsFileExists(const char* path)
{
    std::string real;
    if (!FsResolvePath(path, real))
        return 0;
    struct stat st;
    return stat(real.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && access(real.c_str(), R_OK) == 0;
}

int FsRename(const char* from, const char* to)
{
    if (!from || !to || !*from || !*to)
        return 0;
    std::string source, target;
    FsResolvePath(from, source);
    FsResolvePath(to, target);
    return rename(source.c_str(), target.c_str()) == 0 ? 1 : 0;
}

int FsRemove(const char* path)
{
    if (!path || !*path)
        return 0;
    std::string real;
    if (!FsResolvePath(path, real))
        return 0;
    return unlink(real.c_str()) == 0 ? 1 : 0;
}

ssize_t (*g_pfnFsWrite)(int, const void*, size_t) = ::write;

int FsReplaceFile(const char* path, const void* bytes, size_t size)
{
    if (!path || !*path || (size && !bytes))
        return 0;
    std::string real;
    FsResolvePath(path, real);
    const std::string temporary = real + ".tmp";
    const int handle = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (handle < 0)
        return 0;
    const char* at = static_cast<const char*>(bytes);
    size_t left = size;
    bool whole = true;
    while (left > 0 && whole) {
        const ssize_t written = g_pfnFsWrite(handle, at, left);
        if (written < 0 && errno == EINTR)
            continue;
        whole = written > 0;
        if (whole) {
            at += written;
            left -= size_t(written);
        }
    }
    whole = whole && fsync(handle) == 0;
    whole = close(handle) == 0 && whole;
    if (!whole || rename(temporary.c_str(), real.c_str()) != 0) {
        unlink(temporary.c_str());
        return 0;
    }
    // The rename itself lasts only once the directory is on the disk.
    const size_t slash = real.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "." : (slash == 0 ? "/" : real.substr(0, slash));
    const int dir = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return 1;
}

int FsListDir(const char* path, std::vector<tFsDirEntry>& entries)
{
    entries.clear();
    std::string real;
    if (!FsResolvePath(path, real))
        return 0;
    DIR* d = opendir(real.c_str());
    if (!d)
        return 0;
    while (const dirent* e = readdir(d)) {
        if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, ".."))
            continue;
        tFsDirEntry entry;
        entry.m_Name = e->d_name;
        const std::string full = real + "/" + e->d_name;
        struct stat st;
        if (lstat(full.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            entry.m_bLink = true;
        if (stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            entry.m_bDir = true;
        entries.push_back(std::move(entry));
    }
    closedir(d);
    std::sort(entries.begin(), entries.end(),
              [](const tFsDirEntry& a, const tFsDirEntry& b) { return a.m_Name < b.m_Name; });
    return 1;
}
