#include "app/shared/SettingMigration.h"

#include "app/shared/SettingFile.h"

void subVersionCheck(std::string_view gengoCheck, const SettingMigrationFileSteps& fileSteps) {
    const std::int64_t v = SettingFile::getVersion();
    if (v <= 379) {
        // Each step is what a version up to its bound still needs; a version runs its own step
        // and every later one.
        if (v <= 260) {
            SettingFile::setReviewReqStatus(ReviewReqStatusNone);
            SettingFile::setStartUpCnt(0);
        }
        if (v <= 320) {
            if (fileSteps.subPhotoOldRecoveryRemove) fileSteps.subPhotoOldRecoveryRemove();
            if (fileSteps.subNewVideoRecoveryFileMove) fileSteps.subNewVideoRecoveryFileMove();
        }
        if (v <= 351) SettingFile::setSettingResolutionBack(ResoIdxUnset);
        if (v <= 374) SettingFile::setLensSelectAuto(false);
    } else if (v == kSettingVersion) {
        if (SettingFile::getAppStartCnt() == 1 && gengoCheck != "日本") SettingFile::setLensSelectAuto(false);
    }
    SettingFile::setVersion(kSettingVersion);
}
