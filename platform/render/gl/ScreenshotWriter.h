#pragma once
// Encodes and writes screenshots on a thread of its own, so the frame that takes one pays only for reading its
// pixels back (PNG compression of a frame takes tens of milliseconds). Pictures are written in the order given;
// at most `kMaxQueued` wait, and a caller beyond that waits for the oldest, so memory stays bounded.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform::gl {

class ScreenshotWriter {
public:
    static constexpr std::size_t kMaxQueued = 4;  // pictures waiting to be written

    ScreenshotWriter() = default;
    // Writes what is still queued, then stops.
    ~ScreenshotWriter();
    ScreenshotWriter(const ScreenshotWriter&) = delete;
    ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;

    // Queues RGBA8 pixels (top row first) to be written as a PNG file.
    void Write(std::string file, int width, int height, std::vector<unsigned char> rgba);
    // Waits until every queued picture is written; false when any written since the last call failed (each
    // failure is logged with its file).
    bool Finish();

private:
    struct Job {
        std::string file;
        int width = 0, height = 0;
        std::vector<unsigned char> rgba;
    };
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;  // a job came, or the writer stops
    std::condition_variable idle_;  // a job was written
    std::deque<Job> jobs_;
    bool writing_ = false;  // the thread holds a job it took off the queue
    bool stop_ = false;
    bool failed_ = false;
    std::thread thread_;  // started with the first picture
};

}  // namespace platform::gl
