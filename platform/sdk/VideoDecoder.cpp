/*
 * Opens a media file, checks it against the limits and turns its video frames into tightly packed
 * RGBA buffers. Open() builds the demuxer, codec, packet and frame in State, and Close() releases
 * them all, also after a failed Open(). ReadFrame() then alternates between taking a finished
 * frame from the codec and feeding it another packet, until the codec reports its end. Rewind()
 * seeks back and clears the codec so that the same cycle can run again. Errors from opening go to
 * the caller's string, later ones to failed() and lastError().
 */
#include "platform/sdk/VideoDecoder.h"

#include "platform/sdk/AvErrorText.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <system_error>

namespace platform {

struct VideoDecoder::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    // Seconds per timestamp unit of the chosen stream.
    double timeBase = 0;
    double duration = 0;
    double frameRate = 25;
    // Frames decoded since opening or the last Rewind(); it bounds the pass and supplies times for
    // frames without a timestamp.
    int64_t decoded = 0;
    bool draining = false;
    // Once set, ReadFrame() refuses to go on; Close(), and so Open(), resets it.
    bool failed = false;
    std::string error;
};

VideoDecoder::VideoDecoder() : s_(std::make_unique<State>()) {}
VideoDecoder::~VideoDecoder() { Close(); }

// Can be called in any state, including a half-finished Open(), because each pointer is tested
// first. Resetting State afterwards clears the freed pointers, so a second call does nothing.
void VideoDecoder::Close() {
    if (s_->scaler) sws_freeContext(s_->scaler);
    if (s_->frame) av_frame_free(&s_->frame);
    if (s_->packet) av_packet_free(&s_->packet);
    if (s_->codec) avcodec_free_context(&s_->codec);
    if (s_->format) avformat_close_input(&s_->format);
    *s_ = State{};
}

bool VideoDecoder::isOpen() const { return s_->codec != nullptr; }
int VideoDecoder::width() const { return s_->codec ? s_->codec->width : 0; }
int VideoDecoder::height() const { return s_->codec ? s_->codec->height : 0; }
double VideoDecoder::duration() const { return s_->duration; }
double VideoDecoder::frameRate() const { return s_->frameRate; }
bool VideoDecoder::failed() const { return s_->failed; }
const std::string& VideoDecoder::lastError() const { return s_->error; }

bool VideoDecoder::Open(const std::filesystem::path& file, const Limits& limits, std::string& error) {
    Close();
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(file, ec);
    if (ec || !std::filesystem::is_regular_file(file, ec)) {
        error = "no such file: " + file.string();
        return false;
    }
    if (bytes > limits.maxBytes) {
        error = "file too large (" + std::to_string(bytes) + " bytes)";
        return false;
    }
    int rc = avformat_open_input(&s_->format, file.c_str(), nullptr, nullptr);
    if (rc < 0) {
        error = "not a picture or video: " + AvErrorText(rc);
        Close();
        return false;
    }
    if ((rc = avformat_find_stream_info(s_->format, nullptr)) < 0) {
        error = "unreadable stream: " + AvErrorText(rc);
        Close();
        return false;
    }
    const AVCodec* decoder = nullptr;
    s_->stream = av_find_best_stream(s_->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (s_->stream < 0 || !decoder) {
        error = "no picture in the file";
        Close();
        return false;
    }
    AVStream* stream = s_->format->streams[s_->stream];
    const int w = stream->codecpar->width, h = stream->codecpar->height;
    if (w <= 0 || h <= 0 || w > limits.maxWidth || h > limits.maxHeight) {
        error = "picture size " + std::to_string(w) + "x" + std::to_string(h) + " out of bounds";
        Close();
        return false;
    }
    s_->timeBase = av_q2d(stream->time_base);
    // The stream's own duration, in time base units, is preferred: 180000 units of 1/90000 s are 2
    // s. The container's is the fallback, in units of 1/AV_TIME_BASE: 2500000 gives 2.5 s. If
    // neither is known the duration stays 0, which passes the length check below.
    if (stream->duration > 0 && s_->timeBase > 0)
        s_->duration = static_cast<double>(stream->duration) * s_->timeBase;
    else if (s_->format->duration > 0)
        s_->duration = static_cast<double>(s_->format->duration) / AV_TIME_BASE;
    if (s_->duration > limits.maxSeconds) {
        error = "too long (" + std::to_string(s_->duration) + " s)";
        Close();
        return false;
    }
    // A stream that does not say how long it is may still be endless: the frame count is bounded too.
    if (stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0) {
        const double fps = av_q2d(stream->avg_frame_rate);
        // A rate outside this range is taken as unusable and the default of 25 stays.
        if (fps > 0 && fps <= 240) s_->frameRate = fps;
    }
    s_->codec = avcodec_alloc_context3(decoder);
    if (!s_->codec || avcodec_parameters_to_context(s_->codec, stream->codecpar) < 0) {
        error = "decoder could not be set up";
        Close();
        return false;
    }
    s_->codec->thread_count = 1;  // the player's own thread decodes; more would compete with the game
    if ((rc = avcodec_open2(s_->codec, decoder, nullptr)) < 0) {
        error = "decoder could not be opened: " + AvErrorText(rc);
        Close();
        return false;
    }
    s_->packet = av_packet_alloc();
    s_->frame = av_frame_alloc();
    return true;
}

bool VideoDecoder::ReadFrame(Frame& out) {
    if (!s_->codec || s_->failed) return false;
    // Twice the frames expected for the length plus one second, at no less than 25 per second: 10
    // s at 30 fps allows 11 * 30 * 2 = 660. With no known length 120 s are assumed, so 25 fps
    // allows 6000.
    const double maxFrames = (s_->duration > 0 ? s_->duration + 1 : 120.0) * std::max(s_->frameRate, 25.0) * 2;
    for (;;) {
        int rc = avcodec_receive_frame(s_->codec, s_->frame);
        if (rc == 0) {
            AVFrame* f = s_->frame;
            if (f->width != s_->codec->width || f->height != s_->codec->height || f->width <= 0 || f->height <= 0) {
                s_->failed = true;
                s_->error = "frame size changed inside the stream";
                return false;
            }
            if (static_cast<double>(++s_->decoded) > maxFrames) {
                s_->failed = true;
                s_->error = "more frames than the stream's length allows";
                return false;
            }
            // The context is reused while size and format stay the same and rebuilt when they
            // change. Source and target sizes are equal, so only the pixel format is converted. On
            // failure the old context is already freed and null is stored, so Close() does not
            // free it twice.
            s_->scaler =
                sws_getCachedContext(s_->scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width,
                                     f->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
            if (!s_->scaler) {
                s_->failed = true;
                s_->error = "pixel format cannot be converted";
                return false;
            }
            // Each frame gets a new buffer, so the caller may keep it while later frames are
            // decoded. The cast comes first so that the product is computed in size_t.
            auto pixels = std::make_shared<std::vector<uint8_t>>(static_cast<std::size_t>(f->width) * f->height * 4);
            uint8_t* dst[4] = {pixels->data(), nullptr, nullptr, nullptr};
            int dstStride[4] = {f->width * 4, 0, 0, 0};
            sws_scale(s_->scaler, f->data, f->linesize, 0, f->height, dst, dstStride);
            out.width = f->width;
            out.height = f->height;
            // Times count from the stream's start: timestamp 93600 with start 3600 and units of
            // 1/90000 s gives 1.0 s. Without a timestamp the frame's position is used: the third
            // frame at 25 fps gets 2 / 25 = 0.08 s.
            const int64_t pts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
            out.time = pts != AV_NOPTS_VALUE && s_->timeBase > 0
                           ? static_cast<double>(pts - (s_->format->streams[s_->stream]->start_time != AV_NOPTS_VALUE
                                                            ? s_->format->streams[s_->stream]->start_time
                                                            : 0)) *
                                 s_->timeBase
                           : static_cast<double>(s_->decoded - 1) / s_->frameRate;
            out.pixels = std::move(pixels);
            av_frame_unref(f);
            return true;
        }
        // The regular end of the stream: failed() stays false, which is how callers tell it from
        // an error.
        if (rc == AVERROR_EOF) return false;
        // EAGAIN means that the codec needs more input before it can give a frame, so the loop
        // goes on to read a packet.
        if (rc != AVERROR(EAGAIN)) {
            s_->failed = true;
            s_->error = "decoding failed: " + AvErrorText(rc);
            return false;
        }
        if (s_->draining) return false;
        rc = av_read_frame(s_->format, s_->packet);
        if (rc < 0) {
            // End of the file: let the decoder hand out what it still holds.
            s_->draining = true;
            // A null packet starts draining; frames held back for reordering would otherwise be
            // lost at the end.
            avcodec_send_packet(s_->codec, nullptr);
            continue;
        }
        if (s_->packet->stream_index == s_->stream) {
            rc = avcodec_send_packet(s_->codec, s_->packet);
            // The packet still belongs to this side after sending, so its data is released here
            // before the next read.
            av_packet_unref(s_->packet);
            if (rc < 0 && rc != AVERROR(EAGAIN)) {
                s_->failed = true;
                s_->error = "damaged picture data: " + AvErrorText(rc);
                return false;
            }
        } else {
            av_packet_unref(s_->packet);
        }
    }
}

bool VideoDecoder::Rewind() {
    if (!s_->codec) return false;
    if (av_seek_frame(s_->format, s_->stream, 0, AVSEEK_FLAG_BACKWARD) < 0 &&
        avformat_seek_file(s_->format, -1, INT64_MIN, 0, 0, 0) < 0)
        return false;
    // Drops frames from before the seek and ends the drained state; without it the codec would
    // keep reporting the end of the stream.
    avcodec_flush_buffers(s_->codec);
    s_->draining = false;
    s_->decoded = 0;
    return true;
}

}  // namespace platform
