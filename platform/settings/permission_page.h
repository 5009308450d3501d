#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/system/permission.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace settings {

// The user's answers as the system keeps them: what the page shows and what its switches change.
struct PermissionAnswers {
    std::function<std::optional<bool>(sys::Permission)> answer;  // nothing: not asked yet
    std::function<void(sys::Permission, bool granted)> change;
};

// A text of the page by its string-table key.
using Localize = std::function<std::string(std::string_view key)>;

// The application's page of the system settings: one row for each permission, with the answer
// given and a switch that changes it, and a Done button that closes the page.
class PermissionPage : public ui::ViewController {
public:
    PermissionPage(PermissionAnswers answers, Localize localize, std::function<void()> done);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The identifiers of a permission's row and of its switch ("settingsCamera", "settingsCameraSwitch").
    static std::string rowIdentifier(sys::Permission permission);
    static std::string switchIdentifier(sys::Permission permission);

private:
    std::shared_ptr<ui::TableViewCell> cellFor(ui::TableView& table, sys::Permission permission);
    std::string answerText(sys::Permission permission) const;

    PermissionAnswers answers_;
    Localize localize_;
    std::function<void()> done_;
    std::shared_ptr<ui::TableView> table_;
};

}  // namespace settings
