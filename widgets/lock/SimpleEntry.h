#pragma once

#include "platform/system/calendar.h"

// The widget's configuration. It has no parameters; the provider only passes it into its entries.
struct ConfigurationIntent {
    bool operator==(const ConfigurationIntent&) const = default;
};

// One moment of the widget's timeline: from `date` on, the picture made for `configuration`.
struct SimpleEntry {
    sys::Date date;
    ConfigurationIntent configuration;
};
