/*
 * Builds the permissions page as a grouped table with one row for each entry of
 * sys::kAllPermissions. Each row shows the localized permission name, the answer as text and a
 * switch set from that answer. Answers are read through PermissionAnswers::answer every time a
 * cell is built. A switch change goes through PermissionAnswers::change before the table reloads,
 * so the text and switch show the answer as read back. Closures hold the page only weakly, so a
 * callback that runs after the page is gone does nothing.
 */
#include "platform/settings/permission_page.h"

#include <cctype>

#include "platform/ui/navigation_controller.h"
#include "platform/ui/slider.h"

namespace settings {

namespace {

// Reached only for a value outside the four cases, such as one cast from an out-of-range integer;
// such a value gets the camera's label.
const char* nameKey(sys::Permission permission) {
    switch (permission) {
        case sys::Permission::Camera: return "SystemSettings_Camera";
        case sys::Permission::Microphone: return "SystemSettings_Microphone";
        case sys::Permission::Photos: return "SystemSettings_Photos";
        case sys::Permission::Location: return "SystemSettings_Location";
    }
    return "SystemSettings_Camera";
}

// Only the first byte is uppercased, passed through unsigned char so that bytes above 127 reach
// toupper as valid values; "camera" gives "Camera".
std::string capitalised(std::string name) {
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

}  // namespace

PermissionPage::PermissionPage(PermissionAnswers answers, Localize localize, std::function<void()> done)
    : answers_(std::move(answers)), localize_(std::move(localize)), done_(std::move(done)) {
    title = localize_("CFBundleDisplayName");
}

std::string PermissionPage::rowIdentifier(sys::Permission permission) {
    return "settings" + capitalised(sys::permissionName(permission));
}

std::string PermissionPage::switchIdentifier(sys::Permission permission) { return rowIdentifier(permission) + "Switch"; }

void PermissionPage::viewDidLoad() {
    view()->setIdentifier("systemSettings");
    // The page owns the table and the navigation item, so closures stored on them hold the page
    // weakly to avoid a cycle through the page's own members.
    std::weak_ptr<ViewController> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<PermissionPage>(weak.lock()); };
    navigationItem.hidesBackButton = true;
    navigationItem.rightView = ui::makeBarButton(localize_("SystemSettings_Done"), [self](ui::Control&) {
        // The page may go with this press: its work is done from a copy.
        if (auto s = self(); s && s->done_) std::function<void()>(s->done_)();
    });
    navigationItem.rightView->setIdentifier("settingsDone");

    table_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableStyle::Grouped);
    table_->setIdentifier("settingsTable");
    table_->dataSource.numberOfRows = [](int) { return static_cast<int>(sys::kAllPermissions.size()); };
    table_->dataSource.titleForHeader = [self](int) {
        auto s = self();
        return s ? s->localize_("SystemSettings_Header") : std::string();
    };
    table_->dataSource.cellForRow = [self](ui::TableView& t, ui::IndexPath ip) -> std::shared_ptr<ui::TableViewCell> {
        auto s = self();
        return s ? s->cellFor(t, sys::kAllPermissions.at(static_cast<std::size_t>(ip.row))) : nullptr;
    };
    view()->addSubview(table_);
}

void PermissionPage::viewWillAppear(bool) {
    // The navigation stack has sized the view by now.
    table_->setFrame(view()->bounds());
    // Cells read the answers afresh, so reloading on each appearance shows answers changed while
    // the page was hidden.
    table_->reloadData();
}

std::string PermissionPage::answerText(sys::Permission permission) const {
    const std::optional<bool> given = answers_.answer(permission);
    if (!given) return localize_("SystemSettings_NotAsked");
    return localize_(*given ? "SystemSettings_Allowed" : "SystemSettings_NotAllowed");
}

std::shared_ptr<ui::TableViewCell> PermissionPage::cellFor(ui::TableView& table, sys::Permission permission) {
    // A recycled cell comes back with the previous row's texts and switch, so every field is set
    // below.
    auto cell = table.dequeueReusableCell("permission");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::CellStyle::Value1, "permission");
    cell->setIdentifier(rowIdentifier(permission));
    cell->selectable = false;
    cell->textLabel().setText(localize_(nameKey(permission)));
    cell->detailTextLabel().setText(answerText(permission));
    auto sw = std::make_shared<ui::Switch>();
    sw->setOn(answers_.answer(permission).value_or(false));
    sw->setIdentifier(switchIdentifier(permission));
    std::weak_ptr<ViewController> weak = weak_from_this();
    sw->addAction(ui::ControlEvent::ValueChanged, [weak, permission](ui::Control& sender) {
        auto self = std::static_pointer_cast<PermissionPage>(weak.lock());
        auto* flipped = dynamic_cast<ui::Switch*>(&sender);
        if (!self || !flipped) return;
        // The whole table reloads so that the detail text and switch are rebuilt from the answer
        // read back, not from the switch's position.
        self->answers_.change(permission, flipped->isOn());
        self->table_->reloadData();
    });
    cell->setAccessoryView(sw);
    cell->layoutSubviews();
    return cell;
}

}  // namespace settings
