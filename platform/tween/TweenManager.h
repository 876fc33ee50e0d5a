#pragma once
// The tween engine of an engine context: a pool of tween records, updated once a frame in the Tweens phase, in
// game time unless a tween asks for real time. Handles (Tween, Sequence) and the DO* factories reach it through
// TweenManager::Current(). A steady frame allocates nothing: records, their buffers and the lists are reused.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/TweenRecord.h"

namespace platform {

class EngineContext;

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The manager of the current engine context, created on first use.
    static TweenManager& Current();

    Ease defaultEase = Ease::OutQuad;  // ease of new tweens; sequences run their timeline linearly

    // Advances every playing tween by this frame's game or real time; the frame hook calls the first form.
    void Update();
    void Update(float deltaTime, float unscaledDeltaTime);

    // A new playing tween of this kind (delay 0, one loop, default ease). The caller fills in its target and
    // values before the next update, when it captures its start values.
    TweenRecord& Create(TweenKind kind, float duration);
    // The record of a live tween, or null when the handle's tween has finished or been killed.
    TweenRecord* Find(TweenId id);

    void Kill(TweenId id, bool complete);
    // Jumps to the end of the last loop, with its callbacks; tweens that loop for ever are left alone.
    void Complete(TweenId id);
    // Back to the start values, replaying the delay.
    void Restart(TweenId id);

    // Tweens whose target (or SetTarget key) is `target`, nested ones included. Kill returns how many it killed.
    int KillTarget(const void* target, bool complete);
    int CompleteTarget(const void* target);
    bool IsTweening(const void* target);
    int KillAll(bool complete);
    // Top-level tweens and sequences alive and not paused or complete.
    int PlayingCount();
    // Records in the pool, free or not.
    std::size_t poolSize() const { return slotCount_; }

    // Sequence building; `at` in seconds from the sequence's start.
    bool SequenceInsert(TweenId sequence, double at, TweenId child);
    bool SequenceCallback(TweenId sequence, double at, std::function<void()> callback);
    bool SequenceInterval(TweenId sequence, double seconds, bool prepend);

private:
    class Busy;
    TweenRecord& Slot(uint32_t index) { return chunks_[index >> kChunkShift][index & (kChunkSize - 1)]; }

    void Step(TweenRecord& r, double dt);
    void Goto(TweenRecord& r, double position);
    bool Startup(TweenRecord& r);
    void ApplyAt(TweenRecord& r, double position);
    void ApplyValue(TweenRecord& r, float t, int64_t loop);
    void SequenceAt(TweenRecord& r, double position, bool callbacks);
    void MoveTimeline(TweenRecord& r, double time, bool callbacks);
    void ChildGoto(const SequenceItem& item, double local, bool callbacks);
    void ChildRewind(const SequenceItem& item);
    TweenRecord* Child(const SequenceItem& item);
    void KillRecord(TweenRecord& r, bool notify);
    void CompleteRecord(TweenRecord& r);
    void Release(TweenRecord& r);
    void FlushReleases();
    void Call(std::function<void()>& fn, const TweenRecord& r);

    static constexpr uint32_t kChunkShift = 8;
    static constexpr uint32_t kChunkSize = 1u << kChunkShift;
    static constexpr std::size_t kPrefetchRecords = 8;  // walk steps ahead
    static constexpr std::size_t kPrefetchTargets = 4;

    EngineContext& context_;
    int hook_ = 0;
    std::vector<std::unique_ptr<TweenRecord[]>> chunks_;  // records never move, so references survive growth
    uint32_t slotCount_ = 0;
    std::vector<uint32_t> free_;            // reused last-in first-out, so hot records stay hot
    std::vector<TweenId> active_;           // top-level tweens in creation order
    std::vector<uint32_t> pendingRelease_;  // killed while a callback may still run; freed when the walk ends
    int busy_ = 0;                          // depth of manager calls in progress
    bool compact_ = false;                  // active_ holds ended or nested tweens to drop
};

}  // namespace platform
