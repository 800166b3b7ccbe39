#include "tools/mkcontent/Verify.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <unistd.h>

#include "engine/app/WorldLoad.h"
#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/Archive.h"
#include "engine/core/io/FileManager.h"
#include "engine/fx/FXManager.h"
#include "engine/render/interface/RenderInterface.h"
#include "engine/script/ScriptSystem.h"
#include "engine/shader/ShaderManager.h"
#include "engine/sound/SndManager.h"
#include "game/module/GameDll.h"
#include "tools/mkcontent/EngineLog.h"
#include "tools/mkcontent/Manifest.h"
#include "tools/mkcontent/SavedGames.h"
#include "tools/mkcontent/Sources.h"
#include "tools/mkcontent/Tree.h"

namespace fs = std::filesystem;

namespace mkcontent {

namespace {

// The game's start-up load of its shader pack; false when the pack raised an
// error, which the game would end on: verify tells it as the pack's fault.
bool LoadStartUpShaders()
{
    try {
        LoadMultiFile("shaders.mtp", nullptr);
    } catch (const cBackTraceException&) {
        cDebugSystem::EnableMsgStorage(0);
        return false;
    }
    return true;
}

std::string Hex(uint32_t value)
{
    char text[16];
    snprintf(text, sizeof(text), "%08" PRIx32, value);
    return text;
}

// The working directory for the scope; the game runs in bin.
class cWorkingDir
{
public:
    explicit cWorkingDir(const fs::path& dir) : m_Previous(fs::current_path()) { fs::current_path(dir); }
    ~cWorkingDir()
    {
        std::error_code ec;
        fs::current_path(m_Previous, ec);
    }

private:
    fs::path m_Previous;
};

// What the game itself writes into its directory as it runs: the configuration
// (Cfg), saves and logs. A tree the game has run in keeps them.
bool WrittenByTheGame(const std::string& path)
{
    const std::string name = GameCase(GameSpelling(GameName(path)));
    return name.starts_with("CFG\\") || name.starts_with("SAVES\\") || name.ends_with(".LOG");
}

bool HasReader(const std::vector<tReader>& readers, const std::string& path)
{
    return std::any_of(readers.begin(), readers.end(), [&](const tReader& reader) { return path == reader.m_pszPath; });
}

// The file whose reader reads this one in the whole check: effect scripts and the
// class list through the preload list, script sources through the project that
// lists them, the menu pages and credits through the main menu. Empty for none.
std::string OwnerOf(const fs::path& root, const std::string& path)
{
    const std::string name = GameCase(GameName(path));
    if (name.ends_with(".FX") || name == "FX/FXCLASSES.INI")
        return "Tolvar/fx/scripts/fx.ini";
    if (name == "SCRIPTS/MENUPAGES.LUA" || name == "SCRIPTS/CREDITS.TXT")
        return "Tolvar/scripts/mainmenu.lua";
    if (!name.ends_with(".SCR"))
        return "";
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root / kGameFolder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (GameCase(it->path().extension().string()) != ".SPJ")
            continue;
        bool read = false;
        const std::string text = ReadBytes(it->path(), &read);
        size_t at = 0;
        while (read && at < text.size()) {
            const size_t end = std::min(text.find('\n', at), text.size());
            std::string line = text.substr(at, end - at);
            while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
                line.pop_back();
            if (GameCase(GameSpelling(line)) == GameCase(GameSpelling(GameName(path))))
                return it->path().lexically_relative(root).generic_string();
            at = end + 1;
        }
    }
    return "";
}

} // namespace

std::string GameName(const std::string& path)
{
    return path.starts_with(kGameFolder) ? path.substr(strlen(kGameFolder)) : path;
}

std::string GameSpelling(const std::string& gameName)
{
    std::string name = gameName;
    for (char& c : name)
        if (c == '/')
            c = '\\';
    return name;
}

cVerify::cVerify(fs::path root, fs::path sources, cEngineLog& log)
    : m_Root(fs::absolute(root)), m_Sources(fs::absolute(sources)), m_Log(log)
{
}

int cVerify::Run(const std::vector<tReader>& readers, const std::string& only)
{
    if (!only.empty()) {
        std::error_code ec;
        if (!ShapeRefusal(only).empty() || !fs::is_regular_file(m_Root / only, ec))
            Fault(only, "no such file in the tree");
        // What the game writes beside its directory is read after the start-up, against the game's data.
        else if (IsSavedGame(only)) {
            m_Paths = { only };
            ReadBack(readers);
        } else {
            if (HasReader(readers, only))
                m_Paths = { only };
            else if (const std::string owner = OwnerOf(m_Root, only); !owner.empty() && HasReader(readers, owner))
                m_Paths = { only, owner };
            else if (CheckManifestEntry(only))
                m_Paths = { only };
            if (!m_Paths.empty())
                ReadBack(readers);
        }
    } else if (CheckManifest())
        ReadBack(readers);
    if (m_nFaults)
        printf("verify: %d faults in %s\n", m_nFaults, m_Root.c_str());
    else
        printf("verify: %zu files in %s read back clean\n", m_Paths.size(), m_Root.c_str());
    return m_nFaults ? 1 : 0;
}

void cVerify::Fault(const std::string& path, const std::string& what)
{
    // A reader's refusal may have left the engine's back trace open on the same output.
    cDebugSystem::EndTraceLine();
    ++m_nFaults;
    printf("verify: %s: %s\n", path.c_str(), what.c_str());
}

bool cVerify::ReadManifest(std::vector<tManifestEntry>& entries)
{
    bool read = false;
    const std::string text = ReadBytes(m_Root / "manifest.txt", &read);
    std::string error;
    if (!read || !ParseManifest(text, entries, error)) {
        Fault("manifest.txt", read ? error : "cannot be read");
        return false;
    }
    return true;
}

bool cVerify::CompareWithEntry(const tManifestEntry& entry)
{
    bool found = false;
    const std::string bytes = ReadBytes(m_Root / entry.m_Path, &found);
    const tManifestEntry actual = EntryOf(entry.m_Path, bytes);
    if (!found) {
        Fault(entry.m_Path, "missing");
        return false;
    }
    if (actual.m_nSize != entry.m_nSize)
        Fault(entry.m_Path, "size " + std::to_string(actual.m_nSize) + ", the manifest says "
                                + std::to_string(entry.m_nSize));
    else if (actual.m_dwCrc != entry.m_dwCrc)
        Fault(entry.m_Path, "crc " + Hex(actual.m_dwCrc) + ", the manifest says " + Hex(entry.m_dwCrc));
    return true;
}

bool cVerify::CheckManifest()
{
    std::vector<tManifestEntry> entries;
    if (!ReadManifest(entries))
        return false;
    for (const tManifestEntry& entry : entries) {
        // A name that could lead outside the tree is never opened.
        const std::string refusal = ShapeRefusal(entry.m_Path);
        if (!refusal.empty()) {
            Fault(entry.m_Path, "refused: " + refusal);
            continue;
        }
        // The player's settings are the player's once changed: what the generator wrote is not asked of them.
        if (IsPlayersFile(entry.m_Path)) {
            bool found = false;
            const std::string bytes = ReadBytes(m_Root / entry.m_Path, &found);
            if (found && !(EntryOf(entry.m_Path, bytes) == entry)) {
                printf("verify: %s: the player's own, left unchecked\n", entry.m_Path.c_str());
                continue;
            }
        }
        if (CompareWithEntry(entry))
            m_Paths.push_back(entry.m_Path);
    }
    CheckStrays(entries);
    return true;
}

bool cVerify::CheckManifestEntry(const std::string& path)
{
    std::vector<tManifestEntry> entries;
    if (!ReadManifest(entries))
        return false;
    const auto entry = std::find_if(entries.begin(), entries.end(), [&](const tManifestEntry& e) { return e.m_Path == path; });
    if (entry == entries.end()) {
        Fault(path, "no reader knows this file, and the manifest does not list it");
        return false;
    }
    return CompareWithEntry(*entry);
}

void cVerify::CheckStrays(const std::vector<tManifestEntry>& entries)
{
    std::set<std::string> listed;
    for (const tManifestEntry& entry : entries)
        listed.insert(entry.m_Path);
    std::error_code ec;
    const fs::path game = m_Root / kGameFolder;
    if (!fs::is_directory(game, ec))
        return;
    std::vector<std::string> strays;
    // Links are not followed: a link is a file of the tree like any other.
    for (auto it = fs::recursive_directory_iterator(game, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec))
            continue;
        const std::string path = it->path().lexically_relative(m_Root).generic_string();
        if (!listed.count(path) && !WrittenByTheGame(path))
            strays.push_back(path);
    }
    if (ec)
        Fault(kGameFolder, "cannot be walked: " + ec.message());
    std::sort(strays.begin(), strays.end());
    for (const std::string& path : strays)
        Fault(path, "not in the manifest");
}

void cVerify::ReadBack(const std::vector<tReader>& readers)
{
    std::error_code ec;
    if (!fs::is_directory(m_Root / "bin", ec)) {
        Fault("bin", "missing: the game has no working directory");
        return;
    }
    cWorkingDir bin(m_Root / "bin");
    // The game's start-up, headless: the script machine, the file manager on
    // the game directory, the console, the null render and sound back ends
    // (no sound device is opened, unless the environment says otherwise).
    setenv("TOLVAR_AUDIO", "none", 0);
    InitScript();
    InitFileManager(".zip", 2);
    g_pFileManager->AddHomeDirectory(".\\..\\Tolvar\\", 0);
    g_pConsole = new cConsole;
    InitRenderInterface();
    StartUp([] { InitSound(nullptr); });
    // As the framework's start-up: the shader scripts run before any level names a shader.
    if (g_pShaderManager)
        g_pShaderManager->m_bNamesLocked = 1;
    if (!LoadStartUpShaders())
        Fault("Tolvar/shaders.mtp", "the game's start-up load of the pack raised an error");
    // As a map's load: its effects, and the shaders and models they name, after the shader scripts.
    StartUp([] { InitFX(); });
    JudgeLog("start-up", "");

    for (const std::string& path : m_Paths) {
        if (IsSavedGame(path)) {
            GameDll::InitGameDll();
            ReadSavedGame(*this, path);
            GameDll::DoneGameDll();
            JudgeLog(path, "");
        }
        if (!path.starts_with(kGameFolder))
            continue;
        const std::string gameName = GameName(path);
        // A pack opened by name is taken as a pack: its reader alone reads it.
        if (!GameCase(gameName).ends_with(".MTP")) {
            std::string bytes;
            if (!ReadThroughFiles(gameName, bytes))
                Fault(path, "the file manager does not open " + GameSpelling(gameName));
            else if (bytes != ReadBytes(m_Root / path))
                Fault(path, "the file manager gives other bytes than the file holds");
        }
        for (const tReader& reader : readers)
            if (path == reader.m_pszPath) {
                try {
                    reader.m_pfnRead(*this, path);
                } catch (...) {
                    Fault(path, "its reader raised an error");
                }
            }
        JudgeLog(path, gameName);
    }

    delete g_pConsole;
    g_pConsole = nullptr;
    CloseFX();
    cDebugSystem::RunShutdownFunctions();
    JudgeLog("shut-down", "");
}

void cVerify::JudgeLog(const std::string& path, const std::string& gameName)
{
    JudgeLines(path, gameName, m_Log.Take());
}

void cVerify::JudgeLines(const std::string& path, const std::string& gameName, const std::vector<std::string>& lines)
{
    const std::vector<std::string> declared = gameName.empty() ? std::vector<std::string>{}
                                                               : DeclaredLines(m_Sources, gameName);
    for (const std::string& fault : UnmatchedLines(lines, declared))
        Fault(path, fault);
}

void cVerify::StartUp(void (*step)())
{
    try {
        step();
        return;
    } catch (...) {
        cDebugSystem::EnableMsgStorage(0);
    }
    const std::vector<std::string> lines = m_Log.Take();
    std::string named;
    for (auto line = lines.rbegin(); line != lines.rend() && named.empty(); ++line)
        named = FileNamedIn(*line);
    const std::string path = named.empty() ? "start-up" : named;
    Fault(path, "the game's start-up load of its sound, effects and models raised an error");
    JudgeLines(path, named.empty() ? "" : GameName(named), lines);
}

std::string cVerify::FileNamedIn(const std::string& line) const
{
    // The engine names a file in its own spelling: any case, either separator, the name
    // whole (no letter, digit or dot of a longer name before or after it).
    std::string text = GameCase(line);
    std::replace(text.begin(), text.end(), '\\', '/');
    auto part = [&](size_t at) {
        const unsigned char c = at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
        return isalnum(c) || c == '_' || c == '.';
    };
    auto holds = [&](const std::string& name) {
        for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1))
            if ((at == 0 || !part(at - 1)) && !part(at + name.size()))
                return true;
        return false;
    };
    std::string found;
    size_t longest = 0;
    std::error_code ec;
    // Any file of the game directory, also one a single file's check does not read.
    const auto options = fs::directory_options::skip_permission_denied;
    for (auto it = fs::recursive_directory_iterator(m_Root / kGameFolder, options, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        const std::string path = it->path().lexically_relative(m_Root).generic_string();
        const std::string name = GameCase(GameName(path));
        if (name.size() > longest && holds(name)) {
            found = path;
            longest = name.size();
        }
    }
    return found;
}

std::vector<std::string> cVerify::TakeLog()
{
    return m_Log.Take();
}

bool cVerify::ReadThroughFiles(const std::string& gameName, std::string& bytes)
{
    cFile* file = g_pFileManager->Open(GameSpelling(gameName).c_str(), FILE_MODE_READ);
    if (!file)
        return false;
    bytes.assign(size_t(file->GetSize()), '\0');
    const int64_t got = bytes.empty() ? 0 : file->Read(bytes.data(), int64_t(bytes.size()));
    g_pFileManager->Close(&file);
    if (got != int64_t(bytes.size()))
        bytes.resize(got < 0 ? 0 : size_t(got));
    return true;
}

cArchive* cVerify::ArchiveSource(const std::string& gameName) const
{
    const std::string tail = GameCase(GameSpelling(gameName));
    for (int i = 0; i < g_pFileManager->GetSourceCount(); ++i) {
        cArchive* source = g_pFileManager->GetSource(i);
        const int kind = source ? source->GetKind() : 0;
        const bool archive = kind == cArchive::KIND_ARC || kind == cArchive::KIND_ZIP;
        if (archive && GameCase(source->GetHome()).ends_with("\\" + tail))
            return source;
    }
    return nullptr;
}

} // namespace mkcontent
