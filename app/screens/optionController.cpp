/*
 * Drives the settings table. viewDidLoad builds the table and gives its data source and delegate
 * closures that reach this controller through a weak pointer. The section and row indices decide
 * both the cell that is built and what a tap does. Switch rows write their setting the moment they
 * change. i_Proc tracks the lens list: subLensSelect sets it to 2, and the next viewWillAppear
 * applies the list's choice and resets it to 0. While it is 0, a return to the foreground closes
 * the screen.
 */
#include "app/screens/optionController.h"

#include "app/screens/OptionRows.h"
#include "app/screens/helpController.h"
#include "app/shared/Localization.h"
#include "app/shared/SettingFile.h"
#include "app/shared/common.h"
#include "platform/system/application.h"
#include "platform/system/device_profile.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/slider.h"

namespace screens {

namespace {

// The closing line under the version.
#ifndef TARVO_SETTINGS_CLOSING_LINE
#define TARVO_SETTINGS_CLOSING_LINE "(c) Tarvo Camera"
#endif

}  // namespace

std::string optionVersionBlock() {
    // Three line breaks put space above the title. The version is fixed here, and the closing line
    // can be replaced at build time by defining TARVO_SETTINGS_CLOSING_LINE.
    return "\n\n\n" + app::localized("Tarvo_CamHD") + "  v3.8.0" + "\n" + TARVO_SETTINGS_CLOSING_LINE;
}

// Only a reference is kept, so the notification center must outlive this controller.
optionController::optionController(core::NotificationCenter& center) : center_(center) {
    title = app::localized("Setting");
}

void optionController::viewDidLoad() {
    b_InitFlg = true;
    // Starting at 0 means a return to the foreground closes the screen until the lens list is
    // opened.
    i_Proc = 0;
    Safe_Area = std::make_unique<safeArea>();
    Safe_Area->safeAreaInit(false);
    std::weak_ptr<ViewController> weak = weak_from_this();
    // The table and the bar button belong to this controller, so every closure built from this
    // holds it weakly to avoid a cycle. Once the controller is gone, the counts fall to zero and
    // the cells to none.
    auto self = [weak] { return std::static_pointer_cast<optionController>(weak.lock()); };
    navigationItem.leftView = ui::makeBarButton(app::localized("Back"), [self](ui::Control&) {
        if (auto s = self()) s->actBtnBack();
    });
    navigationItem.leftView->setIdentifier("actBtnBack");
    view()->setBackgroundColor(ui::Color::whiteColor());
    view()->setIdentifier("optionController");

    viTable = std::make_shared<ui::TableView>(ui::Rect{}, ui::TableStyle::Grouped);
    // An initial size only; viewWillAppear sets the frame again from the bounds the navigation
    // stack gives.
    viTable->setFrame({0, 0, view()->bounds().width(), view()->bounds().height()});
    viTable->setIdentifier("viTable");
    view()->addSubview(viTable);
    viTable->dataSource.numberOfSections = [self] {
        auto s = self();
        return s ? s->numberOfSectionsInTableView() : 0;
    };
    viTable->dataSource.numberOfRows = [self](int section) {
        auto s = self();
        return s ? s->numberOfRowsInSection(section) : 0;
    };
    viTable->dataSource.heightForRow = [self](ui::IndexPath ip) {
        auto s = self();
        return s ? s->heightForRowAtIndexPath(ip) : 0.0;
    };
    viTable->dataSource.cellForRow = [self](ui::TableView& t, ui::IndexPath ip) -> std::shared_ptr<ui::TableViewCell> {
        auto s = self();
        return s ? s->cellForRowAtIndexPath(t, ip) : nullptr;
    };
    viTable->dataSource.titleForHeader = [self](int section) {
        auto s = self();
        return s ? s->titleForHeaderInSection(section) : std::string();
    };
    viTable->dataSource.titleForFooter = [self](int section) {
        auto s = self();
        return s ? s->titleForFooterInSection(section) : std::string();
    };
    viTable->delegate.didSelectRow = [self](ui::TableView& t, ui::IndexPath ip) {
        if (auto s = self()) s->didSelectRowAtIndexPath(t, ip);
    };
    // Every row takes the table's default height, read once right after the table is made.
    f_CellHight = viTable->rowHeight;
}

void optionController::viewWillAppear(bool) {
    // The table follows the view, which the navigation stack has sized by now.
    viTable->setFrame(view()->bounds());
    viTable->reloadData();
    // The observer is added only on the first appearance, and foregroundObserver_ keeps its token
    // for the life of the screen.
    if (b_InitFlg) {
        b_InitFlg = false;
        std::weak_ptr<ViewController> weak = weak_from_this();
        foregroundObserver_ = center_.addObserver(sys::kWillEnterForeground, [weak](const core::Notification&) {
            if (auto s = std::static_pointer_cast<optionController>(weak.lock())) s->applicationWillEnterForegroundNotification();
        });
    }
    // i_Proc 2 means the screen is coming back from the lens list, whose choice is read once here;
    // resetting to 0 re-arms closing on a return to the foreground.
    if (i_Proc == 2) subLensSelectSelectEnd();
    i_Proc = 0;
    // Reloads again so the lens row's detail shows a choice that subLensSelectSelectEnd may have
    // just stored.
    viTable->reloadData();
}

bool optionController::prefersStatusBarHidden() const { return !(Safe_Area && Safe_Area->safeAreaiPhoneXCheck()); }

void optionController::actBtnBack() {
    // The container was presented; dismissing from its root closes the whole of it.
    dismiss(true);
}

void optionController::applicationWillEnterForegroundNotification() {
    // While the lens list is pushed (i_Proc 2), the screen stays open; in any other state the
    // settings stack closes.
    if (i_Proc == 0) actBtnBack();
}

int optionController::numberOfSectionsInTableView() const { return kOptionSectionCount; }

int optionController::numberOfRowsInSection(int section) const {
    // The count depends on in_RWriteSwichFlg and on the stored review request status, which is
    // read again at every reload.
    return optionRowCount(section, in_RWriteSwichFlg, SettingFile::getReviewReqStatus());
}

// Every row has the same height, whatever its index.
double optionController::heightForRowAtIndexPath(ui::IndexPath) const { return f_CellHight; }

std::string optionController::titleForHeaderInSection(int section) const {
    switch (section) {
        case kOptionSectionTop: return app::localized("Head_Comment");
        case kOptionSectionPhoto: return app::localized("Head_Photo");
        case kOptionSectionVideo: return app::localized("Head_Video");
        // The share section gets a one-space header, unlike the empty title of the default case.
        case kOptionSectionShare: return " ";
        default: return {};
    }
}

std::string optionController::titleForFooterInSection(int section) const {
    if (section == kOptionSectionPhoto) return app::localized("Burst_Msg");
    if (section == kOptionSectionShare) return optionVersionBlock();
    return {};
}

std::shared_ptr<ui::TableViewCell> optionController::disclosureCell(ui::TableView& tableView,
                                                                    const std::string& titleKey,
                                                                    const std::string& detail) {
    // Cells are reused, so everything another row may have changed is reset before this row's
    // values go in. "CellSl1" cells come only from here, so none of them carries a switch.
    auto cell = tableView.dequeueReusableCell("CellSl1");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::CellStyle::Value1, "CellSl1");
    cell->detailTextLabel().setText("");
    cell->setAccessory(ui::CellAccessory::None);
    cell->setHidden(false);
    cell->selectable = true;
    cell->textLabel().setText(app::localized(titleKey));
    cell->setAccessory(ui::CellAccessory::DisclosureIndicator);
    cell->detailTextLabel().setText(detail);
    cell->layoutSubviews();
    return cell;
}

std::shared_ptr<ui::TableViewCell> optionController::switchCell(ui::TableView& tableView, const std::string& titleKey,
                                                                bool on, void (optionController::*action)(ui::Control&),
                                                                const std::string& identifier) {
    auto cell = tableView.dequeueReusableCell("CellSl2");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::CellStyle::Default, "CellSl2");
    // A reused cell's old switch is dropped and a new one is made every time, so its action always
    // matches this row.
    cell->setAccessoryView(nullptr);
    cell->textLabel().setText(app::localized(titleKey));
    auto sw = std::make_shared<ui::Switch>(ui::Rect{});
    sw->setOn(on);
    sw->setIdentifier(identifier);
    std::weak_ptr<ViewController> weak = weak_from_this();
    sw->addAction(ui::ControlEvent::ValueChanged, [weak, action](ui::Control& sender) {
        // The member pointer picks which setter runs. The weak capture keeps the switch, which the
        // table owns, from holding the controller alive.
        if (auto s = std::static_pointer_cast<optionController>(weak.lock())) (s.get()->*action)(sender);
    });
    cell->setAccessoryView(sw);
    // Taps go to the switch, not the row; didSelectRowAtIndexPath has no branch for these rows
    // either.
    cell->selectable = false;
    return cell;
}

std::shared_ptr<ui::TableViewCell> optionController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                           ui::IndexPath indexPath) {
    std::shared_ptr<ui::TableViewCell> cell;
    const int s = indexPath.section, r = indexPath.row;
    // Section and row pick the row. Any index not matched below, including the share section's
    // second row, builds the review row.
    if (s == kOptionSectionTop && r == 0) {
        cell = disclosureCell(tableView, "Help_Disp", "");
    } else if (s == kOptionSectionTop && r == 1) {
        // The detail shows the stored lens mode, automatic or fixed, as localized text.
        cell = disclosureCell(tableView, "Lens_Select_Title",
                              app::localized(SettingFile::getLensSelectAuto() ? "Lens_Select_Auto" : "Lens_Select_Fixed"));
    } else if (s == kOptionSectionPhoto && r == 0) {
        cell = switchCell(tableView, "Gps_Use", SettingFile::getSettingGpsUse(), &optionController::actGpsUseSwitchChange,
                          "swGpsUse");
    } else if (s == kOptionSectionPhoto && r == 1) {
        cell = switchCell(tableView, "Grid_Disp", SettingFile::getSettingGridDisp(),
                          &optionController::actGridDispSwitchChange, "swGridDisp");
    } else if (s == kOptionSectionPhoto && r == 2) {
        cell = switchCell(tableView, "Date_Insert", SettingFile::getSettingDateInsert(),
                          &optionController::actDateSwitchChange, "swDateInsert");
    } else if (s == kOptionSectionPhoto && r == 3) {
        cell = switchCell(tableView, "Selfie_Mirror", SettingFile::getSettingFrontInversion(),
                          &optionController::actSelfieSwitchChange, "swFrontInversion");
    } else if (s == kOptionSectionPhoto && r == 4) {
        cell = switchCell(tableView, "Burst_Use", SettingFile::getSettingBurst(), &optionController::actBurstSwitchChange,
                          "swBurst");
    } else if (s == kOptionSectionVideo && r == 0) {
        cell = switchCell(tableView, "Gps_Use", SettingFile::getSettingVideoGpsUse(),
                          &optionController::actVideoGpsUseSwitchChange, "swVideoGpsUse");
    } else if (s == kOptionSectionVideo && r == 1) {
        cell = switchCell(tableView, "Video_Stabi", SettingFile::getSettingStabiliza(),
                          &optionController::actStabiSwitchChange, "swStabiliza");
    } else if (s == kOptionSectionShare && r == 0) {
        cell = disclosureCell(tableView, "LINE_Send", "");
    } else {
        cell = disclosureCell(tableView, "Rate_this_app", "");
    }
    // E.g. section 2, row 0 gives "optionRow2_0".
    cell->setIdentifier("optionRow" + std::to_string(s) + "_" + std::to_string(r));
    return cell;
}

void optionController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    const int s = indexPath.section, r = indexPath.row;
    if (s == kOptionSectionTop && r == 0) {
        // A new help screen is pushed on each tap; without a navigation stack the tap does
        // nothing.
        if (auto nav = navigationController()) nav->push(std::make_shared<helpController>(), true);
    } else if (s == kOptionSectionTop && r == 1) {
        const std::string version = sys::currentDevice().systemVersion;
        // E.g. with in_iPhone15ProFlg set, "17.2" falls in [17.0, 17.4) and shows the notice
        // instead of the list, while "17.4" or "16.7" opens the list.
        const bool lensLocked = in_iPhone15ProFlg && sys::compareVersions(version, "17.0") >= 0 &&
                                sys::compareVersions(version, "17.4") < 0;
        if (lensLocked) subLensSelectIPhone15ProMsg();
        else subLensSelect();
    } else if (s == kOptionSectionShare && r == 0) {
        // Each share-section helper shows a notice when nothing opens its target.
        subLineSend();
    } else if (s == kOptionSectionShare && r == 1) {
        subWriteReview();
    }
}

void optionController::actGpsUseSwitchChange(ui::Control& sender) {
    // The cast skips any sender that is not a switch. The value is stored at once; leaving the
    // screen does not undo it.
    if (auto* sw = dynamic_cast<ui::Switch*>(&sender)) SettingFile::setSettingGpsUse(sw->isOn());
}
void optionController::actGridDispSwitchChange(ui::Control& sender) {
    if (auto* sw = dynamic_cast<ui::Switch*>(&sender)) SettingFile::setSettingGridDisp(sw->isOn());
}
void optionController::actDateSwitchChange(ui::Control& sender) {
    if (auto* sw = dynamic_cast<ui::Switch*>(&sender)) SettingFile::setSettingDateInsert(sw->isOn());
}
void optionController::actSelfieSwitchChange(ui::Control& sender) {
    if (auto* sw = dynamic_cast<ui::Switch*>(&sender)) SettingFile::setSettingFrontInversion(sw->isOn());
}
void optionController::actBurstSwitchChange(ui::Control& sender) {
    if (auto* sw = dynamic_cast<ui::Switch*>(&sender)) SettingFile::setSettingBurst(sw->isOn());
}
void optionController::actVideoGpsUseSwitchChange(ui::Control& sender) {
    if (auto* sw = dynamic_cast<ui::Switch*>(&sender)) SettingFile::setSettingVideoGpsUse(sw->isOn());
}
void optionController::actStabiSwitchChange(ui::Control& sender) {
    if (auto* sw = dynamic_cast<ui::Switch*>(&sender)) SettingFile::setSettingStabiliza(sw->isOn());
}

}  // namespace screens
