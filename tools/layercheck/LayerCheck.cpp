// layercheck: refuses an include that runs back up the layers.
//
//     layercheck <layers.txt> <source-root> [<src-dir>]
//
// Each line of the layers file names one area, the folders it owns (relative to
// the source root) and the areas it uses directly:
//
//     engine dirs=src/engine uses=platform
//
// A file belongs to the area with the longest folder that holds it. A file may
// include a header of its own area and of every area its area reaches through
// uses. Every quoted include of every .h, .cpp, .inl and .y file under the
// source folder (default <source-root>/src) is resolved as the compiler does:
// beside the including file first, then from the source folder. Files and
// headers under no area, and headers that resolve to no file, are not judged.
// Exit codes: 0 clean, 1 an include runs against the layers (all are listed),
// 2 wrong arguments or wrong layers (a malformed line, an unknown or repeated
// area, a folder owned twice or missing, a cycle in the uses).
//
//     layercheck <layers.txt> --list <document>
//
// Holds the documented layer list to the layers file: the first block of lines
// indented by four spaces under the document's "## Layout" heading, top down, one
// area a line: its name, its folders ("src/a" or "src/a/{b,c}" for src/a/b and
// src/a/c, comma-separated), then free text; deeper lines carry the text on. Every
// area is listed once, with exactly its folders, above every area it uses.
// Exit codes: 0 the list agrees, 1 it does not (all disagreements are listed),
// 2 wrong arguments or no list.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct tArea
{
    std::string m_sName;
    std::vector<std::string> m_dirs;  // relative to the source root, '/'-separated
    std::vector<std::string> m_uses;  // direct uses, as written
    std::set<std::string> m_reach;    // every area reached through uses, itself excluded
};

using tAreas = std::map<std::string, tArea>;

std::vector<std::string> SplitList(const std::string& list)
{
    std::vector<std::string> items;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty())
            items.push_back(item);
    return items;
}

// Reads the layers file; on a fault prints what and where, and returns false.
bool ReadLayers(const char* fileName, const fs::path& root, tAreas& areas, std::vector<std::string>& order,
                bool checkFolders = true)
{
    std::ifstream in(fileName);
    if (!in) {
        std::fprintf(stderr, "layercheck: cannot read the layers file %s\n", fileName);
        return false;
    }
    std::map<std::string, std::string> dirOwner;
    int lineNo = 0;
    const auto fault = [&](const std::string& what) {
        std::fprintf(stderr, "%s:%d: %s\n", fileName, lineNo, what.c_str());
        return false;
    };
    for (std::string line; std::getline(in, line);) {
        lineNo++;
        std::stringstream words(line);
        tArea area;
        if (!(words >> area.m_sName) || area.m_sName[0] == '#')
            continue;
        for (std::string word; words >> word;) {
            if (word.rfind("dirs=", 0) == 0)
                area.m_dirs = SplitList(word.substr(5));
            else if (word.rfind("uses=", 0) == 0)
                area.m_uses = SplitList(word.substr(5));
            else
                return fault("unknown field \"" + word + "\"");
        }
        const std::string name = area.m_sName;
        if (area.m_dirs.empty())
            return fault("area " + name + " owns no folder");
        if (areas.count(name))
            return fault("area " + name + " is named twice");
        for (std::string& dir : area.m_dirs) {
            dir = fs::path(dir).lexically_normal().generic_string();
            while (dir.size() > 1 && dir.back() == '/')
                dir.pop_back();
            if (dir == "." || dir.rfind("..", 0) == 0 || fs::path(dir).is_absolute())
                return fault("folder " + dir + " of area " + name + " is not inside the source root");
            if (checkFolders && !fs::is_directory(root / dir))
                return fault("folder " + dir + " of area " + name + " does not exist");
            if (!dirOwner.emplace(dir, name).second)
                return fault("folder " + dir + " is owned by both " + dirOwner[dir] + " and " + name);
        }
        order.push_back(name);
        areas.emplace(name, std::move(area));
    }
    for (const std::string& name : order)
        for (const std::string& use : areas[name].m_uses)
            if (!areas.count(use)) {
                std::fprintf(stderr, "layercheck: area %s uses %s, which is no area\n", name.c_str(), use.c_str());
                return false;
            }
    return true;
}

// Depth-first walk of the uses; returns the areas of a cycle from its first to its
// repeated area, or nothing when the uses run one way.
std::vector<std::string> FindCycle(const tAreas& areas, const std::string& name,
                                   std::map<std::string, int>& state, std::vector<std::string>& path)
{
    state[name] = 1;  // on the path
    path.push_back(name);
    for (const std::string& use : areas.at(name).m_uses) {
        if (state[use] == 1) {
            std::vector<std::string> cycle(std::find(path.begin(), path.end(), use), path.end());
            cycle.push_back(use);
            return cycle;
        }
        if (state[use] == 0) {
            std::vector<std::string> cycle = FindCycle(areas, use, state, path);
            if (!cycle.empty())
                return cycle;
        }
    }
    path.pop_back();
    state[name] = 2;  // done, no cycle through it
    return {};
}

// Fills m_reach of the area and of all it uses; the uses must be free of cycles.
void Reach(tAreas& areas, tArea& area, std::set<std::string>& done)
{
    if (!done.insert(area.m_sName).second)
        return;
    for (const std::string& use : area.m_uses) {
        tArea& used = areas.at(use);
        Reach(areas, used, done);
        area.m_reach.insert(use);
        area.m_reach.insert(used.m_reach.begin(), used.m_reach.end());
    }
}

// The area with the longest folder holding the path (relative to the root), or null.
const tArea* AreaOf(const tAreas& areas, const std::string& path)
{
    const tArea* owner = nullptr;
    size_t ownerLength = 0;
    for (const auto& [name, area] : areas)
        for (const std::string& dir : area.m_dirs)
            if (dir.size() > ownerLength && path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0
                && path[dir.size()] == '/') {
                owner = &area;
                ownerLength = dir.size();
            }
    return owner;
}

// The name of a quoted include on the line, or false when the line is none.
bool QuotedInclude(const std::string& line, std::string& header)
{
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#')
        return false;
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0)
        return false;
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || line[at] != '"')
        return false;
    const size_t end = line.find('"', at + 1);
    if (end == std::string::npos)
        return false;
    header = line.substr(at + 1, end - at - 1);
    return true;
}

// The included file relative to the root, searched as the compiler searches a
// quoted include; empty when it is no file.
std::string Resolve(const fs::path& root, const fs::path& srcDir, const fs::path& file, const std::string& header)
{
    for (const fs::path& base : { file.parent_path(), srcDir }) {
        const fs::path candidate = (base / header).lexically_normal();
        std::error_code error;
        if (fs::is_regular_file(candidate, error))
            return candidate.lexically_relative(root).generic_string();
    }
    return {};
}

// The folders of a list's folder column: "src/a/{b,c}" stands for src/a/b and src/a/c.
std::set<std::string> ExpandFolders(const std::string& column)
{
    std::set<std::string> dirs;
    const size_t open = column.find('{');
    const size_t close = column.find('}', open);
    if (open == std::string::npos || close == std::string::npos) {
        for (const std::string& dir : SplitList(column))
            dirs.insert(dir);
        return dirs;
    }
    for (const std::string& middle : SplitList(column.substr(open + 1, close - open - 1)))
        dirs.insert(column.substr(0, open) + middle + column.substr(close + 1));
    return dirs;
}

std::string JoinSet(const std::set<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : ",") + item;
    return text;
}

int CheckList(const char* layersName, const char* documentName)
{
    tAreas areas;
    std::vector<std::string> order;
    if (!ReadLayers(layersName, fs::current_path(), areas, order, false))
        return 2;
    std::ifstream in(documentName);
    if (!in) {
        std::fprintf(stderr, "layercheck: cannot read %s\n", documentName);
        return 2;
    }
    // The list's entries, top down, with the line each stands on.
    std::vector<std::pair<std::string, int>> listed;
    std::map<std::string, std::set<std::string>> listedDirs;
    int lineNo = 0, faults = 0;
    bool underLayout = false, inList = false;
    // At line 0: a fault of the list as a whole.
    const auto fault = [&](int at, const std::string& what) {
        if (at)
            std::fprintf(stderr, "%s:%d: %s\n", documentName, at, what.c_str());
        else
            std::fprintf(stderr, "%s: %s\n", documentName, what.c_str());
        faults++;
    };
    for (std::string line; std::getline(in, line);) {
        lineNo++;
        if (!underLayout) {
            underLayout = line == "## Layout";
            continue;
        }
        const bool indented = line.compare(0, 4, "    ") == 0;
        if (!indented) {
            if (inList && line.find_first_not_of(" \t") != std::string::npos)
                break;
            if (line.rfind("## ", 0) == 0)
                break;
            continue;
        }
        inList = true;
        if (line.size() <= 4 || line[4] == ' ')
            continue; // the text of the entry above carries on
        std::stringstream words(line);
        std::string name, column;
        words >> name >> column;
        if (column.empty()) {
            fault(lineNo, "layer " + name + " names no folder");
            continue;
        }
        if (!areas.count(name)) {
            fault(lineNo, "layer " + name + " is no area of " + std::string(layersName));
            continue;
        }
        if (listedDirs.count(name)) {
            fault(lineNo, "area " + name + " is listed twice");
            continue;
        }
        listed.emplace_back(name, lineNo);
        listedDirs[name] = ExpandFolders(column);
        const std::set<std::string> dirs(areas[name].m_dirs.begin(), areas[name].m_dirs.end());
        if (listedDirs[name] != dirs)
            fault(lineNo,
                  "area " + name + " is listed with " + JoinSet(listedDirs[name]) + " but owns " + JoinSet(dirs));
    }
    if (!inList) {
        std::fprintf(stderr, "layercheck: %s holds no layer list under \"## Layout\"\n", documentName);
        return 2;
    }
    for (const std::string& name : order)
        if (!listedDirs.count(name))
            fault(0, "area " + name + " is not in the layer list");
    // Top down: an area's uses stand below it.
    for (size_t i = 0; i < listed.size(); ++i)
        for (const std::string& use : areas[listed[i].first].m_uses)
            for (size_t j = 0; j < i; ++j)
                if (listed[j].first == use)
                    fault(listed[i].second,
                          "area " + listed[i].first + " is listed below " + use + ", which it uses");
    if (faults) {
        std::fprintf(stderr, "layercheck: %d disagreements between the layer list of %s and %s\n", faults,
                     documentName, layersName);
        return 1;
    }
    std::printf("layercheck: the layer list of %s holds the %zu areas of %s\n", documentName, order.size(),
                layersName);
    return 0;
}

int Check(int argc, char** argv)
{
    const fs::path root = fs::absolute(argv[2]).lexically_normal();
    const fs::path srcDir = argc > 3 ? fs::absolute(argv[3]).lexically_normal() : root / "src";
    if (!fs::is_directory(srcDir)) {
        std::fprintf(stderr, "layercheck: %s is no folder\n", srcDir.string().c_str());
        return 2;
    }
    tAreas areas;
    std::vector<std::string> order;
    if (!ReadLayers(argv[1], root, areas, order))
        return 2;
    std::map<std::string, int> state;
    for (const std::string& name : order) {
        if (state[name])
            continue;
        std::vector<std::string> path;
        const std::vector<std::string> cycle = FindCycle(areas, name, state, path);
        if (!cycle.empty()) {
            std::string chain;
            for (const std::string& area : cycle)
                chain += (chain.empty() ? "" : " -> ") + area;
            std::fprintf(stderr, "layercheck: the uses of the areas run in a cycle: %s\n", chain.c_str());
            return 2;
        }
    }
    std::set<std::string> done;
    for (const std::string& name : order)
        Reach(areas, areas.at(name), done);

    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(srcDir)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp" || extension == ".inl" || extension == ".y"))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());

    int judged = 0, checked = 0, faults = 0;
    for (const fs::path& file : files) {
        const std::string name = file.lexically_relative(root).generic_string();
        const tArea* area = AreaOf(areas, name);
        if (!area)
            continue;
        judged++;
        std::ifstream in(file);
        if (!in) {
            std::fprintf(stderr, "layercheck: cannot read %s\n", name.c_str());
            return 2;
        }
        int lineNo = 0;
        for (std::string line, header; std::getline(in, line);) {
            lineNo++;
            if (!QuotedInclude(line, header))
                continue;
            const tArea* other = AreaOf(areas, Resolve(root, srcDir, file, header));
            if (!other)
                continue;
            checked++;
            if (other != area && !area->m_reach.count(other->m_sName)) {
                std::fprintf(stderr, "%s:%d: %s may not include \"%s\" (area %s)\n", name.c_str(), lineNo,
                             area->m_sName.c_str(), header.c_str(), other->m_sName.c_str());
                faults++;
            }
        }
    }
    if (faults) {
        std::fprintf(stderr, "layercheck: %d of %d includes run against the layers\n", faults, checked);
        return 1;
    }
    std::printf("layercheck: %d includes in %d files keep to the layers of %zu areas\n", checked, judged,
                areas.size());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const bool list = argc == 4 && std::string(argv[2]) == "--list";
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: layercheck <layers.txt> <source-root> [<src-dir>]\n"
                             "       layercheck <layers.txt> --list <document>\n");
        return 2;
    }
    try {
        return list ? CheckList(argv[1], argv[3]) : Check(argc, argv);
    } catch (const fs::filesystem_error& error) {
        // An unreadable folder must not pass for a clean tree.
        std::fprintf(stderr, "layercheck: %s\n", error.what());
        return 2;
    }
}
