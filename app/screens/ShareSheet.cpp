/*
 * Builds the share menu for a file. Each action reports through the same `failed` callback: at
 * once when its target is missing, and after the desktop's reply for the two that open URLs.
 */
#include "app/screens/ShareSheet.h"

#include "app/shared/Localization.h"
#include "platform/system/file_url.h"
#include "platform/system/url_opener.h"
#include "platform/ui/clipboard.h"

namespace screens {

// Sharing is possible when at least one target is present.
bool canShare(const ShareTargets& targets) { return targets.urlOpener || targets.clipboard; }

ui::Alert makeShareSheet(const std::filesystem::path& file, ShareTargets targets, std::function<void()> failed) {
    ui::Alert sheet("", "");
    // The opener answers later, on the main loop: nothing taking the file is heard of only then.
    auto openOr = [failed](std::shared_ptr<sys::UrlOpener> opener, std::string url) {
        return [opener = std::move(opener), url = std::move(url), failed] {
            if (!opener) {
                if (failed) failed();
                return;
            }
            opener->open(url, [failed](bool opened) {
                if (!opened && failed) failed();
            });
        };
    };
    sheet.addAction({app::localized("Share_OpenWith"), ui::AlertActionStyle::Default,
                     openOr(targets.urlOpener, sys::fileUrl(file))});
    sheet.addAction({app::localized("Share_ShowInFolder"), ui::AlertActionStyle::Default,
                     openOr(targets.urlOpener, sys::fileUrl(file.parent_path()))});
    sheet.addAction({app::localized("Share_Copy"), ui::AlertActionStyle::Default,
                     [clipboard = targets.clipboard, file, failed] {
                         // "Copy" fails when there is no clipboard or when put returns false.
                         if ((!clipboard || !clipboard->put(ui::fileClipboardContent(file))) && failed) failed();
                     }});
    // "Cancel" carries an empty action.
    sheet.addAction({app::localized("Share_Cancel"), ui::AlertActionStyle::Cancel, {}});
    return sheet;
}

}  // namespace screens
