// The device driver's WAV readers, over the bounded walk of the platform layer.

#include <cstdio>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/sound/SndDrvDS.h"
#include "platform/audio/Adpcm.h"

using namespace platform::audio;

namespace {

// A file read through its own position and size.
class cFileWaveSource : public cWaveSource
{
public:
    explicit cFileWaveSource(cFile* file) : m_pFile(file) {}
    int64_t Size() override { return m_pFile->GetSize(); }
    int64_t Tell() override { return m_pFile->Tell(); }
    bool SeekTo(int64_t position) override
    {
        if (position < 0 || position > m_pFile->GetSize())
            return false;
        return m_pFile->Seek(position, 0) == position;
    }
    int64_t Read(void* buffer, int64_t count) override
    {
        const int64_t got = m_pFile->Read(buffer, count);
        return got < 0 ? 0 : got;
    }

private:
    cFile* m_pFile;
};

const char* NameOf(const char* name)
{
    return name ? name : "(open file)";
}

void ReportDataTooLong(const char* name, uint32_t size)
{
    Printf(CH_SOUND, "Wave %s refused: its data chunk claims %u bytes, more than the file holds\n", NameOf(name), size);
}

// Faults the documented readers passed over; the walk refuses them, and says so, in
// the words verify gives too.
void ReportRefusal(const tWaveLayout& layout, const char* name, int64_t fileSize)
{
    if (const std::string why = WaveRefusalText(layout, fileSize); !why.empty())
        Printf(CH_SOUND, "Wave %s refused: %s\n", NameOf(name), why.c_str());
}

// Header fields no reader plays: refused with a line naming the field. A tag or a
// sample size the sound cannot play is the driver's to refuse, naming both, when the
// sound loads (PlaysFormat); Microsoft ADPCM's own fields are the stream converter's.
bool PlayableFormat(const tWaveFormat& f, const char* name)
{
    char why[96] = "";
    if (f.m_nChannels < 1 || f.m_nChannels > 2)
        snprintf(why, sizeof why, "its %u channels are neither 1 nor 2", f.m_nChannels);
    else if (f.m_wFormatTag == WAVE_FORMAT_PCM && f.m_nBlockAlign != f.m_nChannels * f.m_wBitsPerSample / 8)
        snprintf(why, sizeof why, "its block alignment %u is not a frame of %u bytes", f.m_nBlockAlign,
                 unsigned(f.m_nChannels * f.m_wBitsPerSample / 8));
    else if (f.m_wFormatTag == WAVE_FORMAT_ADPCM && f.m_wBitsPerSample != 4)
        snprintf(why, sizeof why, "its %u bits per sample are not ADPCM's 4", f.m_wBitsPerSample);
    if (!why[0])
        return true;
    Printf(CH_SOUND, "Wave %s refused: %s\n", NameOf(name), why);
    return false;
}

// The format block of the walk's "fmt " chunk, its extra bytes read from the file; null when they do not come.
tWaveFormat* ReadFormatBlock(cWaveSource& source, const tWaveLayout& layout)
{
    const uint16_t extra = layout.m_Format.m_cbSize;
    auto* block = static_cast<tWaveFormat*>(cDebugSystem::SafeMalloc(WaveFormatBlockSize(extra)));
    *block = layout.m_Format;
    if (extra) {
        uint8_t* bytes = reinterpret_cast<uint8_t*>(block) + sizeof(tWaveFormat);
        if (!source.SeekTo(layout.m_nFormatOffset + kWaveFormatFixed) || source.Read(bytes, extra) != extra) {
            cDebugSystem::SafeFree(block);
            return nullptr;
        }
    }
    return block;
}

// The walk, the unknown chunks it passed (when asked) and the format block handed out.
tWaveLayout Walk(cFile* file, eWaveWalk walk, const char* name, tWaveFormat** format)
{
    cFileWaveSource source(file);
    tWaveLayout layout = WalkWave(source, walk);
    // One line for a file however many chunks it holds.
    if (walk == WALK_LOCATE && layout.m_nUnknownChunks == 1)
        Printf(CH_SYSTEM, "Sound: Unknown chunk in wave %s\n", NameOf(name));
    else if (walk == WALK_LOCATE && layout.m_nUnknownChunks > 1)
        Printf(CH_SYSTEM, "Sound: Unknown chunk in wave %s, %d times\n", NameOf(name), layout.m_nUnknownChunks);
    if (layout.m_bFormat) {
        *format = ReadFormatBlock(source, layout);
        if (!*format)
            layout.m_eFault = WAVE_SHORT;
    }
    ReportRefusal(layout, name, source.Size());
    return layout;
}

// Opens a file by name for the readers, or logs why not.
cFile* OpenWave(const char* name)
{
    if (!name)
        return nullptr;
    cFile* file = g_pFileManager ? g_pFileManager->Open(name, FILE_MODE_READ) : nullptr;
    if (!file)
        Printf(CH_SOUND, "File %s not found\n", name);
    return file;
}

} // namespace

bool cSndDrvDS::PlaysFormat(const char* name, const tWaveFormat& format, bool stream)
{
    guard(cSndDrvDS::PlaysFormat);
    bool plays = WaveBuffer::Takes(format);
    char field[96] = "";
    if (stream) {
        AudioConverter converter;
        plays = !Failed(converter.Open(&format)) && WaveBuffer::Takes(converter.GetDestination());
        snprintf(field, sizeof field, "%s", converter.FieldRefused());
    }
    // A rate past what the device takes is the rate's fault, not the tag's.
    if (!plays && !field[0] && format.m_nSamplesPerSec > 0x7FFFFFFFu)
        snprintf(field, sizeof field, "its rate of %u Hz is past what the %s plays", format.m_nSamplesPerSec,
                 stream ? "stream" : "sound");
    if (!plays && field[0])
        Printf(CH_SOUND, "Wave %s refused: %s\n", NameOf(name), field);
    else if (!plays)
        Printf(CH_SOUND, "Wave %s refused: format tag %u with %u bits is not one the %s plays\n", NameOf(name),
               unsigned(format.m_wFormatTag), unsigned(format.m_wBitsPerSample), stream ? "stream" : "sound");
    return plays;
    unguard;
}

int cSndDrvDS::LoadWaveInfo(cFile* file, tWaveFormat** format, int64_t* dataOffset, const char* name)
{
    guard(cSndDrvDS::LoadWaveInfo);
    *format = nullptr;
    if (!file)
        return 0;
    const int64_t start = file->Tell();
    const tWaveLayout layout = Walk(file, WALK_LOCATE, name, format);
    if (layout.m_eFault != WAVE_OK || !PlayableFormat(layout.m_Format, name))
        return 0;
    // Read as the chunks give it, as ever; said once, since nothing else tells of it.
    if (int64_t(layout.m_nRiffSize) + 8 < layout.m_nDataOffset - start)
        Printf(CH_SOUND, "Wave %s: its RIFF header counts %u bytes, fewer than its chunks hold\n", NameOf(name),
               layout.m_nRiffSize);
    *dataOffset = layout.m_nDataOffset;
    file->Seek(layout.m_nDataOffset, 0);
    return int(layout.m_nDataSize);
    unguard;
}

int cSndDrvDS::LoadWaveInfo(cFile* file, void** data, tWaveFormat** format, const char* name)
{
    guard(cSndDrvDS::LoadWaveInfo);
    *data = nullptr;
    *format = nullptr;
    if (!file)
        return 0;
    const tWaveLayout layout = Walk(file, WALK_ALL, name, format);
    if (layout.m_eFault != WAVE_OK || layout.m_nDataSize == 0 || !PlayableFormat(layout.m_Format, name))
        return 0;
    // The walk checked the size against the file: the block holds only what is there.
    void* block = cDebugSystem::SafeMalloc(layout.m_nDataSize);
    file->Seek(layout.m_nDataOffset, 0);
    if (file->Read(block, layout.m_nDataSize) != int64_t(layout.m_nDataSize)) {
        cDebugSystem::SafeFree(block);
        return 0;
    }
    *data = block;
    return int(layout.m_nDataSize);
    unguard;
}

int cSndDrvDS::LoadWave(cFile* file, void** data, tWaveFormat** format, const char* name)
{
    guard(cSndDrvDS::LoadWave);
    *data = nullptr;
    int64_t offset = 0;
    const int size = LoadWaveInfo(file, format, &offset, name);
    if (size == 0)
        return 0;
    file->Seek(offset, 0);
    // Locating gives the size the file claims; no block is made for bytes that are not there.
    if (int64_t(size) > file->GetSize() - offset) {
        Printf(CH_SOUND, "Error in file. NOTE: file exists\n");
        ReportDataTooLong(name, uint32_t(size));
        return 0;
    }
    void* block = cDebugSystem::SafeMalloc(size_t(size));
    if (!block)
        Printf(CH_SOUND, "Not enough memory: %s\n", "cSndDrvDS::LoadWave");
    if (block && file->Read(block, size) == size) {
        *data = block;
        return size;
    }
    Printf(CH_SOUND, "Error in file. NOTE: file exists\n");
    if (block)
        cDebugSystem::SafeFree(block);
    return 0;
    unguard;
}

int cSndDrvDS::LoadWaveInfo(const char* name, tWaveFormat** format, int64_t* dataOffset)
{
    guard(cSndDrvDS::LoadWaveInfo);
    *format = nullptr;
    cFile* file = OpenWave(name);
    if (!file)
        return 0;
    const int size = LoadWaveInfo(file, format, dataOffset, name);
    g_pFileManager->Close(&file);
    return size;
    unguard;
}

int cSndDrvDS::LoadWave(const char* name, void** data, tWaveFormat** format)
{
    guard(cSndDrvDS::LoadWave);
    *data = nullptr;
    *format = nullptr;
    cFile* file = OpenWave(name);
    if (!file)
        return 0;
    const int size = LoadWave(file, data, format, name);
    g_pFileManager->Close(&file);
    return size;
    unguard;
}
