#pragma once
// mkcontent's check of a generated tree. First every manifest entry's size and
// CRC (a player's file that differs from its line is the player's own, and is
// left out); then, on a file manager made as the game's start-up makes it (working
// directory bin, game directory ".\..\Tolvar\"), every file of the game
// directory read back through the file manager, and again by the program's own
// reader of its kind where it has one. Every line the engine logs meanwhile is
// judged (EngineLog.h) against the list declared beside the file's source.
// Nothing is written into the tree.

#include <filesystem>
#include <string>
#include <vector>

class cArchive;

namespace mkcontent {

class cEngineLog;
class cVerify;
struct tManifestEntry;

// The game directory in a generated tree.
constexpr const char* kGameFolder = "Tolvar/";

// How verify reads one generated file back, by its path in the tree.
struct tReader
{
    const char* m_pszPath;
    void (*m_pfnRead)(cVerify& verify, const std::string& path);
};

class cVerify
{
public:
    cVerify(std::filesystem::path root, std::filesystem::path sources, cEngineLog& log);

    // Prints each fault; 0 with none, 1 otherwise. With a file (its path in the
    // tree) only that file is read back, its manifest line unchecked: by its own
    // reader, by the reader of the file that reads it, or, read by no reader of
    // its own, against its manifest line and through the game's start-up.
    int Run(const std::vector<tReader>& readers, const std::string& only = "");

    void Fault(const std::string& path, const std::string& what);
    const std::filesystem::path& Root() const { return m_Root; }
    const std::filesystem::path& Sources() const { return m_Sources; }
    // The bytes the file manager gives for a name of the game directory; false when it has none.
    bool ReadThroughFiles(const std::string& gameName, std::string& bytes);
    // The engine's lines since the last look, taken out of the file's judgement
    // (a reader that reports them in its fault).
    std::vector<std::string> TakeLog();
    // The file manager's archive source on the file of the game directory, or null.
    cArchive* ArchiveSource(const std::string& gameName) const;

private:
    bool CheckManifest();
    // The manifest's lines; false, with a fault, when it cannot be read or parsed.
    bool ReadManifest(std::vector<tManifestEntry>& entries);
    // The file against its line: false when it is missing, size and CRC faults told.
    bool CompareWithEntry(const tManifestEntry& entry);
    // The file's size and CRC against its manifest line; false without the line.
    bool CheckManifestEntry(const std::string& path);
    // Every file of the game directory the manifest does not list is a fault,
    // but what the game writes there as it runs.
    void CheckStrays(const std::vector<tManifestEntry>& entries);
    void ReadBack(const std::vector<tReader>& readers);
    // Judges what was logged since the last call as logged while reading the file.
    void JudgeLog(const std::string& path, const std::string& gameName);
    void JudgeLines(const std::string& path, const std::string& gameName, const std::vector<std::string>& lines);
    // A step of the game's start-up that reads files (its sound, its effects and the
    // models they name): an error it raises is the fault of the last file of the tree its
    // log names, or of the start-up, and the check goes on with the other files.
    void StartUp(void (*step)());
    // The file of the game directory whose game name the engine's line holds (the longest
    // such name), or "".
    std::string FileNamedIn(const std::string& line) const;

    std::filesystem::path m_Root;
    std::filesystem::path m_Sources;
    cEngineLog& m_Log;
    std::vector<std::string> m_Paths;
    int m_nFaults = 0;
};

// The name in the game directory of a file of the tree: "Tolvar/Cfg/console.cfg" gives "Cfg/console.cfg".
std::string GameName(const std::string& path);
// The name of a file of the game directory as the game spells it: "Cfg\console.cfg".
std::string GameSpelling(const std::string& gameName);

} // namespace mkcontent
