#pragma once
// Writes frames to a video file through FFmpeg's libavcodec and libavformat: H.264 (libx264) where the library
// has an encoder for it, MPEG-4 Part 2 otherwise. Frames are handed over as RGBA rows, top row first; colour
// conversion and encoding run on a thread of the recorder's own, so the game's frame only pays for a copy. The
// hand-over queue is bounded: when the encoder falls behind, AddFrame waits rather than dropping a frame.
//   VideoRecorder video;
//   if (!video.Open("run.mp4", 540, 960, 30, error)) ...;
//   video.AddFrame(pixels);   // every 1/30 s of game time
//   video.Close();            // flushes the encoder and finishes the file
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dunmere {

class VideoRecorder {
public:
    VideoRecorder();
    ~VideoRecorder();
    VideoRecorder(const VideoRecorder&) = delete;
    VideoRecorder& operator=(const VideoRecorder&) = delete;

    // `width` and `height` even (the encoder's colour format halves them).
    bool Open(const std::string& file, int width, int height, int fps, std::string& error);
    // One frame of width x height RGBA pixels, rows top first.
    void AddFrame(std::vector<unsigned char> rgba);
    // Encodes what is queued, finishes the file; false when encoding failed somewhere on the way.
    bool Close();

    bool isOpen() const { return open_; }
    // "h264 (libx264)" or the fallback's name.
    const std::string& codecName() const { return codecName_; }
    int framesWritten() const { return framesWritten_; }
    const std::string& lastError() const { return lastError_; }

private:
    struct Codec;
    void EncodeLoop();
    bool Encode(const std::vector<unsigned char>* rgba);  // null flushes

    std::unique_ptr<Codec> codec_;
    bool open_ = false;
    int width_ = 0, height_ = 0;
    std::string codecName_;
    std::string lastError_;
    int framesWritten_ = 0;
    bool failed_ = false;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<unsigned char>> queue_;
    bool closing_ = false;
    std::thread worker_;
};

}  // namespace dunmere
