#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/screens/table04.h"
#include "app/shared/safeArea.h"
#include "platform/core/notification_center.h"
#include "platform/ui/control.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace screens {

// The settings table: help and lens entries, the photo and video switches, sharing and review.
// Every switch writes its setting at once; the lens entry opens a pick list.
class optionController : public ui::ViewController {
public:
    // `center` delivers the application's return to the foreground, which closes the screen.
    explicit optionController(core::NotificationCenter& center);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool prefersStatusBarHidden() const override;

    void actBtnBack();
    void applicationWillEnterForegroundNotification();

    // ---- table
    int numberOfSectionsInTableView() const;
    int numberOfRowsInSection(int section) const;
    double heightForRowAtIndexPath(ui::IndexPath indexPath) const;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath);
    std::string titleForHeaderInSection(int section) const;
    std::string titleForFooterInSection(int section) const;
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath);

    // ---- switches
    void actGpsUseSwitchChange(ui::Control& sender);
    void actGridDispSwitchChange(ui::Control& sender);
    void actDateSwitchChange(ui::Control& sender);
    void actSelfieSwitchChange(ui::Control& sender);
    void actBurstSwitchChange(ui::Control& sender);
    void actVideoGpsUseSwitchChange(ui::Control& sender);
    void actStabiSwitchChange(ui::Control& sender);

    // ---- lens, sharing
    void subLineSend();
    // The "Rate this app" row: the store's review page; a notice when nothing opens it.
    void subWriteReview();
    void subLensSelect();
    std::vector<std::string> subLensSelectString() const;
    void subLensSelectSelectEnd();
    void subLensSelectChangeMsg();
    void subLensSelectIPhone15ProMsg();
    void subAnalyticsLensChange(bool automatic);

    std::shared_ptr<ui::TableView> viTable;
    std::shared_ptr<table04> scTable04;
    bool b_InitFlg = false;
    int i_Proc = 0;
    double f_CellHight = 0;
    std::unique_ptr<safeArea> Safe_Area;
    bool in_iPhone15ProFlg = false;
    bool in_RWriteSwichFlg = false;

private:
    // The switch row's cell: the title and a new switch wired to `action`.
    std::shared_ptr<ui::TableViewCell> switchCell(ui::TableView& tableView, const std::string& titleKey, bool on,
                                                  void (optionController::*action)(ui::Control&),
                                                  const std::string& identifier);
    std::shared_ptr<ui::TableViewCell> disclosureCell(ui::TableView& tableView, const std::string& titleKey,
                                                      const std::string& detail);
    void showNotice(const std::string& messageKey);
    // An open's answer that shows the notice when nothing took the URL (and the screen is still there).
    std::function<void(bool)> noticeUnlessOpened(std::string messageKey);

    core::NotificationCenter& center_;
    // Ends with the screen, so a return to the foreground never reaches a screen that is gone.
    core::ObserverToken foregroundObserver_;
};

// The footer under the share section: the application's title, its version and a closing line.
std::string optionVersionBlock();

}  // namespace screens
