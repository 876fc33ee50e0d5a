#include "platform/storage/WalCheckpointer.h"

#include <sched.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Debug.h"

namespace platform {

namespace {

// One text row of a statement, or empty.
std::string QueryText(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    std::string result;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        if (const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) result = text;
    sqlite3_finalize(stmt);
    return result;
}

// Writes one frame (the database header, rewritten with its own user_version) without changing any value.
int TouchHeader(sqlite3* db) {
    const std::string version = QueryText(db, "PRAGMA user_version");
    const std::string sql = "PRAGMA user_version = " + (version.empty() ? std::string("0") : version);
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

}  // namespace

WalCheckpointer::~WalCheckpointer() { Stop(); }

bool WalCheckpointer::Start(const std::filesystem::path& file, sqlite3* writer, int thresholdFrames) {
    Stop();
    const std::string name = file.string();
    if (sqlite3_open_v2(name.c_str(), &conn_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        Debug::LogError("Checkpoints of " + name + " cannot start: " + sqlite3_errmsg(conn_));
        sqlite3_close_v2(conn_);
        conn_ = nullptr;
        return false;
    }
    // A connection learns that the file is in WAL mode only once it has read it; until then a checkpoint on it
    // quietly does nothing. Reading the journal mode reads the file.
    if (QueryText(conn_, "PRAGMA journal_mode") != "wal") {
        Debug::LogError("Checkpoints of " + name + " cannot start: the file is not in WAL mode");
        sqlite3_close_v2(conn_);
        conn_ = nullptr;
        return false;
    }
    // Checkpoints sync the log before copying and the database after, as SQLite's own do at this level; the log
    // header of a restarted log is synced too. No busy handler: the helper never waits, it tries again later.
    sqlite3_exec(conn_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // A restarted log overwrites the file from its start; whichever connection restarts it cuts what lies beyond.
    const std::string limit = "PRAGMA journal_size_limit=" + std::to_string(kLogSizeLimit);
    sqlite3_exec(conn_, limit.c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(writer, limit.c_str(), nullptr, nullptr, nullptr);
    sqlite3_wal_autocheckpoint(conn_, 0);
    writer_ = writer;
    threshold_ = thresholdFrames > 0 ? thresholdFrames : kDefaultThresholdFrames;
    stop_ = false;
    pending_ = false;
    covered_ = 0;
    logFrames_ = 0;
    sqlite3_busy_handler(writer_, &WalCheckpointer::BusyHandler, this);
    // Whatever state the log is in, its next restart (with the header sync) happens here, at opening.
    TouchHeader(writer_);
    sqlite3_wal_hook(writer_, &WalCheckpointer::WalHook, this);
    thread_ = std::thread([this] { Run(); });
    return true;
}

int WalCheckpointer::WalHook(void* self, sqlite3*, const char*, int frames) {
    auto* c = static_cast<WalCheckpointer*>(self);
    // Called after every commit on the writer's thread: the common case is a clock read and two comparisons.
    c->lastCommitNs_.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_relaxed);
    c->logFrames_.store(frames, std::memory_order_relaxed);
    int covered = c->covered_.load(std::memory_order_relaxed);
    if (frames < covered) covered = 0;  // the log restarted from its beginning
    if (frames - covered >= c->threshold_ && !c->pending_.exchange(true, std::memory_order_acq_rel)) c->Request();
    return SQLITE_OK;
}

int WalCheckpointer::BusyHandler(void*, int attempt) {
    // The helper holds the write lock only for its one-frame write; wait for it in small steps, not SQLite's
    // millisecond sleeps. Give up after about two seconds (another process holding the file, say).
    if (attempt < 20) {
        sched_yield();
        return 1;
    }
    if (attempt > 40000) return 0;
    usleep(50);
    return 1;
}

void WalCheckpointer::Request() {
    {
        std::lock_guard lock(mutex_);
        ++requested_;
    }
    wake_.notify_one();
}

void WalCheckpointer::CheckpointAndWait() {
    std::unique_lock lock(mutex_);
    if (!thread_.joinable() || stop_) return;
    const int64_t mine = ++requested_;
    wake_.notify_one();
    finished_.wait(lock, [&] { return completed_ >= mine || stop_; });
}

bool WalCheckpointer::RestartLog() {
    int frames = -1;
    sqlite3_wal_hook(
        conn_,
        [](void* out, sqlite3*, const char*, int n) {
            *static_cast<int*>(out) = n;
            return SQLITE_OK;
        },
        &frames);
    const int rc = TouchHeader(conn_);
    sqlite3_wal_hook(conn_, nullptr, nullptr);
    // A log of one frame is a new log; more means the writer added frames after the checkpoint, so this frame
    // was simply appended and the log goes on.
    if (rc != SQLITE_OK || frames != 1) return false;
    restarts_.fetch_add(1, std::memory_order_relaxed);
    return true;
}

bool WalCheckpointer::WriterQuiet() const {
    const auto last = std::chrono::steady_clock::time_point(
        std::chrono::steady_clock::duration(lastCommitNs_.load(std::memory_order_relaxed)));
    return std::chrono::steady_clock::now() - last >= kQuietBeforeFollowUp;
}

int WalCheckpointer::CheckpointAndRestart(int& logFrames, int& copied, bool& restarted) {
    // The writer takes the gate before it starts a statement or a transaction, so while the helper holds it no
    // frame can land between the checkpoint and the new log's first frame, and the writer never meets the
    // checkpoint's disk syncs inside SQLite: it finds the gate held and puts its writes elsewhere meanwhile.
    std::lock_guard gate(gate_);
    const int rc = sqlite3_wal_checkpoint_v2(conn_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    // Once the whole log is in the database file, the next frame written restarts the log and syncs its header:
    // write that frame here at once, before the writer does.
    restarted = rc == SQLITE_OK && logFrames > 0 && copied == logFrames && RestartLog();
    if (restarted) logFrames_.store(1, std::memory_order_relaxed);
    return rc;
}

void WalCheckpointer::Run() {
    std::unique_lock lock(mutex_);
    bool followUp = false;
    int quickTries = 0;
    std::chrono::steady_clock::time_point lastEnd;
    for (;;) {
        auto asked = [&] { return stop_ || requested_ > completed_; };
        if (followUp) {
            // The first few tries follow at the next pause (what is left is small, so the next one likely
            // covers it); then they space out, since each try syncs the disk. A log past its bound does not wait
            // for a pause.
            const auto notBefore =
                lastEnd + (quickTries < kQuickFollowUps ? std::chrono::steady_clock::duration::zero()
                                                        : std::chrono::steady_clock::duration(kFollowUpInterval));
            const auto wait =
                std::max<std::chrono::steady_clock::duration>(kQuietPoll, notBefore - std::chrono::steady_clock::now());
            if (!wake_.wait_for(lock, wait, asked)) {
                const bool full = logFrames_.load(std::memory_order_relaxed) >= kForcedFollowUpFrames;
                if (!full && (std::chrono::steady_clock::now() < notBefore || !WriterQuiet()))
                    continue;  // too soon, or the writer is busy: look again later
            }
            quickTries = quickTries < kQuickFollowUps ? quickTries + 1 : 0;
        } else {
            wake_.wait(lock, asked);
        }
        if (stop_) break;
        const int64_t generation = requested_;
        lock.unlock();

        int logFrames = 0, copied = 0;
        bool restarted = false;
        const int rc = CheckpointAndRestart(logFrames, copied, restarted);
        if (rc != SQLITE_OK && rc != SQLITE_BUSY)
            Debug::LogWarning(std::string("WAL checkpoint failed: ") + sqlite3_errmsg(conn_));
        // Otherwise look again at the next pause in the writes: frames written while this one ran are covered by
        // the next, which then covers everything. After a restart the log holds only the helper's frame; leaving it
        // alone until the writer has written more keeps the writer from restarting the log itself.
        followUp = !restarted && (rc == SQLITE_BUSY || (rc == SQLITE_OK && logFrames > 0));
        if (!followUp) quickTries = 0;
        covered_.store(restarted || rc != SQLITE_OK ? 0 : copied, std::memory_order_relaxed);
        // Cleared only now, so the next request counts from what this checkpoint covered.
        pending_.store(false, std::memory_order_release);
        checkpoints_.fetch_add(1, std::memory_order_relaxed);
        lastEnd = std::chrono::steady_clock::now();

        lock.lock();
        completed_ = std::max(completed_, generation);
        finished_.notify_all();
    }
    completed_ = requested_;
    finished_.notify_all();
}

void WalCheckpointer::Stop() {
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    if (writer_) {
        sqlite3_wal_hook(writer_, nullptr, nullptr);
        sqlite3_busy_timeout(writer_, 2000);
        writer_ = nullptr;
    }
    if (conn_) {
        sqlite3_close_v2(conn_);
        conn_ = nullptr;
    }
}

}  // namespace platform
