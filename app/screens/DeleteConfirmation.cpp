/*
 * Installs the library's delete question as an alert in the window. The library's callback may run
 * on another queue, so the alert is posted to the main loop. Both buttons share one answer
 * function, which is cleared as it is called, so it runs at most once. The loop and window are
 * captured by reference and must outlive the installed confirmation.
 */
#include "app/screens/DeleteConfirmation.h"

#include <memory>
#include <utility>

#include "app/shared/Localization.h"
#include "platform/photos/library.h"
#include "platform/ui/alert.h"
#include "platform/ui/window.h"

namespace screens {

void installDeleteConfirmation(photos::Library& library, core::RunLoop& loop, ui::Window& window) {
    // The asset list is ignored, so the alert names no items.
    library.setDeleteConfirmation([&loop, &window](const std::vector<photos::Asset>&,
                                                   std::function<void(bool)> answer) {
        // Asked on the library's queue; the alert lives on the main loop. One answer, once.
        auto once = std::make_shared<std::function<void(bool)>>(std::move(answer));
        loop.post([&window, once] {
            ui::Alert alert(app::localized("Delete_Confirm_Title"), "");
            alert.addAction({app::localized("Delete_Confirm_Cancel"), ui::AlertActionStyle::Cancel, [once] {
                                 // std::exchange empties the shared function before calling it, so
                                 // a later tap finds it empty and does nothing.
                                 if (*once) std::exchange(*once, nullptr)(false);
                             }});
            alert.addAction({app::localized("Delete_Confirm_Delete"), ui::AlertActionStyle::Destructive, [once] {
                                 if (*once) std::exchange(*once, nullptr)(true);
                             }});
            window.alerts().show(std::move(alert));
        });
    });
}

}  // namespace screens
