/*
 * Describes each camera-screen alert as data (title key, message key and buttons with their roles)
 * and builds a ui::Alert from that data. alertSpec keeps one function-local static per alert,
 * built on its first use and returned by reference for the program's lifetime. makeAlert looks the
 * texts up, appends the caller's suffix, and gives each button a handler by role. Settings buttons
 * go through openApplicationSettings, Save and Discard call the caller's callback, and Close
 * buttons get no handler.
 */
#include "app/camera/alerts/AlertCatalogue.h"

#include "app/camera/screen/CameraSeams.h"
#include "app/shared/Localization.h"
#include "platform/system/url_opener.h"

namespace camera {

namespace {

using Style = ui::AlertActionStyle;
using Role = AlertButtonRole;

// Access alerts: a looked-up OK styled as Cancel, then a Settings button that opens the
// application's settings page.
AlertSpec accessSpec(std::string title, std::string message) {
    return {std::move(title), std::move(message),
            {{"OK", true, Style::Cancel, Role::Close}, {"_Settings", true, Style::Default, Role::OpenSettings}}};
}

// The save alerts' button reads "OK" in every language: it is not looked up.
AlertSpec plainOkSpec(std::string title, std::string message) {
    return {std::move(title), std::move(message), {{"OK", false, Style::Default, Role::Close}}};
}

// Recovery alerts have no title and two looked-up Default buttons. Their roles, Save and Discard,
// are what reach the caller.
AlertSpec recoverySpec(std::string message) {
    return {"", std::move(message),
            {{"VideoRecovery_YES", true, Style::Default, Role::Save},
             {"VideoRecovery_NO", true, Style::Default, Role::Discard}}};
}

}  // namespace

const AlertSpec& alertSpec(AlertId id) {
    static const AlertSpec micNon = accessSpec("Mic_Non_Title", "Mic_Non_Msg");
    static const AlertSpec cameraNon = accessSpec("Camera_Non_Title", "Camera_Non_Msg");
    static const AlertSpec photosNon = accessSpec("Photos_Non_Title", "Photos_Non_Msg");
    // Unlike accessSpec, this one has no title and looks up the "_OK" key for its cancel button.
    static const AlertSpec captureError99 = {
        "", "Photos_Non_Msg3", {{"_OK", true, Style::Cancel, Role::Close}, {"_Settings", true, Style::Default, Role::OpenSettings}}};
    static const AlertSpec saveError = plainOkSpec("Save_Error_Title", "Save_Error_Msg");
    static const AlertSpec saveEnd = plainOkSpec("Save_End_Title", "Save_End_Msg");
    static const AlertSpec photoSaveError = plainOkSpec("Save_Error_Title", "Save_Error_Photo_Msg");
    static const AlertSpec videoRecovery = recoverySpec("VideoRecovery_Msg");
    static const AlertSpec photoRecovery = recoverySpec("PhotoRecovery_Msg");
    static const AlertSpec photoWriteError = plainOkSpec("Photo_Write_Error_Title", "Photo_Write_Error_Msg");
    static const AlertSpec photoWriteDenied = plainOkSpec("Photo_Write_Error_Title", "Photo_Write_Denied_Msg");
    static const AlertSpec resoNon = plainOkSpec("Reso_Non_Title", "Reso_Non_Msg");
    static const AlertSpec cameraError = plainOkSpec("Camera_Error_Title", "Camera_Error_Msg");
    // Its single button looks up "_OK", where plainOkSpec uses a literal "OK".
    static const AlertSpec videoSaveError = {
        "Video_SaveError_Title", "Video_SaveError_Msg", {{"_OK", true, Style::Default, Role::Close}}};
    static const AlertSpec saveiOsStop = plainOkSpec("", "Save_iOsStop_Msg");
    static const AlertSpec saveDiskFull = plainOkSpec("Save_Cause_Title", "Save_DiskFull_Msg");
    static const AlertSpec saveNotWritable = plainOkSpec("Save_Cause_Title", "Save_NotWritable_Msg");
    static const AlertSpec saveLibraryDamaged = plainOkSpec("Save_Cause_Title", "Save_LibraryDamaged_Msg");
    static const AlertSpec videoStorageStop = plainOkSpec("Video_StorageStop_Title", "Video_StorageStop_Msg");
    static const AlertSpec cameraMissing = plainOkSpec("Camera_Missing_Title", "Camera_Missing_Msg");
    switch (id) {
        case AlertId::MicNon: return micNon;
        case AlertId::CameraNon: return cameraNon;
        case AlertId::PhotosNon: return photosNon;
        case AlertId::PhotoCaptureError99: return captureError99;
        case AlertId::SaveError: return saveError;
        case AlertId::SaveEnd: return saveEnd;
        case AlertId::PhotoSaveError: return photoSaveError;
        case AlertId::VideoRecovery: return videoRecovery;
        case AlertId::PhotoRecovery: return photoRecovery;
        case AlertId::PhotoWriteError: return photoWriteError;
        case AlertId::PhotoWriteDenied: return photoWriteDenied;
        case AlertId::ResoNon: return resoNon;
        case AlertId::CameraError: return cameraError;
        case AlertId::VideoSaveError: return videoSaveError;
        case AlertId::SaveiOsStop: return saveiOsStop;
        case AlertId::SaveDiskFull: return saveDiskFull;
        case AlertId::SaveNotWritable: return saveNotWritable;
        case AlertId::SaveLibraryDamaged: return saveLibraryDamaged;
        case AlertId::VideoStorageStop: return videoStorageStop;
        case AlertId::CameraMissing: return cameraMissing;
    }
    // Reached only for an id outside the enumerators, and it falls back to the save-error alert.
    return saveError;
}

void openApplicationSettings(const std::shared_ptr<sys::UrlOpener>& opener) {
    if (opener) opener->open(kOpenSettingsURL);
    else sys::openURL(kOpenSettingsURL);
}

ui::Alert makeAlert(AlertId id, const std::shared_ptr<sys::UrlOpener>& opener,
                    std::function<void(AlertButtonRole)> onButton, const std::string& messageSuffix) {
    const AlertSpec& entry = alertSpec(id);
    // An empty key gives an empty string without a lookup, so a title-less alert stays title-less.
    auto text = [](const std::string& key) { return key.empty() ? std::string() : app::localized(key); };
    ui::Alert alert(text(entry.titleKey), text(entry.messageKey) + messageSuffix);
    for (const AlertButtonSpec& button : entry.buttons) {
        std::function<void()> handler;
        switch (button.role) {
            case Role::Close: break;
            // The opener is captured by shared pointer, so the Settings button keeps it alive for
            // as long as the alert lives.
            case Role::OpenSettings: handler = [opener] { openApplicationSettings(opener); }; break;
            case Role::Save:
            case Role::Discard:
                // With no callback, Save and Discard still appear but only close the alert. Each
                // handler keeps its own button's role.
                if (onButton) handler = [onButton, role = button.role] { onButton(role); };
                break;
        }
        // A button that is not looked up shows its title as written, for example the literal "OK".
        alert.addAction({button.lookedUp ? app::localized(button.title) : button.title, button.style, std::move(handler)});
    }
    return alert;
}

}  // namespace camera
