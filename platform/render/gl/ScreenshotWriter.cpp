/*
 * Hands pictures from callers to one worker thread through a queue under a single mutex. Write
 * adds a job and wakes Run, which encodes with the mutex released; Finish waits for the queue to
 * drain, then reports and clears the failure flag.
 */
#include "platform/render/gl/ScreenshotWriter.h"

#include "platform/render/gl/GlContext.h"

namespace platform::gl {

ScreenshotWriter::~ScreenshotWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void ScreenshotWriter::Write(std::string file, int width, int height, std::vector<unsigned char> rgba) {
    std::unique_lock lock(mutex_);
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    // The picture being encoded has already left the queue, so four can wait while a fifth is
    // written.
    idle_.wait(lock, [this] { return jobs_.size() < kMaxQueued; });
    jobs_.push_back({std::move(file), width, height, std::move(rgba)});
    lock.unlock();
    wake_.notify_one();
}

bool ScreenshotWriter::Finish() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !writing_; });
    bool ok = !failed_;
    failed_ = false;
    return ok;
}

void ScreenshotWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, and everything is written
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        writing_ = true;
        lock.unlock();
        const bool ok = WritePng(job.file, job.width, job.height, job.rgba);  // logs its own failure
        lock.lock();
        writing_ = false;
        if (!ok) failed_ = true;
        // Write and Finish wait here on different conditions, so waking just one could pick the
        // wrong waiter.
        idle_.notify_all();
    }
}

}  // namespace platform::gl
