/*
 * Gives the row count for each settings section. Only the share section varies: its review row
 * depends on the remote switch and the stored status.
 */
#include "app/screens/OptionRows.h"

namespace screens {

namespace {

// This local copy of the declined status must equal the value stored by the review flow.
constexpr std::int64_t kReviewReqStatusDeclined = 2;

}  // namespace

int optionRowCount(int section, bool reviewSwitchOn, std::int64_t reviewReqStatus) {
    switch (section) {
        case kOptionSectionTop: return 2;
        case kOptionSectionPhoto: return 5;
        case kOptionSectionVideo: return 2;
        // Example: switch on with status 0 gives 2 rows; switch off, or status 2, gives 1.
        case kOptionSectionShare: return reviewSwitchOn && reviewReqStatus != kReviewReqStatusDeclined ? 2 : 1;
        default: return 0;
    }
}

}  // namespace screens
