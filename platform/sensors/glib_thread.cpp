/*
 * Runs a GLib main loop with a private main context on its own thread, and lets other threads post
 * closures to it. invoke heap-allocates each closure as an idle source's data, so GLib frees it
 * through deleteTask. invokeAndWait blocks on a promise unless it is called on the loop's own
 * thread.
 */
#include "platform/sensors/glib_thread.h"

#include <future>

#include <gio/gio.h>

namespace sensors::detail {

namespace {

gboolean runTask(gpointer data) {
    (*static_cast<std::function<void()>*>(data))();
    // Removing the source makes each task run exactly once.
    return G_SOURCE_REMOVE;
}

void deleteTask(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

GlibThread::GlibThread()
    : context_(g_main_context_new()), mainLoop_(g_main_loop_new(context_, FALSE)), cancellable_(g_cancellable_new()) {
    thread_ = std::thread([this] {
        // Making the context the thread default means GDBus calls and subscriptions started here
        // deliver their callbacks on this loop.
        g_main_context_push_thread_default(context_);
        g_main_loop_run(mainLoop_);
        // Sources added while stopping (a last signal, a finished call) are run and freed.
        while (g_main_context_iteration(context_, FALSE)) {
        }
        g_main_context_pop_thread_default(context_);
    });
}

GlibThread::~GlibThread() {
    // Cancelling first makes blocking calls in flight return promptly, so that the quit task
    // queued behind them can run.
    g_cancellable_cancel(cancellable_);
    invoke([this] { g_main_loop_quit(mainLoop_); });
    thread_.join();
    g_main_loop_unref(mainLoop_);
    g_main_context_unref(context_);
    g_object_unref(cancellable_);
}

void GlibThread::invoke(std::function<void()> task) {
    GSource* source = g_idle_source_new();
    // Idle sources otherwise run at a lower priority than ordinary events. Posted tasks run at the
    // default priority instead.
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(source, runTask, new std::function<void()>(std::move(task)), deleteTask);
    g_source_attach(source, context_);
    // Once attached, the context holds its own reference, so dropping ours does not free the
    // source.
    g_source_unref(source);
}

void GlibThread::invokeAndWait(std::function<void()> task) {
    // Runs inline on the loop's own thread, where waiting for a queued task would deadlock.
    if (isCurrent()) {
        task();
        return;
    }
    std::promise<void> done;
    // Capturing by reference is valid because the caller blocks until set_value.
    invoke([&] {
        task();
        done.set_value();
    });
    done.get_future().wait();
}

}  // namespace sensors::detail
