/*
 * Turns RGBA frames into a video file, with one worker thread between a bounded queue and the
 * encoder. Open builds the FFmpeg chain in a local Codec and starts the worker last; AddFrame
 * queues pixels, EncodeLoop takes them out in order, and Encode converts, compresses and writes
 * them. mutex_ guards queue_ and closing_, and changed_ signals both room and work. Encode takes
 * no lock: the worker alone calls it until Close has joined that thread and flushes from its own.
 */
#include "app/video/VideoRecorder.h"

#include "platform/sdk/AvErrorText.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace dunmere {

namespace {

// Bounds memory: at 540x960 a frame is 2,073,600 bytes, so a full queue holds about 16.6 MB.
constexpr std::size_t kQueuedFrames = 8;

}  // namespace

struct VideoRecorder::Codec {
    AVFormatContext* format = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    SwsContext* scale = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    int64_t pts = 0;
    bool headerWritten = false;

    // Pointers may still be null, because Open can return early with the chain half built. The
    // stream belongs to the format context and goes with it.
    ~Codec() {
        if (scale) sws_freeContext(scale);
        if (frame) av_frame_free(&frame);
        if (packet) av_packet_free(&packet);
        if (encoder) avcodec_free_context(&encoder);
        if (format) {
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
};

VideoRecorder::VideoRecorder() = default;

VideoRecorder::~VideoRecorder() {
    // Destroying a std::thread that is still joinable ends the process, so the worker must be
    // joined first.
    if (open_) Close();
}

bool VideoRecorder::Open(const std::string& file, int width, int height, int fps, std::string& error) {
    if (width <= 0 || height <= 0 || width % 2 || height % 2) {
        error = "video size must be even, got " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    av_log_set_level(AV_LOG_ERROR);  // the encoder's statistics are not the game's output
    auto c = std::make_unique<Codec>();
    int rc = avformat_alloc_output_context2(&c->format, nullptr, nullptr, file.c_str());
    // The first call picks the container from the file name; an extension it does not know falls
    // back to MP4.
    if (rc < 0 || !c->format) rc = avformat_alloc_output_context2(&c->format, nullptr, "mp4", file.c_str());
    if (rc < 0 || !c->format) {
        error = "no container for " + file + ": " + platform::AvErrorText(rc);
        return false;
    }
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec) {
        error = "libavcodec has neither an H.264 nor an MPEG-4 encoder";
        return false;
    }
    c->encoder = avcodec_alloc_context3(codec);
    c->encoder->width = width;
    c->encoder->height = height;
    c->encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    c->encoder->time_base = AVRational{1, fps};
    c->encoder->framerate = AVRational{fps, 1};
    // At most two seconds between key frames: 60 frames at 30 fps.
    c->encoder->gop_size = fps * 2;
    c->encoder->thread_count = 2;  // beside the game's own thread, on a shared machine
    if (codec->id == AV_CODEC_ID_H264) {
        av_opt_set(c->encoder->priv_data, "preset", "veryfast", 0);
        av_opt_set(c->encoder->priv_data, "crf", "23", 0);
    } else {
        c->encoder->bit_rate = 2'000'000;
    }
    // Such containers keep the codec headers once, in the file header. The encoder reads this flag
    // when it opens, so it must be set before avcodec_open2.
    if (c->format->oformat->flags & AVFMT_GLOBALHEADER) c->encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((rc = avcodec_open2(c->encoder, codec, nullptr)) < 0) {
        error = std::string("cannot open the ") + codec->name + " encoder: " + platform::AvErrorText(rc);
        return false;
    }
    c->stream = avformat_new_stream(c->format, nullptr);
    c->stream->time_base = c->encoder->time_base;
    avcodec_parameters_from_context(c->stream->codecpar, c->encoder);
    if (!(c->format->oformat->flags & AVFMT_NOFILE) &&
        (rc = avio_open(&c->format->pb, file.c_str(), AVIO_FLAG_WRITE)) < 0) {
        error = "cannot write " + file + ": " + platform::AvErrorText(rc);
        return false;
    }
    if ((rc = avformat_write_header(c->format, nullptr)) < 0) {
        error = "cannot start " + file + ": " + platform::AvErrorText(rc);
        return false;
    }
    c->headerWritten = true;
    c->frame = av_frame_alloc();
    c->frame->format = AV_PIX_FMT_YUV420P;
    c->frame->width = width;
    c->frame->height = height;
    av_frame_get_buffer(c->frame, 0);
    c->packet = av_packet_alloc();
    c->scale = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                              nullptr, nullptr);
    if (!c->scale) {
        error = "no colour conversion from RGBA";
        return false;
    }
    codecName_ = codec->id == AV_CODEC_ID_H264 ? std::string("h264 (") + codec->name + ")" : codec->name;
    codec_ = std::move(c);
    width_ = width;
    height_ = height;
    open_ = true;
    closing_ = false;
    // The worker reads codec_ and the sizes without a lock, so they must be set before it starts.
    worker_ = std::thread([this] { EncodeLoop(); });
    return true;
}

void VideoRecorder::AddFrame(std::vector<unsigned char> rgba) {
    // A buffer of the wrong size is dropped silently, since sws_scale would read height_ rows of
    // width_ * 4 bytes from it.
    if (!open_ || rgba.size() != static_cast<std::size_t>(width_) * height_ * 4) return;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.size() < kQueuedFrames; });
    queue_.push_back(std::move(rgba));
    changed_.notify_all();
}

bool VideoRecorder::Close() {
    if (!open_) return !failed_;
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so the worker cannot miss it between testing its condition and going
        // to sleep.
        closing_ = true;
    }
    changed_.notify_all();
    worker_.join();
    // The queue is drained by now; the encoder's delayed packets must reach the file before the
    // trailer.
    Encode(nullptr);
    if (codec_->headerWritten) av_write_trailer(codec_->format);
    codec_.reset();
    open_ = false;
    return !failed_;
}

void VideoRecorder::EncodeLoop() {
    for (;;) {
        std::vector<unsigned char> rgba;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return closing_ || !queue_.empty(); });
            // Empty here means closing; frames still queued at Close are encoded first.
            if (queue_.empty()) return;
            rgba = std::move(queue_.front());
            queue_.pop_front();
        }
        changed_.notify_all();
        Encode(&rgba);
    }
}

bool VideoRecorder::Encode(const std::vector<unsigned char>* rgba) {
    Codec& c = *codec_;
    AVFrame* in = nullptr;
    if (rgba) {
        // The encoder may still hold the previous picture's buffer, which must not be overwritten.
        av_frame_make_writable(c.frame);
        const uint8_t* src[1] = {rgba->data()};
        const int stride[1] = {width_ * 4};
        sws_scale(c.scale, src, stride, 0, height_, c.frame->data, c.frame->linesize);
        c.frame->pts = c.pts++;
        in = c.frame;
    }
    int rc = avcodec_send_frame(c.encoder, in);
    if (rc < 0) {
        failed_ = true;
        lastError_ = "encoding: " + platform::AvErrorText(rc);
        return false;
    }
    // One frame can yield no packet or several. EAGAIN (more input wanted) and EOF (flushed) are
    // the normal ends.
    while ((rc = avcodec_receive_packet(c.encoder, c.packet)) >= 0) {
        // The muxer may have replaced the stream's time base when writing the header: pts 45 at
        // 1/30 becomes 23040 at 1/15360.
        av_packet_rescale_ts(c.packet, c.encoder->time_base, c.stream->time_base);
        c.packet->stream_index = c.stream->index;
        if (av_interleaved_write_frame(c.format, c.packet) < 0) {
            failed_ = true;
            lastError_ = "writing the video file failed";
        }
        av_packet_unref(c.packet);
    }
    if (rgba) ++framesWritten_;
    return rc == AVERROR(EAGAIN) || rc == AVERROR_EOF;
}

}  // namespace dunmere
