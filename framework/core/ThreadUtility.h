#pragma once
// Hands work to the main thread and runs methods on worker threads.
//
// ExecuteOnMainThread runs a callback at once on the main thread, or queues it from any other thread; the queue
// is a lock-free list changed by compare-and-swap, drained once per frame on the main thread by
// InvokeAwaitingCallbacks (the frame-host service calls it first thing each frame). Callbacks run in the order
// they were queued; one queued while the queue drains runs on the next frame.
//
// Worker threads report how their method ended: "Success", "Unexpected error" (an exception), or, for a method
// that stops itself by throwing ThreadAbortException (C++ threads cannot be aborted from outside), "Aborted" or
// "Aborted with nested exception". Workers belong to the engine context and are joined when it ends.
#include <atomic>
#include <exception>
#include <functional>
#include <future>
#include <string>
#include <thread>

namespace Tessaril {

// Thrown by a worker's method to abort itself; std::throw_with_nested(ThreadAbortException()) aborts with the
// exception being handled as the nested one.
class ThreadAbortException : public std::exception {
public:
    const char* what() const noexcept override { return "Thread was being aborted."; }
};

// Thrown (or completed as) by an asynchronous method's future when its work was cancelled.
class TaskCancelledException : public std::exception {
public:
    const char* what() const noexcept override { return "A task was canceled."; }
};

class ThreadUtility {
public:
    // Remembers the calling thread as the main thread (by default, the engine context's main thread).
    static void SetMainThreadId();
    static std::thread::id mainThreadId();
    static bool IsMainThread();
    // Whether InvokeAwaitingCallbacks has run in this context.
    static bool wasDispatched();

    // An empty callback is ignored.
    static void ExecuteOnMainThread(std::function<void()> callback);
    // Takes the whole queue, empties it and runs it. Main thread only. A callback that throws is logged and
    // the others still run.
    static void InvokeAwaitingCallbacks();
    // Callbacks waiting for the next drain.
    static std::size_t AwaitingCallbackCount();

    // Starts a thread named after the method, runs the method on it, logs the outcome and calls `callback` on
    // that thread. An empty method logs an error and nothing runs.
    static void RunMethodInThread(std::string methodName, std::function<void()> targetMethod,
                                  std::function<void()> callback = {});
    // The same for a method that starts asynchronous work: the thread waits for the returned future. A future
    // that fails with TaskCancelledException or is abandoned by its promise counts as cancelled.
    static void RunMethodInThreadAsync(std::string methodName, std::function<std::future<void>()> targetMethod,
                                       std::function<void()> callback = {});
    // Waits for every worker started in this context.
    static void JoinWorkerThreads();
};

}  // namespace Tessaril
