#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/alert.h"

namespace sys {
class UrlOpener;
}

namespace camera {

// The camera screen's alerts about access, saving and recovery.
enum class AlertId {
    MicNon,               // the microphone may not be used
    CameraNon,            // the camera may not be used
    PhotosNon,            // the photo library refused a photo after all retries
    PhotoCaptureError99,  // access to the photo library denied
    SaveError,            // a leftover movie could not be saved
    SaveEnd,              // a leftover was saved
    PhotoSaveError,       // a leftover photo could not be saved
    VideoRecovery,        // a movie was left unsaved: save or discard
    PhotoRecovery,        // a photo was left unsaved: save or discard
    PhotoWriteError,      // the photo's JPEG could not be written
    PhotoWriteDenied,     // the photo's JPEG could not be written: its folder may not be written
    ResoNon,              // the camera offers no format for the chosen resolution
    CameraError,          // the camera keeps failing after its restarts
    VideoSaveError,       // a movie could not be saved (its code follows the message)
    SaveiOsStop,          // a recording ended because the application left the screen
    SaveDiskFull,         // the library refused a photo or movie: no room left
    SaveNotWritable,      // the library refused a photo or movie: its folder may not be written
    SaveLibraryDamaged,   // the library refused a photo or movie: it is damaged or could not be opened
    VideoStorageStop,     // a recording stopped because the disk is (almost) full or a write failed
    CameraMissing,        // no camera is there to open
};

// What a button does beyond closing its alert.
enum class AlertButtonRole { Close, OpenSettings, Save, Discard };

struct AlertButtonSpec {
    std::string title;  // a string-table key, or the text itself when !lookedUp
    bool lookedUp = true;
    ui::AlertActionStyle style = ui::AlertActionStyle::Default;
    AlertButtonRole role = AlertButtonRole::Close;
};

struct AlertSpec {
    std::string titleKey;    // empty: no title
    std::string messageKey;  // empty: no message
    std::vector<AlertButtonSpec> buttons;
};

const AlertSpec& alertSpec(AlertId id);

// The alert with its texts looked up. A Settings button opens the application's settings page
// through `opener`; Save and Discard call `onButton` (which may be empty for alerts without them).
// `messageSuffix` follows the looked-up message as it stands (an error code).
ui::Alert makeAlert(AlertId id, const std::shared_ptr<sys::UrlOpener>& opener,
                    std::function<void(AlertButtonRole)> onButton = {}, const std::string& messageSuffix = {});

// Hands the application's settings page to the opener (the process-wide one when null).
void openApplicationSettings(const std::shared_ptr<sys::UrlOpener>& opener);

}  // namespace camera
