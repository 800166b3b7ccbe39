// The device driver's WAV readers on files the shared writer puts together,
// well-formed and broken: each row goes through the three readers of an open
// file, and every block they hand out is given back.

#include "engine/sound/SndDrvDS.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "engine/core/io/FileManager.h"
#include "engine/core/io/MemFile.h"
#include "support/Files.h"
#include "support/SoundLog.h"
#include "tools/writers/Bytes.h"
#include "tools/writers/WavWriter.h"

namespace {

using tools::PcmFormat;
using tools::Riff;
using tools::RiffChunk;

// Filler for chunk bodies. No test here compares these bytes, only how many of them a reader
// reports, so the content is free and the length is what counts: 100 gives an even body that needs
// no pad, 7 an odd one that does.
std::string Samples(size_t bytes)
{
    return tools::NoiseBytes(bytes, 7);
}

// A format body with its fields as given.
std::string Format(uint16_t tag, uint16_t channels, uint32_t rate, uint32_t average, uint16_t align,
                   uint16_t bits = 16)
{
    // The puts follow the layout of a PCM format body, little-endian: 2 + 2 + 4 + 4 + 2 + 2 = 16
    // bytes. No field is worked out from another, so a row can break one and leave the rest right.
    // For mono at 22050 with 16 bits the matching values are align 1 * 2 = 2 and average 22050 * 2
    // = 44100.
    std::string out;
    tools::PutLe16(out, tag);
    tools::PutLe16(out, channels);
    tools::PutLe32(out, rate);
    tools::PutLe32(out, average);
    tools::PutLe16(out, align);
    tools::PutLe16(out, bits);
    return out;
}

// A chunk header claiming a size, with no body behind it.
std::string Header(const char* id, uint32_t size)
{
    // Takes exactly four characters, so the id must have at least that many and its terminator
    // stays out of the chunk.
    std::string out(id, 4);
    tools::PutLe32(out, size);
    return out;
}

// The sound parts, mono at 22050 and 100 bytes of data. Rows join them with one odd or broken
// part, so that what a reader answers comes from that part alone.
const std::string kFmt = RiffChunk("fmt ", PcmFormat(1, 22050));
const std::string kData = RiffChunk("data", Samples(100));

// What one read gave, reduced to a size and flags. The blocks themselves are already freed when a
// test looks at it, so a failed expectation cannot leave one behind.
struct tRead
{
    int size = 0;
    bool format = false;
    bool data = false;
    int kept = 0;  // blocks of the counting allocator not given back
};

// Blocks allocated and not yet freed, for the whole process. One reading says little, since other
// blocks may be live; tests compare two readings taken around a read.
int32_t Outstanding()
{
    return cDebugSystem::m_nMallocCalls - cDebugSystem::m_nFreeCalls;
}

// Locate, Walk and Load each put one reader behind the same steps: open a memory file on the
// bytes, note Outstanding(), call the reader, and let Give free what came back and work out what
// is left. The count is noted after Open, so nothing that opening allocates is charged to the
// reader.
class SndDrvDSWave : public test::cSoundTest
{
protected:
    void SetUp() override
    {
        cSoundTest::SetUp();
        // Has to be on before the first read, as kept is the difference of two readings of the
        // counters.
        cDebugSystem::m_bCounting = true;
    }

    // Every block handed out goes back; after that no block of the read may be left.
    static void Give(void* data, tWaveFormat* format, tRead& read, int32_t before)
    {
        // Noted before the frees. The pointers are passed by value, so the caller's copies still
        // hold the old addresses afterwards; the callers use nothing but the result from then on.
        read.format = format != nullptr;
        read.data = data != nullptr;
        if (data)
            cDebugSystem::SafeFree(data);
        if (format)
            cDebugSystem::SafeFree(format);
        // With 12 blocks live before and two handed out, the count is 14 during the read and 12
        // again here, so kept is 0. A scratch block the reader forgot would make it 1.
        read.kept = Outstanding() - before;
    }
    // Runs the reader that only finds the data: it yields a format block and an offset but no
    // samples, so the data flag of its result stays false.
    tRead Locate(const std::string& bytes, int64_t* offset = nullptr)
    {
        cMemFile file;
        file.Open(bytes.data(), int64_t(bytes.size()));
        const int32_t before = Outstanding();
        tRead read;
        tWaveFormat* format = nullptr;
        // Starts as a value that is no position in a file, so an offset the reader did not write
        // cannot pass for a real one.
        int64_t at = -1;
        read.size = cSndDrvDS::LoadWaveInfo(&file, &format, &at, "x.wav");
        if (offset)
            *offset = at;
        Give(nullptr, format, read, before);
        return read;
    }
    // Runs the loader that reads format and data from an open file in one walk. It is the only
    // helper with a start, because this reader begins at the file's position.
    tRead Walk(const std::string& bytes, int64_t start = 0)
    {
        cMemFile file;
        file.Open(bytes.data(), int64_t(bytes.size()));
        file.Seek(start, 0);
        const int32_t before = Outstanding();
        tRead read;
        void* data = nullptr;
        tWaveFormat* format = nullptr;
        read.size = cSndDrvDS::LoadWaveInfo(&file, &data, &format, "x.wav");
        Give(data, format, read, before);
        return read;
    }
    // Runs LoadWave on an open file. It differs from Walk only in the reader called, so a row that
    // fails here and passes there points at that reader.
    tRead Load(const std::string& bytes)
    {
        cMemFile file;
        file.Open(bytes.data(), int64_t(bytes.size()));
        const int32_t before = Outstanding();
        tRead read;
        void* data = nullptr;
        tWaveFormat* format = nullptr;
        read.size = cSndDrvDS::LoadWave(&file, &data, &format, "x.wav");
        Give(data, format, read, before);
        return read;
    }
};

} // namespace

TEST_F(SndDrvDSWave, ReadsWellFormedFiles)
{
    // Seven bytes make the chunk 8 + 7 = 15 long, or 16 with its pad, so the next header lies on
    // an even or an odd distance depending on the row.
    const std::string odd = Samples(7);
    // The size expected is that of the data chunk, whatever stands around it. The third argument
    // of RiffChunk, when false, leaves the pad byte out: the reader must then find the next id 7
    // bytes after the body's start, not 8, and both forms have to give the same answer.
    const struct { const char* what; std::string bytes; int size; } cases[] = {
        { "fmt, data", Riff(kFmt + kData), 100 },
        { "chunks after data", Riff(kFmt + kData + RiffChunk("cue ", "12345678") + RiffChunk("LIST", "INFO")), 100 },
        { "an odd chunk padded", Riff(kFmt + RiffChunk("junk", odd) + kData), 100 },
        { "an odd chunk without its pad", Riff(kFmt + RiffChunk("junk", odd, false) + kData), 100 },
        { "odd data without its pad", Riff(kFmt + RiffChunk("data", odd, false)), 7 },
        { "an 18-byte format", Riff(RiffChunk("fmt ", PcmFormat(1, 22050) + std::string(2, '\0')) + kData), 100 },
        { "stereo at 44100", Riff(RiffChunk("fmt ", PcmFormat(2, 44100)) + kData), 100 },
    };
    for (const auto& c : cases) {
        // Each helper opens a file of its own, so where one reader stops has no effect on the
        // next.
        const tRead located = Locate(c.bytes), walked = Walk(c.bytes), loaded = Load(c.bytes);
        EXPECT_EQ(located.size, c.size) << c.what;
        EXPECT_EQ(walked.size, c.size) << c.what;
        EXPECT_TRUE(walked.format && walked.data) << c.what;
        EXPECT_EQ(loaded.size, c.size) << c.what;
        EXPECT_TRUE(loaded.format && loaded.data) << c.what;
        EXPECT_EQ(located.kept + walked.kept + loaded.kept, 0) << c.what;
    }
    // The log is not cleared between rows, so this one check covers them all: a well-formed file
    // gives no line under this tag.
    EXPECT_EQ(Count("[SOUND   ]"), 0) << Log();
}

TEST_F(SndDrvDSWave, WritersWaveReadsBackAsWritten)
{
    tools::tWav wav;
    wav.channels = 2;
    wav.rate = 11025;
    // The values run from -15000 to 300 * 97 - 15000 = 14100, so both signs occur and nothing is
    // cut by the cast. 301 samples of 2 bytes are 602 bytes, which is no whole number of 4-byte
    // frames; the reader has to return the size as stored and not round it.
    for (int i = 0; i < 301; ++i)
        wav.samples.push_back(int16_t(i * 97 - 15000));
    const std::string bytes = tools::Wav(wav);
    cMemFile file;
    file.Open(bytes.data(), int64_t(bytes.size()));
    void* data = nullptr;
    tWaveFormat* format = nullptr;
    // Stops the test on failure, as does the next line, because everything below reads through the
    // two pointers.
    ASSERT_EQ(cSndDrvDS::LoadWave(&file, &data, &format), 602);
    ASSERT_TRUE(data && format);
    EXPECT_EQ(format->m_wFormatTag, platform::audio::WAVE_FORMAT_PCM);
    EXPECT_EQ(format->m_nChannels, 2);
    EXPECT_EQ(format->m_nSamplesPerSec, 11025u);
    // 11025 frames of 2 channels * 2 bytes: 11025 * 4 = 44100 bytes a second, with the block
    // alignment of 4 checked next.
    EXPECT_EQ(format->m_nAvgBytesPerSec, 44100u);
    EXPECT_EQ(format->m_nBlockAlign, 4);
    EXPECT_EQ(format->m_wBitsPerSample, 16);
    EXPECT_EQ(format->m_cbSize, 0) << "a 16-byte format has no extra bytes";
    // Built with an explicit length because samples may hold zero bytes: i = 155 gives 35, whose
    // high byte is 0, and a plain C string would end there.
    EXPECT_EQ(std::string(static_cast<const char*>(data), 602), tools::PcmData(wav.samples));
    EXPECT_EQ(bytes.size() % 2, 0u) << "the writer pads every chunk";
    // The reader's blocks belong to the caller, and this test calls it without the helpers, so it
    // has to free both itself.
    cDebugSystem::SafeFree(data);
    cDebugSystem::SafeFree(format);
}

TEST_F(SndDrvDSWave, UnknownChunksAreLoggedByLocatingOnly)
{
    // What editors and encoders write beside the samples is no unknown chunk.
    std::string metadata;
    for (const char* id : { "LIST", "fact", "cue ", "smpl", "bext", "id3 ", "JUNK", "PAD " })
        metadata += RiffChunk(id, "INFOISFT\x04\0\0\0tool");
    EXPECT_EQ(Locate(Riff(kFmt + metadata + kData)).size, 100);
    // A chunk may stand before the format as long as it is not the data; RefusesBrokenFiles holds
    // the opposite case.
    EXPECT_EQ(Locate(Riff(RiffChunk("fact", "abcd") + kFmt + kData)).size, 100);
    EXPECT_EQ(Count("Unknown chunk"), 0) << Log();

    const std::string bytes = Riff(kFmt + RiffChunk("ABCD", "INFOISFT\x04\0\0\0tool") + kData);
    int64_t offset = 0;
    EXPECT_EQ(Locate(bytes, &offset).size, 100);
    // Data is the last chunk and its 100 bytes need no pad, so the samples are exactly the last
    // 100 bytes of the file.
    EXPECT_EQ(offset, int64_t(bytes.size()) - 100) << "the offset is just after the data chunk's size";
    EXPECT_EQ(Count("[SYSTEM  ] Sound: Unknown chunk in wave x.wav\n"), 1) << Log();
    EXPECT_EQ(Walk(bytes).size, 100);
    // The count runs over the whole test, so it stays at the 1 that locating logged.
    EXPECT_EQ(Count("Unknown chunk"), 1) << "the one-walk loader logs none";

    std::string empties;
    // Ids are compared with their case: "JUNK" is among the known ones above, while "junk" counts
    // as unknown. Each header is a whole empty chunk of 8 bytes, so the reader has to step through
    // 800000 bytes of them to reach the data.
    for (int i = 0; i < 100000; ++i)
        empties += Header("junk", 0);
    EXPECT_EQ(Locate(Riff(kFmt + empties + kData), &offset).size, 100);
    EXPECT_EQ(Count("[SYSTEM  ] Sound: Unknown chunk in wave x.wav, 100000 times\n"), 1) << "one line for them all";
    // One line from the ABCD file and one from this file, not 100001.
    EXPECT_EQ(Count("Unknown chunk"), 2);
}

TEST_F(SndDrvDSWave, DataLongerThanTheFile)
{
    // The header promises 5000 bytes and 100 follow, so the format is good and only the reading of
    // the samples can fail.
    const std::string bytes = Riff(kFmt + Header("data", 5000) + Samples(100));
    // Locating reads no samples and therefore does not notice the shortfall; a caller who goes on
    // to read at the offset has to expect fewer bytes than this size.
    EXPECT_EQ(Locate(bytes).size, 5000) << "locating gives the size claimed";
    const tRead loaded = Load(bytes);
    EXPECT_EQ(loaded.size, 0);
    EXPECT_FALSE(loaded.data);
    EXPECT_TRUE(loaded.format) << "the format was read before the data failed";
    // Checked before Walk runs, so the one line is the one from Load.
    EXPECT_EQ(Count("[SOUND   ] Error in file. NOTE: file exists\n"), 1) << Log();
    const tRead walked = Walk(bytes);
    EXPECT_EQ(walked.size, 0) << "the one walk reads the data and has no bytes for it";
    EXPECT_EQ(loaded.kept + walked.kept, 0);
}

// Header fields that no reader plays: each reader refuses them with a line naming the field.
// A tag or sample size the sound cannot play is refused where the sound loads, naming both.
TEST_F(SndDrvDSWave, RefusesHeaderFieldsNoReaderPlays)
{
    // One field is off in each row. 0xFFFF is 65535 channels. One channel of 16 bits makes a frame
    // of 1 * 16 / 8 = 2 bytes, against the 3 given. Tag 2 is ADPCM, whose samples have 4 bits,
    // against the 16 given.
    const struct
    {
        std::string format;
        const char* line;
    } cases[] = {
        { Format(1, 0xFFFF, 22050, 44100, 2), "its 65535 channels are neither 1 nor 2" },
        { Format(1, 1, 22050, 44100, 3), "its block alignment 3 is not a frame of 2 bytes" },
        { Format(2, 1, 22050, 11100, 256, 16), "its 16 bits per sample are not ADPCM's 4" },
    };
    for (const auto& c : cases) {
        // Cleared for each row, so that the count of 3 below is this row's, one line from each
        // reader.
        cDebugSystem::ClearLogFile();
        const std::string bytes = Riff(RiffChunk("fmt ", c.format) + kData);
        const tRead located = Locate(bytes), walked = Walk(bytes), loaded = Load(bytes);
        EXPECT_EQ(located.size + walked.size + loaded.size, 0) << c.line;
        EXPECT_FALSE(walked.data || loaded.data) << c.line;
        EXPECT_EQ(Count(std::string("[SOUND   ] Wave x.wav refused: ") + c.line + "\n"), 3) << Log();
        EXPECT_EQ(located.kept + walked.kept + loaded.kept, 0) << c.line;
    }
    // A RIFF size of 0 is read as the chunks give it, and said.
    cDebugSystem::ClearLogFile();
    // The RIFF size stands in bytes 4 to 7, right after the id. The zeros are built by count
    // because a literal of zero bytes would convert to an empty string.
    std::string zero = Riff(kFmt + kData);
    zero.replace(4, 4, std::string(4, '\0'));
    EXPECT_EQ(Load(zero).size, 100);
    EXPECT_EQ(Count("[SOUND   ] Wave x.wav: its RIFF header counts 0 bytes, fewer than its chunks hold\n"), 1) << Log();
    cDebugSystem::ClearLogFile();
    // The counterpart: with the size the writer puts in, nothing is said about the header.
    EXPECT_EQ(Load(Riff(kFmt + kData)).size, 100);
    EXPECT_EQ(Count("RIFF header"), 0);
}

// Files the readers refuse; where a row's format chunk was read, its block is
// still handed out, and given back.
TEST_F(SndDrvDSWave, RefusesBrokenFiles)
{
    // The format flag is true in the rows where a good format chunk stands before the fault: the
    // reader has already made the block, and the caller must free it even though the size is 0.
    // Rows without a reason still have to log a refusal, only its wording is left open. In the row
    // with the junk size 0xFFFFFFF8, adding the 8-byte header gives 2^32, which is 0 in 32 bits,
    // so the walk needs wider offsets.
    const struct
    {
        const char* what;
        std::string bytes;
        bool format;      // a format block is handed out
        const char* why;  // the refusal logged on "SOUND", where the row names it
    } cases[] = {
        { "not RIFF", "RIFX" + Riff(kFmt + kData).substr(4), false, "no RIFF WAVE header" },
        { "not WAVE", Riff(kFmt + kData).replace(8, 4, "AVI "), false, "no RIFF WAVE header" },
        { "a bare header", Riff(""), false, "the file ends before its format chunk" },
        { "no data chunk", Riff(kFmt + RiffChunk("LIST", "INFO")), true, "the file ends before its data chunk" },
        { "a chunk size cut off", Riff(kFmt + "da"), true, "the file ends before its data chunk" },
        { "a 14-byte format", Riff(RiffChunk("fmt ", PcmFormat(1, 22050).substr(0, 14)) + kData), false, nullptr },
        { "zero channels", Riff(RiffChunk("fmt ", Format(1, 0, 22050, 44100, 2)) + kData), false, nullptr },
        { "zero rate", Riff(RiffChunk("fmt ", Format(1, 1, 0, 44100, 2)) + kData), false, nullptr },
        { "zero bytes per second", Riff(RiffChunk("fmt ", Format(1, 1, 22050, 0, 2)) + kData), false, nullptr },
        { "zero block alignment", Riff(RiffChunk("fmt ", Format(1, 1, 22050, 44100, 0)) + kData), false, nullptr },
        { "a format longer than the file", Riff(Header("fmt ", 400) + PcmFormat(1, 22050)), false,
          "its format chunk claims more bytes than the file holds" },
        { "a format of 4 GiB", Riff(Header("fmt ", 0xFFFFFFF0u) + PcmFormat(1, 22050) + kData), false, nullptr },
        { "data before the format", Riff(kData + kFmt), false, nullptr },
        { "a second format", Riff(kFmt + RiffChunk("fmt ", PcmFormat(2, 44100)) + kData), true, nullptr },
        { "data of 2 GiB", Riff(kFmt + Header("data", 0x80000000u) + Samples(100)), true, nullptr },
        // A skip of nearly 4 GiB once wrapped the walk back to the start of the chunk.
        { "a skip past the 32-bit end", Riff(kFmt + Header("junk", 0xFFFFFFF8u) + kData), true,
          "the file ends before its data chunk" },
        { "a skip past the file's end", Riff(kFmt + Header("LIST", 5000) + kData), true,
          "the file ends before its data chunk" },
    };
    for (const auto& c : cases) {
        cDebugSystem::ClearLogFile();
        const tRead located = Locate(c.bytes);
        EXPECT_EQ(located.size, 0) << c.what;
        // A size of 0 does not mean there is no format, so the two are checked apart.
        EXPECT_EQ(located.format, c.format) << c.what;
        const tRead walked = Walk(c.bytes);
        EXPECT_EQ(walked.size, 0) << c.what;
        EXPECT_FALSE(walked.data) << c.what;
        const tRead loaded = Load(c.bytes);
        EXPECT_EQ(loaded.size, 0) << c.what;
        EXPECT_FALSE(loaded.data) << c.what;
        // Every refusal is said, a file cut short by where it ends: a stream has no other line.
        EXPECT_EQ(Count("[SOUND   ] Wave x.wav refused: "), 3) << c.what << "\n" << Log();
        if (c.why) {
            EXPECT_EQ(Count(std::string("[SOUND   ] Wave x.wav refused: ") + c.why + "\n"), 3) << c.what << "\n" << Log();
        }
        EXPECT_EQ(located.kept + walked.kept + loaded.kept, 0) << c.what;
    }
}

TEST_F(SndDrvDSWave, FormatBlockHoldsOnlyTheExtraBytesItHas)
{
    // A count of 2, as two little-endian bytes, and then the 2 bytes it counts.
    std::string extra;
    tools::PutLe16(extra, 2);
    extra += "\x07\x09";
    // What the block says it holds is the smaller of the count and the bytes present: a count of
    // 40 (0x28) before 2 bytes gives 2, and a count of 0 before 2 bytes gives 0. In the 17-byte
    // row the single extra byte is only half a count and is left out. The bodies with zero bytes
    // are given a length, or they would end at the first one.
    const struct { const char* what; std::string format; uint16_t extra; } cases[] = {
        { "16 bytes", PcmFormat(1, 22050), 0 },
        { "17 bytes", PcmFormat(1, 22050) + "\x05", 0 },
        { "cbSize 2 with its bytes", PcmFormat(1, 22050) + extra, 2 },
        { "cbSize 40 with 2 bytes", PcmFormat(1, 22050) + std::string("\x28\x00\x07\x09", 4), 2 },
        { "cbSize 0 before 2 bytes", PcmFormat(1, 22050) + std::string("\x00\x00\x07\x09", 4), 0 },
    };
    for (const auto& c : cases) {
        const std::string bytes = Riff(RiffChunk("fmt ", c.format) + kData);
        cMemFile file;
        file.Open(bytes.data(), int64_t(bytes.size()));
        // The test counts for itself, since Locate would free the block before its fields could be
        // read.
        const int32_t before = Outstanding();
        tWaveFormat* format = nullptr;
        int64_t offset = 0;
        EXPECT_EQ(cSndDrvDS::LoadWaveInfo(&file, &format, &offset), 100) << c.what;
        ASSERT_NE(format, nullptr) << c.what;
        EXPECT_EQ(format->m_cbSize, c.extra) << c.what;
        // Only these rows have bytes to compare; in the others there is nothing behind the fields
        // to look at.
        if (c.extra == 2) {
            EXPECT_EQ(memcmp(platform::audio::WaveFormatExtra(format), "\x07\x09", 2), 0) << c.what;
        }
        cDebugSystem::SafeFree(format);
        EXPECT_EQ(Outstanding(), before) << c.what;
    }
}

TEST_F(SndDrvDSWave, OneWalkStartsAtTheFilePosition)
{
    // A pack hands its part over positioned at it; what lies before is not the wave's.
    const std::string bytes = "pack header bytes" + Riff(kFmt + kData + RiffChunk("LIST", "INFO"));
    // The text before the wave is 17 bytes long, so the walk starts on the RIFF id.
    EXPECT_EQ(Walk(bytes, 17).size, 100);
    // From 0 the reader meets "pack" where the id should be and refuses; it does not search ahead
    // for a header.
    EXPECT_EQ(Walk(bytes, 0).size, 0);
}

TEST_F(SndDrvDSWave, ByNameThroughTheFileManager)
{
    test::cTempDir root(true);
    test::WriteFile("game/Sound/Reel.wav", Riff(kFmt + kData));
    g_pFileManager = new cFileManager(".zip", 2);
    g_pFileManager->AddHomeDirectory("game", 0);

    void* data = nullptr;
    tWaveFormat* format = nullptr;
    // The file on disk is Sound/Reel.wav under the home directory. The name differs in case and
    // uses a backslash, and the look-up still has to find it; the locating call below does the
    // same with capitals and a slash.
    EXPECT_EQ(cSndDrvDS::LoadWave("sound\\reel.wav", &data, &format), 100);
    ASSERT_TRUE(data && format);
    cDebugSystem::SafeFree(data);
    cDebugSystem::SafeFree(format);
    // Cleared so that the assertion after the next call speaks of that call's block, not of the
    // one just freed.
    format = nullptr;
    int64_t offset = 0;
    EXPECT_EQ(cSndDrvDS::LoadWaveInfo("SOUND/REEL.WAV", &format, &offset), 100);
    ASSERT_NE(format, nullptr);
    cDebugSystem::SafeFree(format);

    EXPECT_EQ(cSndDrvDS::LoadWave("sound\\none.wav", &data, &format), 0);
    EXPECT_EQ(Count("[SOUND   ] File sound\\none.wav not found\n"), 1) << Log();
    // A bare nullptr would fit both the file and the name overload, so the cast picks the name.
    EXPECT_EQ(cSndDrvDS::LoadWave(static_cast<const char*>(nullptr), &data, &format), 0);
    EXPECT_EQ(cSndDrvDS::LoadWaveInfo(static_cast<const char*>(nullptr), &format, &offset), 0);
    // The test does not clear the pointers after its last frees, so this also asks that no freed
    // address is left in them once the failed loads are over.
    EXPECT_FALSE(data || format);
    delete g_pFileManager;
    // The global is cleared with the delete, so nothing that runs later can reach the deleted
    // manager.
    g_pFileManager = nullptr;
}
