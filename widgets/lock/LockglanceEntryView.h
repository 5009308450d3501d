#pragma once

#include "platform/ui/image_view.h"
#include "platform/ui/view.h"
#include "widgets/lock/Lockglance.h"

// The picture of the circular family: "LockImage", centred.
class CircluarWidgetView final : public ui::View {
public:
    static constexpr double kDiameter = 60;
    CircluarWidgetView();
    std::string className() const override { return "CircluarWidgetView"; }
};

// The view of one entry; the family picks the picture.
class LockglanceEntryView final : public ui::View {
public:
    LockglanceEntryView(SimpleEntry entry, WidgetFamily family);
    std::string className() const override { return "LockglanceEntryView"; }

    const SimpleEntry& entry() const { return entry_; }
    WidgetFamily family() const { return family_; }

private:
    SimpleEntry entry_;
    WidgetFamily family_;
};
