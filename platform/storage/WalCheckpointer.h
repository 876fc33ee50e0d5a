#pragma once
// Keeps a WAL database's log short from a thread of its own, with its own connection, so that the writing thread
// never waits for a disk sync:
// - checkpoints (copying the log back into the database file, with their fsyncs) run on the helper thread; the
//   writer's automatic checkpoint is off and the writer only asks for one from its commit hook;
// - a log only restarts from its beginning when a checkpoint covered all of it and nothing was written before the
//   next frame, and the restart syncs the new log's header in whichever connection writes that first frame. So the
//   helper holds writeGate() through each checkpoint and then writes the new log's first frame itself (a same-value
//   header update): with writes that never pause the log still restarts, and every sync lands on its thread. The
//   log's file is then cut back to kLogSizeLimit.
// A writer that takes the gate never waits inside SQLite for the helper; one that finds the gate held puts its
// write elsewhere meanwhile (the key-value store's overflow file) rather than wait out the syncs. A writer that does
// not use the gate gets a busy handler that waits in short steps.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>

struct sqlite3;

namespace platform {

class WalCheckpointer {
public:
    // Frames in the log after which a checkpoint is asked for (SQLite's own automatic threshold).
    static constexpr int kDefaultThresholdFrames = 1000;
    // After a checkpoint that left frames (written while it ran, by a writer that does not use the gate), the helper
    // covers the rest once the writer has been quiet for kQuietBeforeFollowUp (a gap between frames of the game),
    // looking every kQuietPoll: the first kQuickFollowUps tries at the next such pause, later ones no sooner than
    // kFollowUpInterval after the last (each checkpoint syncs the disk, which slows every writer of the file system).
    static constexpr int kQuickFollowUps = 3;
    static constexpr std::chrono::milliseconds kFollowUpInterval{250};
    static constexpr std::chrono::microseconds kQuietBeforeFollowUp{1000};
    static constexpr std::chrono::microseconds kQuietPoll{2000};
    // The log's size (frames) at which a follow-up runs at once, busy writer or not; it keeps the log under about
    // 8 MB with 4 kB pages.
    static constexpr int kForcedFollowUpFrames = 1200;
    static constexpr int64_t kLogSizeLimit = 4 << 20;

    WalCheckpointer() = default;
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Opens the second connection and starts the thread; installs the commit hook and busy handler on `writer`
    // (the hook replaces SQLite's automatic checkpoints on that connection) and primes the log from the writer
    // (so a log that starts empty pays its header sync now, at opening). Returns false when the file cannot be
    // opened again; the writer is then left as it was.
    bool Start(const std::filesystem::path& file, sqlite3* writer, int thresholdFrames = kDefaultThresholdFrames);
    // Asks for a checkpoint and waits until one that began after this call has finished.
    void CheckpointAndWait();
    // Stops the thread (after a checkpoint under way) and closes its connection. Safe to call twice.
    void Stop();

    // Held by the writer around every write (statement or transaction); the helper holds it through a checkpoint
    // and the restart of the log.
    std::mutex& writeGate() { return gate_; }

    bool running() const { return thread_.joinable(); }
    int64_t checkpointsDone() const { return checkpoints_.load(std::memory_order_relaxed); }
    int64_t restartsDone() const { return restarts_.load(std::memory_order_relaxed); }

private:
    static int WalHook(void* self, sqlite3* db, const char* name, int frames);
    static int BusyHandler(void* self, int attempt);
    void Request();
    void Run();
    // The first frame of a new log, written by the helper; false when a frame came first (a writer that does not
    // use the gate).
    bool RestartLog();
    // True when the writer has committed nothing for kQuietBeforeFollowUp.
    bool WriterQuiet() const;
    // With the gate held: a checkpoint of the whole log, then the new log's first frame.
    int CheckpointAndRestart(int& logFrames, int& copied, bool& restarted);

    sqlite3* conn_ = nullptr;
    sqlite3* writer_ = nullptr;
    int threshold_ = kDefaultThresholdFrames;
    std::thread thread_;
    std::mutex mutex_;
    std::mutex gate_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    bool stop_ = false;
    int64_t requested_ = 0;             // generation asked for, under mutex_
    int64_t completed_ = 0;             // generation done, under mutex_
    std::atomic<bool> pending_{false};  // a request is outstanding; lets the hook skip the lock on most commits
    // Log frames the last checkpoint covered. While writes keep coming the log cannot restart, so the next request
    // waits for another threshold's worth of frames instead of checkpointing without pause.
    std::atomic<int> covered_{0};
    std::atomic<int64_t> lastCommitNs_{0};  // steady clock of the writer's last commit
    std::atomic<int64_t> checkpoints_{0};
    std::atomic<int64_t> restarts_{0};
    std::atomic<int> logFrames_{0};  // frames in the log after the writer's last commit
};

}  // namespace platform
