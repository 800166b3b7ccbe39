#pragma once
// What the archive tests share: the whole content of an opened member, and a
// fixture that writes one archive file into a fresh directory.

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "engine/core/io/Archive.h"
#include "engine/core/io/DirList.h"
#include "engine/core/io/File.h"
#include "engine/core/io/FileEntryPool.h"
#include "support/Files.h"
#include "support/LogCapture.h"

namespace test {

inline std::string ReadAll(cFile* file)
{
    std::string out(static_cast<size_t>(file->GetSize()), 0);
    const int64_t got = file->Read(out.data(), file->GetSize());
    out.resize(static_cast<size_t>(got < 0 ? 0 : got));
    return out;
}

// A damaged member must fail whichever way a reader comes to its end: one read
// of the whole, reads of 100 bytes, or a move near the end and a read of the
// rest; and a read after the failure, from the start again, fails too. The
// first way that served the member; empty when every way failed.
inline std::string WayThatServedTheMember(const std::function<std::unique_ptr<cFile>()>& open)
{
    const struct
    {
        const char* name;
        std::function<int64_t(cFile*)> read;  // the result of the read that meets the end
    } ways[] = {
        { "whole", [](cFile* f) { std::string all(static_cast<size_t>(f->GetSize()), 0);
                                  return f->Read(all.data(), f->GetSize()); } },
        { "pieces", [](cFile* f) { char piece[100];
                                   int64_t got;
                                   while ((got = f->Read(piece, sizeof piece)) > 0) {}
                                   return got; } },
        { "near the end", [](cFile* f) { char tail[16];
                                         f->Seek(f->GetSize() > 16 ? f->GetSize() - 16 : 0, 0);
                                         return f->Read(tail, sizeof tail); } },
    };
    for (const auto& way : ways) {
        std::unique_ptr<cFile> file = open();
        if (!file)
            return std::string("none: not opened for ") + way.name;
        if (way.read(file.get()) >= 0)
            return way.name;
        char first;
        file->Seek(0, 0);
        if (file->Read(&first, 1) >= 0)
            return std::string(way.name) + ", then from the start";
    }
    return {};
}

// The damaged member "A\\BAD.LUA" in both read modes: refused with the message (or,
// where it opens, failing every way of reading it), while the members beside it,
// "MAPS\\GOOD.LUA" and "MAPS\\PLAIN.TXT", read their text whole and unnamed.
inline void ExpectOnlyTheDamagedMemberFails(cArchive& source, const std::string& what, bool opens,
                                            const std::string& message, const std::string& text)
{
    for (int mode : { 0x101, 0x301 }) {
        const auto open = [&](const char* name) {
            std::unique_ptr<cFile> file(source.Open(name, mode));
            if (file && (mode & 0x200))
                file->SetReadAhead(0);
            return file;
        };
        cLogCapture log;
        if (opens) {
            EXPECT_EQ(WayThatServedTheMember([&] { return open("A\\BAD.LUA"); }), "") << what << " " << mode;
            EXPECT_EQ(log.Count("'A\\BAD.LUA' in '"), 3) << what << " " << mode << ": " << log.Get();
        } else {
            EXPECT_EQ(open("A\\BAD.LUA"), nullptr) << what;
        }
        EXPECT_TRUE(log.Has(message)) << what << " " << mode << ": " << log.Get();
        for (const char* good : { "MAPS\\GOOD.LUA", "MAPS\\PLAIN.TXT" }) {
            std::unique_ptr<cFile> file = open(good);
            ASSERT_NE(file, nullptr) << good;
            EXPECT_EQ(ReadAll(file.get()), text) << what << " " << good << " " << mode;
        }
        EXPECT_FALSE(log.Has("'MAPS\\")) << what << ": " << log.Get();
    }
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
