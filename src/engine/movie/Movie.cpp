/*
 * Plays one movie from start to end on the calling thread, drawing frames through a registered
 * sink and queueing their sound. PlayIntroMovie checks the path, takes the screen surfaces, opens
 * the stream and then loops: decode, queue sound, wait, blit, look at one message. What it
 * acquires is recorded in one shared record, so a single release routine can clean up from
 * whatever point was reached. The sink has to be registered before playing, or the call returns
 * without showing anything. Two helpers put into words why a file could not be opened or why it
 * ended early.
 */
#include "engine/movie/Movie.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <strings.h>
#include <thread>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/io/PakStream.h"
#include "platform/movie/MovieFile.h"
#include "platform/movie/MovieSound.h"
#include "platform/system/FileSystem.h"

using platform::movie::MovieFile;
using platform::movie::MovieSound;

namespace {

// The result codes the player names, with the values of the interfaces it was written for.
struct tCodeName
{
    uint32_t m_nCode;
    const char* m_pszName;
};

// Each name carries its own newline, so it is printed as it stands.
const tCodeName kCodeNames[] = {
    { 0x88760234u, "DDERR_PRIMARYSURFACEALREADYEXISTS\n" },
    { 0x8876005Fu, "DDERR_INCOMPATIBLEPRIMARY\n" },
    { 0x88760064u, "DDERR_INVALIDCAPS\n" },
    { 0x88760082u, "DDERR_INVALIDOBJECT\n" },
    { 0x80070057u, "DDERR_INVALIDPARAMS\n" },
    { 0x88760091u, "DDERR_INVALIDPIXELFORMAT\n" },
    { 0x887600B4u, "DDERR_NOALPHAHW\n" },
    { 0x887600D4u, "DDERR_NOCOOPERATIVELEVELSET\n" },
    { 0x88760235u, "DDERR_NODIRECTDRAWHW\n" },
    { 0x88760236u, "DDERR_NOEMULATION\n" },
    { 0x887600E1u, "DDERR_NOEXCLUSIVEMODE\n" },
    { 0x887600E6u, "DDERR_NOFLIPHW\n" },
    { 0x8876024Bu, "DDERR_NOMIPMAPHW\n" },
    { 0x88760104u, "DDERR_NOOVERLAYHW\n" },
    { 0x88760118u, "DDERR_NOZBUFFERHW\n" },
    { 0x8007000Eu, "DDERR_OUTOFMEMORY\n" },
    { 0x8876017Cu, "DDERR_OUTOFVIDEOMEMORY\n" },
    { 0x8876024Eu, "DDERR_UNSUPPORTEDMODE\n" },
    { 0x80004003u, "E_POINTER\n" },
    { 0x80040402u, "MS_E_PURPOSEID\n" },
};

// These are negative as int32_t but keep the bit patterns of the table entries, so
// MoviePrintErrorCode finds their names after casting back to unsigned.
constexpr int32_t kNoDirectDrawHardware = int32_t(0x88760235u);
constexpr int32_t kOutOfMemory = int32_t(0x8007000Eu);
constexpr int32_t kOutOfVideoMemory = int32_t(0x8876017Cu);

// Borrowed from whoever registered it; nothing here deletes it.
cMovieSink* g_pMovieSink = nullptr;

// What the player holds while a movie plays, null otherwise.
struct tHeld
{
    cMovieSink* m_pSink = nullptr;      // the screen, once taken
    // The two flags record which surfaces were really created, so that the release gives back only
    // those.
    bool m_bPrimary = false;
    bool m_bSource = false;
    MovieFile* m_pStream = nullptr;
    MovieSound* m_pSound = nullptr;
    std::vector<uint32_t>* m_pSample = nullptr;
};
tHeld g_Held;

// Only releases count as a skip; the matching key or button press is dispatched like other
// messages.
bool IsRelease(uint32_t message)
{
    return message == platform::WM_KEYUP || message == platform::WM_LBUTTONUP || message == platform::WM_RBUTTONUP;
}

// A name from a script or the frame work never climbs out of the game's directories.
// The game directory itself may lie beside the working directory (".\..\Tolvar\"), as
// the file manager's full paths say: only what lies below it is judged.
bool ClimbsOut(const char* path)
{
    // Judging starts behind the home prefix, compared without regard to case, so a ".." inside the
    // home path itself does not count.
    const char* at = path;
    if (g_pFileManager) {
        const std::string home = g_pFileManager->GetFullPath("");
        if (!home.empty() && strncasecmp(path, home.c_str(), home.size()) == 0)
            at += home.size();
    }
    while (*at) {
        // Looks at one path component at a time, split at either slash. "movies/../x" is caught at
        // its second component, while "a..b" passes because only a component of exactly two dots
        // matches.
        const size_t length = strcspn(at, "/\\");
        if (length == 2 && at[0] == '.' && at[1] == '.')
            return true;
        at += length;
        if (*at)
            ++at;
    }
    return false;
}

// The step's code alone names neither the file nor what is wrong with it.
void Refused(const char* path, const std::string& why)
{
    Printf(CH_APP, "movie '%s' not played: %s\n", path, why.c_str());
}

void Failed(const char* call, int32_t code)
{
    Printf(CH_APP, "'%s' failed\n", call);
    MoviePrintErrorCode(code);
}

// Takes the waiting message; false for none. A quit is put back for the game's loop.
bool TakeMessage(platform::tMessage* message, bool* quit)
{
    if (!platform::PeekMessage(message))
        return false;
    // A false return means the quit message was taken. The result is still true, so callers must
    // test quit before they use the message.
    if (!platform::GetMessage(message)) {
        *quit = true;
        return true;
    }
    return true;
}

void Dispatch(const platform::tMessage& message)
{
    platform::TranslateMessage(&message);
    platform::DispatchMessage(&message);
}

} // namespace

void SetMovieSink(cMovieSink* sink)
{
    g_pMovieSink = sink;
}

cMovieSink* GetMovieSink()
{
    return g_pMovieSink;
}

bool MovieHoldsResources()
{
    return g_Held.m_pSink || g_Held.m_pStream || g_Held.m_pSound || g_Held.m_pSample;
}

// Prints the number first, so a code without a table entry still leaves a trace in the log.
void MoviePrintErrorCode(int32_t code)
{
    Printf(CH_APP, "DShow error: %x\n", uint32_t(code));
    for (const tCodeName& entry : kCodeNames) {
        if (entry.m_nCode == uint32_t(code)) {
            Printf(CH_APP, "%s", entry.m_pszName);
            return;
        }
    }
}

// Can be called from any stage of playing: null pointers and cleared flags are passed over, and a
// second call finds nothing to do. The source goes before the primary, the reverse of their
// creation, and the sink pointer is cleared last because both releases need it.
void MovieReleaseResources()
{
    guard(MovieReleaseResources);
    delete g_Held.m_pSample;
    g_Held.m_pSample = nullptr;
    delete g_Held.m_pSound;
    g_Held.m_pSound = nullptr;
    delete g_Held.m_pStream;
    g_Held.m_pStream = nullptr;
    if (g_Held.m_pSink && g_Held.m_bSource)
        g_Held.m_pSink->ReleaseSource();
    g_Held.m_bSource = false;
    if (g_Held.m_pSink && g_Held.m_bPrimary)
        g_Held.m_pSink->ReleasePrimary();
    g_Held.m_bPrimary = false;
    g_Held.m_pSink = nullptr;
    unguard;
}

// Returns 0 only when the path is null, empty, climbs out or cannot be opened. Every later outcome
// returns 1, including a missing sink, a refused file, a skip and a quit.
int PlayIntroMovie(const char* path, void* window, const platform::tRect* destination, float, int)
{
    guard(PlayIntroMovie);
    // Opened only to learn whether the file is there. Past this check the path is also known to be
    // non-null.
    FILE* test = path && path[0] && !ClimbsOut(path) ? PakFopen(path, "rb") : nullptr;
    if (!test) {
        Printf(CH_APP, "movie not found : '%s'\n", path ? path : "");
        return 0;
    }
    PakFclose(test);

    tHeld& held = g_Held;
    held.m_pSink = g_pMovieSink;
    if (!held.m_pSink) {
        MovieReleaseResources();
        return 1;
    }
    if (!held.m_pSink->CreatePrimary(window)) {
        Failed("hr = pDD->CreateSurface(&ddsd, &pPrimarySurface, NULL)", kNoDirectDrawHardware);
        MovieReleaseResources();
        return 1;
    }
    held.m_bPrimary = true;
    held.m_pStream = new (std::nothrow) MovieFile;
    if (!held.m_pStream) {
        Failed("CoCreateInstance(CLSID_AMMultiMediaStream, NULL, CLSCTX_INPROC_SERVER, IID_IAMMultiMediaStream, "
               "(void **)&pAMStream)",
               kOutOfMemory);
        MovieReleaseResources();
        return 1;
    }
    std::string resolved;
    FsResolvePath(path, resolved);
    int32_t code = 0;
    const std::string refusal = MovieOpenRefusal(*held.m_pStream, resolved.c_str(), &code);
    // Tells the two failures apart: a file that did not open, and one that opened but whose video
    // did not. A file without a video stream leaves the code at 0, so only the refusal below is
    // logged.
    const bool opened = held.m_pStream->IsOpen();
    if (!opened)
        Failed("pAMStream->OpenFile(wPath, 0)", code);
    if (opened && code < 0)
        Failed("pDD->CreateSurface(&ddsd, &pSrcSurface, NULL)", code);
    if (!refusal.empty()) {
        Refused(path, refusal);
        MovieReleaseResources();
        return 1;
    }
    if (!held.m_pSink->CreateSource(held.m_pStream->Width(), held.m_pStream->Height())) {
        Failed("pDD->CreateSurface(&ddsd, &pSrcSurface, NULL)", kOutOfVideoMemory);
        MovieReleaseResources();
        return 1;
    }
    held.m_bSource = true;
    held.m_pSample = new (std::nothrow) std::vector<uint32_t>();
    if (held.m_pSample)
        held.m_pSample->assign(size_t(held.m_pStream->Width()) * size_t(held.m_pStream->Height()), 0);
    // An empty buffer also means a width or height of zero: 0 by 480 gives no pixels to decode
    // into.
    if (!held.m_pSample || held.m_pSample->empty()) {
        Failed("pDDStream->CreateSample(pSrcSurface, &rect, 0, &pSample)", kOutOfMemory);
        MovieReleaseResources();
        return 1;
    }
    // The sound goes to the device the sound driver opened; without one the movie is silent.
    if (held.m_pStream->HasAudio() && held.m_pStream->OpenAudio() >= 0) {
        held.m_pSound = new (std::nothrow) MovieSound;
        if (held.m_pSound && !held.m_pSound->Start(held.m_pStream->AudioRate())) {
            // Sound that does not start is dropped and the movie goes on; the null pointer makes
            // the loop leave out the audio.
            delete held.m_pSound;
            held.m_pSound = nullptr;
        }
    }

    // Releases from before the movie do not skip it.
    platform::tMessage message;
    bool quit = false;
    while (!quit && TakeMessage(&message, &quit))
        if (!quit && !IsRelease(message.m_nMessage))
            Dispatch(message);

    // Taken after the queue is drained, so time spent on old messages does not make the first
    // frames late.
    const auto start = std::chrono::steady_clock::now();
    std::vector<int16_t> sound;
    bool skipped = false;
    int frames = 0;
    int32_t next = 1;
    // The skip and quit flags are tested before decoding, so after either one next stays 1 and the
    // ending is not reported as a fault.
    while (!quit && !skipped && (next = held.m_pStream->NextFrame(held.m_pSample->data())) == 1) {
        ++frames;
        if (held.m_pSound) {
            held.m_pStream->TakeAudio(sound);
            held.m_pSound->Queue(sound);
        }
        // Each frame waits for its time, as the stream's clock would hold it.
        std::this_thread::sleep_until(start + std::chrono::duration<double>(held.m_pStream->Seconds()));
        held.m_pSink->Blit(held.m_pSample->data(), held.m_pStream->Width(), held.m_pStream->Height(), destination);
        // At most one message is handled per frame, and a release ends the loop before another
        // frame is decoded.
        if (TakeMessage(&message, &quit) && !quit) {
            if (IsRelease(message.m_nMessage))
                skipped = true;
            else
                Dispatch(message);
        }
    }
    // Read now because the release deletes the stream.
    const int64_t counted = held.m_pStream->FrameCount();
    MovieReleaseResources();
    if (const std::string ended = MovieEndRefusal(next, frames, counted); !ended.empty())
        Refused(path, ended);
    if (skipped)
        Printf(CH_APP, "movie skipped : '%s'\n", path);
    // TakeMessage consumed the quit, so it is posted again for the game's own loop.
    if (quit)
        platform::PostQuitMessage(0);
    return 1;
    unguard;
}

// Returns an empty string when the movie is ready for frames. The code is negative only if a call
// failed; a missing video stream gives a reason with code 0.
std::string MovieOpenRefusal(platform::movie::MovieFile& movie, const char* file, int32_t* code)
{
    const auto text = [](int32_t result) { return std::string(" (") + platform::movie::MovieErrorText(result) + ")"; };
    *code = movie.Open(file);
    if (*code < 0)
        return "not a movie file" + text(*code);
    *code = 0;
    if (!movie.HasVideo())
        return "it holds no video stream";
    *code = movie.OpenVideo();
    if (*code < 0)
        return "its video stream won't open" + text(*code);
    *code = 0;
    return {};
}

std::string MovieEndRefusal(int32_t next, int frames, int64_t counted)
{
    // The damaged frame was not counted, hence the one added: after 10 good frames it is frame 11.
    if (next < 0)
        return "frame " + std::to_string(frames + 1) + " is damaged (" + platform::movie::MovieErrorText(next) + ")";
    // Tested before the header's count, so a file with no frames gets this reason even if its
    // header promises 250. With 240 frames played of 250, the next test reports the cut.
    if (next == 0 && frames == 0)
        return "it holds no frame";
    // A file cut between two frames ends as if whole; its header still counts what was cut.
    if (next == 0 && counted > frames)
        return "it ends after frame " + std::to_string(frames) + " of the " + std::to_string(counted)
               + " its header counts";
    return {};
}
