/*
 * Opens a movie with FFmpeg and decodes it into BGRA pictures and 16-bit stereo sound. Open finds
 * the streams, then OpenVideo and OpenAudio set up a decoder and a converter for each. NextFrame
 * reads packets until one picture is complete; sound packets met on the way are decoded into
 * m_Audio, which TakeAudio hands over. OpenAudio must come before the first NextFrame if no sound
 * is to be lost, since packets without an open decoder are discarded. Close releases everything
 * and makes the object ready for another Open.
 */
#include "platform/movie/MovieFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace platform::movie {

namespace {

// Gives a reference to the member itself, so that avformat_close_input can null it through the
// pointer it is passed.
AVFormatContext*& Format(void*& p)
{
    return reinterpret_cast<AVFormatContext*&>(p);
}

AVCodecContext*& Codec(void*& p)
{
    return reinterpret_cast<AVCodecContext*&>(p);
}

// Writes out just on success; on failure the context is freed here and the caller's member keeps
// its value.
int32_t OpenDecoder(AVFormatContext* format, int stream, void*& out)
{
    const AVCodecParameters* parameters = format->streams[stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec)
        return AVERROR_DECODER_NOT_FOUND;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context)
        return AVERROR(ENOMEM);
    int result = avcodec_parameters_to_context(context, parameters);
    if (result >= 0)
        result = avcodec_open2(context, codec, nullptr);
    if (result < 0) {
        avcodec_free_context(&context);
        return result;
    }
    out = context;
    return 0;
}

} // namespace

const char* MovieErrorText(int32_t code)
{
    // One buffer per thread: the text holds until the same thread asks for another.
    static thread_local char text[AV_ERROR_MAX_STRING_SIZE];
    av_strerror(code, text, sizeof text);
    return text;
}

int32_t MovieFile::Open(const char* path)
{
    Close();
    // This setting is FFmpeg's global one, so it silences the library for the whole process;
    // failures are told through the result codes.
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* format = nullptr;
    // On failure FFmpeg frees the context itself, so there is nothing to close. After success
    // every early exit must close it.
    int result = avformat_open_input(&format, path, nullptr, nullptr);
    if (result < 0)
        return result;
    result = avformat_find_stream_info(format, nullptr);
    if (result < 0) {
        avformat_close_input(&format);
        return result;
    }
    // From here on the object owns the context, and Close releases it on the later failure path.
    m_pFormat = format;
    m_nVideo = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // Passing the video stream makes FFmpeg prefer sound that belongs to the same programme. A
    // missing stream gives a negative error code, brought to -1 below, and does not make Open
    // fail.
    m_nAudio = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, m_nVideo, nullptr, 0);
    if (m_nVideo < 0)
        m_nVideo = -1;
    if (m_nAudio < 0)
        m_nAudio = -1;
    m_pFrame = av_frame_alloc();
    m_pPacket = av_packet_alloc();
    if (!m_pFrame || !m_pPacket) {
        Close();
        return AVERROR(ENOMEM);
    }
    return 0;
}

int64_t MovieFile::FrameCount() const
{
    if (!m_pFormat || m_nVideo < 0)
        return 0;
    // Containers need not state a count, so 0 means unknown as well as no video.
    const int64_t counted = static_cast<const AVFormatContext*>(m_pFormat)->streams[m_nVideo]->nb_frames;
    return counted > 0 ? counted : 0;
}

int32_t MovieFile::OpenVideo()
{
    if (!m_pFormat || m_nVideo < 0)
        return AVERROR_STREAM_NOT_FOUND;
    const int32_t result = OpenDecoder(Format(m_pFormat), m_nVideo, m_pVideoCodec);
    if (result < 0)
        return result;
    AVCodecContext* codec = Codec(m_pVideoCodec);
    // The limit bounds what a damaged or odd file can demand: at 8192 by 8192 a picture takes
    // 268435456 bytes. The scaler below also needs a known pixel format.
    if (codec->width <= 0 || codec->height <= 0 || codec->width > 8192 || codec->height > 8192
        || codec->pix_fmt == AV_PIX_FMT_NONE) {
        // Freeing also nulls the member, so NextFrame sees that no video is open.
        avcodec_free_context(reinterpret_cast<AVCodecContext**>(&m_pVideoCodec));
        return AVERROR_INVALIDDATA;
    }
    // Source and target sizes are equal, so this converts the pixel format and does not resize.
    m_pScaler = sws_getContext(codec->width, codec->height, codec->pix_fmt, codec->width, codec->height,
                               AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_pScaler) {
        avcodec_free_context(reinterpret_cast<AVCodecContext**>(&m_pVideoCodec));
        return AVERROR(EINVAL);
    }
    m_nWidth = codec->width;
    m_nHeight = codec->height;
    return 0;
}

int32_t MovieFile::OpenAudio()
{
    if (!m_pFormat || m_nAudio < 0)
        return AVERROR_STREAM_NOT_FOUND;
    int32_t result = OpenDecoder(Format(m_pFormat), m_nAudio, m_pAudioCodec);
    if (result < 0)
        return result;
    AVCodecContext* codec = Codec(m_pAudioCodec);
    SwrContext* resampler = nullptr;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    // Channels and sample format are converted, the rate is kept: 5.1 sound at 48000 becomes
    // stereo at 48000.
    result = swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, codec->sample_rate, &codec->ch_layout,
                                 codec->sample_fmt, codec->sample_rate, 0, nullptr);
    if (result >= 0)
        result = swr_init(resampler);
    if (result < 0 || codec->sample_rate <= 0) {
        swr_free(&resampler);
        avcodec_free_context(reinterpret_cast<AVCodecContext**>(&m_pAudioCodec));
        return result < 0 ? result : AVERROR_INVALIDDATA;
    }
    m_pResampler = resampler;
    m_nAudioRate = codec->sample_rate;
    return 0;
}

// Takes every frame the packet yields and appends it to m_Audio. It borrows m_pFrame, which is
// free at this point because NextFrame reads a packet after the video decoder had no picture to
// give.
int32_t MovieFile::DecodeAudio(void* p)
{
    AVCodecContext* codec = Codec(m_pAudioCodec);
    AVFrame* frame = static_cast<AVFrame*>(m_pFrame);
    int result = avcodec_send_packet(codec, static_cast<AVPacket*>(p));
    while (result >= 0) {
        result = avcodec_receive_frame(codec, frame);
        if (result < 0)
            break;
        // An upper bound that includes samples held in the resampler. Each sample has two
        // channels: a bound of 1024 grows the buffer by 2048 values, and if 1000 are made it is
        // trimmed to 2000.
        const int most = swr_get_out_samples(static_cast<SwrContext*>(m_pResampler), frame->nb_samples);
        if (most > 0) {
            const size_t at = m_Audio.size();
            m_Audio.resize(at + size_t(most) * 2);
            uint8_t* out = reinterpret_cast<uint8_t*>(m_Audio.data() + at);
            const int made = swr_convert(static_cast<SwrContext*>(m_pResampler), &out, most,
                                         const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            m_Audio.resize(at + size_t(made > 0 ? made : 0) * 2);
        }
        av_frame_unref(frame);
    }
    // Needing more input or reaching the end is the normal way out of the loop, not an error.
    return result == AVERROR(EAGAIN) || result == AVERROR_EOF ? 0 : result;
}

// Answers 1 with a picture, 0 at the end and a negative FFmpeg code on failure. The caller's
// buffer must hold m_nWidth times m_nHeight pixels.
int32_t MovieFile::NextFrame(uint32_t* bgra)
{
    if (!m_pVideoCodec)
        return AVERROR(EINVAL);
    AVFormatContext* format = Format(m_pFormat);
    AVCodecContext* codec = Codec(m_pVideoCodec);
    AVFrame* frame = static_cast<AVFrame*>(m_pFrame);
    AVPacket* packet = static_cast<AVPacket*>(m_pPacket);
    for (;;) {
        // The decoder is asked before the file is read, since one packet can yield several
        // pictures and some are held back for reordering.
        int result = avcodec_receive_frame(codec, frame);
        if (result >= 0) {
            uint8_t* planes[1] = { reinterpret_cast<uint8_t*>(bgra) };
            // Rows are packed with no padding: a width of 640 gives 2560 bytes a row.
            const int strides[1] = { m_nWidth * 4 };
            sws_scale(static_cast<SwsContext*>(m_pScaler), frame->data, frame->linesize, 0, m_nHeight, planes,
                      strides);
            const int64_t pts = frame->best_effort_timestamp;
            // A picture without a timestamp keeps the previous time. A timestamp of 50 with a time
            // base of 1/25 gives 2.0 seconds.
            if (pts != AV_NOPTS_VALUE)
                m_fSeconds = double(pts) * av_q2d(format->streams[m_nVideo]->time_base);
            av_frame_unref(frame);
            return 1;
        }
        if (result == AVERROR_EOF)
            return 0;
        if (result != AVERROR(EAGAIN))
            return result;
        if (m_bDraining)
            return 0;
        result = av_read_frame(format, packet);
        if (result == AVERROR_EOF) {
            m_bDraining = true;
            // A null packet tells the decoder that no more input comes; the loop then collects the
            // pictures it still holds, until it answers the end.
            avcodec_send_packet(codec, nullptr);
            continue;
        }
        if (result < 0)
            return result;
        if (packet->stream_index == m_nVideo)
            result = avcodec_send_packet(codec, packet);
        else if (packet->stream_index == m_nAudio && m_pAudioCodec)
            result = DecodeAudio(packet);
        // The packet holds a reference to its data, released before the next read and before an
        // error can leave the loop.
        av_packet_unref(packet);
        if (result < 0 && result != AVERROR(EAGAIN))
            return result;
    }
}

// Swapping avoids a copy and keeps the caller's old storage for the next samples; whatever the
// caller's vector held is dropped.
void MovieFile::TakeAudio(std::vector<int16_t>& out)
{
    out.swap(m_Audio);
    m_Audio.clear();
}

// Works on a partly opened object and may be repeated, because the free functions used accept
// null. Open relies on this both at its start and when an allocation fails.
void MovieFile::Close()
{
    if (m_pScaler)
        sws_freeContext(static_cast<SwsContext*>(m_pScaler));
    m_pScaler = nullptr;
    SwrContext* resampler = static_cast<SwrContext*>(m_pResampler);
    swr_free(&resampler);
    m_pResampler = nullptr;
    avcodec_free_context(reinterpret_cast<AVCodecContext**>(&m_pVideoCodec));
    avcodec_free_context(reinterpret_cast<AVCodecContext**>(&m_pAudioCodec));
    // The function nulls the pointer it is given, here a local copy, so the member is cleared
    // separately.
    AVFrame* frame = static_cast<AVFrame*>(m_pFrame);
    av_frame_free(&frame);
    m_pFrame = nullptr;
    AVPacket* packet = static_cast<AVPacket*>(m_pPacket);
    av_packet_free(&packet);
    m_pPacket = nullptr;
    if (m_pFormat)
        avformat_close_input(&Format(m_pFormat));
    m_pFormat = nullptr;
    m_nVideo = m_nAudio = -1;
    m_nWidth = m_nHeight = m_nAudioRate = 0;
    m_bDraining = false;
    m_fSeconds = 0.0;
    // Sound not yet taken is lost here, so TakeAudio must come before Close.
    m_Audio.clear();
}

} // namespace platform::movie
