#pragma once
// Reads a video (or a still picture) file frame by frame into RGBA pixels through FFmpeg (libavformat,
// libavcodec, libswscale): the first video stream only, no sound. Files beyond the limits (too large a picture,
// too long, too large a file) are refused when opened, before anything is decoded. One decoder is used by one
// thread at a time.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class VideoDecoder {
public:
    struct Limits {
        int maxWidth = 2048;  // pixels
        int maxHeight = 2048;
        double maxSeconds = 120;                // a creative longer than this is refused
        std::uintmax_t maxBytes = 64ull << 20;  // file size
    };
    struct Frame {
        int width = 0;
        int height = 0;
        double time = 0;                               // seconds from the start of the file
        std::shared_ptr<std::vector<uint8_t>> pixels;  // width * height * 4, rows top first
    };

    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // False with `error` set when the file cannot be read as a picture or video within the limits.
    bool Open(const std::filesystem::path& file, const Limits& limits, std::string& error);
    void Close();
    bool isOpen() const;

    int width() const;
    int height() const;
    // Seconds; 0 when the container does not say (a still picture).
    double duration() const;
    // Frames per second the stream declares (25 when it does not say).
    double frameRate() const;

    // The next frame; false at the end of the file or on a decoding error (`failed()` then tells which).
    bool ReadFrame(Frame& out);
    bool failed() const;
    const std::string& lastError() const;
    // Back to the first frame.
    bool Rewind();

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace platform
