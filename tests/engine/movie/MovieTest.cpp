// The movie player on ffmpeg: a generated AVI plays frame by frame into a sink
// of the test's own, a release of a key ends it, and missing or damaged files
// are reported with nothing held afterwards.

#include "engine/movie/Movie.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/io/FileManager.h"
#include "support/DebugFixture.h"
#include "support/Files.h"

namespace {

// WriteAvi gives each frame a grey worked out from its index, and the sink keeps one grey per
// blit, so the recorded list shows which frames were played and in what order. The fixture
// installs the sink and writes a ten-frame intro.avi before a test, then takes the sink out and
// empties the message queue after it. PlayIntroMovie returns 0 for a name it can't resolve and 1
// for a movie that was found, even one that is damaged or skipped. The tests therefore also read
// the log, the greys and MovieHoldsResources.
constexpr int kWidth = 16;
constexpr int kHeight = 8;

// An AVI of raw BGR frames, each one a flat grey of its own index.
bool WriteAvi(const std::string& path, int frames)
{
    AVFormatContext* out = nullptr;
    // On success this allocates the context that avformat_free_context releases at the end; the
    // stream belongs to it and is not freed separately.
    if (avformat_alloc_output_context2(&out, nullptr, "avi", path.c_str()) < 0)
        return false;
    AVStream* stream = avformat_new_stream(out, nullptr);
    stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    stream->codecpar->codec_id = AV_CODEC_ID_RAWVIDEO;
    stream->codecpar->codec_tag = 0;
    stream->codecpar->format = AV_PIX_FMT_BGR24;
    stream->codecpar->width = kWidth;
    stream->codecpar->height = kHeight;
    stream->codecpar->bits_per_coded_sample = 24;
    stream->time_base = AVRational{ 1, 50 };
    // The header can only go into an open file, so the order of the two calls matters. A failure
    // in either skips the frames and the trailer but still reaches the clean-up below.
    bool ok = avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0;
    for (int i = 0; ok && i < frames; ++i) {
        // One frame is 16 * 8 * 3 = 384 bytes. Frames 0, 1 and 9 are grey 10, 30 and 190; index 12
        // gives 250, and from 13 on the value would wrap in its byte.
        std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 3, uint8_t(20 * i + 10));
        AVPacket* packet = av_packet_alloc();
        av_new_packet(packet, int(pixels.size()));
        memcpy(packet->data, pixels.data(), pixels.size());
        packet->stream_index = stream->index;
        // avformat_write_header may replace the time base asked for above, so the frame's time is
        // converted from fiftieths into whatever the stream has now.
        packet->pts = packet->dts = av_rescale_q(i, AVRational{ 1, 50 }, stream->time_base);
        packet->flags |= AV_PKT_FLAG_KEY;
        // The call takes over the packet's data and leaves the packet blank, so av_packet_free
        // below only has the shell left to free.
        ok = av_interleaved_write_frame(out, packet) >= 0;
        av_packet_free(&packet);
    }
    // Finishes the file after the last frame. With zero frames the loop is passed over and the
    // result is a complete movie holding none.
    ok = ok && av_write_trailer(out) >= 0;
    avio_closep(&out->pb);
    avformat_free_context(out);
    return ok;
}

// Stands in for the screen. The two flags follow what is held at the moment, while m_nPrimaries
// and m_Greys only grow, so they still tell after a release whether anything was made or drawn.
class cCountingSink : public cMovieSink
{
public:
    bool CreatePrimary(void*) override { return ++m_nPrimaries, m_bPrimary = true; }
    bool CreateSource(int width, int height) override
    {
        m_nWidth = width;
        m_nHeight = height;
        return m_bSource = true;
    }
    void Blit(const uint32_t* pixels, int width, int height, const platform::tRect*) override
    {
        // Samples one pixel: 16 * 8 / 2 = 64 is the start of row 4. The lowest byte is enough,
        // because a flat grey has the same value in all its colours.
        m_Greys.push_back(int(pixels[size_t(width) * height / 2] & 0xFF));
        // Posted from inside the blit, so the frame is already recorded when the player can first
        // see the release. Equality makes it happen once, and the default of -1 never matches a
        // size.
        if (int(m_Greys.size()) == m_nReleaseAfter)
            platform::PostMessage(nullptr, platform::WM_KEYUP, 0, 0);
    }
    void ReleaseSource() override { m_bSource = false; }
    void ReleasePrimary() override { m_bPrimary = false; }

    int m_nPrimaries = 0;
    bool m_bPrimary = false, m_bSource = false;
    int m_nWidth = 0, m_nHeight = 0;
    int m_nReleaseAfter = -1;
    std::vector<int> m_Greys;
};

class Movie : public test::cDebugTest
{
protected:
    void SetUp() override
    {
        cDebugTest::SetUp();
        cDebugSystem::AddChannel(CH_APP, "APP");
        cDebugSystem::OpenChannel(CH_APP, OUT_LOGFILE);
        SetMovieSink(&m_Sink);
        std::filesystem::create_directories(m_Root.Path() / "Movies");
        // A fatal failure here makes gtest skip the test body, so no test runs without its movie.
        ASSERT_TRUE(WriteAvi((m_Root / "Movies/intro.avi"), 10));
    }
    void TearDown() override
    {
        // The sink is a member of the fixture, so the player must let go of the pointer before the
        // fixture is destroyed.
        SetMovieSink(nullptr);
        platform::tMessage message;
        // GetMessage is called only when PeekMessage has found something waiting. Draining keeps a
        // posted release from being left for a later test.
        while (platform::PeekMessage(&message) && platform::GetMessage(&message)) {
        }
        cDebugTest::TearDown();
    }
    // Searches everything logged so far in the test, so a line from an earlier play also matches.
    // Texts that include the channel prefix or the newline pin down that end of the line.
    bool Logged(const std::string& text) const { return Log().find(text) != std::string::npos; }

    test::cTempDir m_Root{ true };
    cCountingSink m_Sink;
    const platform::tRect m_Rect = { 0, 0, 640, 480 };
};

TEST_F(Movie, PlaysEveryFrameIntoTheSink)
{
    // The case and the separator differ from the file on disk, Movies/intro.avi, and the name must
    // still be resolved.
    EXPECT_EQ(PlayIntroMovie("movies\\INTRO.avi", nullptr, &m_Rect), 1) << Log();
    EXPECT_EQ(m_Sink.m_nWidth, kWidth);
    EXPECT_EQ(m_Sink.m_nHeight, kHeight);
    ASSERT_EQ(m_Sink.m_Greys.size(), 10u);
    // One level of tolerance allows for the conversion from 24-bit to 32-bit pixels. Neighbouring
    // frames are 20 apart, so a lost or swapped frame still shows.
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(m_Sink.m_Greys[size_t(i)], 20 * i + 10, 1) << i;
    EXPECT_FALSE(m_Sink.m_bPrimary || m_Sink.m_bSource);
    EXPECT_FALSE(MovieHoldsResources());
    EXPECT_FALSE(Logged("skipped")) << "played to its end";
}

TEST_F(Movie, AReleaseEndsItAfterTheFrame)
{
    // One waiting from before the movie does not count.
    platform::PostMessage(nullptr, platform::WM_LBUTTONUP, 0, 0);
    // The release is posted during the third of ten blits, so a fourth grey would mean it was
    // noticed too late.
    m_Sink.m_nReleaseAfter = 3;
    EXPECT_EQ(PlayIntroMovie("Movies/intro.avi", nullptr, &m_Rect), 1);
    EXPECT_EQ(m_Sink.m_Greys.size(), 3u);
    EXPECT_FALSE(MovieHoldsResources());
    EXPECT_TRUE(Logged("movie skipped : 'Movies/intro.avi'\n")) << Log();
}

TEST_F(Movie, MissingAndDamagedFilesAreReported)
{
    EXPECT_EQ(PlayIntroMovie("x.avi", nullptr, &m_Rect), 0);
    EXPECT_TRUE(Logged("[APP     ] movie not found : 'x.avi'\n")) << Log();
    EXPECT_EQ(PlayIntroMovie(nullptr, nullptr, &m_Rect), 0);
    EXPECT_TRUE(Logged("movie not found : ''\n"));
    EXPECT_EQ(PlayIntroMovie("../outside.avi", nullptr, &m_Rect), 0);
    // Covers all three calls above: the name is resolved before the sink is asked for anything.
    EXPECT_EQ(m_Sink.m_nPrimaries, 0) << "nothing was made for a missing file";

    test::WriteFile(m_Root / "Movies/broken.avi", "RIFF\x10\0\0\0AVI LIST garbage that is no movie");
    // The file exists, so the result is 1 and the failure shows only in the log.
    EXPECT_EQ(PlayIntroMovie("Movies/broken.avi", nullptr, &m_Rect), 1);
    EXPECT_TRUE(Logged("[APP     ] 'pAMStream->OpenFile(wPath, 0)' failed\n")) << Log();
    EXPECT_TRUE(Logged("[APP     ] DShow error: ")) << Log();
    EXPECT_TRUE(m_Sink.m_Greys.empty());
    EXPECT_FALSE(m_Sink.m_bPrimary);
    EXPECT_FALSE(MovieHoldsResources());

    // Without a screen to play on, a movie is skipped.
    SetMovieSink(nullptr);
    EXPECT_EQ(PlayIntroMovie("Movies/intro.avi", nullptr, &m_Rect), 1);
    EXPECT_TRUE(m_Sink.m_Greys.empty());
    MovieReleaseResources();
}

// Each damaged movie is refused by a line naming it and what is wrong; the
// frames before a damaged one still play.
TEST_F(Movie, DamagedMoviesAreRefusedByName)
{
    const std::string good = test::ReadFile(m_Root / "Movies/intro.avi");
    // The frame chunks start right after these four letters, which is why the cuts below count
    // from movi + 4.
    const size_t movi = good.find("movi");
    const size_t strf = good.find("strf");
    ASSERT_NE(movi, std::string::npos);
    ASSERT_NE(strf, std::string::npos);
    // A chunk is an 8-byte header and 384 bytes of pixels, 392 in all. The cut at two frames plus
    // 100 bytes leaves the third with its header and 92 bytes of pixels.
    constexpr size_t kFrame = 8 + size_t(kWidth) * kHeight * 3;
    std::string unknown = good;
    unknown.replace(good.find("vids"), 4, "xxxx");
    std::string wide = good;
    // Past the chunk's 8-byte header and the 4-byte size field lies the picture width, here set to
    // 0. The explicit length is needed because a plain literal would end at its first zero byte.
    wide.replace(strf + 12, 4, std::string("\0\0\0\0", 4));
    ASSERT_TRUE(WriteAvi(m_Root / "Movies/none.avi", 0));
    const struct
    {
        const char* name;
        std::string bytes;  // empty: already written
        size_t frames;
        const char* line;
    } cases[] = {
        { "head.avi", good.substr(0, 40), 0, "movie 'Movies/head.avi' not played: not a movie file (" },
        { "none.avi", "", 0, "movie 'Movies/none.avi' not played: it holds no frame\n" },
        { "kind.avi", unknown, 0, "movie 'Movies/kind.avi' not played: it holds no video stream\n" },
        { "width.avi", wide, 0, "movie 'Movies/width.avi' not played: its video stream won't open (" },
        { "cut.avi", good.substr(0, movi + 4 + 2 * kFrame + 100), 2,
          "movie 'Movies/cut.avi' not played: frame 3 is damaged (" },
        // Cut between two frames, the file ends as a whole one would: its header counts the rest.
        { "between.avi", good.substr(0, movi + 4 + 2 * kFrame), 2,
          "movie 'Movies/between.avi' not played: it ends after frame 2 of the " },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bytes.empty())
            test::WriteFile(m_Root / (std::string("Movies/") + c.name), c.bytes);
        // The sink is shared by all the cases, so the greys of the one before must go. The log is
        // not cleared, but each expected line carries its own file name.
        m_Sink.m_Greys.clear();
        EXPECT_EQ(PlayIntroMovie((std::string("Movies/") + c.name).c_str(), nullptr, &m_Rect), 1);
        EXPECT_TRUE(Logged(c.line)) << Log();
        EXPECT_EQ(m_Sink.m_Greys.size(), c.frames);
        EXPECT_FALSE(MovieHoldsResources());
    }
    EXPECT_FALSE(Logged("Movies/intro.avi")) << "the good file was never named";
}

TEST_F(Movie, PlaysTheFullPathsOfAGameDirectoryBesideTheWorkingOne)
{
    // As the game starts: working directory bin, game directory ".\..\game\".
    std::filesystem::create_directories(m_Root.Path() / "bin");
    std::filesystem::create_directories(m_Root.Path() / "game/Movies");
    // Four frames, against ten in the fixture's own intro.avi, so the count below proves which of
    // the two was played.
    ASSERT_TRUE(WriteAvi(m_Root / "game/Movies/intro.avi", 4));
    // Lies beside the game directory, exactly where the climbing name leads, so that name is
    // refused for climbing out and not because the file is missing.
    test::WriteFile(m_Root / "outside.avi", "");
    std::filesystem::current_path(m_Root.Path() / "bin");
    // From here to the restore only EXPECT is used: an ASSERT would return early and leave the
    // global manager and the working directory changed for later tests.
    cFileManager* previous = g_pFileManager;
    g_pFileManager = new cFileManager(".zip", 2);
    g_pFileManager->AddHomeDirectory(".\\..\\game\\", 0);
    const std::string full = g_pFileManager->GetFullPath("Movies\\intro.avi");
    const std::string home = g_pFileManager->GetFullPath("");
    EXPECT_EQ(PlayIntroMovie(full.c_str(), nullptr, &m_Rect), 1) << full << "\n" << Log();
    EXPECT_EQ(m_Sink.m_Greys.size(), 4u);
    // Below the game directory a name still may not climb out of it.
    EXPECT_EQ(PlayIntroMovie((home + "..\\outside.avi").c_str(), nullptr, &m_Rect), 0);
    EXPECT_EQ(m_Sink.m_nPrimaries, 1);
    delete g_pFileManager;
    g_pFileManager = previous;
    std::filesystem::current_path(m_Root.Path());
}

TEST_F(Movie, NamesTheCodesOfItsSteps)
{
    // The codes are passed as signed values but must be logged as plain lower-case hex, with the
    // name on a second line where there is one.
    MoviePrintErrorCode(int32_t(0x80004003u));
    MoviePrintErrorCode(int32_t(0x8876024Eu));
    MoviePrintErrorCode(0x1234);
    EXPECT_TRUE(Logged("[APP     ] DShow error: 80004003\n[APP     ] E_POINTER\n")) << Log();
    EXPECT_TRUE(Logged("DShow error: 8876024e\n[APP     ] DDERR_UNSUPPORTEDMODE\n"));
    EXPECT_TRUE(Logged("DShow error: 1234\n"));
}

} // namespace
