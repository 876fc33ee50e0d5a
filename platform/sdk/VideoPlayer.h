#pragma once
// The engine's video player: plays a file (a video, or a still picture held for `stillSeconds`) into a dynamic
// texture, without sound, in real time. Decoding runs on a thread of the player's own, a few frames ahead; each
// frame is handed to the texture on the main thread in Update (no copy), so the main thread only swaps buffers
// and the front end uploads. Events, all on the main thread: `prepareCompleted` when the first frame is in the
// texture (nothing is shown before), `loopPointReached` at the end of every pass (a player that does not loop
// stops there), `errorReceived` when the file cannot be played (too large, too long, damaged; nothing more is
// shown, and the texture is cleared). Headless (the simulated clock), Update waits for the decoder to reach the
// picture due, so a run shows the same pictures at the same frames whatever the machine's speed.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/render/DynamicTexture.h"
#include "platform/sdk/VideoDecoder.h"

namespace platform {

class VideoPlayer : public Behaviour {
public:
    VideoPlayer() = default;
    ~VideoPlayer() override;

    std::string url;  // a local file path
    bool isLooping = false;
    double stillSeconds = 5;  // how long a pass of a still picture lasts
    VideoDecoder::Limits limits;

    const std::shared_ptr<DynamicTexture>& targetTexture() const { return target_; }
    void SetTargetTexture(std::shared_ptr<DynamicTexture> texture) { target_ = std::move(texture); }

    // Starts playing `url` from its first frame (again, when already playing).
    void Play();
    // Stops and forgets the file; the texture keeps its last frame.
    void Stop();
    bool isPlaying() const { return playing_; }
    bool isPrepared() const { return prepared_; }

    // Known once prepared.
    int width() const { return width_; }
    int height() const { return height_; }
    double length() const { return length_; }
    bool isStill() const { return still_; }
    // Frames handed to the texture since Play, and passes ended.
    int64_t framesShown() const { return framesShown_; }
    int passesEnded() const { return passesEnded_; }

    Event<> prepareCompleted;
    Event<> loopPointReached;
    Event<std::string> errorReceived;

protected:
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Item {
        bool endOfPass = false;
        bool still = false;     // end of pass: the pass was one picture
        double passLength = 0;  // end of pass: seconds
        VideoDecoder::Frame frame;
    };
    struct Shared {
        std::mutex mutex;
        std::condition_variable wake;     // the decoder: room in the queue, or stop
        std::condition_variable arrived;  // the player: a new item, or the end
        std::deque<Item> items;
        bool stop = false;
        bool done = false;
        std::string error;
        int width = 0, height = 0;
        double duration = 0;
    };
    static void Decode(std::shared_ptr<Shared> shared, std::string file, bool loop, VideoDecoder::Limits limits);
    void Fail(const std::string& error);

    std::shared_ptr<DynamicTexture> target_;
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
    bool playing_ = false;
    bool prepared_ = false;
    bool still_ = false;
    double clock_ = 0;      // seconds since Play
    double passStart_ = 0;  // clock at which the current pass began
    int width_ = 0, height_ = 0;
    double length_ = 0;
    int64_t framesShown_ = 0;
    int passesEnded_ = 0;
};

}  // namespace platform
