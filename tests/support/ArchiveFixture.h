#pragma once
// What the archive tests share: the whole content of an opened member, and a
// fixture that writes one archive file into a fresh directory.

#include <gtest/gtest.h>

#include <string>

#include "support/Files.h"
#include "engine/core/io/DirList.h"
#include "engine/core/io/File.h"
#include "engine/core/io/FileEntryPool.h"

namespace test {

inline std::string ReadAll(cFile* file)
{
    std::string out(static_cast<size_t>(file->GetSize()), 0);
    const int64_t got = file->Read(out.data(), file->GetSize());
    out.resize(static_cast<size_t>(got < 0 ? 0 : got));
    return out;
}

class cArchiveTest : public ::testing::Test
{
protected:
    explicit cArchiveTest(const char* fileName) : m_FileName(fileName) {}
    ~cArchiveTest() override { FileSystemFreeAllStaticMemory(); }

    std::string Write(const std::string& bytes)
    {
        const std::string path = m_Dir / m_FileName;
        test::WriteFile(path, bytes);
        return path;
    }

    static std::string ReadAll(cFile* file) { return test::ReadAll(file); }

    const char* m_FileName;
    cDirList m_Dirs;
    test::cTempDir m_Dir;
};

} // namespace test
