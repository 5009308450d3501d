#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/view.h"
#include "widgets/lock/Provider.h"

enum class WidgetFamily { AccessoryCircular };

// What the widget tells the host about itself.
struct WidgetConfiguration {
    std::string kind;
    std::string configurationDisplayName;  // localised
    std::string description;
    std::vector<WidgetFamily> supportedFamilies;
};

// The lock-screen widget: one round picture that opens the application the ordinary way.
struct Lockglance {
    static constexpr const char* kind = "Lockglance";

    WidgetConfiguration body() const;
    // The view of one entry in a family.
    std::shared_ptr<ui::View> content(const SimpleEntry& entry, WidgetFamily family) const;
    Provider provider;
};

const char* familyName(WidgetFamily family);
const char* policyName(TimelineReloadPolicy policy);
