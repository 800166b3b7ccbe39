#pragma once
// The text sources under content/src: each file is copied into the game
// directory (Tolvar) under its path there, except the lists "<name>.declared",
// which name, one a line, the failure lines that reading the file <name> of the
// game directory deliberately logs, and the entity texts "Bsp/<map>.ents" that
// the map parts build into their levels. A list's lines starting "# " are comments.

#include <filesystem>
#include <string>
#include <vector>

namespace mkcontent {

constexpr const char* kDeclaredSuffix = ".declared";
constexpr const char* kEntityTextSuffix = ".ents";

// The files to copy, as '/' paths relative to the sources' root, sorted; false
// when the root cannot be listed.
bool ListSources(const std::filesystem::path& sourceRoot, std::vector<std::string>& names, std::string& error);

// The declared lines for a file of the game directory ("Packs/base.mtp"); none
// when it has no list.
std::vector<std::string> DeclaredLines(const std::filesystem::path& sourceRoot, const std::string& gameName);

std::string ReadBytes(const std::filesystem::path& path, bool* ok = nullptr);

} // namespace mkcontent
