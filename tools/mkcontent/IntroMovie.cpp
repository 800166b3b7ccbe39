/*
 * Paints the short start-up movies, encodes them to AVI in memory through ffmpeg, and later reads
 * the written files back to check them. One table of cards drives the writing, the list of readers
 * and the lookup by path. For each card the still ground and the text's coverage are made once,
 * every frame is blended from them, and a chord of the same length is cut into one block of sound
 * per frame. ffmpeg's objects live in one holder that frees them, and the header, frames, drained
 * encoders and trailer must follow in that order. The check repaints a frame with the same
 * painting code, so a change to the painting moves both sides together.
 */
#include "tools/mkcontent/IntroMovie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/movie/Movie.h"
#include "platform/movie/MovieFile.h"
#include "tools/mkcontent/Glyphs.h"
#include "tools/mkcontent/SampleSounds.h"
#include "tools/mkcontent/ScreenPictures.h"
#include "tools/mkcontent/Tree.h"

namespace mkcontent {

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kRate = 25;
constexpr int kAudioRate = 22050;
// 22050 / 25 is exactly 882. A pair of rates that did not divide evenly would lose the remainder
// on every frame, and the sound would end before the picture.
constexpr int kSamplesPerFrame = kAudioRate / kRate;

// The start-up movies in the order they play: the two makers' cards, each name
// on a night-blue ground, then the game's title over the lake.
struct tCard
{
    const char* m_pszPath;
    const char* m_pszText;
    bool m_bLake;       // the morning lake behind the text, else the night-blue ground
    // Needs to be at least 4, because Frame divides by a quarter of it, and at least 17, so that
    // the frame ReadIntro compares has an index of zero or more.
    int m_nFrames;
    float m_fTextSize;
    int m_nRoot;        // the chord's root in hertz
};
// The paths must differ, as CardOf takes the first match. A new row is written and given a reader
// with no other change.
constexpr tCard kCards[] = {
    { "Tolvar/Movies/novl.avi", "Novl", false, 2 * kRate, 72.0f, 110 },
    { "Tolvar/Movies/Quillmoor.avi", "Quillmoor", false, 2 * kRate, 72.0f, 147 },
    { "Tolvar/Movies/intro.avi", "Tolvar Pro Fishing", true, 3 * kRate, 52.0f, 131 },
};

// Compares the whole path exactly, case and slashes included, and gives null for a path that is
// not in the table.
const tCard* CardOf(const std::string& path)
{
    for (const tCard& card : kCards)
        if (path == card.m_pszPath)
            return &card;
    return nullptr;
}

// The ground, the name in white on a soft shadow: the still picture the frames
// fade over, and the name's coverage to blend by.
struct tTitle
{
    int m_nFrames = 0;
    std::vector<uint32_t> m_Background;  // 0x00RRGGBB, kWidth x kHeight
    // One byte of coverage per pixel, 0 to 255, in the same row order as the background, so one
    // index serves all three arrays.
    std::vector<uint8_t> m_Text;
    std::vector<uint8_t> m_Shadow;
};

// Lays one glyph's coverage into a full-screen mask. The larger value wins where glyph boxes
// overlap, so an empty corner of one letter does not erase its neighbour and overlapping edges do
// not add up past 255.
void Stamp(std::vector<uint8_t>& cover, const tGlyphBitmap& glyph, int penX, int baseline)
{
    for (int row = 0; row < glyph.m_nRows; ++row)
        for (int column = 0; column < glyph.m_nWidth; ++column) {
            // Rows count downwards while the glyph's top is measured upwards from the baseline:
            // with a baseline of 264 and a top of 50 the first row lands on 214. Pixels outside
            // the screen are dropped one by one, so a name that is too wide is cropped.
            const int x = penX + glyph.m_nLeft + column, y = baseline - glyph.m_nTop + row;
            if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
                continue;
            uint8_t& at = cover[size_t(y) * kWidth + size_t(x)];
            at = std::max(at, glyph.m_Coverage[size_t(row) * size_t(glyph.m_nWidth) + size_t(column)]);
        }
}

// Fills everything Frame needs for a card and returns false if the font face does not open. The
// background is already filled by then, but the masks are still empty, so a title from a failed
// call must not reach Frame.
bool MakeTitle(const tCard& card, tTitle& title)
{
    title.m_nFrames = card.m_nFrames;
    title.m_Background.resize(size_t(kWidth) * kHeight);
    if (card.m_bLake) {
        // The square picture is stretched to 640 x 480 by nearest pixel: column 639 reads 639 *
        // 512 / 640 = 511, the last one. The mask drops alpha, since the frames are 0x00RRGGBB.
        const int side = 512;
        const std::vector<uint32_t> lake = LoadingPicture(1, side);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                title.m_Background[size_t(y) * kWidth + size_t(x)]
                    = lake[size_t(y * side / kHeight) * side + size_t(x * side / kWidth)] & 0xFFFFFFu;
    } else {
        // Night blue, lighter towards the middle where the name stands.
        for (int y = 0; y < kHeight; ++y) {
            // Lift is 24 on the middle row and 0 on the top one, so the colour runs from 8, 16, 40
            // at the edge to 20, 40, 88 in the middle.
            const int lift = 24 - std::abs(y - kHeight / 2) * 24 / (kHeight / 2);
            const uint32_t colour = uint32_t(8 + lift / 2) << 16 | uint32_t(16 + lift) << 8 | uint32_t(40 + lift * 2);
            std::fill_n(title.m_Background.begin() + ptrdiff_t(y) * kWidth, kWidth, colour);
        }
    }
    const cGlyphFace face(kSansBoldFace, card.m_fTextSize);
    if (!face.Ok())
        return false;
    title.m_Text.assign(size_t(kWidth) * kHeight, 0);
    title.m_Shadow.assign(size_t(kWidth) * kHeight, 0);
    // Over the lake the text stands on row 160. On a plain card a third of the text size moves the
    // baseline below the middle so the capitals look centred: 240 + 24 = 264 for size 72.
    const int baseline = card.m_bLake ? kHeight / 3 : kHeight / 2 + int(card.m_fTextSize / 3.0f);
    float pen = (float(kWidth) - face.TextWidth(card.m_pszText)) / 2.0f;
    for (const char* c = card.m_pszText; *c; ++c) {
        // Each byte is taken as one character, so a card's text has to stay in ASCII. The cast
        // keeps a byte above 127 from turning negative.
        const tGlyphBitmap glyph = face.Render(char32_t(static_cast<unsigned char>(*c)));
        // The pen keeps its fraction and is cut to whole pixels only here, so rounding does not
        // build up along the name.
        Stamp(title.m_Text, glyph, int(pen), baseline);
        Stamp(title.m_Shadow, glyph, int(pen) + 3, baseline + 3);
        pen += glyph.m_fAdvance;
    }
    return true;
}

// Frame n in 0x00RRGGBB: the name fades in over the first second (the first
// half second on a card), the whole picture fades to black over the last half
// second. Integers alone.
std::vector<uint32_t> Frame(const tTitle& title, int n)
{
    // 50 frames give a fade in of 12 frames, 75 frames give 18.
    const int fadeIn = std::min(kRate, title.m_nFrames / 4);
    const int text = std::min(256, n * 256 / fadeIn);
    // Counted back from the last frame, which gets 0 and is fully black. Twelve frames before it
    // the light is 12 * 512 / 25 = 245, and from thirteen on it is held at 256, full brightness.
    const int light = std::min(256, (title.m_nFrames - 1 - n) * 512 / kRate);
    std::vector<uint32_t> frame(title.m_Background.size());
    for (size_t i = 0; i < frame.size(); ++i) {
        const uint32_t back = title.m_Background[i];
        // Dividing by 512 holds the shadow to half strength: full coverage gives 127 of 256. The
        // name itself reaches 255.
        const int shadow = title.m_Shadow[i] * text / 512, white = title.m_Text[i] * text / 256;
        uint32_t out = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            int c = int((back >> shift) & 0xFF);
            // The shadow darkens first and the white goes over it; the other order would grey the
            // letters where the shadow lies under them. A channel of 40 under full coverage of
            // both becomes 21, then 254.
            c -= c * shadow / 256;
            c += (255 - c) * white / 256;
            out |= uint32_t(c * light / 256) << shift;
        }
        frame[i] = out;
    }
    return frame;
}

// A major chord on the card's root, plucked once and dying away, silent by the end.
std::vector<int16_t> Chord(const tCard& card)
{
    const int total = card.m_nFrames * kSamplesPerFrame;
    std::vector<int16_t> samples(size_t(total), 0);
    const uint32_t root = uint32_t(card.m_nRoot);
    // Root, octave, major third and fifth above the octave, in whole hertz.
    for (const uint32_t hertz : { root, root * 2, root * 5 / 2, root * 3 }) {
        // The phase is a 32-bit fraction of one period and wraps by unsigned overflow. The shift
        // needs 64 bits, as 110 << 32 does not fit in 32.
        const uint32_t step = uint32_t((uint64_t(hertz) << 32) / kAudioRate);
        uint32_t phase = 0;
        for (int i = 0; i < total; ++i) {
            // The 256-sample rise, about 12 ms, avoids a click at the start. The straight decay is
            // down to 1 of 32767 at the last sample, which scales a voice to zero.
            const int32_t attack = i < 256 ? i * 128 : 32767;
            const int32_t decay = 32767 - int32_t(int64_t(32767) * i / total);
            const int64_t v = int64_t(ToneWave(phase)) * 5000 / 32768 * attack / 32768 * decay / 32768;
            // Four voices of up to about 5000 each leave room below 32767; the clamp guards the
            // sum if the voices or their level change.
            samples[size_t(i)] = int16_t(std::clamp<int64_t>(samples[size_t(i)] + v, -32768, 32767));
            phase += step;
        }
    }
    return samples;
}

// The muxer seeks back to patch its header and index: a growing buffer that can.
struct tMemoryFile
{
    // Grows only when a write passes its end; going back to patch the header overwrites bytes in
    // place and leaves the length alone.
    std::string m_Bytes;
    size_t m_nAt = 0;
};

// ffmpeg's write callback, which gets the tMemoryFile as opaque. If an earlier seek went past the
// end, the resize fills the gap with zeros.
int WritePacket(void* opaque, uint8_t* data, int size)
{
    tMemoryFile& file = *static_cast<tMemoryFile*>(opaque);
    if (file.m_nAt + size_t(size) > file.m_Bytes.size())
        file.m_Bytes.resize(file.m_nAt + size_t(size));
    memcpy(file.m_Bytes.data() + file.m_nAt, data, size_t(size));
    file.m_nAt += size_t(size);
    return size;
}

// ffmpeg's seek callback. A size query answers without moving the position, SEEK_SET falls to the
// default branch with the offset as it is, and a negative target is refused with the position
// unchanged.
int64_t Seek(void* opaque, int64_t offset, int whence)
{
    tMemoryFile& file = *static_cast<tMemoryFile*>(opaque);
    const int64_t size = int64_t(file.m_Bytes.size());
    int64_t at = offset;
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return size;
    case SEEK_CUR:
        at += int64_t(file.m_nAt);
        break;
    case SEEK_END:
        at += size;
        break;
    default:
        break;
    }
    if (at < 0)
        return AVERROR(EINVAL);
    file.m_nAt = size_t(at);
    return at;
}

// Everything the encoding holds, released on every way out.
struct tEncoding
{
    tMemoryFile m_File;
    AVFormatContext* m_pFormat = nullptr;
    AVIOContext* m_pIo = nullptr;
    AVCodecContext* m_pVideo = nullptr;
    AVCodecContext* m_pAudio = nullptr;
    AVStream* m_pVideoStream = nullptr;
    AVStream* m_pAudioStream = nullptr;
    AVFrame* m_pFrame = nullptr;
    AVPacket* m_pPacket = nullptr;

    // Works after a set-up that stopped halfway, since the pointers start null and ffmpeg's free
    // functions accept that. The members, m_File among them, are still alive while this body runs.
    ~tEncoding()
    {
        av_packet_free(&m_pPacket);
        av_frame_free(&m_pFrame);
        avcodec_free_context(&m_pVideo);
        avcodec_free_context(&m_pAudio);
        // The buffer is freed through the context because ffmpeg may have replaced the one it was
        // given, and avio_context_free does not free it.
        if (m_pIo)
            av_freep(&m_pIo->buffer);
        avio_context_free(&m_pIo);
        avformat_free_context(m_pFormat);
    }
};

// An encoder of the codec set up by configure, and its stream in the file: one
// thread and bit-exact, whatever the codec.
template <class tConfigure>
bool OpenEncoder(tEncoding& e, AVCodecID id, AVCodecContext** out, AVStream** stream, const tConfigure& configure)
{
    // The context goes straight into the holder through out, so each failing return below leaves
    // it for the destructor to free.
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec || !(*out = avcodec_alloc_context3(codec)))
        return false;
    AVCodecContext* c = *out;
    c->thread_count = 1;
    c->flags |= AV_CODEC_FLAG_BITEXACT;
    // Settings must be in place before avcodec_open2, which fixes them. The stream's parameters
    // are copied after it, so that they include what the encoder made while opening.
    configure(c);
    if (e.m_pFormat->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(c, codec, nullptr) < 0 || !(*stream = avformat_new_stream(e.m_pFormat, nullptr)))
        return false;
    (*stream)->time_base = c->time_base;
    return avcodec_parameters_from_context((*stream)->codecpar, c) >= 0;
}

bool OpenVideo(tEncoding& e)
{
    return OpenEncoder(e, AV_CODEC_ID_MPEG4, &e.m_pVideo, &e.m_pVideoStream, [](AVCodecContext* c) {
        c->width = kWidth;
        c->height = kHeight;
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        c->time_base = AVRational{ 1, kRate };
        c->framerate = AVRational{ kRate, 1 };
        // One key frame a second. Without B-frames the packets come out in display order.
        c->gop_size = kRate;
        c->max_b_frames = 0;
        // Constant quantiser 3 instead of a bit rate: quality stays even and the size follows the
        // picture.
        c->flags |= AV_CODEC_FLAG_QSCALE;
        c->global_quality = FF_QP2LAMBDA * 3;
        // The transforms in integers, the same on every processor.
        c->dct_algo = FF_DCT_INT;
        c->idct_algo = FF_IDCT_INT;
    });
}

bool OpenAudio(tEncoding& e)
{
    return OpenEncoder(e, AV_CODEC_ID_PCM_S16LE, &e.m_pAudio, &e.m_pAudioStream, [](AVCodecContext* c) {
        c->sample_fmt = AV_SAMPLE_FMT_S16;
        c->sample_rate = kAudioRate;
        av_channel_layout_default(&c->ch_layout, 1);
        // Times are counted in samples, which is why AudioFrame stamps its blocks in samples too.
        c->time_base = AVRational{ 1, kAudioRate };
    });
}

// Sends a frame (null drains) and writes every packet the encoder gives back.
bool Encode(tEncoding& e, AVCodecContext* codec, AVStream* stream, const AVFrame* frame)
{
    if (avcodec_send_frame(codec, frame) < 0)
        return false;
    for (;;) {
        // EAGAIN means the encoder wants another frame, EOF that it is drained; both end the call
        // well. Since packets are emptied out each time, the next send finds room.
        const int result = avcodec_receive_packet(codec, e.m_pPacket);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0)
            return false;
        // Writing the header may change the stream's time base from the one OpenEncoder set, so
        // the times are converted for each packet.
        av_packet_rescale_ts(e.m_pPacket, codec->time_base, stream->time_base);
        e.m_pPacket->stream_index = stream->index;
        // Takes over the packet's data and leaves the packet blank, ready for the next round
        // without an unref.
        if (av_interleaved_write_frame(e.m_pFormat, e.m_pPacket) < 0)
            return false;
    }
}

// BT.601 limited range from 0x00RRGGBB, in integers; chroma from each 2 x 2 block's mean.
bool VideoFrame(tEncoding& e, const std::vector<uint32_t>& rgb, int n)
{
    AVFrame* f = e.m_pFrame;
    // One AVFrame serves picture and sound in turn. Dropping its reference and taking new buffers
    // keeps the encoder's hold on the previous frame undisturbed.
    av_frame_unref(f);
    f->format = AV_PIX_FMT_YUV420P;
    f->width = kWidth;
    f->height = kHeight;
    if (av_frame_get_buffer(f, 0) < 0)
        return false;
    const auto channel = [&](int x, int y, int shift) { return int((rgb[size_t(y) * kWidth + size_t(x)] >> shift) & 0xFF); };
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int r = channel(x, y, 16), g = channel(x, y, 8), b = channel(x, y, 0);
            // White gives 56228 / 256 + 16 = 235 and black 16. Rows step by linesize, which may be
            // wider than the picture because of padding.
            f->data[0][y * f->linesize[0] + x] = uint8_t((66 * r + 129 * g + 25 * b + 128) / 256 + 16);
        }
    for (int y = 0; y < kHeight / 2; ++y)
        for (int x = 0; x < kWidth / 2; ++x) {
            int r = 0, g = 0, b = 0;
            for (int k = 0; k < 4; ++k) {
                r += channel(2 * x + k % 2, 2 * y + k / 2, 16);
                g += channel(2 * x + k % 2, 2 * y + k / 2, 8);
                b += channel(2 * x + k % 2, 2 * y + k / 2, 0);
            }
            r /= 4;
            g /= 4;
            b /= 4;
            // The 128 * 256 is added before the division to keep the sum positive, so that it
            // rounds the same way for all colours; grey comes out at exactly 128.
            f->data[1][y * f->linesize[1] + x] = uint8_t((-38 * r - 74 * g + 112 * b + 128 + 128 * 256) / 256);
            f->data[2][y * f->linesize[2] + x] = uint8_t((112 * r - 94 * g - 18 * b + 128 + 128 * 256) / 256);
        }
    f->pts = n;
    return Encode(e, e.m_pVideo, e.m_pVideoStream, f);
}

bool AudioFrame(tEncoding& e, const std::vector<int16_t>& samples, int n)
{
    AVFrame* f = e.m_pFrame;
    av_frame_unref(f);
    f->format = AV_SAMPLE_FMT_S16;
    f->sample_rate = kAudioRate;
    f->nb_samples = kSamplesPerFrame;
    av_channel_layout_default(&f->ch_layout, 1);
    if (av_frame_get_buffer(f, 0) < 0)
        return false;
    // Block n starts at sample n * 882. Chord makes exactly one block per frame, so n must stay
    // below the card's frame count.
    memcpy(f->data[0], samples.data() + size_t(n) * kSamplesPerFrame, sizeof(int16_t) * kSamplesPerFrame);
    f->pts = int64_t(n) * kSamplesPerFrame;
    return Encode(e, e.m_pAudio, e.m_pAudioStream, f);
}

// The movie's bytes, or empty with the reason.
std::string Encoded(const tCard& card, std::string& why)
{
    tTitle title;
    if (!MakeTitle(card, title)) {
        why = std::string("the title's face ") + kSansBoldFace + " does not open";
        return {};
    }
    const std::vector<int16_t> chord = Chord(card);
    // This setting is global to the process and is not put back.
    av_log_set_level(AV_LOG_QUIET);
    tEncoding e;
    if (avformat_alloc_output_context2(&e.m_pFormat, nullptr, "avi", nullptr) < 0) {
        why = "ffmpeg has no AVI muxer";
        return {};
    }
    // No library versions in the file: the bytes depend on the pictures alone.
    e.m_pFormat->flags |= AVFMT_FLAG_BITEXACT;
    const int bufferSize = 1 << 16;
    auto* buffer = static_cast<unsigned char*>(av_malloc(bufferSize));
    e.m_pIo = buffer ? avio_alloc_context(buffer, bufferSize, 1, &e.m_File, nullptr, WritePacket, Seek) : nullptr;
    if (!e.m_pIo) {
        // Until the context exists nothing else owns the buffer, so it is freed here; av_free
        // accepts null.
        av_free(buffer);
        why = "no memory for the output";
        return {};
    }
    e.m_pFormat->pb = e.m_pIo;
    e.m_pFrame = av_frame_alloc();
    e.m_pPacket = av_packet_alloc();
    if (!e.m_pFrame || !e.m_pPacket || !OpenVideo(e) || !OpenAudio(e)) {
        why = "ffmpeg's MPEG-4 or PCM encoder does not open";
        return {};
    }
    if (avformat_write_header(e.m_pFormat, nullptr) < 0) {
        why = "the AVI header is not written";
        return {};
    }
    // Picture and sound alternate, so the muxer has little to hold back while it interleaves them.
    for (int n = 0; n < card.m_nFrames; ++n)
        if (!VideoFrame(e, Frame(title, n), n) || !AudioFrame(e, chord, n)) {
            why = "frame " + std::to_string(n) + " is not encoded";
            return {};
        }
    // Both encoders are drained before the trailer, as packets that came later would be missing
    // from the index.
    if (!Encode(e, e.m_pVideo, e.m_pVideoStream, nullptr) || !Encode(e, e.m_pAudio, e.m_pAudioStream, nullptr)
        || av_write_trailer(e.m_pFormat) < 0) {
        why = "the AVI index is not written";
        return {};
    }
    // The last bytes may still sit in ffmpeg's 64 KB buffer; without the flush the returned copy
    // could lack them.
    avio_flush(e.m_pIo);
    return e.m_File.m_Bytes;
}

// Played back as the movie player reads it: its size, its frames, its time and
// its sound; the first title frame near what was painted (MPEG-4 is lossy).
void ReadIntro(cVerify& verify, const std::string& path)
{
    const tCard* card = CardOf(path);
    if (!card) {
        verify.Fault(path, "no start-up movie of this name is written");
        return;
    }
    const int frameCount = card->m_nFrames;
    using platform::movie::MovieFile;
    MovieFile movie;
    const std::string file = (verify.Root() / path).string();
    // The player's refusals, by its own checks.
    const auto refused = [&](const std::string& why) { verify.Fault(path, "not played: " + why); };
    int32_t code = 0;
    if (const std::string why = MovieOpenRefusal(movie, file.c_str(), &code); !why.empty()) {
        refused(why);
        return;
    }
    if (!movie.HasAudio() || movie.OpenAudio() < 0) {
        verify.Fault(path, "its sound does not decode");
        return;
    }
    // Must come before the loop, because NextFrame gets a bare pointer to a buffer of exactly this
    // size.
    if (movie.Width() != kWidth || movie.Height() != kHeight) {
        verify.Fault(path, "it is " + std::to_string(movie.Width()) + " x " + std::to_string(movie.Height()));
        return;
    }
    tTitle title;
    if (!MakeTitle(*card, title)) {
        verify.Fault(path, "the title's face does not open");
        return;
    }
    // A frame with the name shown whole, before the fade out.
    const int probe = frameCount - kRate / 2 - 5;
    const std::vector<uint32_t> painted = Frame(title, probe);
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
    std::vector<int16_t> sound, all;
    int frames = 0;
    int64_t error = 0;
    int32_t result;
    while ((result = movie.NextFrame(pixels.data())) == 1) {
        movie.TakeAudio(sound);
        all.insert(all.end(), sound.begin(), sound.end());
        if (frames++ != probe)
            continue;
        for (size_t i = 0; i < pixels.size(); ++i)
            for (int shift = 0; shift <= 16; shift += 8)
                error += std::abs(int((pixels[i] >> shift) & 0xFF) - int((painted[i] >> shift) & 0xFF));
    }
    // Collects the sound that is still waiting after the last picture.
    movie.TakeAudio(sound);
    all.insert(all.end(), sound.begin(), sound.end());
    if (const std::string why = MovieEndRefusal(result, frames, movie.FrameCount()); !why.empty())
        refused(why);
    if (frames != frameCount)
        verify.Fault(path, "it holds " + std::to_string(frames) + " frames, written " + std::to_string(frameCount));
    else if (error > int64_t(pixels.size()) * 3 * 6)
        verify.Fault(path, "frame " + std::to_string(probe) + " strays from the painted title by "
                               + std::to_string(error / int64_t(pixels.size() * 3)) + " levels on average");
    // The player takes the sound as 16-bit stereo at the file's rate.
    const size_t want = size_t(frameCount) * kSamplesPerFrame * 2;
    // The sizes count single values, two per stereo sample: 50 frames want 88200. One frame's
    // worth may be missing at the end, and a surplus is accepted.
    if (movie.AudioRate() != kAudioRate || all.size() + size_t(kSamplesPerFrame) * 2 < want)
        verify.Fault(path, "its sound gives " + std::to_string(all.size() / 2) + " samples at "
                               + std::to_string(movie.AudioRate()) + " Hz, written "
                               + std::to_string(want / 2) + " at " + std::to_string(kAudioRate));
}

} // namespace

// A card that fails is reported with its path and reason, and the others are still written.
void WriteIntroMovie(cContentTree& tree)
{
    for (const tCard& card : kCards) {
        std::string why;
        const std::string bytes = Encoded(card, why);
        if (bytes.empty())
            tree.Fail(std::string(card.m_pszPath) + ": " + why);
        else
            tree.Write(card.m_pszPath, bytes);
    }
}

// Every path gets the same reader, which finds its card again by that path.
std::vector<tReader> IntroMovieReaders()
{
    std::vector<tReader> readers;
    for (const tCard& card : kCards)
        readers.push_back({ card.m_pszPath, ReadIntro });
    return readers;
}

} // namespace mkcontent
