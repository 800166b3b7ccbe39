#pragma once
// The movie player: one movie at a time, synchronously, with its sound. The
// video is decoded by the platform's movie file (ffmpeg) and each frame handed
// to the screen's movie sink, which the renderer's device registers; without a
// sink there is no screen to play on and a movie is skipped. Any key or the
// left or right mouse button released while it plays ends it after the
// current frame, which is logged on "APP"; releases waiting before it starts do not.

#include <cstdint>
#include <string>

#include "platform/window/Window.h"

namespace platform::movie {
class MovieFile;
}

// The screen side of a movie, in the steps of the surfaces it stands for.
class cMovieSink
{
public:
    virtual ~cMovieSink() = default;
    // The primary surface of the window; false when it cannot be made.
    virtual bool CreatePrimary(void* window) = 0;
    // The off-screen surface of the movie's size; false when it cannot be made.
    virtual bool CreateSource(int width, int height) = 0;
    // Shows one frame of BGRA pixels stretched into the destination rectangle.
    virtual void Blit(const uint32_t* pixels, int width, int height, const platform::tRect* destination) = 0;
    virtual void ReleaseSource() = 0;
    virtual void ReleasePrimary() = 0;
};

// The sink movies play into; null for none.
void SetMovieSink(cMovieSink* sink);
cMovieSink* GetMovieSink();

// 0 when the path is empty, leaves the game's directories or names no file; 1
// otherwise, also when a later step failed (which is logged on "APP").
int PlayIntroMovie(const char* path, void* window, const platform::tRect* destination, float value = -1.0f,
                   int count = -1);
// Releases whatever the player holds; nothing held, nothing done.
void MovieReleaseResources();
// Logs the result code and, for the codes of the player's steps, their name.
void MoviePrintErrorCode(int32_t code);
// True while the player holds anything, for tests.
bool MovieHoldsResources();

// The player's checks, which verify shares: why a movie is not played, in the words of
// the line after "movie 'NAME' not played: ", or empty. Opening: the file, its video
// stream and its decoder, the failing step's result code in code (0 for a missing
// stream). The end of play: the last NextFrame's result, the frames shown and the
// frames its header counts.
std::string MovieOpenRefusal(platform::movie::MovieFile& movie, const char* file, int32_t* code);
std::string MovieEndRefusal(int32_t next, int frames, int64_t counted);
