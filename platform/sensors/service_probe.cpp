/*
 * Runs one task on the probe's own thread that asks about each name in turn and posts each answer
 * to the loop, where it is checked against the owner's token. A cancelled wait ends the task
 * without posting that answer or any later one.
 */
#include "platform/sensors/service_probe.h"

#include <gio/gio.h>

#include "platform/sensors/glib_thread.h"

namespace sensors {

ServiceProbe::ServiceProbe(core::RunLoop& loop, BusAddress bus, std::vector<std::string> names,
                           std::function<void(const Answer&)> answered)
    : thread_(std::make_unique<detail::GlibThread>()) {
    GCancellable* cancellable = thread_->cancellable();
    thread_->invoke([&loop, token = std::weak_ptr<int>(alive_), bus = std::move(bus), names = std::move(names),
                     answered = std::move(answered), cancellable] {
        for (const auto& name : names) {
            Answer answer{name, false, {}};
            answer.answers = serviceAnswers(bus, name, G_MAXINT, cancellable, answer.why);
            if (g_cancellable_is_cancelled(cancellable)) return;
            loop.post([token, answered, answer] {
                if (!token.expired()) answered(answer);
            });
        }
    });
}

ServiceProbe::~ServiceProbe() {
    // Expired before the thread is destroyed, so answers already posted are dropped.
    alive_.reset();
    thread_.reset();
}

}  // namespace sensors
