#pragma once
// Keeps a WAL database's log short from a thread of its own, with its own connection, so that the writing thread
// never waits for a disk sync:
// - checkpoints (copying the log back into the database file, with their fsyncs) run on the helper thread; the
//   writer's automatic checkpoint is off and the writer only asks for one from its commit hook;
// - restarting the log from its beginning syncs the new log header, which SQLite does in whichever connection
//   writes the first frame of the new log. The helper does that first write itself (a same-value header update)
//   right after a checkpoint that covered the whole log, so the sync lands on its thread too.
// The writer gets a busy handler that waits in short steps, since it may meet the helper's short write.
// - a log only restarts when a checkpoint covered all of it and nothing was written before the next frame; writes
//   that keep coming never leave such a moment. So when the log has grown past its bound (or the writer gives no
//   pause soon after a checkpoint is asked for), the helper takes a turn: every write waits at writeGate() until
//   a checkpoint of the whole log and the first frame of the new log are done. The log's file is then cut back to
//   kLogSizeLimit.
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
    // After a checkpoint that left frames (written while it ran), the helper covers the rest once the writer has
    // been quiet for kQuietBeforeFollowUp (a gap between frames of the game), looking every kQuietPoll: the
    // first kQuickFollowUps tries at the next such pause, later ones no sooner than kFollowUpInterval after the
    // last (each checkpoint syncs the disk, which slows every writer of the file system).
    static constexpr int kQuickFollowUps = 3;
    static constexpr std::chrono::milliseconds kFollowUpInterval{250};
    static constexpr std::chrono::microseconds kQuietBeforeFollowUp{1000};
    static constexpr std::chrono::microseconds kQuietPoll{2000};
    // How long a requested checkpoint waits for a pause in the writes before it takes a turn, and the log's size
    // (frames) at which a follow-up takes one at once; both keep the log under about 8 MB with 4 kB pages.
    static constexpr std::chrono::microseconds kPauseBeforeTurn{2000};
    static constexpr int kTurnFrames = 1200;
    static constexpr int64_t kLogSizeLimit = 4 << 20;
    // A log this long makes the next write wait for a turn: a checkpoint beside the writes (the writer seemed to
    // pause, then went on) may take long enough for the log to grow by thousands of frames.
    static constexpr int kFullFrames = 1500;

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

    // Called by the writer before it takes the gate: when the log is full, waits until a turn has restarted it.
    void WaitForRoom();
    // Held by the writer around every write (statement or transaction); the helper holds it during a turn.
    std::mutex& writeGate() { return gate_; }

    bool running() const { return thread_.joinable(); }
    int64_t checkpointsDone() const { return checkpoints_.load(std::memory_order_relaxed); }
    int64_t restartsDone() const { return restarts_.load(std::memory_order_relaxed); }
    int64_t turnsTaken() const { return turns_.load(std::memory_order_relaxed); }

private:
    static int WalHook(void* self, sqlite3* db, const char* name, int frames);
    static int BusyHandler(void* self, int attempt);
    void Request();
    void Run();
    // The first frame of a new log, written by the helper; false when the writer held the lock.
    bool RestartLog();
    // True when the writer has committed nothing for kQuietBeforeFollowUp.
    bool WriterQuiet() const;
    // With every write held at the gate: a checkpoint of the whole log, then the new log's first frame.
    int TakeTurn(int& logFrames, int& copied, bool& restarted);

    sqlite3* conn_ = nullptr;
    sqlite3* writer_ = nullptr;
    int threshold_ = kDefaultThresholdFrames;
    std::thread thread_;
    std::mutex mutex_;
    std::mutex gate_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    bool stop_ = false;
    bool turnAsked_ = false;            // the writer waits for a turn, under mutex_
    int64_t requested_ = 0;             // generation asked for, under mutex_
    int64_t completed_ = 0;             // generation done, under mutex_
    std::atomic<bool> pending_{false};  // a request is outstanding; lets the hook skip the lock on most commits
    // Log frames the last checkpoint covered. While writes keep coming the log cannot restart, so the next request
    // waits for another threshold's worth of frames instead of checkpointing without pause.
    std::atomic<int> covered_{0};
    std::atomic<int64_t> lastCommitNs_{0};  // steady clock of the writer's last commit
    std::atomic<int64_t> checkpoints_{0};
    std::atomic<int64_t> restarts_{0};
    std::atomic<int64_t> turns_{0};
    std::atomic<int> logFrames_{0};  // frames in the log after the writer's last commit
};

}  // namespace platform
