/*
 * Serves a tree of keys with typed values out of one text file that is parsed into a map at the
 * start of an operation and written back whole after a change. An open key is a number that stands
 * for a path and its access rights, so nothing parsed outlives the call that loaded it. Opening
 * and creating go through OpenOrCreate, reads through Query, and the value calls build a
 * cValueAccess, which checks the handle, loads the store and finds the key. One mutex covers the
 * handle table and the span from load to save. Changes stay in memory until SaveStore puts them on
 * disk.
 */
#include "platform/system/Registry.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// The store file holds one "key <path>" line per key, each followed by its
// values as "value <type> "<name>" "<data>"", name and data quoted with the
// escapes \\, \" and \xHH.
constexpr size_t kMaxStoreFile = 8u << 20;

// The data is raw bytes whatever the type is; Query alone looks at the type, to decide whether a
// wide read converts it.
struct tValue
{
    std::string m_name;
    uint32_t m_type;
    std::string m_data;
};

// The path keeps the spelling the key was first added with, while the map holding it is keyed by
// the folded form.
struct tKey
{
    std::string m_path;
    std::vector<tValue> m_values;
};

// Keys by their path folded to lower case.
using tStore = std::map<std::string, tKey>;

// A handle remembers the path rather than a tKey pointer, because the store is loaded again for
// each operation and a pointer would die with the old copy.
struct tOpenKey
{
    std::string m_path;
    uint32_t m_access;
};

// Guards g_openKeys and g_nextHandle, and is held from loading the store to saving it, so that two
// threads cannot each load, change and save and lose one of the changes.
std::mutex g_lock;
std::map<tRegKey, tOpenKey> g_openKeys;
// Only counts up, so the number of a closed handle is not handed to a later key.
tRegKey g_nextHandle = 1;

// Read in both directions: from a root handle to its name, and from the first component of a path
// to whether it is a root at all.
const struct
{
    tRegKey m_key;
    const char* m_name;
} kRoots[] = {
    { HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT" },
    { HKEY_CURRENT_USER, "HKEY_CURRENT_USER" },
    { HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE" },
    { HKEY_USERS, "HKEY_USERS" },
    { HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG" },
};

// Folds ASCII letters only and ignores the locale, so the bytes of UTF-8 sequences pass through
// unchanged and a folded path is the same on every run.
char FoldChar(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Fold(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded)
        c = FoldChar(c);
    return folded;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldChar(a[i]) != FoldChar(b[i]))
            return false;
    return true;
}

// Null means the handle is not a root and has to be looked up in g_openKeys. It reads constant
// data only, so it needs no lock.
const char* RootName(tRegKey key)
{
    for (const auto& root : kRoots)
        if (root.m_key == key)
            return root.m_name;
    return nullptr;
}

// True only for a bare root name; a path with a component below the root does not match.
bool IsRootPath(std::string_view path)
{
    for (const auto& root : kRoots)
        if (SameName(path, root.m_name))
            return true;
    return false;
}

// Appends the components of a backslash path to `path`; empty components are
// skipped. False for a component that is too long or holds a control character.
bool AppendPath(std::string& path, std::string_view subKey)
{
    size_t start = 0;
    // The last part ends at size(), which makes start size() + 1 and ends the loop. For "A\B" the
    // parts are [0,1) and [2,3), then start is 4. An empty sub-key gives one empty part and leaves
    // the path as it was.
    while (start <= subKey.size()) {
        size_t end = subKey.find('\\', start);
        if (end == std::string_view::npos)
            end = subKey.size();
        const std::string_view part = subKey.substr(start, end - start);
        // On failure the parts before this one are already appended, so a caller must drop the
        // path when the result is false.
        if (part.size() > kMaxRegKeyName)
            return false;
        // SaveStore writes paths without quotes or escapes, so a newline in a name would split its
        // "key" line in two.
        for (const char c : part)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                return false;
        if (!part.empty()) {
            path += '\\';
            path += part;
        }
        start = end + 1;
    }
    return true;
}

std::string StorePath()
{
    if (const char* path = getenv("TOLVAR_REGISTRY"); path && *path)
        return path;
    // A relative XDG_CONFIG_HOME is passed over, and without HOME the path starts at the current
    // directory.
    if (const char* config = getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return std::string(config) + "/tolvar/registry";
    const char* home = getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/tolvar/registry";
}

// --- reading the store file -------------------------------------------------

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = FoldChar(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Reads a quoted text at line[pos]; pos ends after the closing quote.
bool ReadQuoted(std::string_view line, size_t& pos, std::string& out)
{
    // A missing opening quote fails with pos and out untouched; later failures leave both partly
    // advanced.
    if (pos >= line.size() || line[pos] != '"')
        return false;
    ++pos;
    out.clear();
    while (pos < line.size()) {
        const char c = line[pos++];
        if (c == '"')
            return true;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (pos >= line.size())
            return false;
        const char e = line[pos++];
        if (e == '\\' || e == '"') {
            out += e;
        } else if (e == 'x') {
            // Both digits must be present: "\x0a" gives high 0 and low 10, so the byte 10.
            if (pos + 2 > line.size())
                return false;
            const int high = HexDigit(line[pos]);
            const int low = HexDigit(line[pos + 1]);
            if (high < 0 || low < 0)
                return false;
            out += static_cast<char>(high * 16 + low);
            pos += 2;
        } else {
            return false;
        }
    }
    // The line ended before a closing quote.
    return false;
}

// Parses what follows "value ": the type in decimal, a space, the quoted name, a space and the
// quoted data. On false the value may be half filled and must not be used.
bool ReadValueLine(std::string_view line, tValue& value)
{
    size_t pos = 0;
    uint64_t type = 0;
    int digits = 0;
    // Ten digits hold any 32-bit number and cannot overflow the 64-bit sum; 4294967296 is read and
    // then refused by the range check, and an eleventh digit fails the test for a space.
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9' && digits < 10) {
        type = type * 10 + static_cast<uint64_t>(line[pos++] - '0');
        ++digits;
    }
    if (digits == 0 || type > 0xffffffffu || pos >= line.size() || line[pos++] != ' ')
        return false;
    value.m_type = static_cast<uint32_t>(type);
    if (!ReadQuoted(line, pos, value.m_name) || pos >= line.size() || line[pos++] != ' ')
        return false;
    // Text after the closing quote makes the whole line invalid.
    if (!ReadQuoted(line, pos, value.m_data) || pos != line.size())
        return false;
    return value.m_name.size() <= kMaxRegValueName && value.m_data.size() <= kMaxRegValueData;
}

tKey* AddKey(tStore& store, const std::string& path);

// Lines that start with neither "key " nor "value ", such as the heading SaveStore writes, are
// passed over.
void ParseStore(std::string_view text, tStore& store)
{
    tKey* current = nullptr;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.starts_with("key ")) {
            // Cleared before the path is checked, so that the values below a rejected key line are
            // skipped instead of landing in the key before it.
            current = nullptr;
            const std::string_view path = line.substr(4);
            const size_t slash = path.find('\\');
            const std::string_view root = path.substr(0, slash);
            if (!IsRootPath(root))
                continue;
            // The root takes its spelling from kRoots, however the file writes it.
            std::string canonical = Fold(root);
            for (const auto& r : kRoots)
                if (SameName(root, r.m_name))
                    canonical = r.m_name;
            if (slash != std::string_view::npos && !AppendPath(canonical, path.substr(slash + 1)))
                continue;
            // The pointer stays good while more keys are added, since inserting into a std::map
            // does not move its elements.
            current = AddKey(store, canonical);
        } else if (line.starts_with("value ") && current) {
            tValue value;
            if (!ReadValueLine(line.substr(6), value))
                continue;
            bool replaced = false;
            // Names are unique within a key without regard to case: a repeated name replaces the
            // earlier value and keeps its position.
            for (tValue& existing : current->m_values)
                if (SameName(existing.m_name, value.m_name)) {
                    existing = std::move(value);
                    replaced = true;
                    break;
                }
            if (!replaced)
                current->m_values.push_back(std::move(value));
        }
    }
}

tStore LoadStore()
{
    tStore store;
    const std::string path = StorePath();
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return store;
    struct stat info;
    // The open descriptor is checked before the buffer is sized from it; a directory or a file
    // above kMaxStoreFile gives an empty store.
    if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) > kMaxStoreFile) {
        close(file);
        return store;
    }
    std::string text(static_cast<size_t>(info.st_size), '\0');
    size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = read(file, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    close(file);
    // Cuts off the zero bytes left over when the file turned out shorter than fstat reported.
    text.resize(got);
    ParseStore(text, store);
    return store;
}

// --- writing the store file -------------------------------------------------

void WriteQuoted(std::string& out, const std::string& text)
{
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u == 0x7f) {
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

bool MakeParentDirectories(const std::string& path)
{
    // Makes each directory in turn from the top, skipping a leading slash and leaving out the last
    // component, which is the file: "/a/b/c" makes "/a" and "/a/b". One that exists already is no
    // failure.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string directory = path.substr(0, slash);
        if (mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

bool SaveStore(const tStore& store)
{
    std::string text = "# tolvar key store: \"key <path>\" lines, each followed by \"value <type> <name> <data>\"\n";
    for (const auto& [folded, key] : store) {
        text += "key ";
        text += key.m_path;
        text += '\n';
        for (const tValue& value : key.m_values) {
            text += "value ";
            text += std::to_string(value.m_type);
            text += ' ';
            WriteQuoted(text, value.m_name);
            text += ' ';
            WriteQuoted(text, value.m_data);
            text += '\n';
        }
    }
    const std::string path = StorePath();
    if (!MakeParentDirectories(path))
        return false;
    // The temporary file sits beside the store because rename replaces a file in one step only
    // within a file system; the process id keeps two processes from writing the same one.
    const std::string temporary = path + ".tmp-" + std::to_string(getpid());
    const int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (file < 0)
        return false;
    size_t put = 0;
    while (put < text.size()) {
        const ssize_t n = write(file, text.data() + put, text.size() - put);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        put += static_cast<size_t>(n);
    }
    // The data is flushed before the rename, so that the store's name does not come to stand for
    // contents that have not reached the disk.
    const bool written = put == text.size() && fsync(file) == 0;
    // close comes first in the condition so that it runs even after a failed write. The rename is
    // reached only when everything before it succeeded; otherwise the temporary file is removed
    // and the old store stays.
    if (close(file) != 0 || !written || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

// --- the keys ---------------------------------------------------------------

tKey* AddKey(tStore& store, const std::string& path)
{
    // Every key above the new one exists too.
    tKey* key = nullptr;
    // Walks the path one component further each time: for HKEY_USERS\A\B it adds HKEY_USERS,
    // HKEY_USERS\A and the whole path. At npos the prefix is the full path and the loop returns.
    for (size_t end = path.find('\\'); ; end = path.find('\\', end + 1)) {
        const std::string prefix = path.substr(0, end);
        // try_emplace leaves an existing entry alone, so a key keeps its values and its first
        // spelling when it is added again in another case.
        auto [it, added] = store.try_emplace(Fold(prefix));
        if (added)
            it->second.m_path = prefix;
        key = &it->second;
        if (end == std::string::npos)
            return key;
    }
}

// The pointer leads into the given store and is good only as long as that store lives.
tKey* FindKey(tStore& store, const std::string& path)
{
    const auto it = store.find(Fold(path));
    return it == store.end() ? nullptr : &it->second;
}

// A null name and an empty one both mean the default value. The pointer is into m_values, so
// adding or erasing a value can invalidate it.
tValue* FindValue(tKey& key, const char* name)
{
    const std::string_view wanted = name ? name : "";
    for (tValue& value : key.m_values)
        if (SameName(value.m_name, wanted))
            return &value;
    return nullptr;
}

// Path and rights of a root or open key; false for an unknown handle.
bool DescribeKey(tRegKey key, std::string& path, uint32_t& access)
{
    // The caller must hold g_lock, as g_openKeys is read below. Roots have every right and need no
    // entry in the table.
    if (const char* root = RootName(key)) {
        path = root;
        access = KEY_ALL_ACCESS;
        return true;
    }
    const auto it = g_openKeys.find(key);
    if (it == g_openKeys.end())
        return false;
    path = it->second.m_path;
    access = it->second.m_access;
    return true;
}

// The error for a key the store no longer holds.
uint32_t MissingKeyError(const std::string& path)
{
    // A handle to a key below a root was only given out while the store held that key, so its
    // absence means it has gone since. A root may never have been stored, and then just the value
    // is missing.
    return IsRootPath(path) ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
}

// A value operation's hold on the store, under the lock while it lives: the
// store loaded afresh and the handle's key in it, null when the store no
// longer holds it (a root key is only made when a value is written to it).
class cValueAccess
{
    // Declared first, so it is locked before the other members are set up and released after they
    // are destroyed. Since g_lock is not recursive, a thread must not open, close or access
    // another key while it has one of these.
    std::lock_guard<std::mutex> m_hold;

public:
    cValueAccess(tRegKey handle, uint32_t right) : m_hold(g_lock)
    {
        uint32_t access;
        if (!DescribeKey(handle, m_path, access)) {
            m_error = ERROR_INVALID_HANDLE;
        } else if (!(access & right)) {
            // Rights are tested before the file is read; m_key stays null on both errors, so
            // m_error has to be looked at first.
            m_error = ERROR_ACCESS_DENIED;
        } else {
            m_store = LoadStore();
            // Points into m_store, which the lock guard keeps from being copied away, as it makes
            // the whole object uncopyable.
            m_key = FindKey(m_store, m_path);
        }
    }

    // The named value of the key, or the error that the handle, the key or the value is missing.
    uint32_t FindExisting(const char* name, tValue*& value)
    {
        value = nullptr;
        if (m_error)
            return m_error;
        if (!m_key)
            return MissingKeyError(m_path);
        value = FindValue(*m_key, name);
        return value ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    }

    // Writes all of m_store, including whatever was changed through m_key.
    uint32_t Save() const { return SaveStore(m_store) ? ERROR_SUCCESS : ERROR_REGISTRY_IO_FAILED; }

    uint32_t m_error = ERROR_SUCCESS;
    tStore m_store;
    std::string m_path;
    tKey* m_key = nullptr;
};

// Touches the handle table and the counter, so g_lock must be held.
tRegKey NewHandle(const std::string& path, uint32_t access)
{
    const tRegKey handle = g_nextHandle++;
    g_openKeys[handle] = { path, access };
    return handle;
}

uint32_t OpenOrCreate(tRegKey parent, const char* subKey, uint32_t access, tRegKey* result, bool create)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> hold(g_lock);
    std::string path;
    uint32_t parentAccess;
    if (!DescribeKey(parent, path, parentAccess))
        return ERROR_INVALID_HANDLE;
    if (!AppendPath(path, subKey ? subKey : ""))
        return ERROR_INVALID_PARAMETER;
    tStore store = LoadStore();
    // The handle takes the stored spelling of the path, not the caller's.
    if (const tKey* key = FindKey(store, path)) {
        *result = NewHandle(key->m_path, access);
        return ERROR_SUCCESS;
    }
    // A root can be opened before anything is stored under it, and doing so writes nothing.
    if (IsRootPath(path)) {
        *result = NewHandle(path, access);
        return ERROR_SUCCESS;
    }
    if (!create)
        return ERROR_FILE_NOT_FOUND;
    // The right to create is asked of the parent only when a key is really made; creating one that
    // exists just opens it.
    if (!(parentAccess & KEY_CREATE_SUB_KEY))
        return ERROR_ACCESS_DENIED;
    AddKey(store, path);
    // Saved before a handle is made, so a failed write leaves no open handle to a key that is not
    // on disk.
    if (!SaveStore(store))
        return ERROR_REGISTRY_IO_FAILED;
    *result = NewHandle(FindKey(store, path)->m_path, access);
    return ERROR_SUCCESS;
}

uint32_t Query(tRegKey handle, const char* name, uint32_t* type, void* data, uint32_t* size, bool wide)
{
    // A buffer without its length cannot be filled, whereas leaving out both asks only whether the
    // value exists and what type it has.
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    cValueAccess access(handle, KEY_QUERY_VALUE);
    tValue* value;
    if (const uint32_t error = access.FindExisting(name, value))
        return error;
    std::string bytes = value->m_data;
    // Other types are returned byte for byte even in a wide read.
    if (wide && (value->m_type == REG_SZ || value->m_type == REG_EXPAND_SZ || value->m_type == REG_MULTI_SZ)) {
        // UTF-8 to 16-bit little-endian characters; a broken sequence becomes U+FFFD.
        std::string converted;
        const auto put = [&converted](uint32_t unit) {
            converted += static_cast<char>(unit & 0xff);
            converted += static_cast<char>(unit >> 8);
        };
        for (size_t i = 0; i < bytes.size();) {
            const unsigned char lead = static_cast<unsigned char>(bytes[i]);
            // The lead byte's high bits give the sequence length: 0xE2 >> 4 is 14, so three bytes.
            // Zero marks a byte that cannot start a sequence, such as a stray continuation byte.
            const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
            uint32_t code = length == 1 ? lead : length == 2 ? (lead & 0x1f) : length == 3 ? (lead & 0x0f) : (lead & 0x07);
            bool valid = length != 0 && i + static_cast<size_t>(length) <= bytes.size();
            for (int k = 1; valid && k < length; ++k) {
                const unsigned char next = static_cast<unsigned char>(bytes[i + static_cast<size_t>(k)]);
                valid = (next & 0xc0) == 0x80;
                code = (code << 6) | (next & 0x3f);
            }
            // The smallest code each length may carry, indexed by length, which rejects overlong
            // forms: C0 80 decodes to 0, below 0x80. Surrogates and codes above 0x10FFFF are
            // refused too.
            static const uint32_t kLeast[] = { 0, 0, 0x80, 0x800, 0x10000 };
            if (valid && (code < kLeast[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)))
                valid = false;
            if (!valid) {
                put(0xfffd);
                // Only one byte is skipped, so decoding resumes at the next possible lead byte; E2
                // 82 at the end of the data gives two replacement characters.
                ++i;
                continue;
            }
            i += static_cast<size_t>(length);
            // Codes beyond 16 bits become a surrogate pair: U+1F600 less 0x10000 is 0xF600, giving
            // D83D and DE00.
            if (code >= 0x10000) {
                put(0xd800 + ((code - 0x10000) >> 10));
                put(0xdc00 + ((code - 0x10000) & 0x3ff));
            } else {
                put(code);
            }
        }
        bytes = std::move(converted);
    }
    // Set before the size is checked, so the caller learns the type even when the buffer is too
    // small.
    if (type)
        *type = value->m_type;
    // Counts bytes after the conversion, not characters: "abc" stored with its terminator is 4
    // bytes, and 8 when read wide. No terminator is added to data stored without one.
    const uint32_t needed = static_cast<uint32_t>(bytes.size());
    if (!data) {
        if (size)
            *size = needed;
        return ERROR_SUCCESS;
    }
    if (*size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (needed)
        memcpy(data, bytes.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

} // namespace

uint32_t OpenRegKey(tRegKey parent, const char* subKey, uint32_t access, tRegKey* result)
{
    return OpenOrCreate(parent, subKey, access, result, false);
}

uint32_t CreateRegKey(tRegKey parent, const char* subKey, uint32_t access, tRegKey* result)
{
    return OpenOrCreate(parent, subKey, access, result, true);
}

// Roots are not in the handle table, so closing one succeeds and changes nothing. Closing any
// other handle twice gives ERROR_INVALID_HANDLE the second time.
uint32_t CloseRegKey(tRegKey key)
{
    if (RootName(key))
        return ERROR_SUCCESS;
    std::lock_guard<std::mutex> hold(g_lock);
    return g_openKeys.erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

uint32_t SetRegValue(tRegKey handle, const char* name, uint32_t type, const void* data, uint32_t size)
{
    const std::string_view valueName = name ? name : "";
    // Null data is accepted for an empty value. The limits match those of ReadValueLine, which
    // would skip a longer value when the store is next loaded.
    if ((!data && size) || size > kMaxRegValueData || valueName.size() > kMaxRegValueName)
        return ERROR_INVALID_PARAMETER;
    cValueAccess access(handle, KEY_SET_VALUE);
    if (access.m_error)
        return access.m_error;
    tKey* key = access.m_key;
    // A root gets its entry with the first value written to it; any other key must still be in the
    // store and is not made again here.
    if (!key) {
        if (!IsRootPath(access.m_path))
            return ERROR_KEY_DELETED;
        key = AddKey(access.m_store, access.m_path);
    }
    const std::string bytes(static_cast<const char*>(data), size);
    // An existing value keeps its place and the spelling of its name; only type and data change.
    if (tValue* value = FindValue(*key, name)) {
        value->m_type = type;
        value->m_data = bytes;
    } else {
        key->m_values.push_back({ std::string(valueName), type, bytes });
    }
    return access.Save();
}

uint32_t QueryRegValue(tRegKey key, const char* name, uint32_t* type, void* data, uint32_t* size)
{
    return Query(key, name, type, data, size, false);
}

uint32_t QueryRegValueWide(tRegKey key, const char* name, uint32_t* type, void* data, uint32_t* size)
{
    return Query(key, name, type, data, size, true);
}

// Takes out the value alone: the key stays, even when it has no values left.
uint32_t DeleteRegValue(tRegKey handle, const char* name)
{
    cValueAccess access(handle, KEY_SET_VALUE);
    tValue* value;
    if (const uint32_t error = access.FindExisting(name, value))
        return error;
    std::vector<tValue>& values = access.m_key->m_values;
    // FindExisting gives a pointer into this vector, so its distance from data() is the index to
    // erase.
    values.erase(values.begin() + (value - values.data()));
    return access.Save();
}

} // namespace platform
