/*
 * Drives the file manager from end to end: homes are added, each contributing its directory tree
 * and the archives found in it, and names are then opened through the ordered list of sources
 * until one answers. The tests write real arc, zip and pack files into a temporary directory and
 * tell sources apart by giving each a different content. They also cover the names the manager
 * refuses, the access log, numbered file names, and loose files that change while a manager is
 * alive. Most of them work through the global g_pFileManager, which the fixture creates and
 * deletes.
 */
#include "engine/core/io/FileManager.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/io/Archive.h"
#include "engine/core/io/DirList.h"
#include "engine/core/io/FileEntryPool.h"
#include "engine/core/io/MultiFile.h"
#include "engine/core/io/ZipArchive.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/PackWriter.h"
#include "tools/writers/ZipWriter.h"

namespace {

// Gives each test a new global manager that looks for .zip archives. m_Root is built before the
// manager and, as a member, destroyed after the destructor body, so the directory outlives the
// manager's sources.
class FileManager : public ::testing::Test
{
protected:
    FileManager() : m_Root(true) { g_pFileManager = new cFileManager(".zip", 2); }
    ~FileManager() override
    {
        delete g_pFileManager;
        g_pFileManager = nullptr;
        // The log switch is global, so a test that turned it on would otherwise leave it on for
        // the next one.
        PakEnableLog(0);
    }

    // The content of a file opened through the manager, or "<none>".
    static std::string Content(const char* name, int mode = FILE_MODE_READ)
    {
        cFile* file = g_pFileManager->Open(name, mode);
        if (!file)
            return "<none>";
        std::string out(static_cast<size_t>(file->GetSize()), 0);
        // Read may deliver less than the size or report a negative value; the text is cut to what
        // arrived, and a negative count becomes an empty string.
        out.resize(static_cast<size_t>(std::max<int64_t>(0, file->Read(out.data(), file->GetSize()))));
        g_pFileManager->Close(&file);
        EXPECT_EQ(file, nullptr);
        return out;
    }

    test::cTempDir m_Root;
};

// Collects hits across all sources of the global manager, in their order, without removing
// duplicates.
std::vector<std::string> FindAll(const char* text)
{
    std::vector<std::string> found;
    for (const char* p = g_pFileManager->FindFirst(text); p; p = g_pFileManager->FindNext())
        found.emplace_back(p);
    return found;
}

} // namespace

TEST_F(FileManager, SourcesAnswerInTheirOrder)
{
    test::WriteFile("game/Textures/water.dds", "loose");
    tools::cArcWriter arc;
    arc.Add("Textures\\Water.dds", "arc");
    arc.Add("only\\inarc.txt", "arc only", true);
    test::WriteFile("game/Data/pak0.arc", arc.Build());
    tools::cZipWriter zip;
    zip.Add("textures/water.dds", "zip");
    zip.Add("zip/only.txt", "zip only", true);
    test::WriteFile("game/data.ZIP", zip.Build());
    // The name contains .ARC, so the home scan tries it as an archive. Its signature fails, it is
    // logged, and it does not become a source, which is why four sources are expected below and
    // not five.
    test::WriteFile("game/DATA.ARC.BAK", "not an archive at all, only its name says so");
    test::WriteFile("extra/Textures/water.dds", "extra");
    test::WriteFile("extra/extra.txt", "extra only");

    test::cLogCapture log;
    g_pFileManager->AddHomeDirectory("game\\", 0);
    g_pFileManager->AddHomeDirectory("extra", 0);
    EXPECT_TRUE(log.Has("Home Path = 'game\\'"));
    EXPECT_TRUE(log.Has("Error, bad archive signature in arc file : 'game\\DATA.ARC.BAK'!"));

    // Within one home the loose tree comes first, then arc files, then zips. The second home
    // follows as a whole, so its loose files rank behind the archives of the first.
    const int kinds[] = { cArchive::KIND_DISK, cArchive::KIND_ARC, cArchive::KIND_ZIP, cArchive::KIND_DISK };
    ASSERT_EQ(g_pFileManager->GetSourceCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(g_pFileManager->GetSource(i)->GetKind(), kinds[i]) << i;

    const struct { const char* name; const char* content; } cases[] = {
        { "Textures\\water.dds", "loose" },
        { "ONLY/INARC.TXT", "arc only" },
        { "zip\\only.txt", "zip only" },
        { "extra.txt", "extra only" },
        { "nowhere.txt", "<none>" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Content(c.name), c.content) << c.name;
        EXPECT_EQ(g_pFileManager->FileExists(c.name), strcmp(c.content, "<none>") != 0) << c.name;
    }
    // Open stops at the first source that has the name, but a search reports it once per source:
    // loose, arc, zip and extra make four equal entries.
    EXPECT_EQ(FindAll("WATER.DDS"), (std::vector<std::string>{ "TEXTURES\\WATER.DDS", "TEXTURES\\WATER.DDS",
                                                               "TEXTURES\\WATER.DDS", "TEXTURES\\WATER.DDS" }));
    EXPECT_EQ(FindAll("only"), (std::vector<std::string>{ "ONLY\\INARC.TXT", "ZIP\\ONLY.TXT" }));

    // A home added at the front keeps its own order ahead of everything else.
    g_pFileManager->AddHomeDirectory("extra", 1);
    EXPECT_EQ(Content("textures/water.dds"), "extra");
    EXPECT_EQ(g_pFileManager->GetSource(0)->GetKind(), cArchive::KIND_DISK);
}

// An encrypted zip member is passed over: the next source answers.
TEST_F(FileManager, EncryptedZipMembersLeaveTheNameToLaterSources)
{
    tools::cZipWriter zip;
    // Bit 0 of a zip entry's flags marks it as encrypted. The stored bytes are plain text here, so
    // it is the flag alone that makes the manager pass the member over.
    zip.m_wFlags = 1;
    zip.Add("scripts/misc.lua", "ciphertext");
    test::WriteFile("game/data.zip", zip.Build());
    test::WriteFile("extra/scripts/misc.lua", "return 1");
    g_pFileManager->AddHomeDirectory("game", 0);
    g_pFileManager->AddHomeDirectory("extra", 0);
    test::cLogCapture log;
    EXPECT_EQ(Content("scripts/misc.lua"), "return 1");
    EXPECT_EQ(log.Count("encrypted"), 1) << log.Get();
    EXPECT_TRUE(log.Has("'SCRIPTS\\MISC.LUA' in 'game")) << log.Get();
}

TEST_F(FileManager, NamesOpenWhateverTheirCaseAndSeparators)
{
    test::WriteFile("game/textures/Water.DDS", "water");
    g_pFileManager->AddHomeDirectory("game", 0);
    PakEnableLog(1);
    PakBeginLog();
    test::cLogCapture log;
    for (const char* name : { "\\Textures/water.dds", "TEXTURES\\WATER.DDS", "textures/Water.DDS" })
        EXPECT_EQ(Content(name), "water") << name;
    EXPECT_EQ(Content("TEXTURES\\WATER.DDS", FILE_MODE_STEPWISE), "water");
    EXPECT_EQ(Content("Textures/Missing.dds"), "<none>");
    // The message quotes the name as it was asked for, not the normalised form.
    EXPECT_TRUE(log.Has("file 'Textures/Missing.dds' not found"));

    // In this state a loose file is still served, but with a performance warning.
    g_pFileManager->SetMultiFile(1);
    EXPECT_EQ(Content("textures/water.dds"), "water");
    g_pFileManager->SetMultiFile(0);
    EXPECT_TRUE(log.Has("PERFORMANCE WARNING : 'TEXTURES\\WATER.DDS' is read from disk while loading a MTP"));

    PakEndLog("case.list");
    // The log lists normalised names and keeps repeats. The missing file leaves no line, and of
    // the five opens that succeed four are recorded.
    EXPECT_EQ(test::ReadFile("case.list"), "; log file generater for 'case.list'\n"
                                           "TEXTURES\\WATER.DDS\nTEXTURES\\WATER.DDS\nTEXTURES\\WATER.DDS\n"
                                           "TEXTURES\\WATER.DDS\n");
}

TEST_F(FileManager, NamesNeverLeaveTheHomes)
{
    test::WriteFile(m_Root / "secret.txt", "secret");
    test::WriteFile("game/inside.txt", "inside");
    g_pFileManager->AddHomeDirectory("game", 0);
    const std::string absolute = (m_Root / "secret.txt");
    test::cLogCapture log;
    // The relative names climb out of the home and the drive letter is refused. A leading
    // separator is merely dropped, as "/inside.txt" shows, so the absolute path is looked up
    // beneath the home and not found there.
    for (const char* name : { "..\\secret.txt", "../secret.txt", "sub\\..\\..\\secret.txt", "c:\\secret.txt",
                              absolute.c_str() }) {
        EXPECT_EQ(Content(name), "<none>") << name;
        EXPECT_EQ(g_pFileManager->FileExists(name), 0) << name;
    }
    EXPECT_TRUE(log.Has("file '..\\secret.txt' refused"));
    EXPECT_EQ(Content("/inside.txt"), "inside");
    // A refused or overlong name gives an empty string, not null.
    EXPECT_STREQ(g_pFileManager->GetFullPath("..\\secret.txt"), "");
    EXPECT_STREQ(g_pFileManager->GetFullPath(std::string(300, 'x').c_str()), "");
    PakEnableLog(1);
    PakBeginLog();
    PakEndLog("../escaped.list");
    EXPECT_FALSE(std::filesystem::exists(m_Root.Path().parent_path() / "escaped.list"));
    EXPECT_TRUE(log.Has("'../escaped.list' refused"));
}

TEST_F(FileManager, PathTexts)
{
    // A home this long is ignored, so the next one counts as the first. Full paths are built on
    // that first home, also after "other" is added.
    g_pFileManager->AddHomeDirectory(std::string(300, 'h').c_str(), 0);
    g_pFileManager->AddHomeDirectory("..\\game\\", 0);
    // The install path upper-cases the home but leaves the file name alone; the full path keeps
    // the case of both.
    EXPECT_STREQ(g_pFileManager->GetInstallPath("x.cfg"), "..\\GAME\\x.cfg");
    EXPECT_STREQ(g_pFileManager->GetFullPath("\\x.cfg"), "..\\game\\x.cfg");
    EXPECT_STREQ(g_pFileManager->GetFullPath("Cfg\\console.cfg"), "..\\game\\Cfg\\console.cfg");
    g_pFileManager->AddHomeDirectory("other", 0);
    EXPECT_STREQ(g_pFileManager->GetFullPath("x"), "..\\game\\x");

    cFileManager bare(".zip", 2);
    bare.AddHomeDirectory("plain", 0);
    // The separator is added when the home was given without one.
    EXPECT_STREQ(bare.GetFullPath("x"), "plain\\x");
}

TEST_F(FileManager, CreateFileNameTakesTheNextNumber)
{
    // The result is the highest number found plus one, so gaps are not filled: 1, 7 and 3 give 8.
    // Files without a number or with another extension do not count, but abcd12.tga does, although
    // its prefix differs, and leads to 13.
    const struct { std::vector<const char*> files; const char* result; } cases[] = {
        { {}, "shot1.tga" },
        { { "shot1.tga", "shot7.tga", "shot3.TGA" }, "shot8.tga" },
        { { "s.tga", "shot.tga", "shot0.tga", "x.bmp", "shot9.bmp" }, "shot1.tga" },
        { { "abcd12.tga" }, "shot13.tga" },
    };
    int n = 0;
    for (const auto& c : cases) {
        // A directory of its own for each case keeps the files of one from raising the number of
        // the next.
        const std::string dir = "shots" + std::to_string(n++);
        std::filesystem::create_directories(dir);
        for (const char* f : c.files)
            test::WriteFile(dir + "/" + f, "x");
        EXPECT_STREQ(g_pFileManager->CreateFileName(dir.c_str(), "shot", "tga"), c.result) << dir;
    }
}

TEST_F(FileManager, AccessLogNamesItsFiles)
{
    test::WriteFile("game/a.txt", "a");
    g_pFileManager->AddHomeDirectory("game", 0);
    PakBeginLog();  // disabled: nothing is recorded and nothing written
    Content("a.txt");
    PakEndLog("off.list");
    EXPECT_FALSE(std::filesystem::exists("off.list"));

    PakEnableLog(1);
    PakBeginLog();
    Content("a.txt");
    PakEndLog(nullptr);
    std::string first;
    // The number in a default name depends on the logs ended earlier in the process, so the file
    // is found by its prefix and the number taken from it.
    for (const auto& e : std::filesystem::directory_iterator("."))
        if (e.path().filename().string().rfind("default_", 0) == 0)
            first = e.path().filename().string();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(test::ReadFile(first), "; log file generater for ''\nA.TXT\n");
    // Skips the eight characters of "default_"; stoi then stops at the dot.
    const int counter = std::stoi(first.substr(8));

    PakBeginLog();
    Content("a.txt");
    PakBeginLog();  // drops what was recorded so far
    PakEndLog("named.list");
    EXPECT_EQ(test::ReadFile("named.list"), "; log file generater for 'named.list'\n");
    PakBeginLog();
    PakEndLog("");
    // The log called named.list used up a number as well, so after default_5.log this one is
    // default_7.log.
    EXPECT_TRUE(std::filesystem::exists("default_" + std::to_string(counter + 2) + ".log"));
}

TEST_F(FileManager, PacksOpenAsPacksOrAsPlainFiles)
{
    test::WriteFile("game/maps/Lake.mtp", tools::MakePack({ { "a.tga", "AAAA" }, { "b.lua", "BB" } }));
    test::WriteFile("game/maps/plain.mtp", "NOTAPACK");
    g_pFileManager->AddHomeDirectory("game", 0);
    test::cLogCapture log;

    cFile* pack = g_pFileManager->Open("maps/Lake.MTP");
    ASSERT_NE(pack, nullptr);
    ASSERT_EQ(pack->GetKind(), FILE_KIND_PACK);
    // The cast is valid only because the kind was checked just before.
    EXPECT_STREQ(static_cast<cMultiFile*>(pack)->LoadNext(), "a.tga");
    g_pFileManager->Close(&pack);

    EXPECT_EQ(Content("maps/plain.mtp"), "NOTAPACK");
    EXPECT_TRUE(log.Has("cMultiFile bad archive signature"));
    // Without this the signature message from plain.mtp would still be there and fail the last
    // check of the test.
    log.Clear();
    // Stepwise mode hands out a real pack as the plain disk file it is stored in, and does not
    // look at its signature.
    cFile* raw = g_pFileManager->Open("maps/lake.mtp", FILE_MODE_STEPWISE);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->GetKind(), FILE_KIND_DISK);
    g_pFileManager->Close(&raw);
    EXPECT_FALSE(log.Has("signature"));
}

// A manager frees the tables of its own sources only: another one, made and
// deleted while this one lives, leaves this one's files and an archive made
// on its own readable, also from a home added afterwards.
TEST_F(FileManager, DeletingOneManagerLeavesAnothersFiles)
{
    tools::cArcWriter arc;
    arc.Add("maps\\lake\\one.txt", "arc one", true);
    test::WriteFile("game/pak0.arc", arc.Build());
    tools::cZipWriter zip;
    zip.Add("maps/pond/two.txt", "zip two", true);
    test::WriteFile("game/pak1.zip", zip.Build());
    test::WriteFile("alone/pak.zip", zip.Build());
    test::WriteFile("game/scripts/three.txt", "disk three");
    test::WriteFile("other/scripts/other.txt", "other");
    test::WriteFile("later/sounds/four.txt", "later four");
    g_pFileManager->AddHomeDirectory("game\\", 0);
    cDirList dirs;
    // Opened without any manager, to show that its table does not depend on one. The directory
    // list above is declared first and so outlives it.
    cZipArchive alone;
    ASSERT_EQ(alone.SetHome("alone/pak.zip"), 1);
    {
        cFileManager other(".zip", 2);
        other.AddHomeDirectory("other\\", 0);
        cFile* file = other.Open("Scripts\\Other.txt");
        ASSERT_NE(file, nullptr);
        other.Close(&file);
    }
    g_pFileManager->AddHomeDirectory("later\\", 0);

    const struct { const char* name; const char* content; } cases[] = {
        { "maps/lake/one.txt", "arc one" },
        { "Maps\\Pond\\two.txt", "zip two" },
        { "scripts/three.txt", "disk three" },
        { "sounds/four.txt", "later four" },
        { "scripts/other.txt", "<none>" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Content(c.name), c.content) << c.name;
    std::unique_ptr<cFile> member(alone.Open("MAPS\\POND\\TWO.TXT", FILE_MODE_READ));
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->GetSize(), 7);
    // Taken down from the inside out: the open member, then the archive it came from, then the
    // shared entry memory.
    member.reset();
    alone.Release();
    FileSystemFreeAllStaticMemory();
}

// A loose file made or removed while the game runs is served, or no longer, by
// the very next open, in whatever case it is asked for: ahead of an archive's
// member of the name, and in directories the home's scan never saw.
TEST_F(FileManager, LooseFilesMadeOrRemovedWhileRunningAreSeenAtOnce)
{
    tools::cZipWriter zip;
    zip.Add("maps/lake.txt", "zip lake", true);
    test::WriteFile("game/data.zip", zip.Build());
    g_pFileManager->AddHomeDirectory("game", 0);
    // The steps build on each other and must run in order. Each file holds its own path as
    // content, so the result shows which spelling on disk was served: with new.TXT and NEW.txt
    // both present, NEW.txt answers, and once it is removed new.TXT does. Removing Lake.txt brings
    // the zip member back. The last step leaves the tree as it began, so the list can run twice.
    const struct { const char* make; const char* remove; const char* name; const char* content; } steps[] = {
        { nullptr, nullptr, "MAPS\\LAKE.TXT", "zip lake" },
        { "game/Maps/Lake.txt", nullptr, "maps/lake.txt", "game/Maps/Lake.txt" },
        { "game/Maps/new.TXT", nullptr, "MAPS\\NEW.TXT", "game/Maps/new.TXT" },
        { "game/Maps/NEW.txt", nullptr, "maps\\new.txt", "game/Maps/NEW.txt" },
        { nullptr, "game/Maps/NEW.txt", "maps\\new.txt", "game/Maps/new.TXT" },
        { nullptr, "game/Maps/new.TXT", "Maps/New.txt", "<none>" },
        { nullptr, "game/Maps/Lake.txt", "MAPS\\LAKE.TXT", "zip lake" },
    };
    for (const bool pause : { false, true }) {
        for (const auto& s : steps) {
            if (pause) {
                std::this_thread::sleep_for(std::chrono::milliseconds(40));
                // Asks for the name just before the change, so that an answer remembered from this
                // open would show up as a stale result in the check that follows.
                Content(s.name);
            }
            if (s.make)
                test::WriteFile(s.make, s.make);
            if (s.remove)
                std::filesystem::remove(s.remove);
            EXPECT_EQ(Content(s.name), s.content) << s.name << (pause ? " after a pause" : "");
            EXPECT_EQ(g_pFileManager->FileExists(s.name), strcmp(s.content, "<none>") != 0) << s.name;
        }
    }
}
