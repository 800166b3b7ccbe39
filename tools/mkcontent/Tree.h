#pragma once
// The tree mkcontent writes. Every file goes through Write, which refuses a
// name that could lead outside the tree or that the game, finding each part of
// a name without regard to case, would take for another; and which writes a
// file whole or not at all. The tree makes the folders; the writers make none.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/mkcontent/Manifest.h"

namespace mkcontent {

// A name as the game compares it: a to z upper-cased, nothing else.
std::string GameCase(std::string text);

// Why a name may never be a file of the tree (empty, absolute, leading
// elsewhere, outside the layout's folders, or unfit for the game or the
// manifest), or empty.
std::string ShapeRefusal(const std::string& name);

// Whether the name lies in the game's settings folder (Tolvar/Cfg), which the game
// writes as it runs and the player changes through it.
bool IsPlayersFile(const std::string& name);

class cContentTree
{
public:
    // With keepManifest the entries of the tree's manifest.txt stay unless a
    // file of theirs is written again; otherwise the files it lists are removed,
    // but the player's, and the manifest lists this run alone.
    cContentTree(std::filesystem::path root, bool keepManifest);

    // The game's layout: bin (its working directory), Tolvar (the game
    // directory) and Saves.
    bool MakeLayout();

    // Writes bytes under a relative '/' name. On false the reason is among the
    // errors, and no file and no manifest line stand under that name. A player's
    // file that stands already is kept; the manifest lists the bytes given all
    // the same, the tree's own.
    bool Write(const std::string& name, const std::string& bytes);
    // Whether this run has written the name: files that several parts share are written once.
    bool Holds(const std::string& name) const { return m_Written.count(name) != 0; }

    // Why a name may not be written, or empty: its shape, or a file or folder
    // written or on disk whose name differs from it only in case.
    std::string Refusal(const std::string& name) const;

    // Writes manifest.txt beside the folders.
    bool WriteManifest();

    const std::filesystem::path& Root() const { return m_Root; }
    std::vector<tManifestEntry> Entries() const;
    const std::vector<std::string>& Errors() const { return m_Errors; }
    // Records a fault of the run; false.
    bool Fail(const std::string& what);

private:
    bool WriteWhole(const std::filesystem::path& target, const std::string& bytes, std::string& why);
    void Remember(const std::string& name);

    std::filesystem::path m_Root;
    std::map<std::string, tManifestEntry> m_Entries;
    // Each name written, and each folder on its way, by its upper-case form.
    std::map<std::string, std::string> m_Spellings;
    std::set<std::string> m_Written;
    std::vector<std::string> m_Errors;
};

} // namespace mkcontent
