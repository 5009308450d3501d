/*
 * Produces the widget's entries from a date source, either the system clock or a function passed
 * in, for example to fix the date. The placeholder uses a default configuration, while the
 * snapshot and the timeline carry the caller's configuration into every entry.
 */
#include "widgets/lock/Provider.h"

Provider::Provider() : now_([] { return std::chrono::system_clock::now(); }) {}

Provider::Provider(std::function<sys::Date()> now) : now_(std::move(now)) {}

SimpleEntry Provider::placeholder(const TimelineProviderContext&) const { return {now_(), ConfigurationIntent{}}; }

void Provider::getSnapshot(const ConfigurationIntent& configuration, const TimelineProviderContext&,
                           const std::function<void(SimpleEntry)>& completion) const {
    // With an empty completion nothing is reported.
    if (completion) completion({now_(), configuration});
}

void Provider::getTimeline(const ConfigurationIntent& configuration, const TimelineProviderContext&,
                           const std::function<void(Timeline)>& completion) const {
    // The clock is read once, so every entry is offset from the same instant.
    const sys::Date now = now_();
    const sys::Calendar calendar = sys::Calendar::current();
    Timeline timeline;
    // Offsets 0 to 4: a "now" of 09:15 gives 09:15, 10:15, 11:15, 12:15 and 13:15.
    for (int hourOffset = 0; hourOffset < kTimelineEntries; ++hourOffset) {
        timeline.entries.push_back({calendar.dateByAddingHours(now, hourOffset), configuration});
    }
    timeline.policy = TimelineReloadPolicy::AtEnd;
    if (completion) completion(std::move(timeline));
}
