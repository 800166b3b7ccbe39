#pragma once
// A scratch folder outside the tree, for the engine's own writers to write
// into before their bytes go into the tree; removed with all it holds.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace mkcontent {

class cScratchDir
{
public:
    cScratchDir()
    {
        std::string name = (std::filesystem::temp_directory_path() / "mkcontent-XXXXXX").string();
        if (mkdtemp(name.data()))
            m_Path = name;
    }
    ~cScratchDir()
    {
        std::error_code ec;
        if (!m_Path.empty())
            std::filesystem::remove_all(m_Path, ec);
    }
    cScratchDir(const cScratchDir&) = delete;
    cScratchDir& operator=(const cScratchDir&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }
    bool MakeFolder(const std::string& name) const
    {
        std::error_code ec;
        std::filesystem::create_directories(m_Path / name, ec);
        return !m_Path.empty() && !ec;
    }
    bool Write(const std::string& name, const std::string& bytes) const
    {
        if (!MakeFolder(std::filesystem::path(name).parent_path().string()))
            return false;
        std::ofstream out(m_Path / name, std::ios::binary);
        out << bytes;
        out.close();
        return !out.fail();
    }

private:
    std::filesystem::path m_Path;
};

} // namespace mkcontent
