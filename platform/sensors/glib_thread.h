#pragma once

#include <functional>
#include <thread>

typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;
typedef struct _GCancellable GCancellable;

namespace sensors::detail {

// A GLib main context run on a thread of its own, so D-Bus calls and signals never wait on (or
// hold up) the application's loop. Work is handed to it with invoke(); the destructor stops the
// thread after running what was already handed over. Whatever the thread waits for with
// cancellable() is cut short first, so a bus that hangs never holds up the end.
class GlibThread {
public:
    GlibThread();
    ~GlibThread();
    GlibThread(const GlibThread&) = delete;
    GlibThread& operator=(const GlibThread&) = delete;

    // Runs `task` on the thread, in order.
    void invoke(std::function<void()> task);
    // Runs `task` on the thread and waits for it to end.
    void invokeAndWait(std::function<void()> task);
    GMainContext* context() const { return context_; }
    // Cancelled when the thread is about to end.
    GCancellable* cancellable() const { return cancellable_; }
    bool isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    GMainContext* context_;
    GMainLoop* mainLoop_;
    GCancellable* cancellable_;
    std::thread thread_;
};

}  // namespace sensors::detail
