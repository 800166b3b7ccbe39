// The device driver's streaming sounds: music and ambience are read from their
// loose files as they play, converted to PCM piece by piece and fed into a ring
// of three segments, refilled by a worker thread of each playing stream
// whenever the play crosses into another segment.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/io/PakStream.h"
#include "engine/sound/SndDrvDS.h"
#include "engine/sound/SndSemaphoreWait.h"
#include "platform/audio/Device.h"

using namespace platform::audio;

namespace {

constexpr int kSegments = cSndDrvDS::cStreamingChannel::kSegments;
// The worker looks at its flags at least this often.
constexpr auto kWorkerWait = std::chrono::milliseconds(10);

} // namespace

cSndDrvDS::cStreamingChannel::~cStreamingChannel()
{
    if (m_Thread.joinable())
        m_Thread.join();
    if (m_pFile)
        PakFclose(m_pFile);
    if (m_pSourceFormat)
        cDebugSystem::SafeFree(m_pSourceFormat);
}

void cSndDrvDS::cStreamingChannel::SignalRefill()
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    m_bRefill = true;
    m_Signal.notify_one();
}

void cSndDrvDS::cStreamingChannel::SignalFinish()
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    m_bFinish = true;
    m_Signal.notify_one();
}

void cSndDrvDS::cStreamingChannel::StreamProc(cSndDrvDS* driver, cChannel* channel)
{
    cStreamingChannel& stream = *channel->m_pStream;
    while (stream.m_nFlags.load() & kActive) {
        bool refill = false, finish = false;
        {
            std::unique_lock<std::mutex> lock(stream.m_Mutex);
            stream.m_Signal.wait_for(lock, kWorkerWait, [&] { return stream.m_bRefill || stream.m_bFinish; });
            refill = stream.m_bRefill;
            finish = stream.m_bFinish;
            stream.m_bRefill = false;
        }
        if (finish) {
            printf("Thread: got the finish event... notify the main process and exit\n");
            fflush(stdout);
            return;
        }
        // The ring's position notifications: the boundaries the play crossed since the last look.
        if (!refill && channel->m_pBuffer && channel->m_pBuffer->PollStream() > 0)
            refill = true;
        if (refill)
            driver->RefreshStreaming(channel);
    }
    printf("Thread exit\n");
    fflush(stdout);
}

uint32_t cSndDrvDS::StreamingRead(FILE* file, uint8_t* buffer, uint32_t count, uint32_t dataOffset,
                                  uint32_t dataSize)
{
    const long at = PakFtell(file);
    const int64_t end = int64_t(dataOffset) + dataSize;
    const int64_t left = at < 0 ? 0 : std::max<int64_t>(0, end - at);
    const uint32_t asked = uint32_t(std::min<int64_t>(count, left));
    const size_t got = asked ? PakFread(buffer, 1, asked, file) : 0;
    // A file shorter than its chunk claims ends the data where the file ends.
    return uint32_t(got);
}

tBuffer3D* cSndDrvDS::New3D()
{
    auto* p = new (std::nothrow) tBuffer3D;
    if (!p)
        return nullptr;
    *p = {};
    p->m_dwSize = sizeof(tBuffer3D);
    p->m_dwInsideConeAngle = p->m_dwOutsideConeAngle = 360;
    p->m_vConeOrientation[0] = 1.0f;
    p->m_flMinDistance = 1.0f;
    p->m_flMaxDistance = 300.0f;
    p->m_dwMode = kBuffer3DModeNormal;
    return p;
}

int cSndDrvDS::NewStreamingSound(const char* waveName, int use3D, int hrtf)
{
    guard(cSndDrvDS::NewStreamingSound);
    if (!waveName)
        return -1;
    cFile* file = g_pFileManager ? g_pFileManager->Open(waveName, FILE_MODE_READ) : nullptr;
    if (!file) {
        Printf(CH_DS, "**** file not found: '%s'\n", waveName);
        return -1;
    }
    const int64_t fileSize = file->GetSize();
    g_pFileManager->Close(&file);
    const int handle = AllocSound();
    if (handle < 0) {
        Printf(CH_DS, "**** no space for streaming sound: '%s'\n", waveName);
        return -1;
    }
    cSample* sound = m_Sounds[handle];
    sound->m_nWave = -1;
    sound->m_nFlags |= SAMPLE_STREAMING;
    sound->m_StreamName = waveName;
    sound->m_pszName = sound->m_StreamName.c_str();
    if (use3D) {
        sound->m_p3D = New3D();
        if (!sound->m_p3D) {
            Printf(CH_DS, "Not enough memory: %s\n", "cSndDrvDS::NewStreamingSound");
            ++m_nSounds;
            ReleaseSound(handle);
            return -1;
        }
    }
    tWaveFormat* format = nullptr;
    int64_t offset = 0;
    int size = LoadWaveInfo(waveName, &format, &offset);
    const uint32_t perSecond = format ? format->m_nAvgBytesPerSec : 0;
    // A cut file plays to its end, as far as the reads go: its length is what it holds.
    const int64_t held = std::max<int64_t>(0, fileSize - offset);
    if (size > held) {
        Printf(CH_SOUND, "Wave %s: its data chunk claims %d bytes, the file holds %lld; it plays as far as they go\n",
               waveName, size, static_cast<long long>(held));
        size = int(held);
    }
    // The walk is silent on a file cut before its samples; the caller would name no reason.
    if (format && size <= 0 && offset > 0)
        Printf(CH_SOUND, "Wave %s refused: %s\n", waveName,
               held == 0 ? "the file ends before its first sample" : "its data chunk holds no sample");
    const bool plays = size <= 0 || !format || PlaysFormat(waveName, *format, true);
    // The walk hands the format out whenever it read one, data or no data.
    if (format)
        cDebugSystem::SafeFree(format);
    ++m_nSounds;
    if (size <= 0 || perSecond == 0 || !plays) {
        ReleaseSound(handle);
        return -1;
    }
    sound->m_fLength = float(size) / float(perSecond);
    return handle;
    unguard;
}

int cSndDrvDS::PlayStreaming(int sound, int rewind)
{
    guard(cSndDrvDS::PlayStreaming);
    if (!IsValidSound(sound) || !m_pDirectSound)
        return 0;
    cSample* sample = m_Sounds[sound];
    // A stream that ended by itself still holds its channel until the refresh: let it go first.
    if (sample->m_nChannel >= 0)
        ReleaseChannel(sample->m_nChannel);
    const int index = AllocChannel(sound);
    if (index < 0)
        return 0;
    cChannel* channel = new (std::nothrow) cChannel;
    cStreamingChannel* stream = channel ? new (std::nothrow) cStreamingChannel : nullptr;
    if (!stream) {
        delete channel;
        Printf(CH_DS, "Not enough memory: %s\n", "cSndDrvDS::PlayStreaming");
        return 0;
    }
    channel->m_pStream = stream;
    m_Channels[index] = channel;
    const auto drop = [&] {
        delete channel;
        m_Channels[index] = nullptr;
        return 0;
    };

    int64_t offset = 0;
    const int size = LoadWaveInfo(sample->m_StreamName.c_str(), &stream->m_pSourceFormat, &offset);
    if (size <= 0 || !stream->m_pSourceFormat || offset < 0 || offset > 0xFFFFFFFFll)
        return drop();
    stream->m_nDataOffset = uint32_t(offset);
    stream->m_nDataSize = uint32_t(size);

    const int32_t opened = stream->m_Converter.Open(stream->m_pSourceFormat);
    stream->m_nConvertedPieceSize = stream->m_Converter.ConvertedSize(cStreamingChannel::kSourcePiece);
    if (Failed(opened) || stream->m_nConvertedPieceSize == 0) {
        Printf(CH_SYSTEM, "SOUND: Cannot open acm stream\n");
        return drop();
    }
    stream->m_DestinationFormat = stream->m_Converter.GetDestination();
    const uint32_t piece = stream->m_nConvertedPieceSize;
    stream->m_nSegmentSize = 2 * piece;
    stream->m_Source.assign(cStreamingChannel::kSourcePiece, 0);
    stream->m_Converted.assign(piece, 0);

    Voice* voice = m_pDirectSound->GetVoice(index);
    int32_t made = voice ? DS_OK : DSERR_UNINITIALIZED;
    {
        const cSemaphoreWait wait(m_pSemaphore, 100);
        if (!Failed(made))
            made = voice->SetStream(stream->m_DestinationFormat, stream->m_nSegmentSize, kSegments,
                                    sample->m_p3D != nullptr);
    }
    if (Failed(made)) {
        Printf(CH_DS, "%s\n", GetErrorName(made));
        return drop();
    }
    channel->m_pBuffer = voice;
    ++m_nPlayBuffersMade;

    stream->m_bStarted = 0;
    if (rewind)
        sample->m_fPosition = 0.0f;
    const float at = float(stream->m_nDataSize) * sample->m_fPosition;
    uint32_t start = (at > 0.0f ? uint32_t(at) : 0) & ~(cStreamingChannel::kSourcePiece - 1);
    // A block that does not divide the piece would start mid-block: back to the block's start.
    start -= start % stream->m_pSourceFormat->m_nBlockAlign;
    stream->m_nSourceBytesStreamed.store(int32_t(start));
    stream->m_nFlags.store((sample->m_nFlags & SAMPLE_LOOPING) ? cStreamingChannel::kLoop : 0);

    // Streams play from loose files only: the path stays under the first home.
    const char* path = g_pFileManager ? g_pFileManager->GetFullPath(sample->m_StreamName.c_str()) : "";
    stream->m_pFile = path && path[0] ? PakFopen(path, "rb") : nullptr;
    if (!stream->m_pFile) {
        channel->m_nSound = sound;
        ReleaseChannel(index);
        return 0;
    }
    PakFseek(stream->m_pFile, long(stream->m_nDataOffset + start), SEEK_SET);

    stream->m_Staging.assign(size_t(stream->m_nSegmentSize) * kSegments, 0);
    stream->m_nWritePosition = 0;
    {
        const cSemaphoreWait wait(m_pSemaphore, 2000);
        StreamPiece(channel);
    }

    if (sample->m_p3D)
        channel->m_p3DBuffer = voice;
    voice->SetVolume(BufferVolume(*sample));
    if (sample->m_p3D) {
        voice->SetAllParameters(*sample->m_p3D);
        PlaySetExtensions(sound, index);
        Refresh3dSound();
    }
    sample->m_nFlags &= ~SAMPLE_STOLEN;
    stream->m_nFlags.fetch_or(cStreamingChannel::kActive);
    voice->Play(true);
    sample->m_nChannel = index;
    channel->m_nSound = sound;
    try {
        stream->m_Thread = std::thread(cStreamingChannel::StreamProc, this, channel);
    } catch (const std::system_error&) {
        // Without its worker the stream is not refilled: the refresh lets it go.
        voice->Stop();
        stream->m_nFlags.fetch_and(~cStreamingChannel::kActive);
        return 0;
    }
    return 1;
    unguard;
}

int cSndDrvDS::StreamPiece(cChannel* channel)
{
    cStreamingChannel& s = *channel->m_pStream;
    Voice* voice = channel->m_pBuffer;
    const uint32_t piece = s.m_nConvertedPieceSize;
    const uint32_t ring = s.m_nSegmentSize * kSegments;
    uint32_t cursor = 0;
    if (!voice || Failed(voice->GetWriteCursor(&cursor)))
        return 0;
    if (!s.m_bStarted) {
        s.m_bStarted = 1;
        cursor = 2 * s.m_nSegmentSize;
    }
    int64_t free = int64_t(cursor) - int64_t(s.m_nWritePosition);
    if (free < 0)
        free += ring;
    free = std::min<int64_t>(free, ring);
    const uint32_t pieces = uint32_t(free) / piece;
    const uint32_t bytes = pieces * piece;
    uint32_t next = s.m_nWritePosition + bytes;
    if (next >= ring)
        next -= ring;

    uint32_t staged = 0;
    const auto append = [&](uint32_t count) {
        const uint32_t kept = std::min(count, bytes - staged);
        memcpy(s.m_Staging.data() + staged, s.m_Converted.data(), kept);
        staged += kept;
    };
    const bool loop = (s.m_nFlags.load() & cStreamingChannel::kLoop) != 0;
    for (uint32_t i = 0; i < pieces; ++i) {
        const uint32_t got = StreamingRead(s.m_pFile, s.m_Source.data(), cStreamingChannel::kSourcePiece,
                                           s.m_nDataOffset, s.m_nDataSize);
        uint32_t used = 0, made = 0;
        s.m_Converter.Convert(s.m_Source.data(), got, s.m_Converted.data(), piece, got < cStreamingChannel::kSourcePiece,
                              &used, &made);
        append(made);
        if (got >= cStreamingChannel::kSourcePiece) {
            // Bytes of a block the piece cut are read again with the next piece.
            if (used < got)
                PakFseek(s.m_pFile, long(used) - long(got), SEEK_CUR);
            continue;
        }
        if (!loop) {
            ++s.m_nSilentRefills;
            break;
        }
        // The loop point: the rest of the piece comes from the data's start.
        PakFseek(s.m_pFile, long(s.m_nDataOffset), SEEK_SET);
        const uint32_t rest = StreamingRead(s.m_pFile, s.m_Source.data(), cStreamingChannel::kSourcePiece - used,
                                            s.m_nDataOffset, s.m_nDataSize);
        uint32_t restUsed = 0;
        s.m_Converter.Convert(s.m_Source.data(), rest, s.m_Converted.data(), piece, false, &restUsed, &made);
        append(made);
        // What the conversion left of the read piece comes again with the next one.
        if (restUsed < rest)
            PakFseek(s.m_pFile, long(s.m_nDataOffset + restUsed), SEEK_SET);
        s.m_nSourceBytesStreamed.store(-int32_t(used));
    }
    // Past the data's end, and wherever a conversion gave less, the ring plays silence.
    memset(s.m_Staging.data() + staged, 0, bytes - staged);

    if (bytes && Failed(voice->WriteStream(s.m_nWritePosition, s.m_Staging.data(), bytes)))
        return 0;
    if (s.m_nSilentRefills > 5) {
        voice->Stop();
        s.m_nFlags.fetch_and(~cStreamingChannel::kActive);
    }
    s.m_nWritePosition = next;
    s.m_nSourceBytesStreamed.fetch_add(int32_t(pieces * cStreamingChannel::kSourcePiece));
    return 1;
}

void cSndDrvDS::RefreshStreaming(cChannel* channel)
{
    cStreamingChannel& stream = *channel->m_pStream;
    // The refill waits for the main thread's buffer work, but not past a stop.
    while (stream.m_nFlags.load() & cStreamingChannel::kActive) {
        if (m_pSemaphore->try_acquire_for(kWorkerWait)) {
            StreamPiece(channel);
            m_pSemaphore->release();
            return;
        }
    }
}

void cSndDrvDS::StopStream(cChannel* channel)
{
    cStreamingChannel* stream = channel->m_pStream;
    {
        // A refill under way ends before the ring stops.
        const cSemaphoreWait wait(m_pSemaphore, 2000);
    }
    if (channel->m_pBuffer)
        channel->m_pBuffer->Stop();
    stream->m_nFlags.fetch_and(~cStreamingChannel::kActive);
    stream->SignalFinish();
    if (stream->m_Thread.joinable())
        stream->m_Thread.join();
}
