// includeorder: holds every file's includes to the house order.
//
//     includeorder [--fix] <root> <folder>...
//
// A run of include lines (blank lines between them belong to the run) is in
// order when it reads: the file's main header, then the <system> headers, then
// the "project" headers, each group sorted by its text
// and set off from the next by one blank line. A line that is neither an
// include nor blank (a comment, an #if) ends the run, so that a conditional or
// commented include keeps its place. A .cpp or .inl file's main header is its
// own (X.h for X.cpp, or for XTest.cpp) or, first in the file and set off by a
// blank line, the header it is about (a test's header under test). Folders are
// searched for .h, .cpp and .inl files relative to the root.
// Exit codes: 0 all in order (or all mended with --fix), 1 a run out of order
// (each file and line listed), 2 wrong arguments or an unreadable file.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The text between the include's delimiters, with its kind; empty when the line is no include.
struct tInclude
{
    std::string m_sLine;
    std::string m_sName;
    bool m_bSystem = false;
};

bool ParseInclude(const std::string& line, tInclude& include)
{
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#')
        return false;
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0)
        return false;
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || (line[at] != '"' && line[at] != '<'))
        return false;
    const char close = line[at] == '"' ? '"' : '>';
    const size_t end = line.find(close, at + 1);
    if (end == std::string::npos)
        return false;
    include.m_sLine = line;
    include.m_sName = line.substr(at + 1, end - at - 1);
    include.m_bSystem = close == '>';
    return true;
}

bool Blank(const std::string& line)
{
    return line.find_first_not_of(" \t\r") == std::string::npos;
}

// Whether the header is the file's own: X.h for X.cpp, X.inl or XTest.cpp.
bool OwnHeader(const fs::path& file, const tInclude& include)
{
    const fs::path header(include.m_sName);
    std::string stem = file.stem().string();
    if (stem.size() > 4 && stem.ends_with("Test"))
        stem.resize(stem.size() - 4);
    return header.extension() == ".h" && (header.stem() == file.stem() || header.stem() == stem);
}

// The run's lines in the house order; `alone` when the run's first include stands
// in a group of its own.
std::vector<std::string> Ordered(const fs::path& file, const std::vector<tInclude>& run, bool first, bool alone)
{
    std::vector<tInclude> own, system, project;
    const bool mayHaveMain = first && file.extension() != ".h";
    for (const tInclude& include : run) {
        const bool main = mayHaveMain && own.empty() && !include.m_bSystem &&
                          (OwnHeader(file, include) || (&include == &run.front() && alone));
        (main ? own : include.m_bSystem ? system : project).push_back(include);
    }
    const auto byName = [](const tInclude& a, const tInclude& b) { return a.m_sName < b.m_sName; };
    std::stable_sort(system.begin(), system.end(), byName);
    std::stable_sort(project.begin(), project.end(), byName);
    std::vector<std::string> lines;
    for (const std::vector<tInclude>* group : { &own, &system, &project }) {
        if (group->empty())
            continue;
        if (!lines.empty())
            lines.emplace_back();
        for (const tInclude& include : *group)
            lines.push_back(include.m_sLine);
    }
    return lines;
}

// Checks (or mends) one file; returns the number of runs out of order, or -1 when unreadable.
int CheckFile(const fs::path& file, const std::string& name, bool fix)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return -1;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    in.close();

    std::vector<std::string> out;
    int faults = 0;
    bool first = true;
    for (size_t i = 0; i < lines.size();) {
        tInclude include;
        if (!ParseInclude(lines[i], include)) {
            out.push_back(lines[i++]);
            continue;
        }
        // The run: includes and the blank lines between them, never a trailing blank line.
        std::vector<tInclude> run;
        size_t end = i;
        for (size_t j = i; j < lines.size(); j++) {
            if (ParseInclude(lines[j], include)) {
                run.push_back(include);
                end = j + 1;
            } else if (!Blank(lines[j])) {
                break;
            }
        }
        const bool alone = run.size() > 1 && i + 1 < lines.size() && Blank(lines[i + 1]);
        const std::vector<std::string> ordered = Ordered(file, run, first, alone);
        const std::vector<std::string> written(lines.begin() + i, lines.begin() + end);
        if (ordered != written) {
            faults++;
            if (!fix)
                std::fprintf(stderr, "%s:%zu: includes out of order (own header, <system>, \"project\", each sorted)\n",
                             name.c_str(), i + 1);
        }
        out.insert(out.end(), ordered.begin(), ordered.end());
        first = false;
        i = end;
    }
    if (fix && faults) {
        std::ofstream write(file, std::ios::binary | std::ios::trunc);
        for (const std::string& line : out)
            write << line << '\n';
        if (!write)
            return -1;
    }
    return faults;
}

} // namespace

int main(int argc, char** argv)
{
    int arg = 1;
    const bool fix = argc > 1 && std::string(argv[1]) == "--fix";
    arg += fix;
    if (argc - arg < 2) {
        std::fprintf(stderr, "usage: includeorder [--fix] <root> <folder>...\n");
        return 2;
    }
    const fs::path root = fs::absolute(argv[arg++]).lexically_normal();
    std::vector<fs::path> files;
    try {
        for (; arg < argc; arg++) {
            const fs::path folder = root / argv[arg];
            if (!fs::is_directory(folder)) {
                std::fprintf(stderr, "includeorder: %s is no folder\n", folder.string().c_str());
                return 2;
            }
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
                const std::string extension = entry.path().extension().string();
                if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp" || extension == ".inl"))
                    files.push_back(entry.path());
            }
        }
    } catch (const fs::filesystem_error& error) {
        std::fprintf(stderr, "includeorder: %s\n", error.what());
        return 2;
    }
    std::sort(files.begin(), files.end());

    int faults = 0, mended = 0;
    for (const fs::path& file : files) {
        const std::string name = file.lexically_relative(root).generic_string();
        const int found = CheckFile(file, name, fix);
        if (found < 0) {
            std::fprintf(stderr, "includeorder: cannot read or write %s\n", name.c_str());
            return 2;
        }
        faults += found;
        mended += found > 0;
    }
    if (fix) {
        std::printf("includeorder: %d files put in order of %zu\n", mended, files.size());
        return 0;
    }
    if (faults) {
        std::fprintf(stderr, "includeorder: %d include runs out of order in %d of %zu files\n", faults, mended,
                     files.size());
        return 1;
    }
    std::printf("includeorder: the includes of %zu files keep the house order\n", files.size());
    return 0;
}
