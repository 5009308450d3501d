/*
 * Describes the widget to the host and builds its view for an entry, and maps its two enums to the
 * text names that appear in the JSON output.
 */
#include "widgets/lock/Lockglance.h"

#include "app/shared/Localization.h"
#include "widgets/lock/LockglanceEntryView.h"

WidgetConfiguration Lockglance::body() const {
    // The display name is localised, the description is empty and the circular family is the only
    // one offered.
    return {kind, app::localized("TarvoCameraHD"), "", {WidgetFamily::AccessoryCircular}};
}

std::shared_ptr<ui::View> Lockglance::content(const SimpleEntry& entry, WidgetFamily family) const {
    return std::make_shared<LockglanceEntryView>(entry, family);
}

const char* familyName(WidgetFamily family) {
    switch (family) {
        case WidgetFamily::AccessoryCircular: return "accessoryCircular";
    }
    // Values that the switch does not name give an empty string.
    return "";
}

const char* policyName(TimelineReloadPolicy policy) {
    switch (policy) {
        case TimelineReloadPolicy::AtEnd: return "atEnd";
    }
    return "";
}
