/*
 * Runs named worker threads and hands callbacks over to the main thread. Any thread may push a
 * callback onto a lock-free list in the context's state; InvokeAwaitingCallbacks, called regularly
 * on the main thread, takes the whole list and runs it in order. List nodes circulate through a
 * process-wide pool. Workers started on the main thread are recorded so that they can be joined,
 * at the latest when the state is destroyed; the others are detached.
 */
#include "framework/core/ThreadUtility.h"

#include <pthread.h>

#include <memory>
#include <mutex>
#include <vector>

#include "framework/core/ContextLocal.h"
#include "framework/core/Log.h"
#include "platform/core/EngineContext.h"

namespace Tessaril {

namespace {

struct Node {
    std::function<void()> callback;
    // Links the node into whichever list holds it: the callback queue, the shared returned stack
    // or a thread's own list. It is in one of them at a time.
    Node* next = nullptr;
};

// Nodes are recycled instead of freed: memory allocated on a worker and freed on the main thread sends the
// allocator down its slow path on every call. The main thread returns run nodes to a shared stack; a worker
// whose own list is empty takes that whole stack with one exchange (taking everything at once has no ABA
// hazard). Process-wide, like the allocator it stands in front of; at most kMaxPooled nodes wait there.
struct PoolLocal {
    Node* head = nullptr;
    // Runs when the thread exits and frees the nodes it took over but did not use.
    ~PoolLocal() {
        while (head) delete std::exchange(head, head->next);
    }
};

class NodePool {
public:
    static Node* Take() {
        PoolLocal& local = local_;
        if (!local.head) {
            // Acquire pairs with the release in Give, so the cleared callback and the link of each
            // node are visible before reuse.
            local.head = returned_.exchange(nullptr, std::memory_order_acquire);
            returnedCount_.store(0, std::memory_order_relaxed);
        }
        if (Node* node = local.head) {
            local.head = node->next;
            node->next = nullptr;
            return node;
        }
        return new Node;
    }
    static void Give(Node* node) {
        // Destroys what the callback captured now, instead of whenever the node is next used.
        node->callback = nullptr;
        // fetch_add returns the count before the addition, so with 4096 nodes counted the next one
        // is deleted.
        if (returnedCount_.fetch_add(1, std::memory_order_relaxed) >= kMaxPooled) {
            delete node;
            return;
        }
        node->next = returned_.load(std::memory_order_relaxed);
        // A failed exchange writes the current head into node->next, so the loop needs no body and
        // the next try links to the right node.
        while (
            !returned_.compare_exchange_weak(node->next, node, std::memory_order_release, std::memory_order_relaxed)) {
        }
    }

private:
    static constexpr int kMaxPooled = 4096;
    static inline std::atomic<Node*> returned_{nullptr};
    static inline std::atomic<int> returnedCount_{0};
    static inline thread_local PoolLocal local_;
};

struct ThreadUtilityState {
    std::thread::id mainThreadId = std::this_thread::get_id();  // made on the context's main thread
    // Set by the first InvokeAwaitingCallbacks; until then, callbacks run directly on the main
    // thread come with a warning.
    std::atomic<bool> wasDispatched{false};
    std::atomic<Node*> head{nullptr};  // newest first

    std::mutex workersMutex;
    struct Worker {
        std::thread thread;
        // Shared by this entry and the thread itself, so the flag outlives whichever lets go
        // first.
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Worker> workers;

    ~ThreadUtilityState() {
        // Workers first: they may still queue callbacks here.
        JoinAll();
        // Callbacks still waiting are dropped without being run.
        for (Node* n = head.exchange(nullptr); n;) delete std::exchange(n, n->next);
    }
    // Moves the list out under the lock and joins after releasing it, so a slow worker does not
    // keep the mutex held. Workers recorded after the swap are not waited for.
    void JoinAll() {
        std::vector<Worker> joining;
        {
            std::lock_guard lock(workersMutex);
            joining.swap(workers);
        }
        for (auto& w : joining)
            if (w.thread.joinable()) w.thread.join();
    }
    // Pushing A, B and C leaves the list as C, B, A. The release on success publishes the callback
    // to the acquiring exchange in InvokeAwaitingCallbacks.
    void Push(std::function<void()> callback) {
        Node* node = NodePool::Take();
        node->callback = std::move(callback);
        node->next = head.load(std::memory_order_relaxed);
        while (!head.compare_exchange_weak(node->next, node, std::memory_order_release, std::memory_order_relaxed)) {
        }
    }
};

using State = ContextLocal<ThreadUtilityState>;

void NameThread(const std::string& name) {
    // Thread names are at most 15 characters on Linux.
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

// Turns the outcome of the body into the text that is logged as the thread's result, so exceptions
// do not leave the thread function. The specific handlers must stay ahead of std::exception, which
// would otherwise catch std::future_error first.
std::string RunGuarded(const std::string& name, const std::function<void()>& body) {
    try {
        body();
        return "Success";
    } catch (const ThreadAbortException& abort) {
        // An exception thrown with std::throw_with_nested also derives from std::nested_exception;
        // the pointer is null if nothing was being handled at that moment.
        auto* nested = dynamic_cast<const std::nested_exception*>(&abort);
        if (nested && nested->nested_ptr()) {
            Log::Warning("Thread aborted with nested exception while executing " + name);
            return "Aborted with nested exception";
        }
        Log::Warning("Thread aborted while executing " + name);
        return "Aborted";
    } catch (const TaskCancelledException&) {
        return "Async task cancelled.";
    } catch (const std::future_error& error) {
        // The promise was destroyed without a result, which counts as cancellation and is not
        // logged as an error.
        if (error.code() == std::future_errc::broken_promise) return "Async task cancelled.";
        Log::ErrorFormat("Exception while executing thread:\n{0}", error.what());
        return "Unexpected error";
    } catch (const std::exception& error) {
        Log::ErrorFormat("Exception while executing thread:\n{0}", error.what());
        return "Unexpected error";
    } catch (...) {
        Log::Error("Exception while executing thread:\nunknown exception");
        return "Unexpected error";
    }
}

void StartWorker(std::string name, std::function<void()> body, std::function<void()> callback) {
    if (platform::EngineContext* context = platform::EngineContext::TryCurrent(); context && context->IsMainThread())
        Log::GetLogger();  // made before the worker starts, so it logs through this context's configuration
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([name, body = std::move(body), callback = std::move(callback), done] {
        NameThread(name);
        Log::InfoFormat("[Thread / {0}] Started", name);
        std::string result = RunGuarded(name, body);
        Log::InfoFormat("[Thread / {0}] Result: {1}", name, result);
        // Runs on the worker thread, whatever the result was; a callback that needs the main
        // thread has to go through ExecuteOnMainThread.
        if (callback) {
            try {
                callback();
            } catch (const std::exception& error) {
                Log::ErrorFormat("Exception while executing thread:\n{0}", error.what());
            }
        }
        // Comes last, so that a join after seeing the flag waits only for the thread to exit.
        done->store(true, std::memory_order_release);
    });
    platform::EngineContext* context = platform::EngineContext::TryCurrent();
    if (context && context->IsMainThread()) {
        ThreadUtilityState& state = State::Get();
        std::lock_guard lock(state.workersMutex);
        // Forget workers that have finished.
        std::erase_if(state.workers, [](ThreadUtilityState::Worker& w) {
            if (!w.done->load(std::memory_order_acquire)) return false;
            // A finished thread must still be joined: destroying a joinable std::thread ends the
            // program.
            w.thread.join();
            return true;
        });
        state.workers.push_back({std::move(thread), done});
    } else {
        thread.detach();  // started outside a context's main thread: nobody to join it
    }
}

}  // namespace

void ThreadUtility::SetMainThreadId() { State::Get().mainThreadId = std::this_thread::get_id(); }

std::thread::id ThreadUtility::mainThreadId() {
    if (ThreadUtilityState* state = State::TryGet()) return state->mainThreadId;
    // The default id matches no running thread.
    return {};
}

bool ThreadUtility::IsMainThread() {
    if (ThreadUtilityState* state = State::TryGet()) return state->mainThreadId == std::this_thread::get_id();
    platform::EngineContext* context = platform::EngineContext::TryCurrent();
    // Without an engine context every thread counts as the main thread.
    return !context || context->IsMainThread();
}

bool ThreadUtility::wasDispatched() {
    ThreadUtilityState* state = State::TryGet();
    return state && state->wasDispatched.load(std::memory_order_acquire);
}

// On the main thread the callback runs at once, ahead of those already queued. From another thread
// it goes to this queue if the state exists, otherwise to the engine's.
void ThreadUtility::ExecuteOnMainThread(std::function<void()> callback) {
    if (!callback) return;
    if (ThreadUtilityState* state = State::TryGet()) {
        if (state->mainThreadId != std::this_thread::get_id()) {
            state->Push(std::move(callback));
            return;
        }
    } else if (platform::EngineContext* context = platform::EngineContext::TryCurrent();
               context && !context->IsMainThread()) {
        // The main thread has not used the dispatcher yet: the engine's own queue delivers it next frame, before
        // anything queued here later.
        context->PostToMainThread(std::move(callback));
        return;
    }
    if (!wasDispatched())
        Log::Warning(
            "Main thread dispatcher method was never called. Invoke ThreadUtility.InvokeAwaitingCallbacks every "
            "frame or install the frame host service.");
    callback();
}

void ThreadUtility::InvokeAwaitingCallbacks() {
    ThreadUtilityState& state = State::Get();
    state.wasDispatched.store(true, std::memory_order_release);
    // Takes the whole list in one step, so callbacks queued by other threads during the run wait
    // for the next call.
    Node* list = state.head.exchange(nullptr, std::memory_order_acquire);
    // The list is newest first; run oldest first.
    Node* ordered = nullptr;
    // Reverses the links in place: C, B, A becomes A, B, C.
    while (list) {
        Node* next = list->next;
        list->next = ordered;
        ordered = list;
        list = next;
    }
    while (ordered) {
        Node* node = ordered;
        // Moves on before the callback runs, because Give deletes the node or overwrites its link.
        ordered = ordered->next;
        try {
            node->callback();
        } catch (const std::exception& error) {
            Log::ErrorFormat("Exception in a main thread callback:\n{0}", error.what());
        }
        NodePool::Give(node);
    }
}

// Leaves out callbacks posted to the engine's own queue and those a running
// InvokeAwaitingCallbacks has already taken.
std::size_t ThreadUtility::AwaitingCallbackCount() {
    ThreadUtilityState* state = State::TryGet();
    if (!state) return 0;
    // Only the main thread removes nodes, so walking from here is safe there.
    std::size_t n = 0;
    for (Node* node = state->head.load(std::memory_order_acquire); node; node = node->next) ++n;
    return n;
}

void ThreadUtility::RunMethodInThread(std::string methodName, std::function<void()> targetMethod,
                                      std::function<void()> callback) {
    if (!targetMethod) {
        Log::Error("Target method passed to the thread is null");
        return;
    }
    StartWorker(std::move(methodName), std::move(targetMethod), std::move(callback));
}

void ThreadUtility::RunMethodInThreadAsync(std::string methodName, std::function<std::future<void>()> targetMethod,
                                           std::function<void()> callback) {
    if (!targetMethod) {
        Log::Error("Target method passed to the thread is null");
        return;
    }
    // The worker calls the target and then blocks in get() until the future is ready, which
    // rethrows a stored exception inside RunGuarded.
    StartWorker(
        std::move(methodName), [target = std::move(targetMethod)] { target().get(); }, std::move(callback));
}

// Waits for recorded workers only, not detached ones. Callbacks they queued stay waiting for the
// next InvokeAwaitingCallbacks.
void ThreadUtility::JoinWorkerThreads() {
    if (ThreadUtilityState* state = State::TryGet()) state->JoinAll();
}

}  // namespace Tessaril
