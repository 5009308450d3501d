/*
 * Tests three decision tables: whether a tap on the newest-image thumbnail may open it, which step
 * follows each photo-library authorisation status, and which microphone statuses allow recording.
 */
#include "app/camera/rules/LibraryAccessRules.h"

#include <gtest/gtest.h>

namespace camera {
namespace {

// Tapping is allowed only with a non-empty library, no movie still saved, and no asset awaited; a
// countdown blocks it in photo mode only.
TEST(LibraryAccessRulesTest, ThumbnailTapTable) {
    struct Row {
        const char* name;
        NewImageTapFacts facts;
        bool allowed;
    };
    const Row rows[] = {
        {"video mode, idle", {3, 0, 0, false, false}, true},
        {"photo mode, idle", {3, 1, 0, false, false}, true},
        {"empty library", {0, 1, 0, false, false}, false},
        {"photo mode, countdown", {3, 1, 2, false, false}, false},
        {"video mode ignores a countdown", {3, 0, 2, false, false}, true},
        {"movie still saved, video mode", {3, 0, 0, true, false}, false},
        {"movie still saved, photo mode", {3, 1, 0, true, false}, false},
        {"new asset awaited", {3, 1, 0, false, true}, false},
        {"empty library beats everything", {0, 0, 0, false, false}, false},
    };
    for (const Row& r : rows) EXPECT_EQ(newImageTapAllowed(r.facts), r.allowed) << r.name;
}

// Only Authorized starts the library observer, both as the immediate step and as the answer to a
// request; Restricted and Limited lead to nothing.
TEST(LibraryAccessRulesTest, AuthorisationTable) {
    using S = photos::AuthorizationStatus;
    using Step = LibraryAuthStep;
    const struct {
        S status;
        Step step;
        bool answerStarts;
    } rows[] = {
        {S::NotDetermined, Step::Request, false}, {S::Denied, Step::DeniedAlert, false},
        {S::Authorized, Step::StartObserver, true}, {S::Restricted, Step::Nothing, false},
        {S::Limited, Step::Nothing, false},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(libraryAuthStep(r.status), r.step) << static_cast<int>(r.status);
        EXPECT_EQ(libraryAuthAnswerStarts(r.status), r.answerStarts) << static_cast<int>(r.status);
    }
}

TEST(LibraryAccessRulesTest, MicrophoneTable) {
    // A status not yet determined still counts as allowed, so only Denied refuses.
    EXPECT_TRUE(micAccessAllowed(capture::Authorization::NotDetermined));
    EXPECT_TRUE(micAccessAllowed(capture::Authorization::Authorized));
    EXPECT_FALSE(micAccessAllowed(capture::Authorization::Denied));
}

}  // namespace
}  // namespace camera
