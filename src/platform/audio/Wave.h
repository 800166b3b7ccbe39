#pragma once
// The bounded walk over a RIFF WAVE file and the format record it yields.
// - The walk starts where the source stands and never trusts a size: every
//   chunk is checked against the bytes the source holds, every skip is bounded
//   by its end, and nothing is allocated from what the file claims.
// - Chunks of odd size are followed by a pad byte. Files written without it are
//   still read: when the padded walk fails, the walk runs again unpadded.
// - The "fmt " chunk is decoded field by field and must hold at least the 16
//   bytes of a PCM format, with channels, rate, average bytes per second and
//   block alignment all non-zero; there is one, and it comes before "data".

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::audio {

// The format of a wave in place of the sound API's record, decoded from the
// file. A format block is this record and, right behind it, the format's extra
// bytes; m_cbSize counts only the extra bytes the block really holds.
struct tWaveFormat
{
    uint16_t m_wFormatTag;
    uint16_t m_nChannels;
    uint32_t m_nSamplesPerSec;
    uint32_t m_nAvgBytesPerSec;
    uint16_t m_nBlockAlign;
    uint16_t m_wBitsPerSample;
    uint16_t m_cbSize;
};

constexpr uint16_t WAVE_FORMAT_PCM = 1;
// The bytes of the format a "fmt " chunk must hold, and the bytes before its extra bytes.
constexpr uint32_t kWaveFormatMin = 16;
constexpr uint32_t kWaveFormatFixed = 18;

// The extra bytes behind a format record of a format block.
inline const uint8_t* WaveFormatExtra(const tWaveFormat* format)
{
    return reinterpret_cast<const uint8_t*>(format) + sizeof(tWaveFormat);
}
// The bytes of a format block with that many extra bytes.
inline size_t WaveFormatBlockSize(uint16_t extra)
{
    return sizeof(tWaveFormat) + extra;
}

// The bytes a walk reads: positions are absolute, as the file gives them.
class cWaveSource
{
public:
    virtual ~cWaveSource() = default;
    virtual int64_t Size() = 0;
    virtual int64_t Tell() = 0;
    // False when the position cannot be reached.
    virtual bool SeekTo(int64_t position) = 0;
    // The bytes read, fewer at the end.
    virtual int64_t Read(void* buffer, int64_t count) = 0;
};

enum eWaveWalk
{
    WALK_LOCATE,  // stops at the first "data" chunk, which may claim more than the file holds
    WALK_ALL,     // reads every chunk to the end; the last "data" chunk counts
};

enum eWaveFault
{
    WAVE_OK,
    WAVE_NOT_RIFF,        // no "RIFF" ... "WAVE" header
    WAVE_SHORT,           // a chunk's identifier or size is cut off
    WAVE_NO_DATA,         // the file ends without a "data" chunk
    WAVE_FORMAT_SHORT,    // "fmt " of fewer than 16 bytes
    WAVE_FORMAT_ZERO,     // zero channels, rate, average bytes or block alignment
    WAVE_FORMAT_TWICE,    // a second "fmt "
    WAVE_DATA_FIRST,      // "data" before any "fmt "
    WAVE_CHUNK_TOO_LONG,  // a chunk that must be read claims more than the file holds
    WAVE_DATA_TOO_LARGE,  // a data size the readers' signed 32-bit result cannot carry
};

// What a walk found.
struct tWaveLayout
{
    eWaveFault m_eFault = WAVE_NOT_RIFF;
    bool m_bFormat = false;
    tWaveFormat m_Format = {};      // the decoded fixed part
    int64_t m_nFormatOffset = 0;    // of the chunk's body
    uint32_t m_nFormatSize = 0;
    bool m_bData = false;
    int64_t m_nDataOffset = 0;      // just after the chunk's size
    uint32_t m_nDataSize = 0;
    int m_nUnknownChunks = 0;       // chunks of other kinds on the way, metadata chunks left out
    uint32_t m_nRiffSize = 0;       // what the RIFF header counts after its own size
    bool m_bPadded = true;          // the walk that gave this skipped pad bytes
};

// The padded walk, and when it fails the unpadded one; the first fault when both fail.
tWaveLayout WalkWave(cWaveSource& source, eWaveWalk walk);
// One walk, padded or not.
tWaveLayout WalkWaveOnce(cWaveSource& source, eWaveWalk walk, bool padded);

// A short text of the fault, for the log.
const char* WaveFaultText(eWaveFault fault);

// Why the readers refuse what the walk found, in the words of the game's line after
// "Wave NAME refused: ": the field and its value where one is to blame (an empty
// file, a data size past the end, a file that ends before its format or its data
// chunk), else the fault's text; empty for a walk that passed.
std::string WaveRefusalText(const tWaveLayout& layout, int64_t fileSize);

} // namespace platform::audio
