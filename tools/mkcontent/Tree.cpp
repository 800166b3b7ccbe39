/*
 * Builds the content tree on disk together with its manifest. The constructor takes up an earlier
 * run's manifest, either keeping its entries or clearing its files; Write then checks each name,
 * puts the file in place and records its entry. WriteManifest saves the entries held at that
 * moment, so it belongs after the last Write. Failures gather in the error list through Fail,
 * whose false result callers pass on.
 */
#include "tools/mkcontent/Tree.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/mkcontent/Sources.h"

namespace fs = std::filesystem;

namespace mkcontent {

namespace {

// Empty parts are kept: "a//b" gives "a", "" and "b", and a trailing '/' gives a last empty part.
// ShapeRefusal depends on this to refuse such names.
std::vector<std::string> Parts(const std::string& name)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t slash; (slash = name.find('/', start)) != std::string::npos; start = slash + 1)
        parts.push_back(name.substr(start, slash - start));
    parts.push_back(name.substr(start));
    return parts;
}

} // namespace

// Folds ASCII letters only, whatever the locale; other bytes pass unchanged.
std::string GameCase(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

// Judges the name alone, without looking at the disk; an empty result means it is acceptable.
std::string ShapeRefusal(const std::string& name)
{
    if (name.empty())
        return "an empty name";
    if (name[0] == '/')
        return "an absolute path";
    for (const char c : name) {
        // Where char is signed, bytes from 0x80 up would be negative and be taken for control
        // characters without the cast.
        if (static_cast<unsigned char>(c) < 0x20)
            return "a control character, which would break its manifest line";
        if (c == '\\')
            return "a '\\', which the game reads as a separator";
    }
    const std::vector<std::string> parts = Parts(name);
    // At least two parts are needed, since a bare "Tolvar" names a folder and not a file.
    if (parts.size() < 2 || (parts[0] != "bin" && parts[0] != "Tolvar" && parts[0] != "Saves"))
        return "it lies outside bin, Tolvar and Saves";
    for (const std::string& part : parts)
        if (part.empty() || part == "." || part == "..")
            return "a part '" + part + "' in the path";
    return "";
}

// Such files are left alone once they exist: the constructor does not remove them and Write does
// not replace them.
bool IsPlayersFile(const std::string& name)
{
    return name.starts_with("Tolvar/Cfg/");
}

cContentTree::cContentTree(fs::path root, bool keepManifest) : m_Root(std::move(root))
{
    const fs::path manifest = m_Root / "manifest.txt";
    if (!fs::exists(manifest))
        return;
    std::vector<tManifestEntry> earlier;
    std::string error;
    if (!ParseManifest(ReadBytes(manifest), earlier, error)) {
        // A run that lists only its own files replaces the manifest all the same.
        if (keepManifest)
            Fail("manifest.txt: " + error);
        return;
    }
    for (tManifestEntry& entry : earlier) {
        if (keepManifest) {
            // The path still serves as the key here, as the entry is moved from only in the
            // assignment itself.
            m_Entries[entry.m_Path] = std::move(entry);
        } else if (ShapeRefusal(entry.m_Path).empty() && !IsPlayersFile(entry.m_Path)) {
            // Files of an earlier run go, so that none stays without its manifest line.
            std::error_code ec;
            // The error is dropped on purpose: a file already gone is no failure.
            fs::remove(m_Root / entry.m_Path, ec);
        }
    }
}

bool cContentTree::MakeLayout()
{
    for (const char* folder : { "bin", "Tolvar", "Saves" }) {
        std::error_code ec;
        // A folder that already exists is no error, so this can run on an existing tree.
        fs::create_directories(m_Root / folder, ec);
        if (ec)
            return Fail(std::string(folder) + ": cannot make the folder: " + ec.message());
    }
    return true;
}

// Walks the name part by part, comparing each prefix with the disk and then with the names this
// run has remembered. After "Tolvar/Text/a.txt", the name "Tolvar/text/b.txt" is refused at its
// second part. An empty result means the name may be written.
std::string cContentTree::Refusal(const std::string& name) const
{
    if (std::string shape = ShapeRefusal(name); !shape.empty())
        return shape;
    const std::vector<std::string> parts = Parts(name);
    std::string prefix;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        // The game finds each part of a name without regard to case: it would see one of two such files.
        const fs::path folder = m_Root / prefix;
        std::error_code ec;
        if (fs::is_directory(folder, ec))
            for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
                const std::string found = entry.path().filename().string();
                if (found != part && GameCase(found) == GameCase(part))
                    return "it differs only in case from '" + prefix + found + "' in the tree";
            }
        prefix += part;
        // Catches what the disk cannot show: Write remembers a name before its file is made, so
        // even a failed write holds its spelling.
        const auto spelled = m_Spellings.find(GameCase(prefix));
        if (spelled != m_Spellings.end() && spelled->second != prefix)
            return "it differs only in case from '" + spelled->second + "'";
        // The whole name is already known, either as a written file or as a prefix of one, and so
        // as a folder.
        if (i + 1 == parts.size() && spelled != m_Spellings.end())
            return m_Written.count(name) ? "it is written twice" : "a folder of the tree has that name";
        prefix += '/';
    }
    return "";
}

bool cContentTree::Write(const std::string& name, const std::string& bytes)
{
    const std::string why = Refusal(name);
    if (!why.empty())
        return Fail(name + ": refused: " + why);
    Remember(name);
    m_Written.insert(name);
    // An entry kept from an earlier manifest goes first, so that a failed write leaves no line
    // describing the old bytes.
    m_Entries.erase(name);
    const fs::path target = m_Root / name;
    std::error_code ec;
    // The existing file stays as it is, while its entry describes the generated bytes, which may
    // differ from those on disk.
    if (IsPlayersFile(name) && fs::is_regular_file(target, ec)) {
        m_Entries[name] = EntryOf(name, bytes);
        return true;
    }
    std::string failure;
    if (!WriteWhole(target, bytes, failure)) {
        // An older file under this name would now stand without its manifest line.
        fs::remove(target, ec);
        return Fail(name + ": " + failure);
    }
    m_Entries[name] = EntryOf(name, bytes);
    return true;
}

bool cContentTree::WriteManifest()
{
    std::string failure;
    if (!WriteWhole(m_Root / "manifest.txt", FormatManifest(Entries()), failure))
        return Fail("manifest.txt: " + failure);
    return true;
}

std::vector<tManifestEntry> cContentTree::Entries() const
{
    std::vector<tManifestEntry> entries;
    for (const auto& [name, entry] : m_Entries)
        entries.push_back(entry);
    return entries;
}

bool cContentTree::Fail(const std::string& what)
{
    m_Errors.push_back(what);
    return false;
}

// Written beside the tree's folders and moved into place once whole, so that
// no reader ever sees part of a file.
bool cContentTree::WriteWhole(const fs::path& target, const std::string& bytes, std::string& why)
{
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) {
        why = "cannot make its folder: " + ec.message();
        return false;
    }
    // Made inside the root so that the rename normally stays within one file system, where it
    // replaces the target in a single step. mkstemp fills in the X's in place, hence the writable
    // string.
    std::string temporary = (m_Root / ".mkcontent-XXXXXX").string();
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        why = std::string("cannot create a file in the tree: ") + strerror(errno);
        return false;
    }
    // The umask can be read only by setting it, so it is put back at once. mkstemp creates the
    // file for its owner alone; with a umask of 022 the file ends up as 0644.
    const mode_t mask = umask(0);
    umask(mask);
    bool whole = fchmod(fd, 0666 & ~mask) == 0;
    if (!whole)
        why = std::string("cannot set its permissions: ") + strerror(errno);
    // One write may take only part of the bytes, so the loop goes on from where it stopped. Empty
    // content skips the loop and still makes a file.
    for (size_t at = 0; whole && at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            why = "the write failed after " + std::to_string(at) + " of " + std::to_string(bytes.size())
                + " bytes: " + strerror(errno);
            whole = false;
        } else {
            at += size_t(n);
        }
    }
    // close stands first in the condition so that it runs after a failed write too; testing whole
    // keeps the earlier reason from being overwritten.
    if (::close(fd) != 0 && whole) {
        why = std::string("closing failed: ") + strerror(errno);
        whole = false;
    }
    if (whole && std::rename(temporary.c_str(), target.c_str()) != 0) {
        why = std::string("cannot move it into place: ") + strerror(errno);
        whole = false;
    }
    // After a failure the temporary file must not stay behind in the tree.
    if (!whole)
        ::unlink(temporary.c_str());
    return whole;
}

// Records each prefix under its folded form: "Tolvar/Text/a.txt" adds TOLVAR, TOLVAR/TEXT and
// TOLVAR/TEXT/A.TXT. emplace keeps the first spelling, against which Refusal measures later names.
void cContentTree::Remember(const std::string& name)
{
    std::string prefix;
    for (const std::string& part : Parts(name)) {
        prefix += part;
        m_Spellings.emplace(GameCase(prefix), prefix);
        prefix += '/';
    }
}

} // namespace mkcontent
