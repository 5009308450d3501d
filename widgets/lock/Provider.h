#pragma once

#include <functional>
#include <vector>

#include "platform/system/calendar.h"
#include "widgets/lock/SimpleEntry.h"

// When the host asks for a new timeline: after the last entry's date.
enum class TimelineReloadPolicy { AtEnd };

struct Timeline {
    std::vector<SimpleEntry> entries;
    TimelineReloadPolicy policy = TimelineReloadPolicy::AtEnd;
};

// What the host knows of the place the widget is shown in; the provider does not look at it.
struct TimelineProviderContext {
    bool isPreview = false;
};

// Answers the host's questions for entries. Keeps nothing between calls.
class Provider {
public:
    static constexpr int kTimelineEntries = 5;

    // The current date from the system clock, or from `now`.
    Provider();
    explicit Provider(std::function<sys::Date()> now);

    SimpleEntry placeholder(const TimelineProviderContext& context) const;
    void getSnapshot(const ConfigurationIntent& configuration, const TimelineProviderContext& context,
                     const std::function<void(SimpleEntry)>& completion) const;
    // Five entries an hour apart from one "now", by the current calendar; reload at the end.
    void getTimeline(const ConfigurationIntent& configuration, const TimelineProviderContext& context,
                     const std::function<void(Timeline)>& completion) const;

private:
    std::function<sys::Date()> now_;
};
