/*
 * Plays a video on a texture, with one thread decoding and Update() choosing what to show. Play()
 * starts Decode(), which pushes frames and end-of-pass markers into a bounded queue in Shared;
 * Update() takes out what is due by its own clock and wakes the decoder for more. Shared's mutex
 * guards everything the two threads exchange, and it is released before any event is raised.
 * Stop() must have joined the thread before a new Play() or destruction.
 */
#include "platform/sdk/VideoPlayer.h"

#include <algorithm>

#include "platform/core/EngineContext.h"
#include "platform/core/Time.h"

namespace platform {

namespace {
// Bounds memory: four 2048x2048 RGBA pictures take 64 MiB. End-of-pass markers count as items too.
constexpr std::size_t kFramesAhead = 4;
// Headless, a frame waits at most this long (wall clock) for the decoder before it goes on without the picture.
constexpr auto kHeadlessDecoderWait = std::chrono::seconds(2);
}  // namespace

VideoPlayer::~VideoPlayer() { Stop(); }

void VideoPlayer::Play() {
    Stop();
    shared_ = std::make_shared<Shared>();
    playing_ = true;
    prepared_ = false;
    still_ = false;
    clock_ = passStart_ = 0;
    framesShown_ = 0;
    passesEnded_ = 0;
    // The thread gets copies of the url, loop flag and limits, so changing these members affects
    // decoding only from the next Play().
    worker_ = std::thread(&VideoPlayer::Decode, shared_, url, isLooping, limits);
}

// The flag is set under the mutex so that a decoder about to wait cannot miss it. join() then
// waits for the decoding step in progress, because the thread looks at the flag only in push.
// Calling this with the mutex held would deadlock. Repeated calls do nothing.
void VideoPlayer::Stop() {
    if (shared_) {
        {
            std::lock_guard lock(shared_->mutex);
            shared_->stop = true;
        }
        shared_->wake.notify_all();
    }
    if (worker_.joinable()) worker_.join();
    shared_.reset();
    playing_ = false;
}

void VideoPlayer::OnDisable() { Stop(); }
void VideoPlayer::OnDestroy() { Stop(); }

void VideoPlayer::Decode(std::shared_ptr<Shared> shared, std::string file, bool loop, VideoDecoder::Limits limits) {
    VideoDecoder decoder;
    std::string error;
    auto finish = [&](std::string message) {
        {
            std::lock_guard lock(shared->mutex);
            shared->error = std::move(message);
            shared->done = true;
        }
        shared->arrived.notify_all();
    };
    if (!decoder.Open(file, limits, error)) return finish(error);
    {
        std::lock_guard lock(shared->mutex);
        shared->width = decoder.width();
        shared->height = decoder.height();
        shared->duration = decoder.duration();
    }
    // Blocks while the queue is full and returns false once Stop() has been asked for, upon which
    // Decode() leaves.
    auto push = [&](Item item) {
        std::unique_lock lock(shared->mutex);
        shared->wake.wait(lock, [&] { return shared->stop || shared->items.size() < kFramesAhead; });
        if (shared->stop) return false;
        shared->items.push_back(std::move(item));
        lock.unlock();
        shared->arrived.notify_all();
        return true;
    };
    for (;;) {
        int64_t frames = 0;
        double last = 0;
        VideoDecoder::Frame frame;
        while (decoder.ReadFrame(frame)) {
            ++frames;
            last = frame.time;
            Item item;
            item.frame = std::move(frame);
            if (!push(std::move(item))) return;
        }
        if (decoder.failed()) return finish(decoder.lastError());
        if (frames == 0) return finish("the file holds no picture");
        Item end;
        end.endOfPass = true;
        end.still = frames == 1;
        // The last picture also gets its display time: at 25 fps with the last frame at 1.96 s the
        // pass lasts at least 2.00 s, even if the declared duration is shorter or 0.
        end.passLength = std::max(decoder.duration(), last + 1.0 / decoder.frameRate());
        if (!push(std::move(end))) return;
        // A still picture is kept in the texture; its later passes need no decoding.
        if (!loop || end.still) break;
        if (!decoder.Rewind()) return finish("the file cannot be played again from its start");
    }
    {
        std::lock_guard lock(shared->mutex);
        shared->done = true;
    }
    shared->arrived.notify_all();
}

void VideoPlayer::Fail(const std::string& error) {
    // Playback is stopped before the event, so a handler may call Play() again.
    Stop();
    prepared_ = false;
    if (target_) target_->Clear();
    errorReceived(error);
}

void VideoPlayer::Update() {
    if (!playing_ || !shared_) return;
    if (prepared_) clock_ += Time::unscaledDeltaTime();
    VideoDecoder::Frame latest;
    bool passEnded = false;
    std::string error;
    {
        std::unique_lock lock(shared_->mutex);
        // Headless frames follow a simulated clock that may run far ahead of the wall clock: the frame waits until
        // the decoder has reached the picture due now, so a run plays the same pictures however fast it goes.
        if (EngineContext::Current().options().headless)
            shared_->arrived.wait_for(lock, kHeadlessDecoderWait, [&] {
                // A full queue ends the wait because the decoder cannot add more until this frame
                // takes something out.
                if (shared_->done || shared_->stop || shared_->items.size() >= kFramesAhead) return true;
                if (shared_->items.empty()) return false;
                const Item& back = shared_->items.back();
                // A last item later than the clock proves that the pictures due now have already
                // arrived.
                return back.endOfPass || !prepared_ || passStart_ + back.frame.time > clock_;
            });
        width_ = shared_->width;
        height_ = shared_->height;
        length_ = shared_->duration;
        // Takes every due frame and keeps only the newest: at clock 0.10 with frames at 0.00,
        // 0.04, 0.08 and 0.12, the one at 0.08 is shown and the earlier two are skipped.
        while (!shared_->items.empty()) {
            Item& front = shared_->items.front();
            if (front.endOfPass) {
                if (front.still) still_ = true;
                const double passLength = front.still ? stillSeconds : front.passLength;
                // If a picture was just taken, the marker waits for a later Update(), so the last
                // picture is shown before the pass ends.
                if (latest.pixels || !prepared_ || clock_ < passStart_ + passLength) break;
                // Adding the length instead of copying the clock keeps the overshoot: a 2.00 s
                // pass noticed at 2.01 still starts the next one at 2.00.
                passStart_ += passLength;
                passEnded = true;
                shared_->items.pop_front();
                break;
            }
            // Before the first frame is shown the clock stands still, so a slow start skips nothing.
            if (prepared_ && passStart_ + front.frame.time > clock_) break;
            latest = std::move(front.frame);
            shared_->items.pop_front();
            if (!prepared_) break;
        }
        if (shared_->items.empty() && shared_->done) {
            // Looked at only once the queue is empty, so pictures decoded before the error are
            // still taken first.
            if (!shared_->error.empty()) error = shared_->error;
            // A looping still picture was decoded once: its later passes are counted here.
            else if (still_ && isLooping && !passEnded && clock_ >= passStart_ + stillSeconds) {
                passStart_ += stillSeconds;
                passEnded = true;
            }
        }
    }
    shared_->wake.notify_all();
    if (latest.pixels) {
        if (target_) target_->SetPixels(latest.width, latest.height, std::move(latest.pixels));
        ++framesShown_;
        if (!prepared_) {
            prepared_ = true;
            prepareCompleted();
            // The handler may have called Stop().
            if (!playing_) return;
        }
    }
    if (!error.empty()) {
        Fail(error);
        return;
    }
    if (passEnded) {
        ++passesEnded_;
        // Stopping comes before the event so that a handler can call Play() without its new
        // playback being ended here.
        if (!isLooping) Stop();
        loopPointReached();
    }
}

}  // namespace platform
