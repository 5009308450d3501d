#pragma once

#include <functional>
#include <string_view>

// The file steps of the migration belong to the camera screen's recovery; it hands them in.
struct SettingMigrationFileSteps {
    // Deletes the temporary photo of earlier versions, when it exists.
    std::function<void()> subPhotoOldRecoveryRemove;
    // Moves the temporary movie of earlier versions to the current temporary-movie path.
    std::function<void()> subNewVideoRecoveryFileMove;
};

// Brings the stored settings up to the current version (380) and stores it; on the first launch of
// a new installation outside the Japanese interface (`gengoCheck` is the string table's
// "Gengo_Check" text) automatic lens switching starts off. Runs once per launch, after
// SettingFile::initDataSet1 and the launch counter's increment.
void subVersionCheck(std::string_view gengoCheck, const SettingMigrationFileSteps& fileSteps);
