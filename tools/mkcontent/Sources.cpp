/*
 * Finds and reads the sources from disk. ListSources walks the root for names, while DeclaredLines
 * parses one list out of the bytes that ReadBytes returns; nothing is kept between calls.
 */
#include "tools/mkcontent/Sources.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace mkcontent {

bool ListSources(const fs::path& sourceRoot, std::vector<std::string>& names, std::string& error)
{
    names.clear();
    std::error_code ec;
    fs::recursive_directory_iterator it(sourceRoot, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        const std::string name = it->path().lexically_relative(sourceRoot).generic_string();
        if (!name.ends_with(kDeclaredSuffix) && !name.ends_with(kEntityTextSuffix))
            names.push_back(name);
    }
    // A failed step of the walk ends the loop, so a partial list is reported as a failure.
    if (ec) {
        error = sourceRoot.string() + ": " + ec.message();
        return false;
    }
    // Directory order is unspecified; sorting gives the same list on each run.
    std::sort(names.begin(), names.end());
    return true;
}

std::vector<std::string> DeclaredLines(const fs::path& sourceRoot, const std::string& gameName)
{
    std::vector<std::string> lines;
    // A missing list reads as no bytes and so yields no lines.
    std::istringstream in(ReadBytes(sourceRoot / (gameName + kDeclaredSuffix)));
    for (std::string line; std::getline(in, line);) {
        // The binary read keeps the '\r' of CRLF text.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && !line.starts_with("# "))
            lines.push_back(line);
    }
    return lines;
}

std::string ReadBytes(const fs::path& path, bool* ok)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    if (ok)
        *ok = in.is_open() && !in.bad();
    return bytes;
}

} // namespace mkcontent
