/*
 * Drives cAsyncReader through its states with loose files, archive members and packs found by a
 * global file manager. StartRead begins a read, Update moves it on while the state is
 * STATE_READING, and the result is then fetched as a memory file or as a pack. The fixture creates
 * the file manager and its home directory before a case builds a reader, and deletes the manager
 * after the case's reader has gone.
 */
#include "engine/core/io/AsyncReader.h"

#include <gtest/gtest.h>
#include <string>

#include "engine/core/io/FileManager.h"
#include "engine/core/io/MemFile.h"
#include "engine/core/io/MultiFile.h"
#include "support/Files.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/Bytes.h"
#include "tools/writers/PackWriter.h"

namespace {

class AsyncReader : public ::testing::Test
{
protected:
    AsyncReader()
    {
        g_pFileManager = new cFileManager(".zip", 2);
        test::WriteFile(m_Home / "exact.bin", std::string(64, 'e'));
        test::WriteFile(m_Home / "over.bin", std::string(65, 'o'));
        test::WriteFile(m_Home / "Packs/shaders.mtp", tools::MakePack({ { "water.script", "function Water()" } }));
        tools::cArcWriter arc;
        arc.Add("streamed.lua", tools::NoiseBytes(60, 1), true);
        arc.Add("broken.lua", tools::NoiseBytes(60, 2), true);
        std::string bytes = arc.Build();
        bytes[3] ^= 0x55;  // spoils the first deflate block of BROKEN.LUA, the first member
        test::WriteFile(m_Home / "data.arc", bytes);
        // Added once all files are on disk, data.arc among them, whose members the cases open by
        // bare name.
        g_pFileManager->AddHomeDirectory(m_Home.Path().c_str(), 0);
    }
    ~AsyncReader() override
    {
        delete g_pFileManager;
        g_pFileManager = nullptr;
    }

    // Shrinks the result to what Read delivered, so a short read shows up as a shorter string and
    // not as trailing zeros.
    static std::string Content(cFile* file)
    {
        std::string out(static_cast<size_t>(file->GetSize()), 0);
        out.resize(static_cast<size_t>(file->Read(out.data(), file->GetSize())));
        return out;
    }

    test::cTempDir m_Home;
};

} // namespace

TEST_F(AsyncReader, ReadsFilesUpToItsCapacity)
{
    // The capacity equals the size of exact.bin and is one byte less than over.bin, which shows
    // that the limit itself is still allowed.
    cAsyncReader reader(64);
    EXPECT_EQ(reader.GetMemFile(), nullptr);

    reader.StartRead("EXACT.BIN");
    ASSERT_EQ(reader.GetState(), cAsyncReader::STATE_DONE);
    // Stop leaves a finished read alone, so its file can still be fetched; after a failure,
    // further down, it returns the reader to STATE_IDLE.
    reader.Stop();
    EXPECT_EQ(reader.GetState(), cAsyncReader::STATE_DONE);
    cFile* file = reader.GetMemFile();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Content(file), std::string(64, 'e'));
    reader.CloseFile(&file);
    EXPECT_EQ(file, nullptr);

    reader.StartRead("over.bin");
    EXPECT_EQ(reader.GetState(), cAsyncReader::STATE_FAILED);
    EXPECT_EQ(reader.GetMemFile(), nullptr);
    reader.StartRead("missing.bin");
    EXPECT_EQ(reader.GetState(), cAsyncReader::STATE_FAILED);
    reader.Stop();
    EXPECT_EQ(reader.GetState(), cAsyncReader::STATE_IDLE);
}

TEST_F(AsyncReader, StreamsArchiveMembersAndPacks)
{
    cAsyncReader reader(1024);
    reader.StartRead("streamed.lua");
    // The limit of ten rounds makes a reader that never finishes fail the check below instead of
    // hanging the test.
    for (int i = 0; i < 10 && reader.GetState() == cAsyncReader::STATE_READING; ++i)
        reader.Update();
    ASSERT_EQ(reader.GetState(), cAsyncReader::STATE_DONE);
    reader.Stop();
    cFile* file = reader.GetMemFile();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Content(file), tools::NoiseBytes(60, 1));
    reader.CloseFile(&file);

    // A member that can never deliver fails rather than keeping its owner polling.
    reader.StartRead("broken.lua");
    for (int i = 0; i < 10 && reader.GetState() == cAsyncReader::STATE_READING; ++i)
        reader.Update();
    EXPECT_EQ(reader.GetState(), cAsyncReader::STATE_FAILED);

    reader.StartRead("packs\\shaders.mtp");
    ASSERT_EQ(reader.GetState(), cAsyncReader::STATE_DONE);
    cMultiFile* pack = reader.GetMultiFile();
    ASSERT_NE(pack, nullptr);
    EXPECT_STREQ(pack->LoadNext(), "water.script");
    // CloseFile takes the address of a cFile pointer, and a cMultiFile** does not convert to
    // cFile**, hence the extra variable.
    cFile* packFile = pack;
    reader.CloseFile(&packFile);

    reader.StartRead("exact.bin");
    // A file that is no pack still gives an object, but one whose first LoadNext returns null. The
    // caller owns it and must delete it.
    cMultiFile* notPack = reader.GetMultiFile();
    ASSERT_NE(notPack, nullptr);
    EXPECT_EQ(notPack->LoadNext(), nullptr);
    delete notPack;
}
