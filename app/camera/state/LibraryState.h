#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/notification_center.h"
#include "platform/core/run_loop.h"
#include "platform/photos/fetch.h"
#include "platform/ui/view.h"

namespace camera {

class CameraRollScreen;

// Photo-library access, thumbnail and recovery.
struct LibraryState {
    bool b_PHAssetObserverFlg = false;
    bool b_MicAccessNonMsgFlg = false;
    // The photo library's change observer; goes at teardown.
    core::ObserverToken photoLibraryObserver;
    // The library browser played a movie (its out_VideoPlayFlg), read on the return from it.
    bool cameraRollVideoPlayed = false;

    // A photo or movie was just taken and its asset is awaited: the thumbnail is dimmed.
    bool b_NewImageChangeFlg = false;
    // Assets counted by the last fetch; 0 for an empty or unreadable library.
    int i_PHAssetCount = 0;
    // The fetch result library changes are measured against.
    std::optional<photos::FetchResult> savePhAssetsColl;
    // The library browser presented last; kept until the next opening.
    std::shared_ptr<CameraRollScreen> CameraRollCont;
    // The waiting cover while the browser opens.
    std::shared_ptr<ui::View> uiBlackViewSaving;
    // Runs subNewImageViewTap 0.1 s after an accepted tap.
    core::DelayedTask newImageViewTapTask;

    // The wait cover while a leftover movie is saved.
    std::shared_ptr<ui::View> uiBlackViewSaving2;
    // A recovery prompt is shown or queued and not answered yet.
    bool moviePromptOpen = false;
    bool photoPromptOpen = false;
    // A recovery save is working on the leftover.
    bool photoRecoverySaving = false;
    bool movieRecoverySaving = false;
    // The leftover movie the open movie prompt offers.
    std::string offeredMoviePath;
};

}  // namespace camera
